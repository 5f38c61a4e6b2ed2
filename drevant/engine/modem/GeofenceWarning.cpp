/*
 * Builds the text of a geofence warning and collects what it needs from the document: the place's
 * label and whether a warning is due, and the voice numbers to send to. The look-ups work on
 * copies of places, sets and phonebook entries, so no pointer into a collection is kept.
 */
#include "drevant/engine/modem/GeofenceWarning.h"

#include "shared/geo/OrbelMetrics.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/phonebook/PhonebookEntry.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/Set.h"
#include "shared/sets/SetCollection.h"

#include <cstdio>

namespace drevant {

namespace {
constexpr int kYearsInCentury = 100;
}

std::string FormatGeofenceWarningText(const COleDateTime& localNow, const std::string& unitId,
                                      const std::string& description, const std::string& location,
                                      const CVehiclePos& position)
{
    char stamp[64];
    // Day and month are not padded, the rest is: 2007 % 100 gives 7, printed as "07".
    std::snprintf(stamp, sizeof stamp, "%d/%d/%02d %02d:%02d", localNow.GetDay(), localNow.GetMonth(),
                  localNow.GetYear() % kYearsInCentury, localNow.GetHour(), localNow.GetMinute());
    return std::string(stamp) + "\nWarning\n" + unitId + " " + description + " Geofence:\n" + location + "\n(" +
           NOrbelMetrics::LatitudeToBenefonString(position.GetLatitude()) + "_" +
           NOrbelMetrics::LongitudeToBenefonString(position.GetLongitude()) + ")";
}

std::optional<GeofenceWarningPlace> FindGeofenceWarningPlace(const CUserPlaceCollection& places, const Cint64& id,
                                                            const COleDateTime& utcNow)
{
    CUserPlace place;
    if (!places.GetUserPlaceCopy(id, place)) return std::nullopt;
    // The warning window is tested against UTC, while the text above shows local time.
    return GeofenceWarningPlace{place.IsGeofenceSMSSendRequired(utcNow), place.GetMapLabelText()};
}

std::vector<std::string> FindGeofenceWarningNumbers(const CSetCollection* sets, const CMasterPhonebook* phonebook,
                                                    const Cint64& setId)
{
    std::vector<std::string> numbers;
    CSetSnapshot set;
    // The null tests come first, so the snapshot is asked only of a set collection that exists.
    if (sets == nullptr || phonebook == nullptr || !sets->GetSetSnapshot(setId, set)) return numbers;
    for (const Cint64& entryId : set.items) {
        CPhonebookEntry entry;
        // An identifier without a phonebook entry is skipped. Two entries with the same number
        // give it twice.
        if (phonebook->GetEntryCopy(entryId, entry) && entry.GetAttributes().GetSendGeofence())
            numbers.push_back(entry.GetVoiceNumber());
    }
    return numbers;
}

}  // namespace drevant
