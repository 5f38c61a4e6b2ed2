// The geoset file: the text form that lists a map's layer files with their
// order, visibility, zoom range and labels, and the map's name, centre, zoom
// and unit. Customers already have these files; the model reads them and
// writes the same form back.
//
//   !GEOSET
//   !VERSION 5.0
//   begin_metadata
//   "\GEOSET\NAME" = "MainMap"
//   "\TABLE\1\FILE" = "roads.tab"
//   ...
//   end_metadata
//
// The reader is a state machine over lines: it wants "!GEOSET" as the first
// line that is not blank, ignores everything up to "begin_metadata", then
// takes each line of the form "key" = "value" until "end_metadata". A line
// of the metadata that has not that form is skipped and counted; a file
// without the "!GEOSET" line or without a metadata block is refused. Keys
// keep their order and case; they compare case-insensitively.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using GeosetEntries = std::vector<std::pair<std::string, std::string>>;

struct GeosetText {
    GeosetEntries entries;
    size_t skippedLines = 0;  // metadata lines that were not "key" = "value"
};

// False with an error text when the text is not a geoset.
bool ParseGeoset(const std::string& text, GeosetText& geoset, std::string& error);
std::string FormatGeoset(const GeosetEntries& entries);

// Splits "\TABLE\12\ZOOM\MIN" into 12 and "ZOOM\MIN"; false for any other key
// or a table number outside 1..kMaxGeosetTables.
inline constexpr int kMaxGeosetTables = 4096;
bool SplitTableKey(const std::string& key, int& table, std::string& rest);

// The file a table names, as a path below the geoset's folder: backslashes
// become separators, and a name that is absolute, has a drive or climbs out
// of the folder ("..") is taken by its last part only; "" when what is
// left names a folder rather than a file.
std::string GeosetTablePath(const std::string& value);

}  // namespace platform
