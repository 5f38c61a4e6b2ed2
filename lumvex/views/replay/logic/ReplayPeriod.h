// The run of days a track replay reads: chosen from the period list ("1 Day"
// .. "4 Weeks", "To End Date"), a direction ("After"/"Before") and the two
// date pickers. Window-free so the pages only show what it decides.
// Invariants: a computed period starts and ends at 00:00 and covers whole
// days including the track date; a validated period never starts before
// 1 January 1999 and never ends before it starts.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"

namespace replay {

struct PeriodEntry {
    const char* text;
    int days;  // 0: the period runs to the end date picker
};

// The period list's entries, in the list's order.
const std::vector<PeriodEntry>& PeriodEntries();
constexpr int kToEndDateIndex = 7;

enum class Direction { After = 0, Before = 1 };

struct PeriodChoice {
    int periodIndex = 0;
    Direction direction = Direction::After;
    COleDateTime trackDate;  // the "Track Date" picker
    COleDateTime endDate;    // the "End Date" picker
};

struct Period {
    COleDateTime start;
    COleDateTime end;
};

// Days covered by the entry's text: leading number, times 7 for weeks, 0 for
// "To End Date" (or any text naming neither days nor weeks).
int DaysOfPeriodText(const std::string& text);

Period ComputePeriod(const PeriodChoice& choice);

// Result of checking a period: when not ok, the message box's text (caption
// "Date Error") and the pickers as corrected.
struct PeriodCheck {
    bool ok = true;
    std::string error;
    PeriodChoice corrected;
    Period period;
};

inline constexpr const char* kDateErrorCaption = "Date Error";

PeriodCheck ValidatePeriod(const PeriodChoice& choice);

}  // namespace replay
