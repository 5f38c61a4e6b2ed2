// A main frame offscreen with its message dispatch and command bindings
// over recorders: the facade, the relay, the map view, the sounds, the user
// services, the clock and the files the frame opens.
#pragma once

#include "kovra/frame/FrameCommandBindings.h"
#include "kovra/frame/FrameDispatch.h"
#include "kovra/frame/FrameViews.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/facade/MainFrameRequests.h"
#include "drevant/facade/modem/UserQuestions.h"
#include "kovra/frame/MainFrame.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/MapPayloads.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/places/UserPlaceRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovra::frametest {

inline constexpr int kTestExtractionMs = 15;

// Pads to at least four upper-case digits, so 0x1F gives "001F" and 0x8180 gives "8180". Log lines
// such as "relay 8180" are compared as text, so the format is part of what tests expect.
inline std::string Hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(id));
    return text;
}

struct RecordingSounds final : ISoundSink {
    // Writes lines such as "play alarm looping" or "play incoming once".
    void Play(Sound sound, bool looping) override
    {
        log.push_back(std::string("play ") + Name(sound) + (looping ? " looping" : " once"));
    }
    void Stop(Sound sound) override { log.push_back(std::string("stop ") + Name(sound)); }
    // Joins the tones into one line per call: {{880, 20}, {440, 10}} gives "beep 880/20 440/10",
    // and an empty list gives just "beep".
    void Beep(const std::vector<Tone>& tones) override
    {
        std::string line = "beep";
        for (const Tone& tone : tones) {
            line += " " + std::to_string(tone.hertz) + "/" + std::to_string(tone.milliseconds);
        }
        log.push_back(line);
    }
    // Matches whole lines, so "play alarm" does not count "play alarm looping".
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    static const char* Name(Sound sound) { return sound == Sound::Alarm ? "alarm" : "incoming"; }

    std::vector<std::string> log;
};

struct RecordingFacade final : lumvex::IFacadeOperations {
    // What a call records of a fuel meter question (which carries no text).
    static constexpr const char* kFuelMeterQuestion = "fuel meter question";

    // Holds its own copies of the payload's text and list, so a test can read them after the
    // message and its payload are gone. The units are nullopt when no list was recorded, which
    // differs from an empty list.
    struct Call {
        uint32_t id;
        intptr_t wParam;
        intptr_t lParam;
        std::string payloadText;
        std::optional<std::vector<std::string>> units;
    };

    void OnToolsUserDefinedPlaces() override { commands.push_back("places"); }
    void OnFileAdoptDatabaseFile() override { commands.push_back("adopt"); }
    void OnToolsMasterPhonebook() override { commands.push_back("phonebook"); }
    void OnFleetPreferences() override { commands.push_back("preferences"); }
    // Counted apart from the commands, so that timer ticks do not get in between the entries of
    // that list.
    void OnTimerAutomatedInCabExtract() override { ++extractions; }
    void DisplayGeofenceSetDialog(int64_t id) override { commands.push_back("geofence sets " + std::to_string(id)); }
    void DisplayPhonebookSetDialog(int64_t id) override { commands.push_back("phonebook sets " + std::to_string(id)); }
    // The quotes keep an empty path visible: path "", kind 2 and place 7 give "reports '' 2 7".
    void DisplayReportCentreDialog(const std::string& path, int kind, int64_t place) override
    {
        commands.push_back("reports '" + path + "' " + std::to_string(kind) + " " + std::to_string(place));
    }
    void OnChoosePresetMap(int index) override { presets.push_back(index); }
    void SetWaitCursor(bool on) override { waitCursor.push_back(on); }

