/*
 * Turns the choices of period, direction and dates into a first and a last day, and checks the
 * result. The list entry's text gives the number of days, ComputePeriod places them around the
 * track date, and ValidatePeriod returns the first error found together with corrected dates for
 * the pickers.
 */
#include "lumvex/views/replay/logic/ReplayPeriod.h"

#include <cstdlib>

#include "shared/time/Clock.h"

namespace replay {

namespace {
constexpr int kFirstValidYear = 1999;

COleDateTime FirstValidDay() { return COleDateTime(kFirstValidYear, 1, 1, 0, 0, 0); }

COleDateTime InFirstValidYear(const COleDateTime& dt)
{
    COleDateTime moved(kFirstValidYear, dt.GetMonth(), dt.GetDay(), 0, 0, 0);
    // 29 February has no match in 1999: take the last day of February.
    return moved.GetStatus() == COleDateTime::valid ? moved : COleDateTime(kFirstValidYear, 2, 28, 0, 0, 0);
}
}  // namespace

// The order matters: PeriodChoice::periodIndex indexes this list, and kToEndDateIndex (7) must
// stay the place of "To End Date".
const std::vector<PeriodEntry>& PeriodEntries()
{
    static const std::vector<PeriodEntry> entries{
        {"1 Day", 1},    {"2 Days", 2},   {"5 Days", 5},   {"1 Week", 7},
        {"2 Weeks", 14}, {"3 Weeks", 21}, {"4 Weeks", 28}, {"To End Date", 0},
    };
    return entries;
}

// atoi stops at the first character that is no digit, so "2 Weeks" gives 2 and then 14. The search
// for "Day" and "Week" respects case.
int DaysOfPeriodText(const std::string& text)
{
    const int leading = std::atoi(text.c_str());
    if (text.find("Day") != std::string::npos) return leading;
    if (text.find("Week") != std::string::npos) return 7 * leading;
    return 0;
}

namespace {
int DaysOfChoice(const PeriodChoice& choice)
{
    const auto& entries = PeriodEntries();
    // An index outside the list counts as 0 days and so runs to the end date.
    const bool known = choice.periodIndex >= 0 && choice.periodIndex < static_cast<int>(entries.size());
    return known ? DaysOfPeriodText(entries[choice.periodIndex].text) : 0;
}
}  // namespace

Period ComputePeriod(const PeriodChoice& choice)
{
    const int days = DaysOfChoice(choice);
    Period period;
    if (days <= 0) {
        period.start = choice.trackDate;
        period.end = choice.endDate;
    } else if (choice.direction == Direction::After) {
        period.start = choice.trackDate;
        // The track date is itself one of the days, hence days - 1: "1 Week" after 10 May ends on
        // 16 May, and before 10 May it starts on 4 May.
        period.end = choice.trackDate + COleDateTimeSpan(double(days - 1));
    } else {
        period.end = choice.trackDate;
        period.start = choice.trackDate - COleDateTimeSpan(double(days - 1));
    }
    period.start = CClock::GetDateOnly(period.start);
    period.end = CClock::GetDateOnly(period.end);
    return period;
}

PeriodCheck ValidatePeriod(const PeriodChoice& choice)
{
    PeriodCheck check;
    check.corrected = choice;
    check.period = ComputePeriod(choice);
    const bool startsAtTrackDate = DaysOfChoice(choice) <= 0 || choice.direction == Direction::After;
    if (check.period.start.GetYear() < kFirstValidYear) {
        check.ok = false;
        check.error = "Invalid Start Date: Year can only be set to 1999 or beyond.";
        // The period is moved to start on the first valid day: the track date
        // picker is where the start comes from ("After", "To End Date") or
        // lies the period's length after it ("Before").
        const COleDateTime first = FirstValidDay();
        const double length = double(check.period.end) - double(check.period.start);
        // For "1 Week" before 3 January 1999 the start is 28 December 1998 and the length 6, so
        // the track date moves to 7 January and the period becomes 1 to 7 January.
        check.corrected.trackDate = startsAtTrackDate ? first : first + COleDateTimeSpan(length);
        check.period = ComputePeriod(check.corrected);
        return check;
    }
    // Only "To End Date" can fail here: a period of counted days ends on or after its start, whose
    // year has just passed.
    if (check.period.end.GetYear() < kFirstValidYear) {
        check.ok = false;
        check.error = "Invalid End Date: Year can only be set to 1999 or beyond.";
        check.corrected.endDate = InFirstValidYear(check.period.end);
        check.period.end = check.corrected.endDate;
        return check;
    }
    if (check.period.start > check.period.end) {
        check.ok = false;
        check.error = "Date Error: End Date Before Start Date.";
        // The end moves to the start, which leaves a period of one day.
        check.corrected.endDate = check.period.start;
        check.period.end = check.period.start;
    }
    return check;
}

}  // namespace replay
