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
// line that is not blank, keeps the lines up to "begin_metadata", then
// takes each line of the form "key" = "value" until "end_metadata". A line
// of the metadata that has not that form is skipped, counted and kept, as
// are the lines after the block; a file without the "!GEOSET" line or
// without a metadata block is refused. Keys keep their order and case; they
// compare case-insensitively.
//
// A geoset is the customer's file: what the model did not take from it (a
// table whose file could not be read, a line it did not understand) is kept
// and written back, and a map that did not change is not written at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using GeosetEntries = std::vector<std::pair<std::string, std::string>>;

// The lines of a geoset the reader did not take as entries, trimmed.
struct GeosetLines {
    std::vector<std::string> preamble;  // between "!GEOSET" and "begin_metadata"
    std::vector<std::string> skipped;   // metadata lines that were not "key" = "value"
    std::vector<std::string> trailer;   // after "end_metadata"
    bool operator==(const GeosetLines&) const = default;
};

struct GeosetText {
    GeosetEntries entries;
    size_t skippedLines = 0;  // metadata lines that were not "key" = "value"
    GeosetLines lines;
};

// False with an error text when the text is not a geoset.
bool ParseGeoset(const std::string& text, GeosetText& geoset, std::string& error);
// The entries with the kept lines in their places ("!VERSION 5.0" as the
// preamble when none was kept).
std::string FormatGeoset(const GeosetEntries& entries, const GeosetLines& kept = {});

// Why the last load of a geoset failed.
enum class GeosetFault {
    None,        // loaded
    Missing,     // no file of that name
    Unreadable,  // there, but it cannot be opened
    Damaged,     // read, but not a geoset (empty, other bytes, no metadata block)
};

// What a model remembers of the geoset it loaded, so that a save keeps what
// it did not take and writes only a map that changed.
struct LoadedGeoset {
    // A table whose file could not be read: its entries below "\TABLE\n\",
    // as read, written back after the layer it followed ("" at the top).
    struct KeptTable {
        std::string after;
        GeosetEntries entries;
    };
    std::filesystem::path file;  // the file of the last load; empty before any
    GeosetFault fault = GeosetFault::None;
    std::vector<KeptTable> tables;
    GeosetLines lines;
    GeosetEntries asLoaded;  // what a save would write of the map right after the load
};

// Splits "\TABLE\12\ZOOM\MIN" into 12 and "ZOOM\MIN"; false for any other key
// or a table number outside 1..kMaxGeosetTables.
inline constexpr int kMaxGeosetTables = 4096;
// How many of a geoset's load problems (tables not loaded, lines skipped) a
// reader logs one by one; the rest are counted in one line, so that a
// geoset of thousands of missing tables does not push the start-up lines
// out of the log.
inline constexpr std::size_t kGeosetProblemsLogged = 20;
bool SplitTableKey(const std::string& key, int& table, std::string& rest);

// The file a table names, as a path below the geoset's folder: backslashes
// become separators, and a name that is absolute, has a drive or climbs out
// of the folder ("..") is taken by its last part only; "" when what is
// left names a folder rather than a file.
std::string GeosetTablePath(const std::string& value);

}  // namespace platform
