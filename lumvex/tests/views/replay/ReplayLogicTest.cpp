// The replay's window-free logic: the period from the period list and its
// date checks, and the cursor's steps, seeks and play.
#include <gtest/gtest.h>

#include "lumvex/views/replay/logic/ReplayCursor.h"
#include "lumvex/views/replay/logic/ReplayPeriod.h"
#include "lumvex/views/replay/logic/ReplayRequest.h"

namespace replay_logic_cases {

using namespace replay;

namespace {
// Without a time this is midnight, the form in which period starts and ends are compared.
COleDateTime D(int y, int mo, int d, int h = 0, int mi = 0) { return COleDateTime(y, mo, d, h, mi, 0); }

// Lets the cases name a period by its list text instead of its position; -1 means the text is not
// listed.
int IndexOf(const char* text)
{
    const auto& entries = PeriodEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::string(entries[i].text) == text) return static_cast<int>(i);
    return -1;
}

// The track date counts as the first or last day, so n days reach n - 1 days away: 5 Days after 15
// March ends on the 19th, and 2 Weeks before it starts on 2 March (15 - 13). Times of day are
// dropped, and the end picker has no effect on a fixed period.
TEST(ReplayPeriod, PeriodsCoverWholeDaysIncludingTheTrackDate)
{
    struct Case {
        const char* period;
        Direction direction;
        COleDateTime track, endPicker, start, end;
    } cases[] = {
        {"1 Day", Direction::After, D(2024, 3, 15, 14, 30), D(2024, 1, 1), D(2024, 3, 15), D(2024, 3, 15)},
        {"5 Days", Direction::After, D(2024, 3, 15), D(2024, 1, 1), D(2024, 3, 15), D(2024, 3, 19)},
        {"2 Weeks", Direction::Before, D(2024, 3, 15, 9, 0), D(2024, 1, 1), D(2024, 3, 2), D(2024, 3, 15)},
        {"4 Weeks", Direction::After, D(2024, 2, 1), D(2024, 1, 1), D(2024, 2, 1), D(2024, 2, 28)},
        // "To End Date" ignores the direction and reads both pickers.
        {"To End Date", Direction::Before, D(2024, 3, 1, 8, 0), D(2024, 3, 9, 17, 0), D(2024, 3, 1), D(2024, 3, 9)},
    };
    for (const auto& c : cases) {
        const Period p = ComputePeriod({IndexOf(c.period), c.direction, c.track, c.endPicker});
        EXPECT_EQ(p.start, c.start) << c.period;
        EXPECT_EQ(p.end, c.end) << c.period;
    }
    // Weeks count as seven days, 3 * 7 = 21. Zero marks the entry whose length comes from the
    // pickers.
    EXPECT_EQ(DaysOfPeriodText("3 Weeks"), 21);
    EXPECT_EQ(DaysOfPeriodText("To End Date"), 0);
}

TEST(ReplayPeriod, DateErrorsCorrectThePickers)
{
    // "Before" 5 days from 2 January 1999 would start in 1998: the period is
    // moved to start on 1 January 1999 (not the same day of 1999, a year on).
    PeriodCheck c = ValidatePeriod({IndexOf("5 Days"), Direction::Before, D(1999, 1, 2), D(2024, 1, 1)});
    // Five days ending on 2 January would start on 29 December 1998. Moving the start to 1 January
    // puts the track date, the last day, on the 5th.
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error, "Invalid Start Date: Year can only be set to 1999 or beyond.");
    EXPECT_EQ(c.corrected.trackDate, D(1999, 1, 5));
    EXPECT_EQ(c.period.start, D(1999, 1, 1));
    // One correction is enough: the corrected choice passes the same check.
    EXPECT_TRUE(ValidatePeriod(c.corrected).ok);

    // Going forward, the track date is itself the start, so it becomes 1 January 1999 and not 3
    // June of that year.
    c = ValidatePeriod({IndexOf("1 Week"), Direction::After, D(1998, 6, 3), D(2024, 1, 1)});
    EXPECT_EQ(c.corrected.trackDate, D(1999, 1, 1));

