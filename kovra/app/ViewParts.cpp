/*
 * Builds the message, overview and track replay views when the frame asks for them, and ties the
 * main map to the open document and the frame's commands. The views reach the back end through the
 * facade and the main window through a getter that may still return null. Messages come back
 * through relay slots, which are connected when the message and replay views are made and
 * disconnected in the destructor. Register has to come before the frame can make these views; the
 * connecting and binding calls follow once the frame exists. Calls that need a view or map not yet
 * made do nothing or return an empty or false result.
 */
#include "kovra/app/ViewParts.h"

#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/dialogs/gazetteer/GazetteerDialog.h"
#include "lumvex/dialogs/mappresets/MapPresetsDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/OrbelMapDocument.h"
#include "lumvex/views/messages/MessageView.h"
#include "lumvex/views/overview/OverviewMapWindow.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "zentrice/logdb/TrackPayloads.h"

#include <QScrollArea>

#include <algorithm>

namespace kovra {

namespace {

// What the window itself serves beside its view's commands.
constexpr unsigned kMapWindowCommands[] = {mainmap::kCmdMapProperties, mainmap::kCmdEditCopy,
                                           mainmap::kCmdFilePrint};

// Turns the stored integers into one label style. The two flags count as set for any value but 0,
// so bold 1 and italic 0 give true and false.
mainmap::LabelStylePrefs LabelPrefs(const COrbelPrefs::Int& colour, const COrbelPrefs::Int& background,
                                    const COrbelPrefs::Int& size, const COrbelPrefs::Int& bold,
                                    const COrbelPrefs::Int& italic)
{
    return {static_cast<platform::Colour>(colour.load()), static_cast<platform::Colour>(background.load()),
            static_cast<double>(size.load()), bold.load() != 0, italic.load() != 0};
}

// The main map's preferences as the user last set them.
mainmap::MainMapPrefs MainMapPreferences()
{
    const COrbelPrefs& p = OrbelPrefs;
    mainmap::MainMapPrefs prefs;
    prefs.vehicleSymbolSize = static_cast<double>(p.VehicleSymbolSize.load());
    prefs.firstLabel = LabelPrefs(p.RealTimeLabelColour, p.RealTimeLabelBackColour, p.RealTimeLabelSize,
                                  p.RealTimeBoldLabel, p.RealTimeItalicLabel);
    prefs.secondLabel = LabelPrefs(p.RealTime2ndLabelColour, p.RealTime2ndLabelBackColour, p.RealTime2ndLabelSize,
                                   p.RealTime2ndBoldLabel, p.RealTime2ndItalicLabel);
    prefs.trackLabel = LabelPrefs(p.TrackedLabelColour, p.TrackedLabelBackColour, p.TrackedLabelSize,
                                  p.TrackedBoldLabel, p.TrackedItalicLabel);
    prefs.mapUnit = static_cast<int>(p.GetMapUnits());
    prefs.useMetricMeasures = p.UseMetricMeasures.load() != 0;
    prefs.mainRoadRadius = p.MainRoadRadius.load();
    prefs.mapUnitsString = p.GetMapUnitsString();
    return prefs;
}

}  // namespace

// The message view's way to the back end, the main window and the map.
class CViewParts::MessageViewHost final : public messageview::IMessageViewHost {
public:
    // The frame getter must hold a function, since it is called unchecked, though that function
    // may return null. The map finder may be empty and is tested before use.
    MessageViewHost(drevant::CDrevant& facade, std::function<CMainFrame*()> frame, GotoOnMap gotoOnMap)
        : m_facade(facade), m_frame(std::move(frame)), m_gotoOnMap(std::move(gotoOnMap))
    {
    }
    std::intptr_t SendToBackEnd(platform::AppMessage message) override
    {
        // Uses the relay itself, not the facade's send, so that the receiver's answer can be
        // returned to the view.
        return m_facade.GetWindowsMessageRelay().Send(std::move(message));
    }
    void PostToBackEnd(platform::AppMessage message) override { m_facade.PostWindowsMessage(std::move(message)); }
    std::intptr_t SendToMainWindow(platform::AppMessage message) override
    {
        CMainFrame* frame = m_frame();
        return frame != nullptr ? frame->Messages().Send(std::move(message)) : 0;
    }
    void SendCommandToMainWindow(unsigned command) override
    {
        if (CMainFrame* frame = m_frame()) {
            frame->RunCommand(command);
        }
    }
    void GotoUnitOnMap(const std::string& unit) override
    {
        if (m_gotoOnMap) {
            m_gotoOnMap(unit, true);
        }
    }

private:
    drevant::CDrevant& m_facade;
    std::function<CMainFrame*()> m_frame;
    GotoOnMap m_gotoOnMap;
};

// The message host is given the members, not the parameters, which have been moved from by then.
// This relies on both members being declared before the host.
CViewParts::CViewParts(drevant::CDrevant& facade, drevant::COrbelDoc& document, platform::IUserInterfaceThread& ui,
                       std::function<CMainFrame*()> frame, GotoOnMap gotoOnMap)
    : m_facade(facade),
      m_document(document),
      m_ui(ui),
      m_frame(std::move(frame)),
      m_gotoOnMap(std::move(gotoOnMap)),
      m_messageHost(std::make_unique<MessageViewHost>(facade, m_frame, m_gotoOnMap))
{
}

CViewParts::~CViewParts()
{
    // A slot is null when its view was never made. The others leave the relay here, before the
    // members are destroyed, because each slot refers to a receiver that goes with this object.
    for (drevant::CWindowRelaySlot* slot : {m_messageSlot.get(), m_trackSlot.get()}) {
        if (slot != nullptr) {
            slot->Disconnect(m_facade.GetWindowsMessageRelay());
        }
    }
}

void CViewParts::Register(CFrameViewProvider& views)
{
    // Only factories are stored here; a view is made when the provider calls its factory. They
    // capture this object, which must therefore live as long as they can be called.
    views.RegisterView(view::kMessage, [this](QWidget* parent) { return MakeMessageView(parent); });
    views.RegisterView(view::kOverview, [this](QWidget* parent) {
        m_overview = overview::CreateOverviewMapView(parent);
        return m_overview;
    });
    views.RegisterView(view::kTrack, [this](QWidget* parent) { return MakeTrackView(parent); });
}

QWidget* CViewParts::MakeTrackView(QWidget* parent)
{
    replay::CTrackVehicleView::Services services;
    services.flushQueue = [this](const std::string& unit) {
        drevant::CLogArbitratorThread* arbitrator = m_facade.GetLogArbitratorThread();
        // Without an arbitrator there is no queue to flush, which counts as success; otherwise the
        // result of the flush is returned.
        return arbitrator == nullptr || arbitrator->FlushSingleQueue(unit);
    };
    // The main map hears of the track through the relay, as every window.
    services.updateTrail = [this](std::shared_ptr<const CMessageCollection> track, bool events) {
        m_facade.SendWindowsMessage(
            platform::MakeMessage<platform::WM_APP_UPDATE_TRAIL>(std::move(track), 0, events ? 1 : 0));
    };
    services.clearTrail = [this] {
        m_facade.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_CLEAR_TRAIL>());
    };
    services.showPosition = [this](const std::string& unit, const CVehiclePos& position) {
        m_facade.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_MOVE_TRACK_VEHICLE_ON_MAP>(
            drevant::CVehicleTag {unit, position, 0, 0}));
    };
    services.selectUnitInMap = [this](const std::string& unit) -> intptr_t {
        CMainFrame* frame = m_frame();
        return frame != nullptr
                   ? frame->Messages().Send(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_MAP>(unit))
                   : 0;
    };
    services.gotoUnitOnMap = [this](const std::string& unit) {
        if (m_gotoOnMap) {
            // Passes false for centre, where the message view's request passes true.
            m_gotoOnMap(unit, false);
        }
    };
    services.vehicleCollection = [this] { return m_document.GetVehicleCollection(); };
    services.prefs = &OrbelPrefs;
    services.provideTrackStyle = [this](const std::string& unit) {
        if (auto* scheduler = m_facade.GetCallSchedulerThread()) {
            scheduler->ProvideMapWithTrackStyle(unit);
        }
    };
    services.startReplayTimer = [this] {
        SendToFrame(platform::MakeMessage<platform::WM_APP_START_REPLAY_TIMER>());
    };
    services.stopReplayTimer = [this] { SendToFrame(platform::MakeMessage<platform::WM_APP_STOP_REPLAY_TIMER>()); };
    services.selectionDetails = [this](const std::string& unit) {
        return m_document.GetResourceCollection()->GetResourceSelectionDetails(unit);
    };
    // These two values are copied once, as the view is made. A later change of preference does not
    // alter them, though the view can still read current values through the prefs pointer above.
    services.secondsBetweenFixes = static_cast<unsigned>(OrbelPrefs.SecondsBetweenFixExtract.load());
    services.metric = OrbelPrefs.UseMetricMeasures.load() != 0;
    // The column keeps the width the frame's layout gives it; the pages
    // scroll inside it when they need more.
    auto* column = new QScrollArea(parent);
    column->setWidgetResizable(true);
    column->setFrameShape(QFrame::NoFrame);
    // The frame gets the scroll area, not the replay view inside it, so the view is remembered
    // separately for the timer, the settings and the relay receiver.
    m_trackView = replay::CreateTrackVehicleView(std::move(services), column);
    column->setWidget(m_trackView);
    // The view's relay slot, for as long as the program runs: the unit
    // collection, fleet changes, the map's selection and crumbs.
    m_trackReceiver = m_ui.AddReceiver([this](const platform::AppMessage& message) -> intptr_t {
        // The QPointer turns null when Qt deletes the widget, so a message that arrives after that
        // is answered with 0 instead of reaching a dead view.
        auto* track = dynamic_cast<replay::CTrackVehicleView*>(m_trackView.data());
        return track != nullptr ? track->HandleMessage(message) : 0;
    });
    m_trackSlot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::TrackReplayView, *m_trackReceiver);
    m_trackSlot->Connect(m_facade.GetWindowsMessageRelay());
    // Filled after the slot is connected: units already in the document are handed over here, and
    // later changes arrive through the slot, with no gap between.
    FillTrackUnits();
    return column;
}

