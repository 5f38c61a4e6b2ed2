// The seeded fleet every golden-table test reads: a few units with known
// records over 25 to 27 March 2006, a weekend holding the change to summer
// time in Europe/London (26 March, 01:00 UTC).
//
// - TRUCK01, a CAN truck: ignition with odometers, fixes, both journey
//   statistics records, gear usage, rev bands, real-time events (pairs, singles, a
//   pair across the clock change, geofence events among them, one event
//   after the period) and driver logons.
// - VAN01: ignition and fixes only, and on 26 March ignition without any
//   fix.
//
// SeedFleet writes their records into the weekly files of the current data
// root (a logdb_test::ScopedStore) through the log database, as a download
// would. Tests that work out rows from the records use the record lists.
#pragma once

#include <string>
#include <vector>

#include "comms/messages/Message.h"
#include "shared/time/Chunk.h"

namespace report_fleet {

inline constexpr const char* kTruck = "TRUCK01";
inline constexpr const char* kVan = "VAN01";
// Europe/London as a POSIX zone; tests pin it with ScopedTimeZone.
inline constexpr const char* kLondon = "GMT0BST,M3.5.0/1,M10.5.0";

// 25 March 2006 00:00 to 28 March 2006 00:00, local days as entered.
CChunk UserPeriod();
// A whole-day shift as entered.
CChunk WholeDayShift();

std::vector<MessagePtr> TruckRecords();
std::vector<MessagePtr> VanRecords();

// False when a unit's records could not be stored.
bool SeedFleet();

}  // namespace report_fleet
