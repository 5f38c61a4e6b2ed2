// Record builders for the journey and in-cab tests: a unit's records one
// minute apart on 1 March 2005 (UTC, which is also London's winter time),
// written as a short script so that a table of cases can hold them.
//
// Script words, one record each, separated by spaces:
//   N        ignition on; "N:0:40" with the fuel meter at 40 l
//   F        ignition off; "F:1200" drove 1200 m, "F:1200:30" and the fuel
//            meter stood at 30 l
//   f<kph>   a GPS fix at that speed, e.g. "f0", "f45"
//   t<kph>   a TrackBox record (a fix that is also an ignition-off)
//   -        no record this minute (the clock still moves on)
//   >m       the clock jumps to minute m (no record)
// A fix at minute m lies at latitude 51.5 + m / 1000 on longitude -0.1
// ("f5@51.52" places it at latitude 51.52) and reports 0.1 km from the fix
// before.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "drevant/extraction/journeys/JEntryCreator.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/MessageCollection.h"

namespace journey_test {

// 1 March 2005 at 08:00 plus the minutes.
COleDateTime Minute(double minutes);

// The collection of the script, its analysis from minute `from` (relative
// to 08:00); unit id "JT01". The analysis ends at the last record, as a
// collection read from the log does; with `to` given a driver login record
// (no journey event) at that minute ends it there.
std::unique_ptr<CMessageCollection> Script(const std::string& script, double from = -60,
                                           std::optional<double> to = std::nullopt);

// No shift: every journey lies within it.
inline const CShift kNoShift(COleDateTime(), COleDateTime(), false, false);

// The same moment to well within a second (times are held as days).
inline bool SameMoment(const COleDateTime& a, const COleDateTime& b)
{
    return std::abs(static_cast<double>(a) - static_cast<double>(b)) < 1e-7;
}

// A script's records and the journey entries built over them.
struct SJourneyEntries {
    std::unique_ptr<CMessageCollection> messages;
    std::unique_ptr<CJEntryCreator> creator;
    const CJourneyEntry& At(std::size_t i) const { return *creator->GetJourneyList().at(i); }
    std::size_t Count() const { return creator->GetJourneyList().size(); }
};

}  // namespace journey_test