void CViewParts::FillTrackUnits()
{
    auto* track = dynamic_cast<replay::CTrackVehicleView*>(m_trackView.data());
    CVehicleCollection* units = m_document.GetVehicleCollection();
    if (track != nullptr && units != nullptr) {
        track->NotifyVehicleCollectionChanged(*units);
    }
}

void CViewParts::SaveReplaySettings()
{
    if (auto* track = dynamic_cast<replay::CTrackVehicleView*>(m_trackView.data())) {
        track->UpdatePrefsWithLastSettings(OrbelPrefs);
    }
}

void CViewParts::ReplayStep()
{
    // The view starts and stops the timer by messages to the frame, and each tick returns through
    // this call. A tick with no replay view left is ignored.
    if (auto* track = dynamic_cast<replay::CTrackVehicleView*>(m_trackView.data())) {
        track->NotifyPlayTimerEvent();
    }
}

void CViewParts::SendToFrame(platform::AppMessage message)
{
    if (CMainFrame* frame = m_frame()) {
        frame->Messages().Send(std::move(message));
    }
}

QWidget* CViewParts::MakeMessageView(QWidget* parent)
{
    QWidget* widget = messageview::CreateMessageView(*m_messageHost, m_document.GetVehicleCollection(),
                                                     m_document.GetDriverPresetCollection(), parent);
    // The factory returns a plain widget. If the cast fails the widget is still returned and
    // shown, but it gets no receiver or history and BindMessageCommands binds nothing.
    m_messageView = dynamic_cast<messageview::CMessageView*>(widget);
    if (m_messageView != nullptr) {
        m_messageReceiver = m_ui.AddReceiver([this](const platform::AppMessage& message) -> intptr_t {
            return m_messageView->HandleMessage(message) ? 1 : 0;
        });
        m_messageSlot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::MessageView,
                                                                    *m_messageReceiver);
        // Connected before the history is shown, so that an announcement made after this point
        // comes through the slot.
        m_messageSlot->Connect(m_facade.GetWindowsMessageRelay());
        // The document's history may have announced itself before the view
        // was made: the view starts from it.
        m_messageView->ShowHistory(m_document.GetOnScreenMessageHistory());
    }
    return widget;
}

