/*
 * Checks the rules behind the schedule dialogs without opening a window: the schedule list, the
 * call times of one schedule, and the conversion and limits of poll periods. The code under test
 * receives its editor as a callback, and a scripted editor here accepts once per queued step and
 * cancels when none are left. Results are read from the collections themselves, the recorded
 * messages, the back end log and a refresh counter. A refused input reopens the editor, so the
 * number of editor runs is part of what the tests check.
 */
#include "comms/fleet/LogScheduleCollection.h"
#include "lumvex/dialogs/schedules/editor/ScheduleEditValues.h"
#include "lumvex/dialogs/schedules/list/ScheduleList.h"

#include <gtest/gtest.h>

#include <deque>

namespace schedule_list_cases {

using namespace schedulelist;
using scheduleedit::CCallTimes;
using scheduleedit::PollPeriod;
using scheduleedit::ScheduleEditValues;

namespace {

// The two prefixes differ so that the log tells the callbacks apart and keeps their order.
struct FakeBackEnd : IScheduleListBackEnd {
    void NotifyScheduleChanged(const std::string& name) override { log.push_back("changed " + name); }
    void ScheduleDeleted(const std::string& name) override { log.push_back("0x820E " + name); }
    std::vector<std::string> log;
};

// An editor that plays queued steps. A queued step changes the values and accepts, while an empty
// queue means cancel.
template <class Values>
struct Scripted {
    std::deque<std::function<void(Values&)>> script;
    std::vector<Values> seen;
    bool Run(Values& values)
    {
        // Recorded before the step runs, so seen holds what the editor was opened with. Cancelled
        // runs are recorded too.
        seen.push_back(values);
        if (script.empty()) return false;
        // The step is called before it is popped, because popping destroys the function object.
        script.front()(values);
        script.pop_front();
        return true;
    }
};

// Collects the message bodies in call order. at(1) throws if a recorded call has fewer than two
// texts.
std::vector<std::string> Messages(const platform::RecordingUserServices& ui)
{
    std::vector<std::string> texts;
    for (const auto& call : ui.Calls()) texts.push_back(call.texts.at(1));
    return texts;
}

// The parsed result is dereferenced unchecked, so only valid times may be passed. At(12, 0) parses
// "12:0".
COleDateTime At(int hour, int minute) { return *scheduleedit::ParseCallTime(std::to_string(hour) + ":" + std::to_string(minute)); }

struct ScheduleListTest : ::testing::Test {
    ScheduleListTest()
    {
        auto night = std::make_unique<CLogSchedule>();
        night->SetScheduleName("Night");
        night->SetMaxTries(5);
        night->SetFlagDataOverwrite(true);
        night->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), At(8, 30)));
        schedules.AddSchedule(night);
    }
    // The callbacks capture this, so the list must not outlive the fixture. Each test keeps it in
    // a local variable, which ends first.
    std::unique_ptr<CScheduleList> MakeList()
    {
        auto list = std::make_unique<CScheduleList>(schedules, backEnd,
                                                    [this](ScheduleEditValues& v) { return editor.Run(v); }, ui);
        list->SetRefresh([this] { ++refreshes; });
        return list;
    }
    CLogScheduleCollection schedules;
    FakeBackEnd backEnd;
    Scripted<ScheduleEditValues> editor;
    platform::RecordingUserServices ui;
    int refreshes = 0;
};

TEST_F(ScheduleListTest, RowsShowTheFiveColumns)
{
    // The fixture sets the tries, the overwrite flag and one call time, but never the overwrite
    // hours; the 24 is not its own.
    EXPECT_EQ(BuildScheduleRows(schedules), (std::vector<ScheduleRow>{{"Night", "5", "5", "Yes", "24"}}));
}

