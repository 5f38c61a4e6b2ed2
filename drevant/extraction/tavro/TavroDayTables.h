// One unit's two tables in a TAVRO day database.
//
// The position table "<unit>_<HHMM>_<zone>" has one row per minute from the
// minute of the unit's first fix of the day (HHMM; "9999" and no rows when
// it has none): the fix's longitude and latitude, or 65535.0 for both in a
// minute without a fix. A further fix in a minute already written, or one
// whose time runs back, adds no row. The tag table "<unit>_TAGS_<zone>"
// holds every trailer-tag reading of the day, with its time, its tag id
// (-1 for no tag) and its battery bit, also readings before the first fix
// and those of a unit without fixes.
//
// Invariants: times are the logged UTC times, or local times when `local`;
// names are quoted and values bound (CReportTableWriter), so a unit id can
// hold any character.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <string>

class CDaoDatabase;
class CMessageCollection;

namespace drevant::tavro {

inline constexpr double kNoFixFiller = 65535.0;
inline constexpr const char* kNoFixStartMinute = "9999";

// The tables are named with the zone in force at the first fix (for a unit
// without one, at `dayStart`, UTC), so a day of the other daylight-saving
// season is labelled as it was.
void WriteUnitTables(CDaoDatabase& database, const std::string& unitId, const CMessageCollection& messages,
                     bool local, const COleDateTime& dayStart);

}  // namespace drevant::tavro