void CViewParts::ConnectMainMap(CMainMapWindow* map, CMainFrame& frame)
{
    m_map = map;
    if (m_map == nullptr) {
        return;
    }
    // The map is given only a raw pointer; this object owns the adapter and must keep it while the
    // map uses it.
    m_mapDocument = std::make_unique<COrbelMapDocument>(m_document);
    m_map->View().SetDocument(m_mapDocument.get());
    // The first call gives the map its values now; the second hands over the function itself, from
    // which the map can fetch them anew.
    m_map->View().SetPreferences(MainMapPreferences());
    m_map->View().SetPreferencesSource(MainMapPreferences);
    m_map->Dialogs().gazetteer = [map] { gazetteer::RunGazetteer(map); };
    m_map->Dialogs().mapPresets = [this, map] {
        // With no preset collection in the document, the menu item opens no dialog.
        if (CPresetMapCollection* presets = m_document.GetPresetMapCollection()) {
            mappresets::RunMapPresetsDialog(*presets, map);
        }
    };
    for (unsigned command : MenuAndToolbarCommands()) {
        // Takes a menu or toolbar command if the map's view handles it or if it is one of the
        // window's own three. The rest get no handler for the map here.
        if (m_map->View().HandlesCommand(command) || std::find(std::begin(kMapWindowCommands),
                                                               std::end(kMapWindowCommands),
                                                               command) != std::end(kMapWindowCommands)) {
            BindMapCommand(command, frame);
        }
    }
}