TEST_F(ScheduleListTest, ANewScheduleAcceptedAtOnceHasTheEditorsDefaults)
{
    auto list = MakeList();
    // An empty step accepts the values exactly as the editor received them.
    editor.script.push_back([](ScheduleEditValues&) {});
    list->NewSchedule();
    EXPECT_EQ(editor.seen.at(0).Title(), "New Call Schedule");
    const CLogSchedule* made = schedules.GetScheduleWithName("Schedule1");
    // Stops the test here if nothing was stored, since the lines below dereference the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetMaxTries(), 3);
    EXPECT_EQ(made->GetRetryWaitPeriod(), 2u);
    EXPECT_FALSE(made->IsFlagDataOverwriteSet());
    // With overwrite off the hours come out as 0, while the fixture's schedule with overwrite on
    // shows 24.
    EXPECT_EQ(made->GetHoursUntilOverwrite(), 0);
    EXPECT_TRUE(made->GetOneCalls().IsEmpty());
    EXPECT_EQ(list->GetCreatedName(), "Schedule1");
    EXPECT_TRUE(backEnd.log.empty());  // nobody uses it yet
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ScheduleListTest, ATakenNameReopensWithTheTypedValuesAndCancelLeavesNoName)
{
    auto list = MakeList();
    editor.script.push_back([](ScheduleEditValues& v) {
        v.name = "Night";
        v.maxTries = 7;
    });
    list->NewSchedule();  // the second run cancels
    // The first run accepts "Night" and is refused, the second finds no step and cancels. The
    // assert also guards the access to seen[1].
    ASSERT_EQ(editor.seen.size(), 2u);
    EXPECT_EQ(editor.seen[1].name, "Night");
    EXPECT_EQ(editor.seen[1].maxTries, 7u);
    EXPECT_EQ(Messages(ui), (std::vector<std::string>{"Log Schedule Id already used"}));
    // The stored schedule still has 5 tries, so the refused 7 never reached it.
    EXPECT_EQ(schedules.GetScheduleWithName("Night")->GetMaxTries(), 5);
    EXPECT_TRUE(list->GetCreatedName().empty());
}

TEST_F(ScheduleListTest, EditReplacesTheScheduleAndTellsTheScheduler)
{
    auto list = MakeList();
    list->SetSelectedName("Night");
    editor.script.push_back([](ScheduleEditValues& v) { v.retryWait = 9; });
    list->EditSchedule();
    EXPECT_EQ(editor.seen.at(0).Title(), "Edit Call Schedule: Night");
    EXPECT_EQ(editor.seen.at(0).maxTries, 5u);
    // Looked up again after the edit, so the check holds even if the stored object was replaced.
    const CLogSchedule* stored = schedules.GetScheduleWithName("Night");
    EXPECT_EQ(stored->GetRetryWaitPeriod(), 9u);
    // The step changed only the retry wait, so the call time must survive the trip through the
    // editor values.
    EXPECT_EQ(stored->GetOneCalls().GetCount(), 1);
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"changed Night"}));
}

TEST_F(ScheduleListTest, EditOfANameThatIsGoneOpensNothing)
{
    auto list = MakeList();
    list->SetSelectedName("Gone");
    list->EditSchedule();
    EXPECT_TRUE(editor.seen.empty());
    EXPECT_EQ(Messages(ui), (std::vector<std::string>{"Schedule 'Gone' not found"}));
    // The unknown name did not create a schedule either.
    EXPECT_EQ(schedules.GetScheduleCount(), 1);
}