    // Each operation records its message with what its payload says: a
    // text, the text to fill, the first of a list (and the list), a record's
    // originator or a place's label.
    intptr_t Record(const platform::AppMessage& m, std::string text = {},
                    std::optional<std::vector<std::string>> units = std::nullopt)
    {
        // The answer is the message's id plus one, so it is never 0 and differs from one message
        // to another: 0x8180 answers 0x8181. A test can thus tell that the facade's own result
        // came back to the sender.
        calls.push_back({m.id, m.wParam, m.lParam, std::move(text), std::move(units)});
        return static_cast<intptr_t>(m.id) + 1;
    }
    // The id is a template argument because it selects the payload's type at compile time. A
    // message without that payload is recorded with an empty text, the same as one carrying an
    // empty string.
    template <uint32_t Id>
    intptr_t RecordText(const platform::AppMessage& m)
    {
        const auto* text = platform::PayloadIn<Id>(m);
        return Record(m, text != nullptr ? *text : std::string());
    }
    template <uint32_t Id>
    intptr_t RecordList(const platform::AppMessage& m)
    {
        // Three cases stay distinct: no payload gives an empty text and no units, an empty list
        // gives an empty text and an empty units list, and {"A", "B"} gives the text "A" with both
        // units.
        const platform::TextList* list = platform::PayloadIn<Id>(m);
        if (list == nullptr) return Record(m);
        return Record(m, list->empty() ? std::string() : list->front(), *list);
    }
    intptr_t OnSpecialModemFuelMeterTypeRequest(const platform::AppMessage& m) override
    {
        // The payload is itself a pointer, so both levels are tested before use; if either is null
        // an empty text is recorded. The other handlers with pointer payloads follow the same
        // pattern.
        const auto* question = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(m);
        return Record(m, question != nullptr && *question ? kFuelMeterQuestion : "");
    }
    intptr_t OnSpecialModemVehicleRegRequest(const platform::AppMessage& m) override
    {
        const auto* question = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(m);
        return Record(m, question != nullptr && *question ? (*question)->caption : std::string());
    }
    intptr_t OnViewLastUnreadMsgForVehicle(const platform::AppMessage& m) override
    {
        return RecordText<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE>(m);
    }
    intptr_t OnCancelQueuedCall(const platform::AppMessage& m) override
    {
        return RecordText<platform::WM_APP_CANCEL_QUEUED_CALL>(m);
    }
    intptr_t OnEditSelectedSchedule(const platform::AppMessage& m) override
    {
        return RecordText<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(m);
    }
    intptr_t OnEditSelectedVehicle(const platform::AppMessage& m) override
    {
        return RecordText<platform::WM_APP_EDIT_SELECTED_UNIT>(m);
    }
    intptr_t OnCreateNewSchedule(const platform::AppMessage& m) override
    {
        // Records what the answer text holds on arrival and leaves it unchanged.
        const auto* answer = platform::PayloadIn<platform::WM_APP_CREATE_NEW_SCHEDULE>(m);
        return Record(m, answer != nullptr && *answer ? **answer : std::string());
    }
    intptr_t OnChangeScheduleOnVehicles(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(m);
    }
    intptr_t OnNotifyNewDriverMessage(const platform::AppMessage& m) override
    {
        const auto* record = platform::PayloadIn<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(m);
        return Record(m, record != nullptr && *record ? (*record)->GetOriginator() : std::string());
    }
    intptr_t OnShowReportDialog(const platform::AppMessage& m) override { return Record(m); }
    intptr_t OnGetDistanceFromHomeLocation(const platform::AppMessage& m) override
    {
        // The query's contents are not recorded, just the word "position" to show that one came
        // along.
        const auto* query = platform::PayloadIn<platform::WM_APP_DISTANCE_FROM_HOME>(m);
        return Record(m, query != nullptr && *query ? "position" : "");
    }
    intptr_t OnComposeInCabMessage(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(m);
    }
    intptr_t OnLaunchFleetReport(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_LAUNCH_FLEET_REPORT>(m);
    }
    intptr_t OnLaunchPositionReport(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_LAUNCH_POSITION_REPORT>(m);
    }
    intptr_t OnComposeUnclassifiedSMS(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_COMPOSE_FREE_TEXT_SMS>(m);
    }
    intptr_t OnLaunchAreaGeofenceReport(const platform::AppMessage& m) override
    {
        const auto* area = platform::PayloadIn<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(m);
        return Record(m, area != nullptr ? area->label : std::string());
    }
    intptr_t OnLaunchUnknownReport(const platform::AppMessage& m) override
    {
        return RecordList<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS>(m);
    }

    std::vector<Call> calls;
    std::vector<std::string> commands;
    std::vector<bool> waitCursor;
    std::vector<int> presets;
    int extractions = 0;
};

// What the frame finds around it. Without the facade the services carry a null pointer; without
// the map hasMapView answers false, while sendToMapView still logs and answers whatever is sent to
// it.
struct BuildOptions {
    bool facade = true;
    bool map = true;
};

// The constructor does not build a frame, so a test calls Build() before it touches m_frame,
// m_dispatch or m_commands. The fixture is also the relay, which is why it implements IDispatcher.
class FrameFixture : public ::testing::Test, public uitest::WithApp, public platform::IDispatcher {
protected:
    FrameFixture()
    {
        // Installs a pointer to a member in a global setting, so the destructor has to take it out
        // again before m_user is destroyed.
        platform::SetUserServices(&m_user);
        for (int id : kMonitorOrder) {
            m_views.RegisterMonitor(id, [](QWidget*) { return new QWidget(); });
        }
        // Views that take the focus, so that pane activity can be seen.
        for (int id : {view::kMainMap, view::kOverview, view::kTrack}) {
            m_views.RegisterView(id, [](QWidget* parent) {
                auto* pane = new QWidget(parent);
                pane->setFocusPolicy(Qt::StrongFocus);
                return pane;
            });
        }
    }
    ~FrameFixture() override
    {
        // Taken down in reverse order of building, since the bindings refer to the dispatch and
        // the frame, and the dispatch to the frame. Leaving this to the members' own destruction
        // would destroy the recorders and the log first, as they are declared after these three.
        m_commands.reset();
        m_dispatch.reset();
        m_frame.reset();
        platform::SetUserServices(nullptr);
    }

