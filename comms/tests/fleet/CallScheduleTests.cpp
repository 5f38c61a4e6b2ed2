/*
 * Checks day sets, rotas, call schedules and their collection, from the arithmetic of the next
 * call to the stored records. A rota holds bands, each starting at a time of day with a wait
 * between polls, while a schedule holds single calls with a time and a set of days; older schedule
 * records carry a rota, which reading turns into calls. Times of day come from At and dates in
 * June 2006 from Day. Stored records are put together field by field with CArchiveBuilder, both as
 * expected output and as input to ReadSchedule.
 */
#include "comms/fleet/CallRota.h"
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/tests/fleet/FleetArchiveBuilder.h"
#include "comms/tests/fleet/LogLines.h"
#include "comms/tests/messages/TestSupport.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

using fleet_test::CArchiveBuilder;
using fleet_test::LogContains;

namespace {

// COleDateTime counts in days, so a minute is 1/1440 of one.
constexpr double kMinute = 1.0 / 1440.0;

// A time of day without a date: the value stays below 1, for example 0.75 for 18:00. The rota and
// call entries are keyed by such values.
COleDateTime At(int hour, int minute) { return COleDateTime(0.0 + (hour * 60 + minute) * kMinute); }

// 5 June 2006 is a Monday.
COleDateTime Day(int dayOfJune, int hour, int minute) { return COleDateTime(2006, 6, dayOfJune, hour, minute, 0); }

// The arguments run from Sunday to Saturday, day numbers 0 to 6. In the archive, day n is bit n of
// one byte, so Monday to Friday is 2 + 4 + 8 + 16 + 32 = 0x3E.
const CDaySet kMondayToFriday(0, 1, 1, 1, 1, 1, 0);
const CDaySet kAllWeek(1, 1, 1, 1, 1, 1, 1);

// Gives each call as time and days, such as "22:00/Mon Tue Wed Thu Fri ". The blank at the end
// belongs to the day text and has to appear in the expected strings too.
std::vector<std::string> CallTimes(const CLogSchedule& schedule)
{
    std::vector<std::string> times;
    // GetNextCall moves the index on itself; starting at 0 and asking until null visits the calls
    // in the collection's order.
    int index = 0;
    while (const COneCallEntry* call = schedule.GetOneCalls().GetNextCall(index)) {
        times.push_back(call->GetCallTime().Format("%H:%M") + "/" + call->GetDays().GetActiveDaysString());
    }
    return times;
}

// Reads through the archive's object operator, so the class name and schema in the stream take
// part, not just the fields that Serialize handles.
std::unique_ptr<CLogSchedule> ReadSchedule(const std::vector<std::uint8_t>& bytes)
{
    CArchive ar(bytes);
    std::unique_ptr<CLogSchedule> schedule;
    ar >> schedule;
    return schedule;
}

// A schema-1 or schema-2 schedule holding a rota, as older documents do.
CArchiveBuilder OldSchedule(std::uint16_t schema, const CDaySet& days,
                            const std::vector<std::pair<COleDateTime, std::uint16_t>>& bands)
{
    CArchiveBuilder b;
    // The values the conversion test looks for later are the 4 (tries), the 15 (retry wait) and
    // the 120 (logging interval).
    b.Object("CLogSchedule", schema).Str("Old").Date(1.0).Date(2.0).U8(7).U8(4).U32(15).U16(120);
    b.Object("COneCallCollection", 1).U16(0);
    b.Object("CCallRota", 1).Object("CDaySet", 1).U8(days.GetDays());
    b.Object("CCallRotaEntryCollection", 1).U16(static_cast<std::uint16_t>(bands.size()));
    for (const auto& [start, wait] : bands) b.Object("CCallRotaEntry", 1).Date(start.m_dt).U16(wait).U16(10);
    // Schema 1 ends with the rota. Schema 2 adds the overwrite flag, here on, and the hours until
    // overwriting, here 48.
    if (schema >= 2) b.U32(1).U32(48);
    return b;
}

}  // namespace

