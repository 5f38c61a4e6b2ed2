// The days of a position report that have no fix, between two moments.
//
// A unit's fix rows are interleaved with one marker row per day without a
// fix: before its first fix (from the analysis start's day, included, to
// the fix's day, excluded), between two kept fixes (both days excluded),
// after its last fix (its day excluded, up to the analysis end's day,
// excluded since the period's end is exclusive), and for a unit without
// fixes the whole period. Days are the user's days: both moments are shown
// to the user (local time when asked) before their dates are taken.
#pragma once

#include <vector>

#include "platform/datetime/COleDateTime.h"

class CReportDisplayInfo;

namespace NPositionDays {

struct SBound {
    COleDateTime time;  // UTC; the zero date means "none"
    bool dayIncluded;
};

// The user's dates from the first bound's day to the last's, each end's
// day kept only when its bound says so; none when either time is the zero
// date (or invalid) or the first date lies past the last.
std::vector<COleDateTime> DaysBetween(const SBound& first, const SBound& last, const CReportDisplayInfo& display);

}  // namespace NPositionDays
