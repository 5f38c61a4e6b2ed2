// The monitor windows and the diagnostic screen as the program runs them:
// the modem status window over the engine's modem collection, the two call
// queues, the two call histories sharing one recorder of the document's call
// history, the event viewer over the event keeper and the SMS history, each
// registered with the frame's view provider under its place.
//
// Invariants:
// - The windows are made by the frame (after the engine has started, for
//   the monitor windows); until then this object only holds factories.
// - The call history recorder lives as long as the program, so the two
//   history windows can come and go; it reads the history the document
//   has at the time of each change.
#pragma once

#include "kovra/frame/FrameViews.h"

#include <functional>
#include <memory>
#include <string>

namespace drevant {
class CDrevant;
class COrbelDoc;
namespace events {
class CEventKeeper;
}
}  // namespace drevant
namespace platform {
class IDispatcher;
class IUserServices;
class IUserInterfaceThread;
}  // namespace platform
namespace monitors {
class CCallHistoryRecorder;
}

namespace kovra {

class CMainFrame;

class CMonitorParts {
public:
    struct Links {
        platform::IUserInterfaceThread* ui = nullptr;
        platform::IUserServices* user = nullptr;
        drevant::COrbelDoc* document = nullptr;
        // The event keeper exists once the engine runs.
        std::function<drevant::events::CEventKeeper*()> eventKeeper;
        // The main frame's dispatcher, null before the frame exists.
        std::function<platform::IDispatcher*()> mainWindow;
        // The main frame's rectangle (the event viewer places its windows by it).
        std::function<QRect()> mainWindowRect;
    };

    CMonitorParts(drevant::CDrevant& facade, Links links);
    ~CMonitorParts();

    // Registers the diagnostic view and the seven monitor windows.
    void Register(CFrameViewProvider& views);
    // While the diagnostic view is shown, the main menu's "Copy To
    // Clipboard" copies its lines and "Call Unit Now" calls again the unit
    // called last.
    void BindDiagnosticCommands(CMainFrame& frame) const;

private:
    void Tell(const std::string& text) const;
    bool Ask(const std::string& text) const;
    // Each monitor window is owned by the frame (`owner`).
    QWidget* MakeModemStatus(QWidget* owner) const;
    QWidget* MakeEventViewer(QWidget* owner) const;
    QWidget* MakeSmsHistory(QWidget* owner) const;
    QWidget* MakeDiagnosticView(QWidget* parent) const;

    drevant::CDrevant& m_facade;
    Links m_links;
    std::unique_ptr<monitors::CCallHistoryRecorder> m_callHistory;
};

}  // namespace kovra
