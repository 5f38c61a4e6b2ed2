// "main-frame": the program's main window over labelled placeholder views,
// with a map cursor for the position pane and two preset maps.
#include "tools/windowdemo/DemoRegistry.h"

#include "kovra/frame/MainFrame.h"
#include "platform/ui/QtUserInterfaceThread.h"

namespace {

QWidget* MakeMainFrame(const windowdemo::DemoOptions&)
{
    static const kovra::CFrameViewProvider views;
    auto* thread = new platform::ui::QtUserInterfaceThread();
    kovra::CMainFrame::Hooks hooks;
    hooks.presetMapNames = [] { return std::vector<std::string> {"Birmingham", "M6 Corridor"}; };
    hooks.mapCursor = [] {
        kovra::MapCursorState cursor;
        cursor.mapShown = true;
        cursor.zoom = 12.5;
        cursor.unitIsKilometres = true;
        cursor.latitude = 52.48;
        cursor.longitude = -1.9;
        return cursor;
    };
    hooks.mapToolText = [] { return std::string("Pan"); };
    auto* frame = new kovra::CMainFrame(views, *thread, hooks);
    thread->setParent(frame);  // deleted after the frame's own teardown
    frame->setWindowTitle("Demo Fleet - KOVRA");
    frame->resize(1100, 760);
    return frame;
}

}  // namespace

KOVRA_DEMO_WINDOW("main-frame", MakeMainFrame);
