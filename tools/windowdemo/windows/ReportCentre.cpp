// "report-centre": the report centre over a generated fleet in fleets,
// drivers and the generated user places, offering every report type.
// "drusk-settings": the emissions report's settings dialog.
#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/reports/DruskReportDialog.h"
#include "lumvex/dialogs/reports/ReportCentreDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

namespace {

// Serves as the dialog's document: it hands out the units built here and the places of the base.
struct ReportCentreData : settingsdemo::Data, IOrbelDoc {
    ReportCentreData(QObject* owner, int unitCount) : settingsdemo::Data(owner)
    {
        const char* fleets[] = {"/Fleet:/North:/", "/Fleet:/South:/", "/Fleet:/Vans:/", "/Fleet:/Tankers:/"};
        for (int n = 0; n < unitCount; ++n) {
            auto unit = std::make_unique<CVehicle>("Unit " + std::to_string(101 + n), std::to_string(7000 + n));
            unit->AddFleetName(fleets[n % 4]);
            units.AddVehicle(unit);
        }
        // The ids run 3, 7, 11 up to 47.
        for (int n = 0; n < 12; ++n) drivers.emplace_back(3 + n * 4, settingsdemo::kPeople[n % 14] + std::string(" Driver"));
        // The first id of EveryType, so the selected report is among those offered.
        prefs.SelectedReportStringId = 4015;
        prefs.AnalysisStartDate.Set(COleDateTime(2026, 12, 14, 0, 0, 0));
        prefs.AnalysisEndDate.Set(COleDateTime(2026, 12, 14, 0, 0, 0));
        prefs.AnalysisPeriodTypeIndex = 3;
        prefs.AnalysisPeriodAfterStart = 1;
        prefs.UseShift = 1;
        // The shift passes midnight: it starts at 22:00 and its end, 06:00, is the smaller value.
        // Both lie on the zero date, so only the time counts.
        prefs.ShiftStartTime.Set(COleDateTime(1899, 12, 30, 22, 0, 0));
        prefs.ShiftEndTime.Set(COleDateTime(1899, 12, 30, 6, 0, 0));
        prefs.FirstDayStartTime.Set(COleDateTime(1899, 12, 30, 6, 0, 0));
        prefs.FirstDayEndTime.Set(COleDateTime(1899, 12, 30, 20, 0, 0));
        // Names the first generated unit; with a unit count of 0 no such unit exists.
        prefs.ReportCentreUnits.Set({"Unit 101"});
        prefs.DRUSKMetres = 25.0;
    }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CVehicleCollection* GetVehicleCollection() override { return &units; }

    CVehicleCollection units;
    std::vector<CDriverDetails> drivers;
    COrbelPrefs prefs;
};

// Gives 26 ids in rising order: the 27 from 4015 to 4041 without 4037.
std::vector<int> EveryType()
{
    std::vector<int> ids;
    for (int id = 4015; id <= 4041; ++id) {
        if (id != 4037) ids.push_back(id);
    }
    return ids;
}

}  // namespace

KOVRA_DEMO_WINDOW("report-centre", [](const windowdemo::DemoOptions& options) -> QWidget* {
    auto* holder = new QObject;
    auto* data = new ReportCentreData(holder, options.units);
    auto* dialog = new reportcentre::CReportCentreDialog(EveryType(), data->drivers, "", 0, data, data->prefs);
    // The holder is needed before the dialog exists, so it gets its parent only now. Qt then
    // deletes it with the dialog's children, after the dialog's own destructor has run.
    holder->setParent(dialog);
    return dialog;
});

// Filled through its setters alone, so the 50 here is independent of the 25.0 in the report
// centre's preferences.
KOVRA_DEMO_WINDOW("drusk-settings", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new CDRUSKReportDialog;
    dialog->SetGeoReferencing(true);
    dialog->SetHighAccuracy(false);
    dialog->SetMeters(50);
    return dialog;
});
