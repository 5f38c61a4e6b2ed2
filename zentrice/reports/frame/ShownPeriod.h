// The period and shift columns of a one-unit report's metrics row, as the
// user is shown them.
//
// The analysis period is kept in UTC. With local time the period's ends are
// converted by the time-zone rules of their own dates, and the shift's
// times of day by the rules of the analysis start's date (a shift entered
// as 08:00 local in summer is stored as 07:00 UTC and shown as 08:00 again,
// whatever the date today). The end is then shown as dialogs show it: a
// midnight after the first day becomes 23:59:59 of the day before. The span
// is always that of the UTC period.
#pragma once

#include <string>

#include "platform/datetime/COleDateTime.h"
#include "shared/time/Chunk.h"

class CShift;
class CTableEntry;

struct SShownPeriod {
    COleDateTime analysisStart;
    COleDateTime analysisEnd;
    int spanSeconds = 0;
    COleDateTime shiftStart;
    COleDateTime shiftEnd;
    bool shiftIncluded = false;
    std::string timeZone;
    bool localTime = false;

    static SShownPeriod Of(const CAnyChunk& analysis, const CShift& shift, bool localTime);

    // The items "Analysis Start", "Analysis End", "Analysis Time Span",
    // "Shift Start Time", "Shift End Time", "Shift Included" in this order.
    void AddPeriodAndShift(CTableEntry& row) const;
    // "Time Zone", "Local Time Used".
    void AddZone(CTableEntry& row) const;
};
