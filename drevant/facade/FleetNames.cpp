/*
 * Works out fleet names by cutting slash-separated paths. The common-name search asks for one
 * depth at a time from every unit's path and keeps the last name on which all agreed.
 */
#include "drevant/facade/FleetNames.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"

#include <algorithm>

namespace drevant {

namespace {

constexpr int kMaxCommonDepth = 10;

std::string WithoutOuterSlashes(const std::string& path)
{
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1);
}

}  // namespace

// Drops index + 1 leading parts, then cuts at the next slash. For "/Fleet:/Vans:/North:/", index 0
// leaves "Vans:/North:" and gives "Vans"; index 5 runs out of slashes and gives "North".
std::string GetIndexedPartialFleetName(const std::string& path, int index)
{
    std::string text = WithoutOuterSlashes(path);
    for (int step = 0; step <= index; ++step) {
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos) {
            break;  // beyond the depth: the last part stays
        }
        text.erase(0, slash + 1);
    }
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
        text.resize(slash);
    }
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return text;
}

std::string GetLowestCommonFleetName(const CVehicleCollection& units, const std::vector<std::string>& ids)
{
    if (ids.empty()) {
        return std::string();
    }
    std::vector<std::string> paths;
    for (const std::string& id : ids) {
        const CVehicle* unit = units.GetVehicleWithId(id);
        paths.push_back(unit != nullptr ? unit->GetFirstFleetName() : std::string());
    }
    std::string result = units.GetTopFleetName();
    // Paths ending in Vans:/North: and Vans:/South: under one top agree at depth 0 and differ at
    // depth 1, giving "Vans". Identical paths never differ, because the last part repeats, so the
    // depth limit ends their search.
    for (int depth = 0; depth < kMaxCommonDepth; ++depth) {
        const std::string common = GetIndexedPartialFleetName(paths.front(), depth);
        const bool shared = std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            const std::string part = GetIndexedPartialFleetName(path, depth);
            // The empty test matters when every path is empty, since they would otherwise count as
            // agreeing.
            return !part.empty() && part == common;
        });
        if (!shared) {
            break;
        }
        result = common;
    }
    return result;
}

}  // namespace drevant
