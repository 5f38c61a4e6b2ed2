// The event-names database: the operator's names of the real-time event ids,
// in the SQLite file "Crystal Reports/EventNames.sqlite" under the data root
// (table "Names Of Events", columns "Event ID" and "Name").
//
// When the file is missing it is built from the SQL text the program ships
// (events/EventNames.sql among the resources the program ships, found
// as platform/paths/ShippedFiles.h says), through a
// temporary file renamed into place, so a half-built database never stays.
//
// The build may be started ahead on a thread of its own (a first start
// builds it while its windows are made); the document's own BuildIfMissing
// of that file then waits for it, so one file is never built twice at once.
//
// Reading is read-only. Every SQLite error is logged with the file's name and
// ends the reading; the names read until then are kept.
#pragma once

#include "comms/fleet/RealTimeEventCollection.h"

#include <filesystem>
#include <string>

namespace drevant {

class CEventNamesDatabase {
public:
    static constexpr const char* kShippedSql = "events/EventNames.sql";

    // The shipped SQL text, or an empty path when none is found.
    static std::filesystem::path ShippedSqlPath();
    // Builds the database from the SQL text when the file is missing; false
    // (logged) when it is missing and could not be built.
    static bool BuildIfMissing(const std::filesystem::path& database, const std::filesystem::path& sql);
    // BuildIfMissing on a thread of its own, returning at once; a later
    // BuildIfMissing of the same database waits for it first. Runs it here
    // when no thread can be had.
    static void StartBuildingIfMissing(const std::filesystem::path& database, const std::filesystem::path& sql);
    // Adds each row's id and name to names, in the order returned (a
    // repeated id keeps its first name). True when the table was read to its
    // end.
    static bool Read(const std::filesystem::path& database, CRealTimeEventCollection& names);
};

}  // namespace drevant
