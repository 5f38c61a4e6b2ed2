// The event manager: what each Notify function raises and how, the keeper
// that logs raised events in the event history without any window, the
// start-up's improper shut-down check, eventable records and the
// diagnostics line.
#include "drevant/facade/events/OrbelEventManager.h"
#include "drevant/facade/events/RaisedEvent.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/events/EventTestSupport.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/CallBackRecords.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/SessionRecords.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/EngineServices.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <thread>
#include <typeindex>

namespace drevant::test {
namespace {

using events::CRaisedEvent;
using events::RaisedEventPayload;

// Raises events through NOrbelEventManager and looks at them in one of two places. RelayWatcher
// sits on the relay's signal and notes each event and whether it was posted or sent; KeptHistory
// acts as the keeper and shows what reached the event history. An event travels from a Notify call
// over the relay to whoever marks it kept, and one that nobody marks goes to the application log
// instead. Both the watcher's slot and a keeper are therefore in place before the call under test.
// This helper gives an event the same UTC and local time.
COrbelEventData UnitData(const std::string& unit, const COleDateTime& utc)
{
    return COrbelEventData(unit, utc, utc);
}

// Sees every emission on the process's relay: its road and its event. It
// marks each event kept, as a keeper would.
class RelayWatcher {
public:
    struct Seen {
        // True for an event that was posted, false for one sent synchronously, where the caller
        // waits.
        bool posted;
        std::unique_ptr<COrbelEvent> event;
    };

    RelayWatcher() : m_slot(this, &RelayWatcher::Handle)
    {
        m_slot.SetReentrancyMode(eSigSlotNoGuard);
        Relay().GetSignal().Connect(m_slot, CWindowMessageRelay::kSlotPriority);
    }
    // The relay belongs to the process and outlives the watcher. The slot is disconnected here,
    // before the members are destroyed, so that no later event is delivered to a dead object.
    ~RelayWatcher() { Relay().GetSignal().Disconnect(m_slot); }

    std::vector<Seen> seen;

private:
    static CWindowMessageRelay& Relay() { return CDrevant::GetInstance().GetWindowsMessageRelay(); }
    bool Handle(bool post, RelayedMessage& relayed)
    {
        // The relay carries other messages too; those give no payload of this kind and are passed
        // over.
        const auto* payload = platform::PayloadIn<platform::WM_APP_EVENT_RAISED>(relayed.message);
        if (payload == nullptr)
            return false;
        const RaisedEventPayload& parcel = *payload;
        // Without the mark the event would count as lost and be written to the application log.
        parcel->MarkKept();
        // The event belongs to the relayed message, so a copy is stored that can be examined after
        // the message is gone.
        seen.push_back({post, parcel->Event().Clone()});
        return false;
    }
    CSlotN<RelayWatcher, bool, RelayedMessage&> m_slot;
};

class EventManagerTest : public ::testing::Test {
protected:
    // The application log's lines holding `part`.
    static std::vector<std::string> LogLines(const std::string& part)
    {
        std::list<std::string> lines;
        CLog::ReadFromLog(lines);
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) found.push_back(line);
        return found;
    }

