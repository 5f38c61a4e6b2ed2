// What the report centre tests share: a document with a small fleet (units
// in fleets) and user places, and preferences set to a known start.
#pragma once

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/reports/ReportCentre.h"
#include "shared/places/UserPlaceCollection.h"

#include <memory>
#include <string>
#include <vector>

namespace reportcentretest {

// Owns everything it hands out: both getters return pointers to its own members, so a Document
// must outlive whatever a test builds on it. The constructor fills the two collections, so every
// test that makes one starts from the same five units and three places.
struct Document : IOrbelDoc {
    Document()
    {
        const char* fleets[] = {"/Fleet:/North:/", "/Fleet:/North:/", "/Fleet:/South:/", "/Fleet:/South:/Vans:/",
                                "/Fleet:/West:/"};
        // The bound has to match the length of fleets, as a larger one would read past its end.
        // For n = 3 the unit is U4 with "1003", in the nested fleet "/Fleet:/South:/Vans:/".
        for (int n = 0; n < 5; ++n) {
            auto unit = std::make_unique<CVehicle>("U" + std::to_string(n + 1), std::to_string(1000 + n));
            unit->AddFleetName(fleets[n]);
            units.AddVehicle(unit);
        }
        for (const char* label : {"Depot", "Yard", "Quarry"}) {
            CUserPlace place;
            place.SetMapLabelText(label);
            place.SetReportLabelText(std::string(label) + " report");
            // The collection issues the id, which then goes both into the place and into the call
            // that adds it, so the two agree. placeIds keeps the label order: placeIds[2] is
            // Quarry's.
            const Cint64 id = places.CreateNewUserPlaceId();
            place.SetItemId(id);
            places.AddUserPlace(id, place);
            placeIds.push_back(id);
        }
    }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CVehicleCollection* GetVehicleCollection() override { return &units; }

    CVehicleCollection units;
    CUserPlaceCollection places;
    std::vector<Cint64> placeIds;
};

// A unit tree that only keeps its ticks.
struct TickList : reportcentre::IReportUnitTree {
    std::vector<std::string> GetTickedItems() const override { return ticked; }
    // Replaces the whole list and keeps the names as given, without checking them against a fleet.
    void SetTickedItems(const std::vector<std::string>& units) override { ticked = units; }
    std::vector<std::string> ticked;
};

inline std::vector<int> AllTypes()
{
    std::vector<int> ids;
    // Both ends are included, which makes 27 ids.
    for (int id = 4015; id <= 4041; ++id) ids.push_back(id);
    return ids;
}

inline std::vector<CDriverDetails> Drivers()
{
    // The ids differ from the row numbers, so mixing the two up shows in a test: row 2 holds id
    // 30.
    return {CDriverDetails(7, "Ann"), CDriverDetails(12, "Bob"), CDriverDetails(30, "Cy")};
}

// Preferences for a report that passes: Location over "1 Day" after
// 1 March 2027, unit U1 ticked, no shift.
inline void SetPassingPrefs(COrbelPrefs& prefs)
{
    prefs.SelectedReportStringId = 4015;
    prefs.AnalysisStartDate.Set(COleDateTime(2027, 3, 1, 0, 0, 0));
    prefs.AnalysisEndDate.Set(COleDateTime(2027, 3, 1, 0, 0, 0));
    prefs.AnalysisPeriodTypeIndex = 0;
    prefs.AnalysisPeriodAfterStart = 1;
    prefs.UseShift = 0;
    // 30 December 1899 is day zero of COleDateTime, so this value and the three below carry just a
    // time of day; 08:00 is 8/24 of a day.
    prefs.ShiftStartTime.Set(COleDateTime(1899, 12, 30, 8, 0, 0));
    prefs.ShiftEndTime.Set(COleDateTime(1899, 12, 30, 17, 0, 0));
    prefs.FirstDayStartTime.Set(COleDateTime(1899, 12, 30, 6, 0, 0));
    prefs.FirstDayEndTime.Set(COleDateTime(1899, 12, 30, 20, 0, 0));
    // Matches the first unit Document creates, so renaming the units there means changing this as
    // well.
    prefs.ReportCentreUnits.Set({"U1"});
    prefs.ReportCentreIdlingAccuracy = 3;
    prefs.GeofenceCalculationMethod = 0;
    prefs.DRUSKMetres = 1.0;
    prefs.DRUSKGeoReferencing = 0;
    prefs.DRUSKHighAccuracy = 1;
}

}  // namespace reportcentretest
