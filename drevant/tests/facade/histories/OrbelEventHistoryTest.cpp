// The event history: what it keeps, where a position update's fix goes,
// trimming, acknowledgement and loading.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/events/OrbelEventCallbacks.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"

#include "WindowMessageRecorder.h"
#include "comms/fleet/DriverMessageEvents.h"
#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/WarningEvents.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

namespace {

using platform::WM_APP_EVENT_HISTORY_INITIALISED;

// Checks what an event history keeps, where it puts the fix of a position update, and how it
// trims, acknowledges, searches and loads. The helpers build events on one fixed day, so tests
// differ only in time, unit and class. Log() hands an event over to the history and collects its
// three answers: whether it was appended, the entry concerned and its index. A position update is
// not listed itself but completes an earlier entry, which the tests inspect through FixPart(). The
// stored form is made by Store() or written by hand.
COleDateTime Utc(int hour, int minute, int second)
{
    return COleDateTime(2026, 5, 4, hour, minute, second);
}

// The span's arguments are days, hours, minutes and seconds. A negative number gives an earlier
// time, which the tests use to place an event before a fix.
COleDateTime Seconds(const COleDateTime& from, int seconds)
{
    return from + COleDateTimeSpan(0, 0, 0, seconds);
}

std::unique_ptr<COrbelSOSEvent> Sos(const std::string& unit, const COleDateTime& raisedUtc)
{
    return std::make_unique<COrbelSOSEvent>(COrbelEventData(unit, raisedUtc, raisedUtc));
}

// The event and its fix carry the same time, so a gap measured from either comes out the same.
std::unique_ptr<COrbelPositionUpdateEvent> PositionUpdate(const std::string& unit, const COleDateTime& fixUtc)
{
    CGsmDownloadFix fix;
    fix.SetLatitude(51.5);
    fix.SetLongitude(-0.12);
    fix.SetFixTimeStamp(fixUtc);
    return std::make_unique<COrbelPositionUpdateEvent>(COrbelEventData(unit, fixUtc, fixUtc), fix);
}

// An event that neither bears a fix nor needs acknowledging, which makes it the counterexample to
// an SOS event in several tests.
std::unique_ptr<COrbelInCabMsgReceivedEvent> DriverMessage(const std::string& unit, const COleDateTime& raisedUtc)
{
    return std::make_unique<COrbelInCabMsgReceivedEvent>(COrbelEventData(unit, raisedUtc, raisedUtc), "ref", 1,
                                                         "OK");
}

class EventHistoryTest : public ::testing::Test {
protected:
    EventHistoryTest() { history.SetWindowSender(&windows); }

    // Logs the event; the history's answer.
    struct Logged {
        bool appended;
        // Points to the history's own entry and does not own it, so it must not be used after that
        // entry is trimmed.
        COrbelEvent* event;
        int index;
    };
    Logged Log(std::unique_ptr<COrbelEvent> event, bool force = false)
    {
        // Starts with a null event and index 0, so an index of -1 in a result was set by the
        // history.
        Logged result {};
        result.appended = history.LogInHistory(std::move(event), result.event, result.index, force);
        return result;
    }
    // A cast to a reference throws std::bad_cast if the entry bears no fix, which ends the test
    // instead of going on with a null pointer. The index must be that of an existing entry.
    COrbelEventFix& FixPart(int index) { return dynamic_cast<COrbelEventFix&>(*history.GetEvent(index)); }