    ScopedLogStore store;
};

// Runs one table row for each kind of notification and compares the single event that comes out
// with the row's class, category, display flag and road.
TEST_F(EventManagerTest, EachNotifyFunctionRaisesItsClassAndCategoryByItsRoad)
{
    struct Case {
        const char* name;
        std::function<void()> notify;
        std::type_index type;
        const char* category;
        bool moreInfoAtOnce;
        bool posted;
        const char* moreInfo;  // null: not checked
    };
    const CGsmDownloadFix fix = FixAt(kEventUtc);
    // The shut-down is the one row that is sent and not posted. The two out-of-contact rows differ
    // only in the alert argument, which decides whether the further information is shown at once.
    const Case cases[] = {
        {"SOS", [] { NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc)); }, typeid(COrbelSOSEvent),
         "Emergency", false, true, nullptr},
        {"SOS with fix", [&] { NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc), fix); },
         typeid(COrbelSOSEvent), "Emergency", false, true, nullptr},
        {"out of contact, alert", [] { NOrbelEventManager::NotifyVehicleOutOfContact("VAN2", kEventUtc, true); },
         typeid(COrbelOutOfContactEvent), "Warning", true, true, "VAN2"},
        {"out of contact, quiet", [] { NOrbelEventManager::NotifyVehicleOutOfContact("VAN2", kEventUtc, false); },
         typeid(COrbelOutOfContactEvent), "Warning", false, true, "VAN2"},
        {"shut-down", [] { NOrbelEventManager::NotifyOrbelShutDown(kEventUtc); }, typeid(COrbelShutDownEvent),
         "Information", false, false, nullptr},
        {"log on", [] { NOrbelEventManager::NotifyLogOnBaseUnit(kEventUtc, "COM3", "B1"); }, typeid(COrbelLogOnBaseEvent),
         "Information", false, true, "COM3, B1"},
        {"log off", [] { NOrbelEventManager::NotifyLogOffBaseUnit(kEventUtc, "COM3", "B1"); },
         typeid(COrbelLogOffBaseEvent), "Information", false, true, "COM3, B1"},
        {"outgoing modems", [] { NOrbelEventManager::NotifyAllOutgoingModemsInactive(kEventUtc); },
         typeid(COrbelAllOutgoingModemsInactive), "Warning", true, true, nullptr},
        {"incoming modem", [] { NOrbelEventManager::NotifyIncomingModemInactive(kEventUtc); },
         typeid(COrbelIncomingModemInactive), "Warning", true, true, nullptr},
        {"emergency modem", [] { NOrbelEventManager::NotifyEmergencyModemInactive(kEventUtc); },
         typeid(COrbelEmergencyModemInactive), "Emergency", false, true, nullptr},
        {"base modem", [] { NOrbelEventManager::NotifyBaseModemNotResponding("COM5", kEventUtc); },
         typeid(COrbelBaseModemNotResponding), "Warning", false, true, "COM5"},
        {"free text", [] { NOrbelEventManager::NotifyFreeTextWarning("Look out"); },
         typeid(COrbelFreeTextWarningEvent), "Warning", true, true, "Look out"},
        {"SMS hazard", [] { NOrbelEventManager::NotifyIncomingSneakySmsHazardWarning(50, 12, 30); },
         typeid(COrbelSmsHazardWarningEvent), "Warning", true, true, nullptr},
        {"SMS overflow", [] { NOrbelEventManager::NotifyRemoteSmsOverflowWarning("VAN3", 9, 5); },
         typeid(COrbelNumberWarningEvent), "Warning", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watcher for each row, so `seen` holds that row's events alone.
        RelayWatcher watcher;
        c.notify();
        // No wait is needed even for posted events: the watcher's slot has already run when the
        // Notify call returns. The ASSERT guards the indexing that follows.
        ASSERT_EQ(watcher.seen.size(), 1u);
        const COrbelEvent& event = *watcher.seen[0].event;
        // typeid on a reference gives the object's real class, so a class derived from the
        // expected one would not pass, as it would with dynamic_cast.
        EXPECT_EQ(std::type_index(typeid(event)), c.type);
        EXPECT_EQ(event.GetCategoryDescription(), c.category);
        EXPECT_EQ(event.ShouldMoreInfoBeInitiallyDisplayed(), c.moreInfoAtOnce);
        EXPECT_EQ(watcher.seen[0].posted, c.posted);
        if (c.moreInfo != nullptr) {
            EXPECT_EQ(event.GetMoreInfoText(), c.moreInfo);
        }
    }
}