TEST_F(ScheduleListTest, DeleteAsksThenTellsTheSchedulerAndMovesUnitsToDefault)
{
    auto list = MakeList();
    list->SetSelectedName("Night");
    // Answers only the first question. The later delete gets the recorder's usual answer, Yes.
    ui.QueueMessageAnswer(platform::MessageAnswer::No);
    list->DeleteSchedule();
    EXPECT_EQ(schedules.GetScheduleCount(), 1);
    // The selection is cleared even when the answer is No, so the name must be selected again
    // before the next try.
    EXPECT_TRUE(list->GetSelectedName().empty());
    list->SetSelectedName("Night");
    list->DeleteSchedule();
    const auto calls = ui.Calls();
    // Call 0 is the question answered No; call 1 is the confirmed one.
    EXPECT_EQ(calls.at(1).texts.at(0), "Confirmation Required:");
    EXPECT_EQ(calls.at(1).texts.at(1), "Delete schedule 'Night'?\n\nAny vehicles using this schedule\n"
                                       "will be moved to the Default schedule.");
    EXPECT_EQ(schedules.GetScheduleCount(), 0);
    // The change is reported before the deletion, and the refused attempt left no entry.
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"changed Night", "0x820E Night"}));
    EXPECT_EQ(refreshes, 1);
    list->SetSelectedName("Night");  // gone: nothing told, no refill
    list->DeleteSchedule();
    EXPECT_EQ(backEnd.log.size(), 2u);
    EXPECT_EQ(refreshes, 1);
}

TEST(ScheduleEditValues, AnEmptyNameKeepsTheEditorOpen)
{
    ScheduleEditValues values;
    // An empty result means that the editor may close; otherwise the result is the message to
    // show.
    EXPECT_FALSE(values.CheckOk());
    values.name.clear();
    EXPECT_EQ(values.CheckOk(), "You must supply a name to identify this log schedule");
}

struct CallTimesTest : ::testing::Test {
    CallTimesTest()
    {
        calls.AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), At(8, 30)));
        calls.AddOneCall(COneCallEntry(CDaySet(0x02), At(12, 0)));
    }
    std::string Times() const
    {
        std::string out;
        int index = 0;
        // GetNextCall moves index on by itself and returns null after the last entry, which ends
        // the loop.
        while (const COneCallEntry* e = calls.GetNextCall(index))
            out += scheduleedit::CallTimeText(e->GetCallTime()) + " " + e->GetDays().GetActiveDaysString() + ";";
        return out;
    }
    COneCallCollection calls;
    Scripted<COneCallEntry> editor;
    platform::RecordingUserServices ui;
    // Declared last because members are initialised in order and this one uses calls and ui. It is
    // built before the constructor body fills calls, so it has to work on that collection and not
    // on a copy.
    CCallTimes times{calls, [this](COneCallEntry& e, const std::string&) { return editor.Run(e); }, ui};
};

TEST_F(CallTimesTest, AddRefusesATakenTimeUntilAFreeOne)
{
    editor.script.push_back([](COneCallEntry& e) { e.SetCallTime(At(8, 30)); });
    editor.script.push_back([](COneCallEntry& e) { e.SetCallTime(At(9, 15)); });
    EXPECT_TRUE(times.AddTime());
    EXPECT_EQ(Messages(ui), (std::vector<std::string>{"Time already used"}));
    EXPECT_TRUE(times.HasTime("09:15"));
    // Two times from the fixture plus 09:15; the refused 08:30 added nothing.
    EXPECT_EQ(calls.GetCount(), 3);
}

TEST_F(CallTimesTest, EditToAnotherTimeToItsOwnAndToATakenOne)
{
    // To a taken time: the message, then cancel.
    editor.script.push_back([](COneCallEntry& e) { e.SetCallTime(At(8, 30)); });
    EXPECT_FALSE(times.EditTime("12:00"));
    EXPECT_EQ(Messages(ui), (std::vector<std::string>{"Time already used"}));
    // Its own time: only the days change.
    editor.script.push_back([](COneCallEntry& e) { e.SetDays(CDaySet(0x03)); });
    // The entry being edited must not count as a clash with itself, or changing only its days
    // would be refused.
    EXPECT_TRUE(times.EditTime("12:00"));
    // Another time: moved.
    editor.script.push_back([](COneCallEntry& e) { e.SetCallTime(At(13, 45)); });
    EXPECT_TRUE(times.EditTime("12:00"));
    EXPECT_FALSE(times.HasTime("12:00"));
    // The moved entry keeps the days set in the step before.
    EXPECT_EQ(Times(), "08:30 All Week;13:45 " + CDaySet(0x03).GetActiveDaysString() + ";");
    EXPECT_FALSE(times.EditTime("17:00"));  // not there: no editor
    // Two runs for the taken time, one for the days, one for the move and none for the missing
    // 17:00.
    EXPECT_EQ(editor.seen.size(), 4u);
}

