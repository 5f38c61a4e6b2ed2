// A unit's active log file in the holding area, as the log threads keep it:
// the bad-message map as the first stored record, then the records. This
// module holds what every log thread does with the file itself: writing and
// reading the map, finishing a period (commit and merge), and recovering a
// file that a crash left behind.
//
// Invariants:
// - The map's stored form has a fixed size, so the records always start at
//   kRecordsOffset whatever the map holds; recovery rebuilds the map from
//   the records and never trusts the old one.
// - Every change goes through the log database's file operations, so a
//   crash test can stop the process before any of them.
// - A file whose map cannot be read is moved aside as damaged and reported
//   to the event manager; nothing ends the program.
// - Recovery keeps every record that reads: it steps over damaged bytes to
//   the next sound record, copies the file as it was aside as damaged and
//   reports it once, then keeps only the records. A file without one
//   readable record is moved aside whole. Only a record cut short at the
//   end (a write the crash stopped) is cut off without a copy.
#pragma once

#include "comms/messages/BadMessageMap.h"
#include "platform/files/ExclusiveFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drevant {

// The names of one unit's holding-area files as one log thread uses them.
struct LogFileNames {
    std::string unitId;
    std::string active;
    std::string dormant;
    std::string committed;
};

// The standard names, or (radio) the names with "_" before the last ".".
LogFileNames MakeLogFileNames(const std::string& unitId, bool radio);

inline constexpr std::uint64_t kStoredMapSize = 2 + sizeof(SGsmBadMessageMapRaw);
inline constexpr std::uint64_t kRecordsOffset = kStoredMapSize;

// Writes the map with a fresh checksum at the start of the file.
bool WriteMapAtStart(platform::ExclusiveFile& file, CGsmBadMessageMap& map);
// The map at the start of the file; nullopt when it cannot be read.
std::optional<CGsmBadMessageMap> ReadMapAtStart(platform::ExclusiveFile& file);

// Moves a log file that cannot be read aside, logs why and raises the
// damaged-log event for the unit. Gives the new name (empty on failure).
std::string SetDamagedLogFileAside(const std::string& path, const std::string& unitId, const std::string& why);

// Converts the closed active file into the committed file and merges that
// into the weekly files; a file that held nothing to commit is removed. A
// damaged file is kept aside and reported with the damaged-log event, every
// record that reads committed. True when the records are in the weekly files
// (or there were none).
bool CommitAndMerge(const LogFileNames& names, bool backup);

// Finishes what a crash left for these names: a conversion or merge under
// way, and an active file with records (its map rebuilt from them, then
// committed and merged). True when nothing is left waiting.
bool RecoverHoldingArea(const LogFileNames& names, bool backup);
// The same for both name sets of every unit in the holding area; called once
// at engine start before any log thread runs.
void RecoverAllHoldingAreas();

}  // namespace drevant
