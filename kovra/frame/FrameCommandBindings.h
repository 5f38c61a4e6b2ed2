// The frame's own menu commands: the monitor windows and their group
// toggle, the facade's dialogs, the test alarm, the current map as a
// preset, the files the Help and Tools items open, the phone configuration
// tool and the overview map's commands.
//
// Each command is registered with the frame together with its update
// handler where the item is checked or may be disabled; commands nobody
// serves stay disabled.
//
// Invariants: the monitor toggles are marked exactly while their window is
// visible; "All Call Windows" is marked while its five windows all are, and
// shows all five (every title bar in sight, all in front of the frame)
// unless all five show; 48110 to 48121 go to the overview
// whichever view is active.
#pragma once

#include "kovra/frame/FrameServices.h"

#include <vector>

class QWidget;

namespace kovra {

class CMainFrame;
class CFrameDispatch;

class CFrameCommandBindings {
public:
    static constexpr const char* kOpenError = "Error %d opening %s";
    // The error number shown when the desktop could not open a file.
    static constexpr int kOpenFailed = 2;

    CFrameCommandBindings(CMainFrame& frame, CFrameDispatch& dispatch, FrameServices services);

    // Command 42065.
    void ViewAllCallWindows();
    bool AllCallWindowsVisible() const;

private:
    // Shows the windows, bottom to top, each in front of the frame, laid out
    // so that every title bar is in sight.
    void ShowInSight(const std::vector<QWidget*>& windows);
    void BindMonitors();
    void BindFacade();
    void BindTools();
    void OpenFile(const std::function<std::string()>& file);
    // Command 42004: opens the drivers list; a failure is not reported.
    void OpenDriversList();

    CMainFrame& m_frame;
    CFrameDispatch& m_dispatch;
    FrameServices m_services;
};

}  // namespace kovra