TEST_F(CallTimesTest, DeleteRemovesOnlyAStoredTime)
{
    EXPECT_FALSE(times.DeleteTime("17:00"));
    EXPECT_TRUE(times.DeleteTime("08:30"));
    EXPECT_EQ(calls.GetCount(), 1);
}

TEST(CallTimeEntry, NoDayTickedKeepsTheEditorOpen)
{
    COneCallEntry entry;
    EXPECT_EQ(scheduleedit::MakeCallEntry(At(7, 5), {}, entry), "Call must happen on at least one day");
    // The flags are in stored order, Sunday first. Read as Monday first, the first flag would have
    // switched on day 1, which is checked to be off.
    EXPECT_FALSE(scheduleedit::MakeCallEntry(At(7, 5), {true, false, false, false, false, false, true}, entry));
    EXPECT_TRUE(entry.GetDays().IsDayActive(0));
    EXPECT_TRUE(entry.GetDays().IsDayActive(6));
    EXPECT_FALSE(entry.GetDays().IsDayActive(1));
    EXPECT_EQ(scheduleedit::CallTimeText(entry.GetCallTime()), "07:05");
}

TEST(PollPeriodValues, UnitsRangesAndStopCalls)
{
    struct Case {
        int wait;
        int value;
        PollPeriod::EUnit unit;
        bool stop;
    };
    // 120 divides evenly by 60 and becomes 2 hours, 90 does not and stays in minutes, and 0 means
    // stopped. WaitMinutes must turn each back into the original wait.
    for (const Case& c : {Case{120, 2, PollPeriod::eHours, false}, Case{90, 90, PollPeriod::eMinutes, false},
                          Case{0, 0, PollPeriod::eHours, true}}) {
        CCallRotaEntry entry(At(6, 0), static_cast<std::uint16_t>(c.wait), 1);
        const PollPeriod p = PollPeriod::From(&entry);
        EXPECT_EQ(p.value, c.value) << c.wait;
        EXPECT_EQ(p.unit, c.unit) << c.wait;
        EXPECT_EQ(p.stopCalls, c.stop) << c.wait;
        EXPECT_EQ(p.WaitMinutes(), c.wait) << c.wait;
    }
    EXPECT_FALSE(PollPeriod::IsValid(10, PollPeriod::eMinutes));
    EXPECT_TRUE(PollPeriod::IsValid(20, PollPeriod::eMinutes));
    // One above the highest hour value, 48; the minute checks above cover the low end, where 20 is
    // the first valid value.
    EXPECT_FALSE(PollPeriod::IsValid(49, PollPeriod::eHours));
    // The second argument is the new unit. A value outside its range becomes that unit's minimum,
    // even when it was too large: 90 hours gives 1, not 48. A valid value is kept.
    EXPECT_EQ(PollPeriod::OnUnitChanged(5, PollPeriod::eMinutes), 20);
    EXPECT_EQ(PollPeriod::OnUnitChanged(90, PollPeriod::eHours), 1);
    EXPECT_EQ(PollPeriod::OnUnitChanged(30, PollPeriod::eMinutes), 30);
    EXPECT_STREQ(PollPeriod::RangeMessage(PollPeriod::eMinutes),
                 "Time Between Polls Invalid: Must be between 20 and 3000 minutes");
    EXPECT_STREQ(PollPeriod::RangeMessage(PollPeriod::eHours),
                 "Time Between Polls Invalid: Must be between 1 and 48 hours");
}

}  // namespace

}  // namespace schedule_list_cases