TEST_F(EventManagerTest, EventsCarryTheirDataAndTheSosItsFix)
{
    RelayWatcher watcher;
    NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc));
    NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc), FixAt(kEventUtc));
    NOrbelEventManager::NotifyIncomingSneakySmsHazardWarning(50, 12, 30);
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_EQ(watcher.seen[0].event->GetEventData(), UnitData("VAN1", kEventUtc));
    // Both events have the class for an SOS with a fix; the one raised without a fix says so
    // through IsFixValid, not by being of another type.
    EXPECT_FALSE(dynamic_cast<const COrbelEventFix&>(*watcher.seen[0].event).IsFixValid());
    EXPECT_TRUE(dynamic_cast<const COrbelEventFix&>(*watcher.seen[1].event).IsFixValid());
    // Hazard type 4, no text, the count both as count and allowed count.
    const COrbelSmsHazardWarningEvent expected(COrbelSmsHazardWarningEvent::eIncomingUnidentifiedSms, "", 50, 12, 50,
                                               30, kEventUtc);
    EXPECT_EQ(watcher.seen[2].event->GetMoreInfoText(), expected.GetMoreInfoText());
    // The warning names no vehicle, so its data must show the base station as the source.
    EXPECT_TRUE(watcher.seen[2].event->GetEventData().IsBaseStationSource());
}

TEST_F(EventManagerTest, TheKeeperLogsEventsFromAWorkerOnceInOrderAndTellsTheWindows)
{
    struct Case {
        const char* name;
        bool permitIdentical;
        std::vector<std::string> kept;
    };
    // Four events are raised: an SOS, the same SOS again, an out-of-contact, and an SOS one second
    // later. Refusing identical events drops the second and leaves three; permitting them keeps
    // four. The last SOS stays in both rows, because its time differs.
    const Case cases[] = {
        {"identical events refused", false, {"SOS", "Out Of Contact", "SOS"}},
        {"identical events permitted", true, {"SOS", "SOS", "Out Of Contact", "SOS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptHistory kept;
        kept.permitIdentical = c.permitIdentical;
        // Raised on a thread other than the test's. Their order is fixed because one worker raises
        // them one after another.
        std::thread worker([] {
            NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc));
            NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc));  // identical
            NOrbelEventManager::NotifyVehicleOutOfContact("VAN2", kEventUtc, true);
            NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc + COleDateTimeSpan(0, 0, 0, 1)));
        });
        worker.join();
        EXPECT_EQ(kept.Descriptions(), c.kept);
        std::vector<Told> told;
        // The windows are told once for each event kept, with its index in the history. With
        // duplicates refused the indexes run 0, 1, 2, so the refused event takes up no number.
        for (std::size_t i = 0; i < c.kept.size(); ++i) told.push_back({"appended", c.kept[i], static_cast<int>(i)});
        EXPECT_EQ(kept.listener.Seen(), told);
    }
    EXPECT_TRUE(LogLines("not kept").empty());  // a refused duplicate was kept back, not lost
}

TEST_F(EventManagerTest, APositionUpdateCompletesAnEarlierEventAndTheWindowsAreToldWhich)
{
    KeptHistory kept;
    NOrbelEventManager::NotifyVehicleInSOS(UnitData("VAN1", kEventUtc));
    // The update has the same unit and time as the SOS, which is how it finds it. It fills in that
    // event's fix and adds no entry of its own, so the history still holds one description.
    NOrbelEventManager::ProcessEvent(COrbelPositionUpdateEvent(UnitData("VAN1", kEventUtc), FixAt(kEventUtc)));
    EXPECT_EQ(kept.Descriptions(), std::vector<std::string> {"SOS"});
    EXPECT_EQ(kept.listener.Seen(), (std::vector<Told> {{"appended", "SOS", 0}, {"completed", "SOS", 0}}));
    EXPECT_TRUE(dynamic_cast<COrbelEventFix&>(*kept.history.GetEvent(0)).IsFixValid());
}

TEST_F(EventManagerTest, TheSynchronousRoadHasLoggedTheEventWhenItReturns)
{
    KeptHistory kept;
    // Called from a second thread, so the event has to cross to the keeper and be logged there
    // before the call returns and the join can complete.
    std::thread worker([] { NOrbelEventManager::NotifyOrbelShutDown(kEventUtc); });
    worker.join();
    ASSERT_EQ(kept.history.GetCount(), 1);  // no flush: the send itself waited
    EXPECT_NE(dynamic_cast<COrbelShutDownEvent*>(kept.history.GetEvent(0)), nullptr);
}