void CViewParts::BindMessageCommands(CMainFrame& frame)
{
    // Call this after the frame has made the message view; an earlier call finds null and leaves
    // the commands unbound.
    if (m_messageView == nullptr) {
        return;
    }
    for (unsigned command : {messageview::kCmdCallUnitNow, messageview::kCmdGotoUnitOnMap, messageview::kCmdSendMessage}) {
        frame.SetViewCommandHandler(
            view::kMessage, command, [this, command] { m_messageView->RunCommand(command); },
            [this, command] { return CMainFrame::CommandState {m_messageView->IsCommandEnabled(command), false, false}; });
    }
}

void CViewParts::BindMapCommand(unsigned command, CMainFrame& frame)
{
    // The frame routes the command here only while the map is shown.
    frame.SetViewCommandHandler(
        view::kMainMap, command, [this, command] { m_map->OnCommand(command); },
        [this, command] {
            CMainFrame::CommandState state;
            // A command the view does not handle belongs to the window and stays enabled: if the
            // view knows nothing of printing, false or not false gives true. For one it handles
            // but has disabled, false or not true gives false, and the next line then clears the
            // check mark whatever the view says.
            state.enabled = m_map->View().IsCommandEnabled(command) || !m_map->View().HandlesCommand(command);
            state.checked = state.enabled && m_map->View().IsCommandChecked(command);
            state.checkable = m_map->View().IsCommandCheckable(command);
            return state;
        });
}

void CViewParts::MainMapLoaded()
{
    if (m_map != nullptr) {
        m_map->View().InitialiseCurrentMapView();
    }
}

bool CViewParts::OverviewCommand(unsigned command)
{
    auto* window = dynamic_cast<overview::COverviewMapWindow*>(m_overview);
    // False means either that there is no overview or that its view did not take the command.
    return window != nullptr && window->View().OnCommand(command);
}

bool CViewParts::MapInLeftPane() const
{
    CMainFrame* frame = m_frame();
    return m_map != nullptr && frame != nullptr && frame->LeftPaneViewId() == view::kMainMap;
}

std::string CViewParts::MapToolText() const
{
    return m_map != nullptr ? m_map->View().GetCurrentMapToolString() : std::string();
}

MapCursorState CViewParts::MapCursor() const
{
    MapCursorState state;
    // Worked out apart from the readings: a map that exists but is not in the left pane gives
    // false here and still fills in zoom, unit and position. Without a map the readings keep their
    // defaults.
    state.mapShown = MapInLeftPane();
    if (m_map != nullptr) {
        state.zoom = m_map->View().GetCurrentZoomLevel();
        // Unit 0 gives false; any other unit number counts as kilometres.
        state.unitIsKilometres = m_map->View().GetCurrentMapUnit() != 0;
        state.latitude = m_map->View().GetCursorLat();
        state.longitude = m_map->View().GetCursorLong();
    }
    return state;
}

}  // namespace kovra
