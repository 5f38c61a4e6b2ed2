// What the track replay view tells the user and how it reads the names and
// indexes handed to it, window-free: the no-data message, the record index a
// crumb's key gives, the unit list's own search, and the remembered unit.
// Invariants: a remembered unit is found by its id first; an index from
// older settings is used only when no id was stored.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"

namespace replay {

inline constexpr const char* kTemporaryDataWarning =
    "Warning: Latest log data may not be available for this vehicle,\nas there is either a call in progress on "
    "this vehicle,\nor the last call was missing some data.\n\nTry calling the vehicle now to obtain latest data.";
inline constexpr const char* kFlushTimedOutWarning =
    "Warning: The newest log records of this vehicle could not be written in time;\nthe track may be missing them.";
inline constexpr const char* kNoVehicleSelected = "No Vehicle selected!";
inline constexpr const char* kNoneSelected = "(none selected)";
// The goto button's answer for a unit the map cannot show ("%s": the unit).
inline constexpr const char* kNoLocationsText = "No locations have been received for vehicle:  %s";

// "No messages in log database for unit, U, on D" or "... between D1 and D2".
std::string NoDataMessage(const std::string& unit, const COleDateTime& start, const COleDateTime& end);

// A crumb key or other decimal text as a record index; 0 for text that is
// not a number.
int ParseRecordIndex(const std::string& text);

// The list's own search: the first entry beginning with `text` (case
// ignored), from the second entry on and wrapping to the first; -1 none.
int FindStringInList(const std::vector<std::string>& entries, const std::string& text);

// The unit to show from stored settings: the stored id when the list still
// holds it, else (no id stored) the entry at the stored index; "" for none.
std::string RememberedUnit(const std::vector<std::string>& sortedUnits, const std::string& storedId, int storedIndex);

}  // namespace replay