TEST_F(EventManagerTest, AnEventNobodyKeepsIsWrittenToTheApplicationLog)
{
    // No keeper at all (early start-up, or shut-down under way).
    NOrbelEventManager::NotifyVehicleOutOfContact("VAN9", kEventUtc, false);
    // A keeper with no document history yet.
    {
        KeptHistory kept;
        kept.hasHistory = false;
        NOrbelEventManager::NotifyBaseModemNotResponding("COM4", kEventUtc);
        // The flush lets the keeper receive the event and turn it down while it still exists; the
        // event then goes to the log.
        kept.Flush();
        EXPECT_TRUE(kept.listener.Seen().empty());
    }
    // The two lost events have different descriptions, so each can be counted separately: the one
    // with no keeper here, the one with a keeper but no history below.
    const auto outOfContact = LogLines("Out Of Contact");
    ASSERT_EQ(outOfContact.size(), 1u);
    EXPECT_NE(outOfContact[0].find("VAN9"), std::string::npos);
    EXPECT_EQ(LogLines("Base Modem").size(), 1u) << "the event the keeper could not log";
    // A kept event leaves no such line.
    KeptHistory kept;
    NOrbelEventManager::NotifyFreeTextWarning("kept one");
    // Waits until the keeper has handled the event, since looking at the log any sooner would
    // prove nothing.
    kept.Flush();
    EXPECT_TRUE(LogLines("kept one").empty());
}

TEST_F(EventManagerTest, StartUpReportsTheImproperShutDownOfTheLastRun)
{
    // One day before the start-up under test, so the logged events belong to an earlier run.
    const COleDateTime earlier = kEventUtc - COleDateTimeSpan(1, 0, 0, 0);
    struct Case {
        const char* name;
        // Functions that make events, not the events themselves: the history takes each one over,
        // and the third row needs two start-ups.
        std::vector<std::function<std::unique_ptr<COrbelEvent>()>> history;
        std::vector<std::string> raised;
    };
    auto startUp = [&] { return std::make_unique<COrbelStartUpEvent>(earlier); };
    auto shutDown = [&] { return std::make_unique<COrbelShutDownEvent>(earlier); };
    // The texts are taken from the classes, so rewording a description does not break the test.
    const std::string improper = COrbelImproperShutDownEvent().GetShortDescription();
    const std::string started = COrbelStartUpEvent().GetShortDescription();
    const Case cases[] = {
        {"neither event", {}, {started}},
        {"a clean last run", {startUp, shutDown}, {started}},
        {"start-up after the last shut-down", {startUp, shutDown, startUp}, {improper, started}},
        {"a start-up and never a shut-down", {startUp}, {improper, started}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptHistory kept;
        for (const auto& make : c.history) {
            COrbelEvent* logged = nullptr;
            int index = -1;
            // Fills the history directly, without the relay. In the third row both start-ups have
            // the same time and both must get in, or the shut-down would be the last entry and the
            // run would look clean.
            kept.history.LogInHistory(make(), logged, index, true);
        }
        // Remembers where the prepared entries end. In the third row that is 3; after the start-up
        // there are 5 entries, and the last two are the ones compared.
        const int before = kept.history.GetCount();
        OnUiThread(kept.ui, [] { NOrbelEventManager::NotifyOrbelStartUp(kEventUtc); });
        const std::vector<std::string> all = kept.Descriptions();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.raised);
    }
}

TEST_F(EventManagerTest, WithoutAKeeperStartUpRaisesOnlyItsStartUpEvent)
{
    RelayWatcher watcher;
    // The watcher marks events kept but offers no history, so there is nothing from which to judge
    // the last run, and no improper shut-down is reported.
    NOrbelEventManager::NotifyOrbelStartUp(kEventUtc);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_NE(dynamic_cast<COrbelStartUpEvent*>(watcher.seen[0].event.get()), nullptr);
}