// The array has eight places for seven days: the active day numbers in rising order, then -1 to
// the end. Even a full week therefore closes with a -1, which a reader can use as its stop mark.
TEST(DaySetTest, TextsAndArrays)
{
    const struct {
        CDaySet days;
        const char* text;
        std::vector<int> array;
    } cases[] = {
        {CDaySet(0, 1, 0, 0, 0, 1, 0), "Mon Fri ", {1, 5, -1, -1, -1, -1, -1, -1}},
        {kAllWeek, "All Week", {0, 1, 2, 3, 4, 5, 6, -1}},
        {CDaySet(), "", {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.days.GetActiveDaysString(), c.text);
        std::vector<int> array;
        c.days.GetActiveDaysArray(array);
        EXPECT_EQ(array, c.array) << c.text;
    }
    EXPECT_EQ(CDaySet::GetNextDay(6), 0);
    EXPECT_EQ(CDaySet::GetDayOfWeek(Day(5, 0, 0)), CDaySet::eMonday);
}

// The two units have limits of their own, 1 to 3000 minutes or 1 to 48 hours. The hour limit is
// not the minute limit converted: 48 hours are 2880 minutes, while 3000 minutes would be 50 hours.
TEST(CallRotaTest, PollPeriodLimits)
{
    const struct {
        int period;
        bool hours;
        bool ok;
    } cases[] = {{0, false, false}, {1, false, true}, {3000, false, true}, {3001, false, false},
                 {48, true, true},   {49, true, false}, {0, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CCallRotaEntry::VerifyPollPeriod(c.period, c.hours), c.ok) << c.period << (c.hours ? "h" : "m");
    }
}

// Entries are keyed by their start time alone. A second entry at 08:00 is refused although its
// wait differs, and updating or removing needs an entry with that very start time.
TEST(CallRotaTest, EntriesStaySortedUniqueAndTakeResolutions)
{
    CCallRotaEntryCollection entries;
    EXPECT_TRUE(entries.AddOneRotaEntry(CCallRotaEntry(At(18, 0), 0, 1)));
    EXPECT_TRUE(entries.AddOneRotaEntry(CCallRotaEntry(Day(5, 8, 0), 30, 1)));  // the date is dropped
    EXPECT_FALSE(entries.AddOneRotaEntry(CCallRotaEntry(At(8, 0), 45, 1)));
    EXPECT_EQ(entries.GetCount(), 2);
    // The no-call count takes in the bands with a wait of 0, here the one at 18:00.
    EXPECT_EQ(entries.GetNoCallCount(), 1);
    // The same index is carried through all three calls; the entries come in order of time
    // although 18:00 was added first.
    int index = 0;
    EXPECT_EQ(entries.GetNextRotaEntry(index)->GetStartTime().Format("%H:%M"), "08:00");
    EXPECT_EQ(entries.GetNextRotaEntry(index)->GetStartTime().Format("%H:%M"), "18:00");
    EXPECT_EQ(entries.GetNextRotaEntry(index), nullptr);

    EXPECT_TRUE(entries.UpdateOneRotaEntry(CCallRotaEntry(At(8, 0), 20, 5)));
    EXPECT_EQ(entries.GetRotaEntryWithTime(At(8, 0))->GetWaitPeriod(), 20);
    EXPECT_FALSE(entries.UpdateOneRotaEntry(CCallRotaEntry(At(9, 0), 20, 5)));
    // With true the figure is taken as hours and kept in minutes, so 2 becomes 120; with false it
    // is kept as 2 minutes.
    entries.SetAllResolutions(2, true);
    EXPECT_EQ(entries.GetRotaEntryWithTime(At(18, 0))->GetResolution(), 120);
    entries.SetAllResolutions(2, false);
    EXPECT_EQ(entries.GetRotaEntryWithTime(At(8, 0))->GetResolution(), 2);
    EXPECT_TRUE(entries.RemoveOneRotaEntry(At(18, 0)));
    EXPECT_FALSE(entries.RemoveOneRotaEntry(At(18, 0)));
    EXPECT_EQ(entries.GetCount(), 1);
}

// The delay is the wait of the band in force, as long as the moment it leads to still lies in a
// band that polls. Otherwise it runs to the next start of a polling band. A band ends at midnight
// and does not reach round to its own start on the following day, which is what the 23:00 case
// shows.
TEST(CallRotaTest, PollDelays)
{
    CCallRotaEntryCollection twoBands;
    twoBands.AddOneRotaEntry(CCallRotaEntry(At(8, 0), 30, 0));
    twoBands.AddOneRotaEntry(CCallRotaEntry(At(18, 0), 0, 0));
    CCallRotaEntryCollection oneBand;
    oneBand.AddOneRotaEntry(CCallRotaEntry(At(6, 0), 120, 0));
    const struct {
        const CCallRotaEntryCollection* entries;
        COleDateTime at;
        int minutes;
    } cases[] = {
        {&twoBands, At(12, 0), 30},
        {&twoBands, At(17, 45), 14 * 60 + 15},  // 18:15 lies in the band without polling
        {&twoBands, At(20, 0), 12 * 60},        // to 08:00 the next day
        {&twoBands, At(3, 0), 5 * 60},          // before the first band
        {&oneBand, At(7, 0), 120},
        {&oneBand, At(23, 0), 7 * 60},  // 01:00 is before the start: wait for 06:00
    };
    for (const auto& c : cases) {
        const COleDateTimeSpan delay = c.entries->GetPollDelay(c.at);
        // The status comes first, since the minutes of an invalid span would mean nothing.
        ASSERT_EQ(delay.GetStatus(), COleDateTimeSpan::valid) << c.at.Format("%H:%M");
        // Times are fractions of a day held in doubles, so the minutes can miss the whole number
        // by a rounding error.
        EXPECT_NEAR(delay.GetTotalMinutes(), c.minutes, 1e-6) << c.at.Format("%H:%M");
    }
}

TEST(CallRotaTest, RotasThatNeverPollGiveNoDelayAndNoTime)
{
    CCallRota rota;
    // All days are allowed, so the invalid time at the end can come only from the bands and not
    // from an empty day set.
    rota.SetDays(kAllWeek);
    EXPECT_EQ(rota.GetEntries().GetPollDelay(At(12, 0)).GetStatus(), COleDateTimeSpan::invalid);
    // Two silent bands are a case apart from no bands: the search for a polling band has entries
    // to walk through and still has to come to an end.
    rota.GetEntries().AddOneRotaEntry(CCallRotaEntry(At(8, 0), 0, 0));
    rota.GetEntries().AddOneRotaEntry(CCallRotaEntry(At(18, 0), 0, 0));
    EXPECT_EQ(rota.GetEntries().GetPollDelay(At(12, 0)).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(rota.GetNextPollTimeAfter(Day(5, 12, 0)).GetStatus(), COleDateTime::invalid);
}

TEST(CallRotaTest, NextPollTimeKeepsToTheDaySet)
{
    CCallRota rota;
    rota.GetEntries().AddOneRotaEntry(CCallRotaEntry(At(8, 0), 30, 0));
    rota.GetEntries().AddOneRotaEntry(CCallRotaEntry(At(18, 0), 0, 0));
    EXPECT_EQ(rota.GetNextPollTimeAfter(Day(5, 12, 0)).GetStatus(), COleDateTime::invalid);  // no day
    rota.SetDays(kMondayToFriday);
    // Monday at noon with a wait of 30 minutes: 12:30 is still in the 08:00 band and Monday is in
    // the set, so neither rule moves it.
    EXPECT_EQ(rota.GetNextPollTimeAfter(Day(5, 12, 0)), Day(5, 12, 30));
    // Friday 17:45: the next poll, Saturday 08:00, is off the set: Monday 08:00.
    EXPECT_EQ(rota.GetNextPollTimeAfter(Day(9, 17, 45)), Day(12, 8, 0));
}

TEST(CallRotaTest, ArchiveRecordsRoundTrip)
{
    CCallRota rota;
    rota.SetDays(kMondayToFriday);
    rota.GetEntries().AddOneRotaEntry(CCallRotaEntry(At(8, 0), 30, 7));
    CArchive out;
    out.WriteObject(&rota);
    // WriteObject puts a class name and schema before the fields, and so does each object held
    // inside: the day set, the entry collection and each entry.
    const std::vector<std::uint8_t> expected = CArchiveBuilder()
                                                   .Object("CCallRota", 1)
                                                   .Object("CDaySet", 1)
                                                   .U8(0x3E)
                                                   .Object("CCallRotaEntryCollection", 1)
                                                   .U16(1)
                                                   .Object("CCallRotaEntry", 1)
                                                   .Date(At(8, 0).m_dt)
                                                   .U16(30)
                                                   .U16(7)
                                                   .Get();
    EXPECT_EQ(out.GetBytes(), expected);

    const CResolutionEdict edict(At(6, 30), 25);
    CArchive edictOut;
    // Called directly, Serialize writes the fields alone, so no class header is expected here. The
    // interval goes first, although the constructor takes the time first.
    const_cast<CResolutionEdict&>(edict).Serialize(edictOut);
    EXPECT_EQ(edictOut.GetBytes(), CArchiveBuilder().U16(25).Date(At(6, 30).m_dt).Get());
    CArchive edictIn(edictOut.GetBytes());
    CResolutionEdict back;
    back.Serialize(edictIn);
    EXPECT_EQ(back.GetLoggingInterval(), 25);
    EXPECT_EQ(back.GetLocalStartTime().Format("%H:%M"), "06:30");
    EXPECT_EQ(CResolutionEdict().GetLocalStartTime().GetStatus(), COleDateTime::null);
    EXPECT_LT(CResolutionEdict(Day(5, 6, 30), 1).GetLocalStartTime().m_dt, 1.0);  // the date is dropped
}

TEST(LogScheduleTest, NextCallTimes)
{
    CLogSchedule mondays;
    mondays.GetOneCalls().AddOneCall(COneCallEntry(CDaySet(0, 1, 0, 0, 0, 0, 0), At(9, 0)));
    // The later call is added first, so the cases for Saturday evening and month end also show
    // that the order of adding does not matter: 06:00 is still found before 18:00.
    CLogSchedule twiceDaily;
    twiceDaily.GetOneCalls().AddOneCall(COneCallEntry(kAllWeek, At(18, 0)));
    twiceDaily.GetOneCalls().AddOneCall(COneCallEntry(kAllWeek, At(6, 0)));
    const struct {
        const CLogSchedule* schedule;
        COleDateTime from;
        COleDateTime next;
    } cases[] = {
        {&mondays, Day(5, 8, 0), Day(5, 9, 0)},
        {&mondays, Day(5, 9, 0), Day(12, 9, 0)},   // not the call at the very moment
        {&mondays, Day(5, 10, 0), Day(12, 9, 0)},  // the same weekday a week on
        {&mondays, Day(10, 23, 59), Day(12, 9, 0)},  // Saturday: across the week end
        {&twiceDaily, Day(10, 20, 0), Day(11, 6, 0)},  // Saturday evening to Sunday
        {&twiceDaily, Day(30, 23, 0), COleDateTime(2006, 7, 1, 6, 0, 0)},  // month end
        {&twiceDaily, Day(5, 6, 0), Day(5, 18, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.schedule->GetNextCallTimeFromDateTime(c.from), c.next) << c.from.Format();
    }
    // Without calls there is no next time, and the answer is an invalid time that callers have to
    // test for.
    EXPECT_EQ(CLogSchedule().GetNextCallTimeFromDateTime(Day(5, 8, 0)).GetStatus(), COleDateTime::invalid);
}

// Calls are unique by time of day, whatever their days, so 09:00 on weekdays is refused beside
// 09:00 on all days. The edits go through the collection's reference, and the schedule's next call
// time has to follow each of them.
TEST(LogScheduleTest, CallsAreUniqueAndEditable)
{
    CLogSchedule schedule;
    COneCallCollection& calls = schedule.GetOneCalls();
    EXPECT_FALSE(schedule.IsDailyCallingActive());
    EXPECT_TRUE(calls.AddOneCall(COneCallEntry(kAllWeek, At(9, 0))));
    EXPECT_FALSE(calls.AddOneCall(COneCallEntry(kMondayToFriday, At(9, 0))));
    EXPECT_EQ(calls.GetCount(), 1);
    EXPECT_TRUE(schedule.IsDailyCallingActive());

    EXPECT_TRUE(calls.UpdateOneCall(COneCallEntry(CDaySet(0, 0, 1, 0, 0, 0, 0), At(9, 0))));
    EXPECT_EQ(schedule.GetNextCallTimeFromDateTime(Day(5, 10, 0)), Day(6, 9, 0));  // Tuesday only now
    EXPECT_FALSE(calls.UpdateOneCall(COneCallEntry(kAllWeek, At(10, 0))));
    EXPECT_TRUE(calls.RemoveOneCall(At(9, 0)));
    EXPECT_FALSE(calls.RemoveOneCall(At(9, 0)));
    EXPECT_EQ(schedule.GetNextCallTimeFromDateTime(Day(5, 10, 0)).GetStatus(), COleDateTime::invalid);
}

// The first argument is the number of tries made: with a maximum of 3, a count of 2 allows another
// call and 3 does not. The wait is handed back through the second argument and is checked here
// only for the call that is allowed.
TEST(LogScheduleTest, RecallUntilTheTriesRunOut)
{
    CLogSchedule schedule;
    schedule.SetMaxTries(3);
    schedule.SetRetryWaitPeriod(7);
    std::uint32_t wait = 0;
    EXPECT_TRUE(schedule.ShouldIRecall(2, wait));
    EXPECT_EQ(wait, 7u);
    EXPECT_FALSE(schedule.ShouldIRecall(3, wait));
    EXPECT_FALSE(schedule.ShouldIRecall(200, wait));
}

TEST(LogScheduleTest, WritesSchemaThreeAndReadsItBack)
{
    CLogSchedule schedule;
    schedule.SetScheduleName("Night");
    schedule.SetMaxTries(4);
    schedule.SetRetryWaitPeriod(10);
    schedule.SetFlagDataOverwrite(true);
    schedule.SetHoursUntilOverwrite(36);
    schedule.GetOneCalls().AddOneCall(COneCallEntry(kMondayToFriday, At(22, 0)));
    CArchive out;
    out.WriteObject(&schedule);
    // Schema 3 keeps neither the two dates, the logging interval nor the rota of the older
    // records. The overwrite flag is stored as a 32-bit 1, and in a call entry the time precedes
    // the day set, the reverse of the constructor's order.
    const std::vector<std::uint8_t> expected = CArchiveBuilder()
                                                   .Object("CLogSchedule", 3)
                                                   .Str("Night")
                                                   .U8(4)
                                                   .U32(10)
                                                   .Object("COneCallCollection", 1)
                                                   .U16(1)
                                                   .Object("COneCallEntry", 1)
                                                   .Date(At(22, 0).m_dt)
                                                   .Object("CDaySet", 1)
                                                   .U8(0x3E)
                                                   .U32(1)
                                                   .U32(36)
                                                   .Get();
    EXPECT_EQ(out.GetBytes(), expected);

    const auto back = ReadSchedule(out.GetBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetScheduleName(), "Night");
    EXPECT_EQ(back->GetMaxTries(), 4);
    EXPECT_EQ(back->GetRetryWaitPeriod(), 10u);
    EXPECT_TRUE(back->IsFlagDataOverwriteSet());
    EXPECT_EQ(back->GetHoursUntilOverwrite(), 36);
    // The company id is not part of the record, so a schedule that has just been read shows "n/a".
    EXPECT_EQ(back->GetCompanyId(), "n/a");
    // The week plan works straight after reading.
    EXPECT_EQ(back->GetNextCallTimeFromDateTime(Day(5, 12, 0)), Day(5, 22, 0));
}

// Each band becomes single calls at its start and then at every wait, up to but not including the
// next band's start or midnight. A wait of 90 minutes from 21:00 gives 21:00 and 22:30, and the
// next step, 24:00, is left out. The calls take over the rota's days.
TEST(LogScheduleTest, OlderSchedulesTurnTheirRotaIntoCalls)
{
    const struct {
        const char* name;
        std::uint16_t schema;
        std::vector<std::pair<COleDateTime, std::uint16_t>> bands;
        std::vector<std::string> calls;
    } cases[] = {
        {"late band to midnight", 2, {{At(22, 0), 30}},
         {"22:00/Mon Tue Wed Thu Fri ", "22:30/Mon Tue Wed Thu Fri ", "23:00/Mon Tue Wed Thu Fri ",
          "23:30/Mon Tue Wed Thu Fri "}},
        // Calls stop where the next band starts, and a band without polling
        // gives none (it used to loop for ever).
        {"bands", 1, {{At(8, 0), 60}, {At(10, 0), 0}, {At(21, 0), 90}},
         {"08:00/Mon Tue Wed Thu Fri ", "09:00/Mon Tue Wed Thu Fri ", "21:00/Mon Tue Wed Thu Fri ",
          "22:30/Mon Tue Wed Thu Fri "}},
        {"only a silent band", 2, {{At(0, 0), 0}}, {}},
    };
    for (const auto& c : cases) {
        const auto schedule = ReadSchedule(OldSchedule(c.schema, kMondayToFriday, c.bands).Get());
        ASSERT_TRUE(schedule) << c.name;
        EXPECT_EQ(CallTimes(*schedule), c.calls) << c.name;
        EXPECT_EQ(schedule->GetLoggingInterval(), 120) << c.name;
        EXPECT_EQ(schedule->GetMaxTries(), 4) << c.name;
        EXPECT_EQ(schedule->GetRetryWaitPeriod(), 15u) << c.name;
        EXPECT_EQ(schedule->IsFlagDataOverwriteSet(), c.schema >= 2) << c.name;
        // A schema-1 record has no overwrite fields, so the flag stays off and the hours are the
        // default 24.
        EXPECT_EQ(schedule->GetHoursUntilOverwrite(), c.schema >= 2 ? 48 : 24) << c.name;
    }
}

// Adding and updating take the pointer by reference and leave it null whether the schedule is
// accepted or refused. A caller must read what it still needs from the schedule before the call
// and rely on the result, not on the pointer, to learn the outcome.
TEST(LogScheduleCollectionTest, NamesAreUnique)
{
    CLogScheduleCollection schedules;
    auto first = std::make_unique<CLogSchedule>();
    first->SetScheduleName("Default");
    auto second = std::make_unique<CLogSchedule>();
    second->SetScheduleName("Default");
    EXPECT_TRUE(schedules.AddSchedule(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(schedules.AddSchedule(second));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(schedules.GetScheduleCount(), 1);

    auto missing = std::make_unique<CLogSchedule>();
    missing->SetScheduleName("Missing");
    EXPECT_FALSE(schedules.UpdateSchedule(missing));
    EXPECT_EQ(missing, nullptr);
    auto replacement = std::make_unique<CLogSchedule>();
    replacement->SetScheduleName("Default");
    replacement->SetMaxTries(9);
    EXPECT_TRUE(schedules.UpdateSchedule(replacement));
    EXPECT_EQ(schedules.GetScheduleWithName("Default")->GetMaxTries(), 9);
    // Names are matched with regard to case.
    EXPECT_EQ(schedules.GetScheduleWithName("default"), nullptr);
    EXPECT_FALSE(schedules.RemoveSchedule("Missing"));
    EXPECT_TRUE(schedules.RemoveSchedule("Default"));
}

TEST(LogScheduleCollectionTest, ReadingKeepsTheFirstOfOneNameAndLogsTheRest)
{
    // Set up before the read, because the dropped schedule is logged while reading.
    messages_test::UsePrivateLog();
    CArchiveBuilder b;
    b.U32(2);
    // The two records differ only in their tries, 1 and 2, so the number of tries tells which of
    // them was kept.
    b.Object("CLogSchedule", 3).Str("Twice").U8(1).U32(5).Object("COneCallCollection", 1).U16(0).U32(0).U32(24);
    b.Object("CLogSchedule", 3).Str("Twice").U8(2).U32(5).Object("COneCallCollection", 1).U16(0).U32(0).U32(24);
    CArchive in(b.Get());
    CLogScheduleCollection schedules;
    schedules.Serialize(in);
    ASSERT_EQ(schedules.GetScheduleCount(), 1);
    EXPECT_EQ(schedules.GetScheduleWithName("Twice")->GetMaxTries(), 1);
    EXPECT_TRUE(LogContains("Schedule=Twice dropped"));
}

TEST(LogScheduleCollectionTest, CopiesWalksAndTheEditorFlag)
{
    CLogScheduleCollection schedules;
    for (const char* name : {"A", "B", "C"}) {
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName(name);
        schedule->GetOneCalls().AddOneCall(COneCallEntry(kAllWeek, At(6, 0)));
        schedules.AddSchedule(schedule);
    }
    // Two walkers keep their own places; removing the item a walk stands on
    // does not break it.
    CLogScheduleCollection::POSITION first;
    // When B is removed, the first walk stands on A and the second on B itself. Both must go on to
    // C, the second without touching the removed schedule.
    CLogScheduleCollection::POSITION second;
    EXPECT_EQ(schedules.GetFirstSchedule(first)->GetScheduleName(), "A");
    EXPECT_EQ(schedules.GetFirstSchedule(second)->GetScheduleName(), "A");
    EXPECT_EQ(schedules.GetNextSchedule(second)->GetScheduleName(), "B");
    EXPECT_TRUE(schedules.RemoveSchedule("B"));
    EXPECT_EQ(schedules.GetNextSchedule(first)->GetScheduleName(), "C");
    EXPECT_EQ(schedules.GetNextSchedule(second)->GetScheduleName(), "C");
    EXPECT_EQ(schedules.GetNextSchedule(second), nullptr);
    // A walk that has reached the end stays there, and asking again is allowed.
    EXPECT_EQ(schedules.GetNextSchedule(second), nullptr);

    std::vector<std::string> names;
    EXPECT_EQ(schedules.GetLogScheduleIds(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));

    const CLogScheduleCollection copy(schedules);
    // Different addresses show that the schedules themselves were copied. The next check shows
    // that the copies can also work out call times: after 07:00 on the 5th, the daily 06:00 call
    // falls on the 6th.
    EXPECT_NE(copy.GetScheduleWithName("A"), schedules.GetScheduleWithName("A"));
    EXPECT_EQ(copy.GetScheduleWithName("C")->GetNextCallTimeFromDateTime(Day(5, 7, 0)), Day(6, 6, 0));
    const auto detached = schedules.GetScheduleCopy("A");
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->GetScheduleName(), "A");
    EXPECT_EQ(schedules.GetScheduleCopy("B"), nullptr);

    EXPECT_TRUE(schedules.RequestExclusiveOwnership());
    // The request names no owner, so a second one is refused even from the same caller until the
    // flag is given back.
    EXPECT_FALSE(schedules.RequestExclusiveOwnership());
    schedules.RelinquishExclusiveOwnership();
    EXPECT_TRUE(schedules.RequestExclusiveOwnership());
}