    c = ValidatePeriod({kToEndDateIndex, Direction::After, D(1999, 3, 1), D(1998, 7, 9)});
    EXPECT_EQ(c.error, "Invalid End Date: Year can only be set to 1999 or beyond.");
    // An end date, unlike a start, keeps its day and month and only has its year raised.
    EXPECT_EQ(c.corrected.endDate, D(1999, 7, 9));

    c = ValidatePeriod({kToEndDateIndex, Direction::After, D(2024, 3, 10, 12, 0), D(2024, 3, 9)});
    EXPECT_EQ(c.error, "Date Error: End Date Before Start Date.");
    // The end moves to the start's day, without the start's noon.
    EXPECT_EQ(c.corrected.endDate, D(2024, 3, 10));

    // The same reversed dates are accepted for a fixed period, which does not read the end picker.
    EXPECT_TRUE(ValidatePeriod({0, Direction::After, D(2024, 3, 10), D(2024, 3, 9)}).ok);
}

// The cursor lands one record beyond the first that is at least the interval away, and stops at
// either end of the list. In the first case 10:25 is the first record 20 minutes or more after
// 10:00, so the cursor goes on to 10:30, index 3. In the exact case 10:00 is just 20 minutes
// before 10:20, and the cursor goes back to 9:40, index 1.
TEST(ReplayCursor, StepsMeasureFullDateTimes)
{
    struct Case {
        const char* name;
        std::vector<COleDateTime> times;
        int from, minutes;
        bool right;
        int expected;
    } cases[] = {
        {"interval right", {D(2024, 1, 1, 10, 0), D(2024, 1, 1, 10, 10), D(2024, 1, 1, 10, 25), D(2024, 1, 1, 10, 30)}, 0, 20, true, 3},
        {"all within: last", {D(2024, 1, 1, 10, 0), D(2024, 1, 1, 10, 1), D(2024, 1, 1, 10, 2)}, 0, 20, true, 2},
        // Across midnight the clock face says 23:50 -> 00:05 is 23:45 back.
        {"right over midnight", {D(2024, 1, 1, 23, 50), D(2024, 1, 2, 0, 5), D(2024, 1, 2, 0, 20), D(2024, 1, 2, 0, 30)}, 0, 20, true, 3},
        {"left over midnight", {D(2024, 1, 1, 23, 0), D(2024, 1, 1, 23, 30), D(2024, 1, 1, 23, 40), D(2024, 1, 1, 23, 55), D(2024, 1, 2, 0, 5), D(2024, 1, 2, 0, 10)}, 5, 20, false, 1},
        // Exactly one interval back: 20 minutes is 20/1440 day.
        {"left exact minutes", {D(2024, 1, 1, 9, 0), D(2024, 1, 1, 9, 40), D(2024, 1, 1, 10, 0), D(2024, 1, 1, 10, 10), D(2024, 1, 1, 10, 20)}, 4, 20, false, 1},
        {"left from start", {D(2024, 1, 1, 9, 0), D(2024, 1, 1, 9, 40)}, 0, 20, false, 0},
    };
    for (const auto& c : cases) {
        CReplayCursor cursor;
        // Loading comes first because JumpTo limits its index to the loaded records.
        cursor.Load(c.times);
        cursor.JumpTo(c.from);
        if (c.right) cursor.StepRight(c.minutes);
        else cursor.StepLeft(c.minutes);
        EXPECT_EQ(cursor.Position(), c.expected) << c.name;
    }
}

