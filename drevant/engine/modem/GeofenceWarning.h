// The warning SMS sent to the people of a unit's phonebook when the unit
// reports a geofence crossing: its text, and what it needs of the
// document's user places, phonebook sets and master phonebook.
//
// The text reads, for 5 March 2007 at 09:04:
//   "5/3/07 09:04\nWarning\n<unit> <description> Geofence:\n<location>\n(<lat>_<long>)"
// day first, with the year's last two digits, the position in the Benefon
// notation. The location is the place's map label, the address of the
// position, or "At location:" when neither is known.
//
// The document readers take copies under the collections' own locks, so
// they may run on any thread.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"

#include <optional>
#include <string>
#include <vector>

class CMasterPhonebook;
class CSetCollection;
class CUserPlaceCollection;

namespace drevant {

inline constexpr const char* kNoAddressLocation = "At location:";

// What a warning needs of a user place.
struct GeofenceWarningPlace {
    bool smsRequiredNow = false;  // the place's warning window holds now
    std::string mapLabel;
};

std::string FormatGeofenceWarningText(const COleDateTime& localNow, const std::string& unitId,
                                      const std::string& description, const std::string& location,
                                      const CVehiclePos& position);

// The place with that identifier, or none when the collection lacks it.
std::optional<GeofenceWarningPlace> FindGeofenceWarningPlace(const CUserPlaceCollection& places, const Cint64& id,
                                                            const COleDateTime& utcNow);

// The voice numbers of the entries of the phonebook set that take geofence
// warnings, in the set's order; none when the set collection, the set or
// the master phonebook is missing.
std::vector<std::string> FindGeofenceWarningNumbers(const CSetCollection* sets, const CMasterPhonebook* phonebook,
                                                    const Cint64& setId);

}  // namespace drevant
