/*
 * Builds the flat list of fleets and units below one fleet from path strings. The paths are first
 * cut to start at that fleet, then each directory is matched with the aliases directly under it,
 * which gives entries with the units' own totals. SumUpwards then carries the totals from the
 * deepest level up, and only after that are the entries that lie too deep dropped.
 */
#include "zentrice/reports/fleet/FleetStructure.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

struct SPath {
    std::string cut;
    int level = 0;
    std::string name;
    std::string parent;  // the cut path without its last component
};

// The path cut to start at the component "/" + fleet, trailing '/'
// removed; nothing when it holds no such component.
std::optional<SPath> CutPath(const std::string& path, const std::string& fleet)
{
    const std::size_t at = path.find("/" + fleet);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    SPath cut;
    cut.cut = path.substr(at);
    while (!cut.cut.empty() && cut.cut.back() == '/') {
        cut.cut.pop_back();
    }
    const std::size_t last = cut.cut.rfind('/');
    if (last == std::string::npos) {
        return std::nullopt;
    }
    // The report's fleet itself is level 0: for "North:", the path /Acme:/North:/East:/ is cut to
    // /North:/East:, whose two slashes give level 1, name "East" and parent "/North:".
    cut.level = static_cast<int>(std::count(cut.cut.begin(), cut.cut.end(), '/')) - 1;
    cut.name = cut.cut.substr(last + 1);
    // Only the shown name loses its colon; cut and parent keep theirs, because they are compared
    // with other cut paths.
    if (!cut.name.empty() && cut.name.back() == ':') {
        cut.name.pop_back();
    }
    cut.parent = cut.cut.substr(0, last);
    return cut;
}

std::vector<SPath> CutPaths(const std::vector<std::string>& paths, const std::string& fleet)
{
    std::vector<SPath> cut;
    for (const std::string& path : paths) {
        if (std::optional<SPath> one = CutPath(path, fleet)) {
            cut.push_back(*one);
        }
    }
    return cut;
}

// Adds each entry into its parent fleet's entry, deepest first.
void SumUpwards(std::vector<SFleetEntry>& entries, int deepest)
{
    std::map<std::string, std::size_t> fleets;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isFleet) {
            fleets.emplace(entries[i].path, i);
        }
    }
    // Going from the deepest level up means a fleet has received everything below it before it is
    // added to its own parent. The loop stops at 2 because the parent of level 1 is the report's
    // fleet, which has no entry. Without units deepest is -1 and nothing runs.
    for (int level = deepest; level >= 2; --level) {
        for (const SFleetEntry& entry : entries) {
            if (entry.level != level) {
                continue;
            }
            const std::size_t slash = entry.path.rfind('/');
            const auto parent = fleets.find(entry.path.substr(0, slash));
            if (parent != fleets.end()) {
                entries[parent->second].totals += entry.totals;
            }
        }
    }
}

}  // namespace

std::vector<SFleetEntry> BuildFleetStructure(const CDailyFleetData& fleet,
                                             const std::vector<std::string>& directories,
                                             const std::vector<std::string>& aliases)
{
    const std::string& internal = fleet.GetFleetNameInternal();
    const std::vector<SPath> cutDirectories = CutPaths(directories, internal);
    const std::vector<SPath> cutAliases = CutPaths(aliases, internal);
    const CChunk period = fleet.GetAnalysisPeriode();
    std::vector<SFleetEntry> entries;
    int deepest = -1;
    for (const SPath& directory : cutDirectories) {
        bool first = true;
        for (const SPath& alias : cutAliases) {
            const CCommonVehicleData* unit = fleet.GetVehicleDataPtr(alias.name);
            // An alias without vehicle data is skipped, so a fleet whose units all lack data gets
            // no entry either.
            if (unit == nullptr || alias.parent != directory.cut) {
                continue;
            }
            // The fleet's entry is made on its first matching unit, which puts it right before its
            // units. Its totals start empty and are filled by SumUpwards.
            if (first && directory.level != 0) {
                entries.push_back({CCommonVehicleData(period), true, directory.name, directory.level, directory.cut});
            }
            first = false;
            deepest = std::max(deepest, alias.level);
            SFleetEntry vehicle{CCommonVehicleData(period), false, alias.name, alias.level, alias.cut};
            vehicle.totals = *unit;
            entries.push_back(vehicle);
        }
    }
    SumUpwards(entries, deepest);
    // This must come after the summing: units at level 5 go, but their totals are already in their
    // fleet at level 4.
    std::erase_if(entries, [](const SFleetEntry& entry) { return entry.level > kDeepestFleetLevelShown; });
    return entries;
}