// Two ticks move the cursor from 0 to 2. The third finds it on the last record, leaves it there,
// ends play and returns true.
TEST(ReplayCursor, PlayStopsOnTheThirdTickOfThreeRecords)
{
    CReplayCursor cursor;
    cursor.Load({D(2024, 1, 1, 10, 0), D(2024, 1, 1, 10, 1), D(2024, 1, 1, 10, 2)});
    cursor.Play();
    EXPECT_FALSE(cursor.IncrementRight());
    EXPECT_FALSE(cursor.IncrementRight());
    EXPECT_EQ(cursor.Position(), 2);
    EXPECT_TRUE(cursor.IncrementRight());
    EXPECT_FALSE(cursor.IsPlaying());
    EXPECT_EQ(cursor.Position(), 2);

    cursor.IncrementLeft();
    EXPECT_EQ(cursor.Position(), 1);
    // An index past the end goes to the last record.
    cursor.JumpTo(99);
    EXPECT_EQ(cursor.Position(), 2);
    cursor.GoToStart();
    cursor.IncrementLeft();
    EXPECT_EQ(cursor.Position(), 0);
}

// Each first argument is the time at the cursor and the second the time wanted. Forward, the
// cursor takes the first record at or after that time, or the last one if none is left; backward,
// it takes the last record at or before it, so 10:30 finds 10:00 and not 11:00.
TEST(ReplayCursor, PickerSeeks)
{
    CReplayCursor cursor;
    cursor.Load({D(2024, 1, 1, 10, 0), D(2024, 1, 1, 11, 0), D(2024, 1, 2, 9, 0), D(2024, 1, 2, 10, 0)});
    cursor.Seek(D(2024, 1, 1, 10, 0), D(2024, 1, 2, 8, 0));
    EXPECT_EQ(cursor.Position(), 2);
    cursor.Seek(D(2024, 1, 2, 9, 0), D(2025, 1, 1));
    EXPECT_EQ(cursor.Position(), 3);
    cursor.Seek(D(2024, 1, 2, 10, 0), D(2024, 1, 1, 10, 30));
    EXPECT_EQ(cursor.Position(), 0);
}

TEST(ReplayRequest, NoDataMessagesAndRecordIndexes)
{
    // One day is named once, two days as a range. The expected text uses the same %x format, so it
    // holds in other locales.
    EXPECT_EQ(NoDataMessage("VAN7", D(2024, 3, 5), D(2024, 3, 5)),
              "No messages in log database for unit, VAN7, on " + D(2024, 3, 5).Format("%x"));
    EXPECT_EQ(NoDataMessage("VAN7", D(2024, 3, 5), D(2024, 3, 9)),
              "No messages in log database for unit, VAN7, between " + D(2024, 3, 5).Format("%x") + " and " +
                  D(2024, 3, 9).Format("%x"));
    // Text that is no number counts as record 0, and a leading blank is skipped.
    const std::pair<const char*, int> indexes[] = {{"17", 17}, {"0", 0}, {"abc", 0}, {"", 0}, {" 4", 4}};
    for (auto [text, index] : indexes) EXPECT_EQ(ParseRecordIndex(text), index) << text;
}

TEST(ReplayRequest, UnitListSearchAndRememberedUnit)
{
    const std::vector<std::string> units{"ALPHA", "BRAVO", "BRAVO2", "CHARLIE"};
    // Case is ignored and a prefix is enough, as "alp" shows below; no match or an empty list
    // gives -1.
    EXPECT_EQ(FindStringInList(units, "bravo"), 1);
    EXPECT_EQ(FindStringInList(units, "alp"), 0);  // found after wrapping
    EXPECT_EQ(FindStringInList(units, "ZULU"), -1);
    EXPECT_EQ(FindStringInList({}, "A"), -1);

    // A unit sorting before the remembered one does not change it.
    const std::vector<std::string> grown{"AARDVARK", "ALPHA", "BRAVO", "BRAVO2", "CHARLIE"};
    // The name wins over the index, which now points at ALPHA. A name no longer listed gives an
    // empty result instead of falling back to the index, and so does an index past the end.
    EXPECT_EQ(RememberedUnit(grown, "BRAVO", 1), "BRAVO");
    EXPECT_EQ(RememberedUnit(grown, "GONE", 1), "");
    EXPECT_EQ(RememberedUnit(grown, "", 1), "ALPHA");  // older settings: the index
    EXPECT_EQ(RememberedUnit(grown, "", 9), "");
}

}  // namespace

}  // namespace replay_logic_cases