    void Build(BuildOptions options = {})
    {
        // A second Build() first drops the old objects, users before what they use. Assigning a
        // new frame straight away would destroy the old one under a dispatch still referring to
        // it.
        m_commands.reset();
        m_dispatch.reset();
        m_frame.reset();
        // Cleared after the teardown, so sounds logged by the old objects do not show up in the
        // new run. The fixture's log, the facade's records and the counters carry over from one
        // Build() to the next.
        m_sounds.log.clear();
        m_frame = std::make_unique<CMainFrame>(m_views, m_thread, CMainFrame::Hooks {});
        m_frame->resize(1000, 700);
        m_frame->show();
        m_frame->CreateMonitorWindows();
        FrameServices services = Services(options);
        // Periods of a few milliseconds let timer-driven steps happen within a short wait in a
        // test.
        CFrameDispatch::Periods periods;
        periods.replayMs = 5;
        periods.extractionMs = kTestExtractionMs;
        periods.alarm = {.beepMs = 10, .testStepMs = 5, .testSeconds = 5.0};
        m_dispatch = std::make_unique<CFrameDispatch>(*m_frame, services, periods);
        m_commands = std::make_unique<CFrameCommandBindings>(*m_frame, *m_dispatch, services);
    }

    FrameServices Services(const BuildOptions& options)
    {
        FrameServices services;
        services.facade = options.facade ? &m_facade : nullptr;
        services.relay = this;
        services.sounds = &m_sounds;
        // Copied to a local because the lambda outlives this call, while the options are a
        // reference to Build()'s parameter.
        const bool map = options.map;
        services.hasMapView = [map] { return map; };
        services.sendToMapView = [this](platform::AppMessage message) -> intptr_t {
            m_log.push_back("map " + Hex(message.id));
            // A view port request carries a pointer to the asker's rectangle, which is filled in
            // here; the return value is m_mapAnswer for this message as for others.
            if (const auto* bounds = platform::PayloadIn<platform::WM_APP_GET_VIEW_PORT>(message)) {
                **bounds = m_mapBounds;
            }
            return m_mapAnswer;
        };
        services.notifyVehicleCollectionChanged = [this](bool) { m_log.push_back("resources"); };
        services.selectResourceInMap = [this](const std::string& unit) -> long {
            m_log.push_back("select " + unit);
            return m_selectAnswer;
        };
        services.anyUnreadInCabMessages = [this] { return m_unread; };
        services.addPresetMap = [this](const platform::GeoRect& bounds) { m_presetBounds.push_back(bounds); };
        services.beepOnIncomingMessage = [this] { return m_beep; };
        services.showOnIncomingMessage = [this] { return m_show; };
        services.replayStep = [this] { ++m_replaySteps; };
        services.overviewCommand = [this](unsigned id) { m_log.push_back("overview " + std::to_string(id)); };
        services.userGuideFile = [] { return std::string("/data/Kovra User Guide.pdf"); };
        services.driversFile = [] { return std::string("/data/Drivers.csv"); };
        // The path is logged even when m_openSucceeds makes the opening fail.
        services.openFile = [this](const std::string& path) {
            m_log.push_back("open " + path);
            return m_openSucceeds;
        };
        services.applicationName = [] { return std::string("KOVRA"); };
        // Time stands still until a test changes m_now, so results that depend on this clock do
        // not vary with the machine's speed.
        services.steadySeconds = [this] { return m_now; };
        services.phoneTool = [this] { m_log.push_back("phone tool"); };
        return services;
    }

    // ---- the relay ----
    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        m_log.push_back("relay " + Hex(message.id));
        // The message is logged before the test's answer function runs; with no function set the
        // answer is 0.
        return m_relayAnswer ? m_relayAnswer(message) : 0;
    }

    uitest::TempConfig m_config;
    platform::RecordingUserServices m_user;
    platform::ui::QtUserInterfaceThread m_thread;
    CFrameViewProvider m_views;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CFrameDispatch> m_dispatch;
    std::unique_ptr<CFrameCommandBindings> m_commands;

    RecordingFacade m_facade;
    RecordingSounds m_sounds;
    // One list for the relay, the map view and the other logging callbacks, so a test can check
    // the order across them. Facade calls and sounds are kept elsewhere, and their order relative
    // to these entries is not recorded.
    std::vector<std::string> m_log;
    std::function<intptr_t(const platform::AppMessage&)> m_relayAnswer;
    intptr_t m_mapAnswer = 0;
    long m_selectAnswer = 0;
    platform::GeoRect m_mapBounds {};
    std::vector<platform::GeoRect> m_presetBounds;
    bool m_unread = false;
    bool m_beep = false;
    bool m_show = false;
    bool m_openSucceeds = true;
    double m_now = 0.0;
    int m_replaySteps = 0;
};

}  // namespace kovra::frametest