// A document the eventable records may consult: nothing.
class EmptyDocument final : public IOrbelDoc {};

TEST_F(EventManagerTest, AnEventableMessageIsConsumedWhateverItRaises)
{
    constexpr std::uint16_t kCallBackInit = 600;  // raises the events of its call's purpose
    constexpr std::uint16_t kDownloadFix = 411;   // raises nothing
    EmptyDocument document;
    struct Case {
        const char* name;
        std::uint16_t record;
        IOrbelDoc* document;
        bool raises;
    };
    const Case cases[] = {
        {"eventable with a document", kCallBackInit, &document, true},
        {"eventable without a document", kCallBackInit, nullptr, false},
        {"not eventable", kDownloadFix, &document, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayWatcher watcher;
        MessagePtr record = MessageRegistry::Create(c.record, nullptr);
        ASSERT_NE(record, nullptr);
        // The cast gives null for the download fix, so only the call-back record gets a purpose.
        if (auto* callBack = dynamic_cast<CGsmCallBackInit*>(record.get())) {
            callBack->SetRawCallPurpose(CallBackEvents::kRawEmergency);  // an emergency call raises an SOS
        }
        const auto* eventable = dynamic_cast<const IOrbelEventable*>(record.get());
        // The record itself is asked how many events it makes, so the test checks that each of
        // them is raised without fixing their number.
        const std::size_t expected =
            c.raises && eventable != nullptr ? eventable->CreateOrbelEvents(&document, "VAN1").size() : 0u;
        // Guards against an empty pass: if the record made no events, an expected count of 0 would
        // match even when nothing was raised.
        if (c.raises) {
            ASSERT_GT(expected, 0u);
        }
        auto* message = new CTraceableMessage(record.get(), "VAN1");
        NOrbelEventManager::NotifyEventableMessage(c.document, message);
        // The function takes the pointer by reference and clears it, so the caller no longer owns
        // the message. This holds in the rows that raise nothing as well.
        EXPECT_EQ(message, nullptr);
        EXPECT_EQ(watcher.seen.size(), expected);
        for (const auto& seen : watcher.seen) EXPECT_TRUE(seen.posted);
    }
}

TEST_F(EventManagerTest, ADiagnosticTextFromAStackBufferArrivesIntact)
{
    platform::LoopDispatcher view;
    std::mutex lock;
    std::vector<DiagnosticLine> lines;
    // Declared after the lock and the list that its handler uses, so the receiver goes away before
    // they do.
    auto target = view.AddReceiver([&](const platform::AppMessage& message) {
        if (const auto* line = platform::PayloadIn<platform::WM_APP_DIAGNOSTICS_TEXT>(message)) {
            // The handler runs on the dispatcher's thread while the test reads the list from its
            // own, hence the lock on both sides.
            std::lock_guard guard(lock);
            lines.push_back(*line);
        }
        return intptr_t {0};
    });
    WindowDiagnostics diagnostics(target.get());
    EngineServices services;
    services.diagnostics = &diagnostics;
    ScopedEngineServices install(services);
    // The inner function's buffer is overwritten and then goes out of scope, while the line is
    // only posted. The text can arrive whole only if it was copied during the call; a kept pointer
    // would show a row of x.
    [] {
        char buffer[64];
        std::strcpy(buffer, "Modem COM7: OK");
        NOrbelUIGlobals::DebugDumpToDiagnostics(buffer, 3);
        std::memset(buffer, 'x', sizeof buffer - 1);  // the caller's text is gone
    }();
    // A send returns once it has been handled, and it comes behind the posted line, so that line
    // is in the list by now. The empty message has no diagnostics payload and adds nothing.
    target->Send({});  // after the post
    std::lock_guard guard(lock);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Modem COM7: OK");
    EXPECT_EQ(lines[0].level, 3);
}

}  // namespace
}  // namespace drevant::test
