// The golden fleet documents of drevant/tests/data/document and what each
// holds. Each file was laid out item by item from the document file's table
// (two version words, the objects and plain values in their order, the
// window-state records of minors 1 to 15, the modem block from minor 3, the
// geofence cross references of minors 13 and 14, every item only from the
// minor on which it appeared); the histories and the preset maps inside are
// the hand-built golden objects of drevant/tests/data/histories, the other
// objects are written in their classes' archived forms.
//
// WriteFixtureFiles (a disabled test) wrote the files once; the tests read
// the files, so a change of any class's stored form shows as a failure.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/Vehicle.h"
#include "comms/sms/GeofenceCrossReference.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/tests/facade/document/DocumentTestSupport.h"

namespace drevant::test {

inline constexpr std::uint32_t kFixtureMinors[] = {0, 2, 3, 8, 13, 14, 15, 16};
inline constexpr const char* kFixtureLogFolder = "C:\\Program Files\\Kovra\\UnitDatabase\\";
inline constexpr double kFixtureLatitude = 51.4545;
inline constexpr double kFixtureLongitude = -0.9781;
inline constexpr std::uint32_t kFixturePorts[] = {3, 5};
inline constexpr const char* kFixtureSchedule = "Daily";
inline constexpr std::uint16_t kUnitOwnInterval = 30;
inline constexpr std::uint16_t kScheduleInterval = 60;

inline std::string FixtureName(std::uint32_t minor)
{
    return "fleet_1_" + std::to_string(minor) + ".xxx";
}

template <class T>
std::unique_ptr<T> GoldenHistory(const std::string& name)
{
    std::ifstream in(fs::path(KOVRA_TEST_DATA) / "histories" / name, std::ios::binary);
    CArchive ar(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    std::unique_ptr<T> object;
    ar >> object;
    return object;
}

// Lays out the document of that minor version.
inline std::vector<std::uint8_t> LayOutFixture(std::uint32_t minor)
{
    CVehicleCollection units;
    auto van1 = std::make_unique<CVehicle>("VAN1", "07700900001");
    van1->SetLogScheduleName(kFixtureSchedule);
    van1->SetLoggingInterval(kUnitOwnInterval);
    van1->ResetBaseUnitData();  // a GSM unit has no base-unit link
    units.AddVehicle(van1);
    auto van2 = std::make_unique<CVehicle>("VAN2", "07700900002");
    van2->ResetBaseUnitData();
    units.AddVehicle(van2);

    CLogScheduleCollection schedules;
    auto daily = std::make_unique<CLogSchedule>();
    daily->SetScheduleName(kFixtureSchedule);
    daily->SetMaxTries(3);
    schedules.AddSchedule(daily);

    CCallHistory calls;
    calls.LogCallRequest(CCallRequest("VAN1", "07700900001"));
    calls.LogCallNotification(CCallNotification(std::make_unique<CCallRequest>("VAN2", "07700900002"), "COM3"));

    CResourceCollection resources;
    resources.AssignVehicleCollection(&units);

    CDriverPresetCollection driverPresets;
    CDriverPresetMessage preset(2);
    preset.SetPresetText("Running late");
    preset.SetEnabled(true);
    driverPresets.Replace(preset);
    CBasePresetCollection basePresets({"Return to base", "Call the office"});

    CGeofenceCrossReferenceCollection crossReferences;

    CArchive ar;
    ar << std::uint32_t {1} << minor;                         // 1, 2
    ar.WriteObject(&units);                                   // 3
    ar.WriteObject(&schedules);                               // 4
    ar.WriteObject(&calls);                                   // 5
    const bool modemBlock = minor >= 3;
    // 6, 7: the newest document is the one written back here, with no
    // modem running
    const std::size_t portCount = minor == 16 ? 0 : std::size(kFixturePorts);
    ar << static_cast<std::uint32_t>(portCount);
    for (std::size_t index = 0; index < portCount; ++index) ar << kFixturePorts[index];
    ar << std::string(kFixtureLogFolder);                        // 8
    ar << kFixtureLatitude << kFixtureLongitude;                 // 9, 10
    if (minor >= 1 && minor <= 15) {                             // window states
        ar << std::string("MainFrame");
        for (std::uint32_t word : {1u, 10u, 20u, 800u, 600u}) ar << word;
        ar << std::string("ToteView");
        for (std::uint32_t word : {0u, 0u, 0u, 400u, 300u}) ar << word;
        ar << std::string(COrbelDoc::kNoMoreWindowStates);
    }
    if (minor >= 2) ar.WriteObject(&resources);  // 11
    if (modemBlock) {                            // 12: one inactive modem's settings
        const CBaseModemInfo settings("Modem A", "07700900999", 3, 0, true, false, false);
        if (minor == 16) {
            ar << std::uint32_t {0};  // the file written back here has no modems
        } else {
            ar << std::uint32_t {1};
            ar.WriteObject(&settings);
        }
    }
    if (minor >= 4) ar << GoldenHistory<COrbelEventHistory>("event_history.bin");  // 13
    if (minor >= 5) ar << GoldenHistory<CSmsHistory>("sms_history.bin");           // 14
    if (minor >= 6) ar << GoldenHistory<CPresetMapCollection>("preset_collection.bin");  // 15
    if (minor >= 7) {
        ar.WriteObject(&driverPresets);  // 16
        ar.WriteObject(&basePresets);    // 17
    }
    if (minor >= 8) ar << GoldenHistory<COnScreenMessageHistory>("driver_message_history.bin");  // 18
    if (minor == 13 || minor == 14) ar.WriteObject(&crossReferences);
    return ar.GetBytes();
}

}  // namespace drevant::test
