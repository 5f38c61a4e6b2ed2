// The fleets and units below a report's fleet, from the fleet paths of the
// document's units, each with its activity totals.
//
// A fleet path names fleets from the top down as "/" + name + ":" and ends
// with "/" (/Acme:/North:/East:/); an alias is a path followed by a unit
// id. Below the report's fleet P (internal name, such as "North:"), a
// fleet one path component down is level 1, and so on; a unit's level is
// its fleet's plus one.
//
// Invariants:
// - Only paths holding P as a whole component ("/" + P) count, cut to
//   start at that component: fleet "North:" never takes "Far North:".
// - Entries come in directory order, each fleet followed by its own units;
//   a fleet gets an entry only when it has units of its own, the report's
//   fleet never.
// - A unit belongs to the fleet whose path is exactly its alias's path.
// - Totals are summed upwards into the entry of the real parent fleet only;
//   a fleet whose parent has no entry adds into none (the fleet's totals
//   are in the report's summary anyway).
// - Entries below level 4 are removed after their totals reached level 4.
#pragma once

#include <string>
#include <vector>

#include "zentrice/reports/accumulators/DailyFleetData.h"

struct SFleetEntry {
    CCommonVehicleData totals;
    bool isFleet = false;
    std::string name;  // fleet name without ':', or unit id
    int level = 0;
    std::string path;  // the cut path, for finding the parent
};

inline constexpr int kDeepestFleetLevelShown = 4;

std::vector<SFleetEntry> BuildFleetStructure(const CDailyFleetData& fleet,
                                             const std::vector<std::string>& directories,
                                             const std::vector<std::string>& aliases);
