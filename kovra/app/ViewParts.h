// The views of the frame beyond the map and the tote, as the program runs
// them, and the main map's work on the open document: the message view over
// the document's units and driver presets, the overview map, the track
// replay over the weekly log store drawing its trail on the main map, and for the
// main map its document, preferences, dialogs, menu commands and the
// status pane's readings.
//
// Invariants:
// - A map command runs on the main map only while the map is in the left
//   pane (the frame routes it to the view shown); otherwise the view shown
//   serves it or its menu item is disabled.
// - The message view hears the driver-message history's numbers, and the
//   track replay its units, fleets and the map's picks, through relay slots
//   of their own for as long as the program runs.
#pragma once

#include "kovra/frame/FrameViews.h"
#include "kovra/frame/StatusPaneTexts.h"
#include "platform/dispatch/Dispatcher.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CMainMapWindow;
namespace drevant {
class CDrevant;
class COrbelDoc;
class CWindowRelaySlot;
}  // namespace drevant
namespace mainmap {
class IMapDocument;
}
namespace platform {
class IDispatcher;
class IUserInterfaceThread;
}  // namespace platform
namespace messageview {
class CMessageView;
class IMessageViewHost;
}  // namespace messageview

namespace kovra {

class CMainFrame;

class CViewParts {
public:
    using GotoOnMap = std::function<void(const std::string& unit, bool centre)>;

    CViewParts(drevant::CDrevant& facade, drevant::COrbelDoc& document, platform::IUserInterfaceThread& ui,
               std::function<CMainFrame*()> frame, GotoOnMap gotoOnMap);
    ~CViewParts();

    // The message view (5), the overview (6) and the track replay (7).
    void Register(CFrameViewProvider& views);
    // Once the frame exists: the main map's document, preferences, dialogs
    // and menu commands. `map` may be null (no map window).
    void ConnectMainMap(CMainMapWindow* map, CMainFrame& frame);
    // Once the frame exists: the frame's items and keys on a unit (call it,
    // go to it on the map, send it a message) serve the message view's
    // selected message while the message view is shown.
    void BindMessageCommands(CMainFrame& frame);
    // Once the geoset is loaded: the first view of the map's history.
    void MainMapLoaded();
    // The overview's commands (48110 to 48122); false without an overview.
    bool OverviewCommand(unsigned command);
    // One tick of the frame's replay timer.
    void ReplayStep();
    // Before the preferences are saved at shut-down: the replay's last
    // choices go into them.
    void SaveReplaySettings();
    // The main map's tool and position for the status panes.
    std::string MapToolText() const;
    MapCursorState MapCursor() const;

private:
    class MessageViewHost;

    QWidget* MakeMessageView(QWidget* parent);
    QWidget* MakeTrackView(QWidget* parent);
    // The replay's units as the document holds them now (later changes come
    // on its relay slot).
    void FillTrackUnits();
    bool MapInLeftPane() const;
    void BindMapCommand(unsigned command, CMainFrame& frame);
    void SendToFrame(platform::AppMessage message);

    drevant::CDrevant& m_facade;
    drevant::COrbelDoc& m_document;
    platform::IUserInterfaceThread& m_ui;
    std::function<CMainFrame*()> m_frame;
    GotoOnMap m_gotoOnMap;
    CMainMapWindow* m_map = nullptr;
    QWidget* m_overview = nullptr;
    QPointer<QWidget> m_trackView;
    messageview::CMessageView* m_messageView = nullptr;
    std::unique_ptr<MessageViewHost> m_messageHost;
    std::unique_ptr<mainmap::IMapDocument> m_mapDocument;
    std::unique_ptr<platform::IDispatcher> m_messageReceiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_messageSlot;
    std::unique_ptr<platform::IDispatcher> m_trackReceiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_trackSlot;
};

}  // namespace kovra
