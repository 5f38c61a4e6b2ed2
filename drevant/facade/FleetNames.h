// Fleet names for report titles, derived from the units' fleet paths.
//
// A fleet path lists fleets from the top down, each part ending in ':' and
// separated by '/': "/Fleet:/Vans:/North:/" as the tote stores it (with a
// leading and a trailing '/'), or "Company:/North/East". Outer '/' are
// ignored, so both forms give the same names.
#pragma once

#include <string>
#include <vector>

class CVehicleCollection;

namespace drevant {

// The name at one depth, without ':': -1 the top fleet, 0 the first fleet
// under it, and so on; a depth beyond the path gives its last part again.
std::string GetIndexedPartialFleetName(const std::string& path, int index);

// The deepest fleet every listed unit shares (at most ten levels under the
// top), as a single name; the top fleet name with its ':' when they share
// none below it, and "" for no units. A unit without a fleet name, or an id
// not in the collection, ends the search.
std::string GetLowestCommonFleetName(const CVehicleCollection& units, const std::vector<std::string>& ids);

}  // namespace drevant
