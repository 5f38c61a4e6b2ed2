// The main map's geoset file as the view loads and saves it.
//
// The file is the customer's own: it lists their map tables and how they are
// shown, and it may live on a share that is not always there. So:
// - a missing file gives the "not found" message and an empty map;
// - a file that is there but is no geoset (empty, other bytes) is damaged:
//   it is set aside (renamed with ".damaged-" and the time, logged), the
//   user is told, and it is never overwritten;
// - a save keeps what the load did not take and writes only a changed map
//   (the map model's rules), and a file that could not be loaded is never
//   overwritten (the user heard of it at the load);
// - without a maps folder there is no map to keep: the save writes nothing
//   and says nothing.
//
// Each function answers the text to show the user, if any; the details are
// logged here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {
class MapModel;
}

namespace mainmap {

inline constexpr const char* kGeosetNotFound = "Geoset %s not found. MapX not installed";
inline constexpr const char* kGeosetSetAside = "Geoset %s is damaged and has been set aside as %s. The map is empty.";
inline constexpr const char* kGeosetDamagedKept =
    "Geoset %s is damaged and could not be set aside. The map is empty; the file is kept as it is.";
inline constexpr const char* kGeosetUnreadable = "Geoset %s cannot be read. The map is empty; the file is kept as it is.";

inline constexpr const char* kTablesNotLoaded =
    "Some map tables or lines of geoset %s could not be read; the map shows the rest, and the geoset keeps them as "
    "they are:";
// How many tables the user's message names one by one; the rest are
// counted, so that a geoset of thousands of missing tables does not bury
// the user.
inline constexpr std::size_t kTablesNamed = 10;

// Loads the file into the map. Tables that cannot be loaded (missing,
// unreadable, not a map layer) are logged, the first
// platform::kGeosetProblemsLogged one by one, and named in the text for
// the user (the first kTablesNamed).
std::optional<std::string> LoadMainMapGeoset(platform::MapModel& map, const std::string& file);

// What a save did: whether the file holds the map now, and what to tell.
struct GeosetSaved {
    bool holdsMap = false;
    std::optional<std::string> told;
};

// Saves the map into the file as a geoset of that name.
GeosetSaved SaveMainMapGeoset(const platform::MapModel& map, const std::string& file, const std::string& name);

}  // namespace mainmap
