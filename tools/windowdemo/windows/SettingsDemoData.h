// Generated data for the demo windows of the phonebook, set, geofence and
// user place dialogs: a phonebook, user places spread over the kinds of
// use, sets of both, and a geofence upload. The holder is a child of the
// window it feeds, so the data lives exactly as long as the window.
#pragma once

#include "comms/messages/OrbelGlobals.h"
#include "comms/sms/GeofenceUpload.h"
#include "platform/paths/DataPaths.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/OrbelSetModifier.h"
#include "shared/sets/SetCollection.h"

#include <QObject>

#include <string>

namespace settingsdemo {

// Fills a phonebook, user places, sets and a geofence upload in one constructor, deriving numbers,
// positions and flags from each name's index in two fixed lists. The order matters: the sets take
// their item ids from the filled collections, and the upload is made from the geofences picked out
// among the places. Users take pointers to the members, so they must not outlive the object.
inline const char* const kPeople[] = {"Anna",  "ben",   "Carla", "Dev",  "Eliot", "Fay",  "Gus",
                                      "Hana",  "ivan",  "Jo",    "Kai",  "Lena",  "Mo",   "Nina"};
inline const char* const kPlaces[] = {"Depot North", "Yard 2",     "Head Office", "Quarry",  "Port Gate",
                                      "Warehouse B", "Car Park",   "Fuel Stop",   "Customer 17", "Ring Road",
                                      "Bridge End",  "Service Bay"};

struct Data : QObject {
    explicit Data(QObject* owner) : QObject(owner)
    {
        int index = 0;
        for (const char* person : kPeople) {
            CPhonebookEntryAttributes attributes;
            // The different divisors mix the flags: index 0 sets the first five and clears the
            // last, while index 1 sets only the first and the last.
            attributes.SetAttributes(true, index % 2 == 0, index % 3 == 0, index % 4 == 0, index % 5 == 0,
                                     index % 3 == 1);
            // The fourteen people get endings from 100 to 191, so the numbers are distinct and
            // equally long.
            phonebook.AddEntry(person, "+44 7700 900" + std::to_string(100 + index * 7),
                               std::string(person) + " Example", attributes);
            ++index;
        }
        index = 0;
        for (const char* label : kPlaces) {
            CUserPlace place;
            place.SetMapLabelText(label);
            place.SetReportLabelText(std::string(label) + ", Industrial Estate " + std::to_string(index + 1));
            // 5 and 7 share no factor with 12, so the twelve places get twelve different latitudes
            // and longitudes; index 1 lies at 51.385, -1.543.
            place.SetLatitude(51.2 + 0.037 * ((index * 5) % 12));
            place.SetLongitude(-1.9 + 0.051 * ((index * 7) % 12));
            place.SetAddressRadius(50 + 25 * (index % 6));
            place.SetGeofenceRadius(100 + 150 * (index % 5));
            // Index 0 is an address only, index 1 a geofence only and index 2 both, then the
            // pattern repeats; eight of the twelve places become geofences.
            place.SetUseAsAddress(index % 3 != 1);
            place.SetUseAsGeofence(index % 3 != 0);
            place.SetGeofenceEnterLeave(index % 4);
            place.SetSymbolChar(NOrbelGlobals::GetPlaceSymbols(index * 2 % 25));
            // Adds 0x10 to each of the two upper bytes per place and leaves the low byte at 0xC0;
            // index 11 gives 0xB0B0C0 without a carry.
            place.SetSymbolColour(0x0000C0u + 0x101000u * static_cast<unsigned>(index));
            place.SetShowingAddressRadius(index % 2 == 0);
            place.SetShowingGeofenceRadius(index % 4 == 1);
            const Cint64 id = places.CreateNewUserPlaceId();
            place.SetItemId(id);
            places.AddUserPlace(id, place);
            if (place.GetUseAsGeofence()) geofences.AddUserPlace(id, place);
            ++index;
        }
        AddSets(phonebookSets, phonebook, {"Drivers", "Managers", "Night shift"});
        AddSets(geofenceSets, geofences, {"North routes", "Depots"});
        upload.CreateGeofenceMessagesCollection();
        geofences.GotoStart();
        std::uint8_t shortId = 1;
        while (CUserPlace* place = geofences.GetNext()) {
            upload.AddGeofenceEntry(new CGsmUploadGeofenceHeader(CGeofenceUpload::BuildHeader(*place, shortId++)));
        }
    }

    // Sets holding every second, third, ... item of the collection.
    static void AddSets(CSetCollection& sets, IOrbelCollection& items, std::initializer_list<const char*> names)
    {
        // The step grows by one per set: of eight geofences the first set takes items 0, 2, 4 and
        // 6, the second 0, 3 and 6.
        int step = 2;
        for (const char* name : names) {
            CSet set;
            set.SetSetName(name);
            items.GotoStartItem();
            IOrbelCollectionItem* item = nullptr;
            for (int n = 0; items.GetNextItem(item); ++n) {
                if (n % step == 0) set.InsertItem(item->GetItemId(), false);
            }
            sets.AddSet(set);
            ++step;
        }
    }

    std::filesystem::path VCardPath() const { return platform::DataRoot() / "MasterPhonebook.vcf"; }

    CMasterPhonebook phonebook;
    CUserPlaceCollection places;
    CUserPlaceCollection geofences;  // the places used as geofences
    CPhonebookSetCollection phonebookSets;
    CGeofenceSetCollection geofenceSets;
    // The modifiers point at the set collections declared above them, which are therefore built
    // earlier and destroyed later.
    COrbelSetModifier phonebookModifier {&phonebookSets};
    COrbelSetModifier geofenceModifier {&geofenceSets};
    CGeofenceUpload upload;
    CGeofenceUpload chosen;
};

}  // namespace settingsdemo