    WindowMessageRecorder windows;
    // Declared after the recorder, so it is destroyed first and does not outlive the sender it was
    // given.
    COrbelEventHistory history;
};

TEST_F(EventHistoryTest, AnIdenticalEventIsDroppedUnlessForced)
{
    ASSERT_TRUE(Log(Sos("VAN1", Utc(9, 0, 0))).appended);
    // Same class, unit and times as the entry before. The event was handed over and dropped, so
    // there is no entry to point to and the index is -1.
    const Logged again = Log(Sos("VAN1", Utc(9, 0, 0)));
    EXPECT_FALSE(again.appended);
    EXPECT_EQ(again.event, nullptr);
    EXPECT_EQ(again.index, -1);
    EXPECT_EQ(history.GetCount(), 1);

    const Logged forced = Log(Sos("VAN1", Utc(9, 0, 0)), true);
    EXPECT_TRUE(forced.appended);
    EXPECT_EQ(forced.index, 1);
    EXPECT_EQ(forced.event, history.GetEvent(1));
}

TEST_F(EventHistoryTest, EventsThatAreNotIdenticalAreAllKept)
{
    // Another class at the same unit and moment, and base-station events,
    // which are never identical.
    EXPECT_TRUE(Log(Sos("VAN1", Utc(9, 0, 0))).appended);
    EXPECT_TRUE(Log(DriverMessage("VAN1", Utc(9, 0, 0))).appended);
    EXPECT_TRUE(Log(std::make_unique<COrbelStartUpEvent>(Utc(9, 0, 0))).appended);
    // Same class and same moment as the line before, yet kept without forcing.
    EXPECT_TRUE(Log(std::make_unique<COrbelStartUpEvent>(Utc(9, 0, 0))).appended);
    EXPECT_EQ(history.GetCount(), 4);
}

TEST_F(EventHistoryTest, APositionUpdateCompletesTheNearestEventOfItsUnit)
{
    const COleDateTime fixTime = Utc(9, 10, 0);
    Log(Sos("VAN1", Seconds(fixTime, -40)));
    Log(Sos("VAN1", Seconds(fixTime, -10)));
    Log(Sos("VAN2", fixTime));                          // another unit
    Log(DriverMessage("VAN1", Seconds(fixTime, -5)));  // bears no fix

    const Logged result = Log(PositionUpdate("VAN1", fixTime));
    // False with a valid index means that an existing entry was completed. A caller must look at
    // the index as well to tell this from an event that was dropped.
    EXPECT_FALSE(result.appended);
    // The distances are 40 and 10 seconds for the entries of VAN1. VAN2 at 0 and the driver
    // message at 5 are nearer but do not qualify, so entry 1 takes the fix.
    EXPECT_EQ(result.index, 1);
    EXPECT_EQ(result.event, history.GetEvent(1));
    EXPECT_TRUE(FixPart(1).IsFixValid());
    EXPECT_NEAR(FixPart(1).GetPositionAtEvent().GetLatitude(), 51.5, 1e-6);
    EXPECT_FALSE(FixPart(0).IsFixValid());
    EXPECT_FALSE(FixPart(2).IsFixValid());
    EXPECT_EQ(history.GetCount(), 4);  // the update itself is never listed
}

TEST_F(EventHistoryTest, OnEqualDistancesTheOlderEntryTakesTheFixAndItsOwnIndexIsReturned)
{
    // Two identical events (forced in): the index must be that of the one
    // completed, not of its identical twin.
    Log(Sos("VAN1", Utc(9, 0, 0)));
    Log(Sos("VAN1", Utc(9, 0, 0)), true);
    const Logged result = Log(PositionUpdate("VAN1", Utc(9, 0, 30)));
    // Both entries are 30 seconds away, so a later entry must be strictly nearer to be preferred.
    // Looking up the index by equality of events could not tell the two apart.
    EXPECT_EQ(result.index, 0);
    EXPECT_EQ(result.event, history.GetEvent(0));
    EXPECT_TRUE(FixPart(0).IsFixValid());
    EXPECT_FALSE(FixPart(1).IsFixValid());
}

TEST_F(EventHistoryTest, APositionUpdateThatCompletesNothingOnlyGoes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> events;  // unit, seconds before the fix
        bool nearestHasFix;
    };
    const COleDateTime fixTime = Utc(12, 0, 0);
    const long bound = static_cast<long>(COrbelEventHistory::kMaxPositionUpdateGapSeconds);
    // In the third case the entry 10 seconds away has a fix, and the update must not fall back to
    // the one 60 seconds away. Three hours have no minutes or seconds left over, so the last case
    // passes only if the whole gap is compared.
    const Case cases[] = {
        {"empty history", {}, false},
        {"no event of the unit", {{"VAN2", 10}}, false},
        {"nearest already has a fix", {{"VAN1", 60}, {"VAN1", 10}}, true},
        {"nearest beyond the bound", {{"VAN1", static_cast<int>(bound) + 1}}, false},
        {"hours away", {{"VAN1", 3 * 3600}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A history of its own for each case, so that no entry of one case can take the fix of the
        // next.
        COrbelEventHistory local;
        local.SetWindowSender(&windows);
        for (const auto& [unit, before] : c.events) {
            COrbelEvent* logged = nullptr;
            int index = -1;
            local.LogInHistory(Sos(unit, Seconds(fixTime, -before)), logged, index, false);
        }
        // The last event logged is the nearest one in the case that sets this flag. The temporary
        // update lives until the end of the statement, so the fix taken from it is still there for
        // the call.
        if (c.nearestHasFix)
            dynamic_cast<COrbelEventFix&>(*local.GetEvent(local.GetCount() - 1))
                .InitialiseGPSFix(*PositionUpdate("VAN1", fixTime)->GetGpsFix());
        COrbelStartUpEvent sentinel;
        COrbelEvent* logged = &sentinel;  // must be overwritten
        int index = 7;
        EXPECT_FALSE(local.LogInHistory(PositionUpdate("VAN1", fixTime), logged, index, false));
        EXPECT_EQ(logged, nullptr);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(local.GetCount(), static_cast<int>(c.events.size()));
        // The last entry is left out when it was given its fix beforehand; the others must still
        // be without one.
        for (int i = 0; i < local.GetCount() - (c.nearestHasFix ? 1 : 0); ++i)
            EXPECT_FALSE(dynamic_cast<COrbelEventFix&>(*local.GetEvent(i)).IsFixValid()) << i;
    }
}

// The bound is inclusive: a gap of exactly the maximum is accepted, while one second more is
// refused in the table above.
TEST_F(EventHistoryTest, AFixAtTheBoundIsStillGiven)
{
    const COleDateTime fixTime = Utc(12, 0, 0);
    Log(Sos("VAN1", Seconds(fixTime, -static_cast<int>(COrbelEventHistory::kMaxPositionUpdateGapSeconds))));
    EXPECT_EQ(Log(PositionUpdate("VAN1", fixTime)).index, 0);
}

TEST_F(EventHistoryTest, TrimmingDropsTheOldestAndReportsOnlyWhenItRemovedSome)
{
    history.SetMaxHistorySize(3);
    for (int i = 0; i < 3; ++i)
        Log(Sos("VAN1", Utc(9, 0, i)));
    const COrbelEvent* second = history.GetEvent(1);
    const Logged fourth = Log(Sos("VAN1", Utc(9, 0, 3)));
    EXPECT_TRUE(fourth.appended);
    // The index is the one after trimming: the event was appended as number 3, and dropping the
    // oldest moved it to 2.
    EXPECT_EQ(fourth.index, 2);
    EXPECT_EQ(history.GetCount(), 3);
    // Trimming leaves the remaining entries where they are in memory, so a pointer to one stays
    // good while its index changes.
    EXPECT_EQ(history.GetEvent(0), second);

    windows.Clear();
    // Zero and a negative size remove nothing, since the cut to 1 further down still finds entries
    // to drop. Raising the limit to 10 removes nothing either, so no message is sent.
    history.SetMaxHistorySize(0);
    history.SetMaxHistorySize(-4);
    history.SetMaxHistorySize(10);
    EXPECT_EQ(history.GetMaxHistorySize(), 10);
    EXPECT_TRUE(windows.Messages().empty());

    history.SetMaxHistorySize(1);
    EXPECT_EQ(history.GetCount(), 1);
    // Two entries go, but the window gets a single message for the whole cut.
    ASSERT_EQ(windows.Messages().size(), 1u);
    EXPECT_EQ(windows.Messages()[0].id, platform::WM_APP_EVENT_HISTORY_INITIALISED);
    const auto* shown = platform::PayloadIn<WM_APP_EVENT_HISTORY_INITIALISED>(windows.Messages()[0]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, &history);
}

TEST_F(EventHistoryTest, AcknowledgementHappensOnceAndOnlyForEmergencies)
{
    EXPECT_FALSE(history.DoAnyEventsRequireAck());
    Log(DriverMessage("VAN1", Utc(9, 0, 0)));
    Log(Sos("VAN1", Utc(9, 0, 1)));
    EXPECT_TRUE(history.DoAnyEventsRequireAck());
    EXPECT_FALSE(history.DoesEventRequireAck(0));
    EXPECT_TRUE(history.DoesEventRequireAck(1));
    // Indexes just past the end and below zero are answered with false, so a caller need not check
    // the range first.
    EXPECT_FALSE(history.DoesEventRequireAck(2));
    EXPECT_FALSE(history.DoesEventRequireAck(-1));

    COrbelEvent* untouched = history.GetEvent(0);
    COrbelEvent* event = untouched;
    // A refusal is reported by a date that is not valid and leaves the caller's pointer alone,
    // unlike LogInHistory(), which sets it to null. The two calls cover an entry that needs no
    // acknowledgement and an index out of range.
    EXPECT_NE(history.AcknowledgeEvent(0, event).GetStatus(), COleDateTime::valid);
    EXPECT_NE(history.AcknowledgeEvent(5, event).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(event, untouched);

    const COleDateTime when = history.AcknowledgeEvent(1, event);
    EXPECT_EQ(when.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(event, history.GetEvent(1));
    EXPECT_FALSE(history.DoAnyEventsRequireAck());

    event = untouched;
    // The entry was acknowledged above, so a second call is refused and cannot replace the first
    // time.
    EXPECT_NE(history.AcknowledgeEvent(1, event).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(event, untouched);
}

TEST_F(EventHistoryTest, FindsTheNewestOfAClassAndTheLastUnreadDriverMessage)
{
    Log(std::make_unique<COrbelStartUpEvent>(Utc(8, 0, 0)));
    Log(DriverMessage("VAN1", Utc(9, 0, 0)));
    Log(std::make_unique<COrbelShutDownEvent>(Utc(9, 30, 0)));
    Log(DriverMessage("VAN1", Utc(9, 0, 1)));
    Log(DriverMessage("van1", Utc(9, 0, 2)));
    Log(std::make_unique<COrbelStartUpEvent>(Utc(10, 0, 0)));

    // The argument serves only as a sample of the class; its own data plays no part. Start-up
    // events stand at 0 and 5, and the newer one is returned.
    EXPECT_EQ(history.FindMostRecentEvent(COrbelStartUpEvent()), 5);
    EXPECT_EQ(history.FindMostRecentEvent(COrbelShutDownEvent()), 2);
    EXPECT_EQ(history.FindMostRecentEvent(COrbelSOSEvent()), -1);

    // Entry 4 is newer but belongs to "van1", and unit names are compared with case.
    EXPECT_EQ(history.GetIndexOfLastUnreadMsgForVehicle("VAN1"), 3);
    history.GetEvent(3)->GetRTFDescription();  // reading it marks it read
    EXPECT_EQ(history.GetIndexOfLastUnreadMsgForVehicle("VAN1"), 1);
    EXPECT_EQ(history.GetIndexOfLastUnreadMsgForVehicle("VAN9"), -1);
    EXPECT_EQ(history.GetEventIndex(history.GetEvent(4)), 4);
    EXPECT_EQ(history.GetEventIndex(nullptr), -1);
}

// ---- stored form ----

std::vector<std::uint8_t> Store(COrbelEventHistory& history)
{
    CArchive archive;
    history.Serialize(archive);
    return archive.GetBytes();
}

TEST_F(EventHistoryTest, LoadingRestoresEventsNamesRealTimeWarningsAndDoesNotTrim)
{
    Log(Sos("VAN1", Utc(9, 0, 0)));
    Log(std::make_unique<COrbelSimpleRealTimeWarningEvent>("VAN1", Utc(9, 1, 0), Utc(9, 1, 5), 17, "Door open",
                                                           COrbelSimpleRealTimeWarningEvent::eActualText));
    Log(std::make_unique<COrbelStartUpEvent>(Utc(9, 2, 0)));
    const std::vector<std::uint8_t> bytes = Store(history);

    // The callbacks are given a pointer to this table, so it is declared first and outlives both
    // them and the loaded history.
    CRealTimeEventCollection names;
    names.AddEvent(17, "Rear door opened");
    const COrbelEventCallbacks callbacks(&names);
    COrbelEventHistory loaded;
    loaded.SetWindowSender(&windows);
    // Smaller than the number of stored events, so the count of 3 below shows that loading ignores
    // the limit.
    loaded.SetMaxHistorySize(1);
    loaded.SetEventCallbacks(&callbacks);
    int countSeenByWindow = -1;
    windows.SetWindow([&](const platform::AppMessage&) { countSeenByWindow = loaded.GetCount(); });
    CArchive archive(bytes);
    loaded.Serialize(archive);
    EXPECT_TRUE(windows.Messages().empty());  // reading tells nobody: it may run on any thread
    loaded.InitialiseUI();

    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_NE(dynamic_cast<COrbelSOSEvent*>(loaded.GetEvent(0)), nullptr);
    const auto* warning = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(loaded.GetEvent(1));
    ASSERT_NE(warning, nullptr);
    // The table's name for event 17 replaces the text shown, while the text that came with the
    // event is kept beside it.
    EXPECT_EQ(warning->GetActualText(), "Rear door opened");
    EXPECT_EQ(warning->GetOriginalText(), "Door open");
    ASSERT_EQ(windows.Messages().size(), 1u);
    EXPECT_EQ(windows.Messages()[0].id, platform::WM_APP_EVENT_HISTORY_INITIALISED);
    EXPECT_EQ(countSeenByWindow, 3);  // the window reads the history during the send
    // The bytes match although the shown text has changed, so storing a loaded history does not
    // write the replaced name over the stored text.
    EXPECT_EQ(Store(loaded), bytes);
}

TEST_F(EventHistoryTest, AnEmptyHistoryReadIsToldToTheWindowOnceTakenIn)
{
    Log(Sos("VAN1", Utc(9, 0, 0)));
    windows.Clear();
    // Four zero bytes are an event count of 0. Reading replaces what the history held, so the SOS
    // event logged above goes.
    CArchive archive(std::vector<std::uint8_t> {0, 0, 0, 0});
    history.Serialize(archive);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_TRUE(windows.Messages().empty());
    history.InitialiseUI();
    // An empty list is still announced, since a window showing the old entries has to be told to
    // clear them.
    ASSERT_EQ(windows.Messages().size(), 1u);
    EXPECT_EQ(windows.Messages()[0].id, platform::WM_APP_EVENT_HISTORY_INITIALISED);
}

TEST_F(EventHistoryTest, ARecordThatIsNotAnEventIsSkippedAndAnUnreadableOneEndsTheRead)
{
    // count 3: an event, the event data record on its own (a persistent
    // record, but no event), another event.
    CArchive archive;
    // The count is written by hand because it covers records and not events: one of the three will
    // not become an entry.
    archive << std::uint32_t {3};
    CPersistentStore store(archive);
    ASSERT_EQ(Sos("VAN1", Utc(9, 0, 0))->Save(store), CPersistent::eSuccess);
    ASSERT_EQ(COrbelEventData("VAN1", Utc(9, 0, 0), Utc(9, 0, 0)).Save(store), CPersistent::eSuccess);
    ASSERT_EQ(Sos("VAN2", Utc(9, 0, 0))->Save(store), CPersistent::eSuccess);
    std::vector<std::uint8_t> bytes = archive.GetBytes();

    CArchive reader(bytes);
    history.Serialize(reader);
    ASSERT_EQ(history.GetCount(), 2);
    // The event behind the skipped record is read whole, which shows that the reader moved past
    // that record to its end.
    EXPECT_EQ(history.GetEvent(1)->GetSource(), "VAN2");

    // Cut inside the last record: the first two stay, the read fails.
    bytes.resize(bytes.size() - 3);
    CArchive damaged(bytes);
    EXPECT_THROW(history.Serialize(damaged), CArchiveException);
    // Of the first two records only one is an event. The count of 1 also shows that the two
    // entries from the read before were replaced, even though this read failed.
    EXPECT_EQ(history.GetCount(), 1);
}

TEST(OrbelEventCallbacksTest, GivesTheTablesNameOrNothing)
{
    CRealTimeEventCollection names;
    names.AddEvent(3, "Ignition on");
    const COrbelEventCallbacks callbacks(&names);
    EXPECT_EQ(callbacks.GetEventName(3), "Ignition on");
    // A number without a name and a missing table both give an empty text, so a caller can treat
    // them alike.
    EXPECT_EQ(callbacks.GetEventName(4), "");
    EXPECT_EQ(COrbelEventCallbacks(nullptr).GetEventName(3), "");
}

}  // namespace
