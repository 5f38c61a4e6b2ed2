// Golden tables of the unit geofence, area geofence (both methods) and
// DRUSK reports over the seeded fleet, run as the report centre runs them
// (local time, Europe/London, 25 to 27 March 2006 across the change to
// summer time). TRUCK01 gets a Benefon tracking fix and STEPP alarms
// beside its seeded geofence events; BUS01 is a bus logging emissions.
#include <gtest/gtest.h>

#include "../../logdb/LogDbTestSupport.h"
#include "../ReportTestSupport.h"
#include "../ReportMonth.h"
#include "../drusk/DruskTestRecords.h"
#include "../fleetlists/FleetListRecords.h"
#include "GeofenceRecords.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "platform/dispatch/UserServices.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

namespace report_test {
namespace {
namespace geofence_golden_cases {

namespace {

using namespace geofence_test;
using Ids = std::vector<std::string>;

constexpr const char* kBus = "BUS01";
const Cint64 kDepot(0x12345678u, 0x00000001u);
// The yard is never added to the truck's cross reference, so only a record with the full place id
// can refer to it.
const Cint64 kYard(0x12345678u, 0x00000002u);

// UTC date-times of March 2006.
std::vector<MessagePtr> TruckExtras()
{
    // The seeded truck entered and left short id 1 (the depot) at 07:50 on
    // 25 March; its fixes pass 51.55 N 0.08 W, the depot's centre.
    return Records(TrackingFix(March2006(26, 9), 51.55, -0.08), SteppAlarm(March2006(27, 10), 1, kDepot, 51.55, -0.08),
                   SteppAlarm(March2006(27, 11), 2, kYard, 51.60, -0.05));
}

// The two sync pairs are 600 counts and 60 s apart, which is 10 counts a second and no drift.
// Samples 0x01 and 0x3C at count 105 share a row, the second 0x01 at count 110 is the one
// discarded sample, and counts 110, 120 and 710 make rows with one value each.
std::vector<MessagePtr> BusRecords()
{
    using namespace drusk_test;
    const std::uint32_t u0 = CClock::ConvertCOleDateTime2DWORD(March2006(25, 9));
    // A base of 0x10000 leaves the low 16 bits of the sync counters at 100 and 700, in line with
    // the sample counts 105 to 710.
    constexpr std::uint32_t kBase = 0x10000;
    return Records(
        IgnitionRecord(true, March2006(25, 8, 59), 1), FixRecord(March2006(25, 9), 52.20, 0.12, 30),
        EngineRecord(March2006(25, 9), 1200),
        Emissions(March2006(25, 9),
                  {SyncCounter(kBase + 100), SyncTime(u0), Sample(0x01, 105, 300), Sample(0x3C, 105, 7)}),
        Emissions(March2006(25, 9, 1), {Sample(0x01, 110, 310), Sample(0x01, 110, 999), Sample(0x3C, 120, 8)}),
        Emissions(March2006(25, 9, 2), {SyncCounter(kBase + 700), SyncTime(u0 + 60), Sample(0x01, 710, 320)}),
        FixRecord(March2006(25, 9, 1), 52.21, 0.13, 35), EngineRecord(March2006(25, 9, 1), 1500),
        // A second trip without time-sync pairs: low fidelity from here on.
        IgnitionRecord(true, March2006(26, 10), 2), Emissions(March2006(26, 10, 5), {Sample(0x01, 5000, 330)}));
}

// Logged events at the times and positions of the bus's two fixes, stored by a download of their
// own.
std::vector<MessagePtr> BusEvents()
{
    return Records(EventsRecord(March2006(25, 9), {0x0006}, 52.20, 0.12),
                   EventsRecord(March2006(25, 9, 1), {0x0007}, 52.21, 0.13));
}

// Members are built before SetUp runs, so the store and the London zone are in place when the
// fleet is seeded and the reports are made.
class GeofenceGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seeded fleet goes in first and the extras are added to it; a failed step ends the
        // set-up, and the test body does not run.
        ASSERT_TRUE(report_fleet::SeedFleet());
        ASSERT_TRUE(logdb_test::Download(report_fleet::kTruck, TruckExtras()));
        ASSERT_TRUE(logdb_test::Download(kBus, BusRecords()));
        ASSERT_TRUE(logdb_test::Download(kBus, BusEvents()));
        CReportObjectFactory::Register();
        // This hands out the address of a fixture member through a global setting, so TearDown has
        // to clear it before the fixture is destroyed.
        platform::SetUserServices(&m_services);
        AddPlace(m_places, kDepot, "Depot", 0, 51.55, -0.08, 1000);
        AddPlace(m_places, kYard, "Yard", 0, 51.60, -0.05, 300);
        auto truck = std::make_unique<CVehicle>(report_fleet::kTruck, "0700");
        // The depot is the first id added and so becomes short id 1, the one in the seeded truck
        // events.
        truck->GetGeofenceCrossReference().AddFullGeofenceId(kDepot, 200);
        ASSERT_TRUE(m_vehicles.AddVehicle(truck));
    }
    void TearDown() override
    {
        // The factory and the user services are global and would otherwise carry over into the
        // next test.
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    // The days 25 to 27 March, no times, no shift, local time.
    CZentrice Request(const std::string& subject, const std::string& name)
    {
        // The end date counts as a whole day: the alarms of 27 March at 10:00 and 11:00 UTC appear
        // in the reports.
        CZentrice request = CZentrice::ReportCentreFormat(subject, March2006(25, 0), March2006(27, 0), March2006(25, 0),
                                                          March2006(25, 0), March2006(25, 0), March2006(25, 0), false,
                                                          false, true);
        request.SetFileCreationPath(m_store.Root() + name);
        return request;
    }

    // The name of the local zone can differ between platforms, so the comparison puts a fixed text
    // in its place and the golden files stay the same.
    static std::vector<SDumpSubstitution> Varying() { return {{CClock::GetTimeZoneString(1), "<local zone>"}}; }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
    fleet_lists::ScopedAddressService m_addresses;
    CUserPlaceCollection m_places;
    CVehicleCollection m_vehicles;
};

// The five rows are the seeded entry and departure, the tracking fix of 26 March and the two
// alarms of 27 March. The columns checked after the golden comparison state the main results in
// the test itself.
TEST_F(GeofenceGoldenTest, UnitGeofence4031)
{
    CZentrice request = Request(report_fleet::kTruck, "4031.sqlite");
    ASSERT_EQ(request.CreateUnitGeofenceReport(CZentrice::eDefaultDestination, m_places,
                                               *m_vehicles.GetVehicleWithId(report_fleet::kTruck)),
              CZentrice::eReportWritten);
    const std::string path = m_store.Root() + "4031.sqlite";
    EXPECT_EQ(CompareWithGolden(path, "4031-unit-geofence.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& events = file.Table("Events");
    // The leading space in " Benefon" belongs to the expected value here; the area report writes
    // the word without it. The fix lies at the depot's centre, yet its geofence name stays
    // unknown.
    EXPECT_EQ(events.Column("Event Type"), (Ids{"Enter", "Leave", " Benefon", "Enter", "Leave"}));
    EXPECT_EQ(events.Column("Geofence Name"),
              (Ids{"Depot", "Depot", "Unknown Benefon Geofence", "Depot", "Yard"}));
    // 26 March 09:00 UTC is 10:00 BST; 27 March 10:00 UTC is 11:00 BST.
    EXPECT_EQ(events.Column("Interval").at(3), "1  01:00:00");
    // The seeded entry and the STEPP entry alarm; the tracking fix does not count as an entry.
    EXPECT_EQ(file.Table("Event Metrics").Column("Total Enter Events"), Ids{"2"});
}

// The same request is run once for each method. From messages, the truck's alarm for the yard
// drops out, which leaves four of the five rows of the unit report.
TEST_F(GeofenceGoldenTest, AreaGeofence4033)
{
    struct Case {
        CReportCalculationInfo::E_GeofenceCalculationMethod method;
        const char* golden;
        Ids types;
    };
    const Case cases[] = {
        {CReportCalculationInfo::eGeofenceFromMessages, "4033-area-geofence-mode0.txt",
         {"Enter", "Leave", "Benefon", "Enter"}},
        {CReportCalculationInfo::eGeofenceFromPositions, "4033-area-geofence-mode1.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        CZentrice request = Request("Depot", "4033.sqlite");
        request.SetSelectedUnitsInfo({report_fleet::kTruck, report_fleet::kVan});
        // The calculation info is changed in a copy, so it has to be set on the request again to
        // take effect.
        CReportCalculationInfo calculation = request.GetCalculationInfo();
        calculation.SetGeofenceCalculationMethod(c.method);
        request.SetCalculationInfo(calculation);
        ASSERT_EQ(request.CreateAreaGeofenceReport(CZentrice::eDefaultDestination, kDepot, m_places, m_vehicles),
                  CZentrice::eReportWritten);
        const std::string path = m_store.Root() + "4033.sqlite";
        EXPECT_EQ(CompareWithGolden(path, c.golden, Varying()), "");
        const SReportFile file = ReadReportFile(path);
        // An empty list means that only the golden file checks the event types for this method,
        // not that no events are expected.
        if (!c.types.empty()) {
            EXPECT_EQ(file.Table("Events").Column("Event Type"), c.types);
        }
        EXPECT_EQ(file.Table("Event Metrics").Column("First Timestamp"), Ids{"1899-12-30 00:00:00"});
        // Both passes write to the same name, so the file is removed to let the second start
        // without the first one's tables.
        std::filesystem::remove(path);
    }
}

// The rows stand for counts 105, 110, 120 and 710 of the first trip and 5000 of the second, and -1
// marks a sample type with no value at that count.
TEST_F(GeofenceGoldenTest, Drusk4034)
{
    CZentrice request = Request(kBus, "4034.sqlite");
    // Only 0x01 gets a name; 0x3C has none and its column falls back to the hexadecimal id,
    // "Sample 3C".
    request.SetNameMap({{0x01, "NOx"}});
    ASSERT_EQ(request.CreateDRUSKReport(CZentrice::eDefaultDestination, true, 500.0, ""),
              CZentrice::eReportWritten);
    const std::string path = m_store.Root() + "4034.sqlite";
    EXPECT_EQ(CompareWithGolden(path, "4034-drusk.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& rows = file.Table("DRUSK");
    // The last row is 1, low fidelity, because the second trip has no sync pair to place its
    // counter in time.
    EXPECT_EQ(rows.Column("Time Stamp Fidelity"), (Ids{"0", "0", "0", "0", "1"}));
    EXPECT_EQ(rows.Column("NOx"), (Ids{"300", "310", "-1", "320", "330"}));
    EXPECT_EQ(rows.Column("Sample 3C"), (Ids{"7", "-1", "8", "-1", "-1"}));
    const SReportTable& master = file.Table("DRUSK Master");
    // The value 999, which repeats sample 0x01 at count 110; the first value, 310, is kept.
    EXPECT_EQ(master.Column("Num Descarded Samples"), Ids{"1"});
    EXPECT_EQ(master.Column("Num Syncs Found"), Ids{"2"});
    EXPECT_EQ(master.Column("Lowest Drift Dsec"), Ids{"0"});
}

}  // namespace

}  // namespace geofence_golden_cases
}  // namespace
}  // namespace report_test
