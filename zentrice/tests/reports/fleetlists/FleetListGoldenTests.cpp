// Golden tables of the speeding, trailer tag and refrigeration reports over
// the seeded fleet and three more units, each run as the report centre runs
// it (local time, Europe/London, 25 to 27 March 2006 across the change to
// summer time):
//
// - TRAILER01, a refrigerated trailer whose tag, door and fridge records
//   begin on 24 March, the day before the period;
// - TRUCK02, which pulls the trailer for a while and speeds over midnight;
// - TRUCK01 (seeded) with two speeding episodes.
//
// Some values are worked out here from the records, so that a golden file
// is checked, not merely kept.
#include <gtest/gtest.h>

#include "../../logdb/LogDbTestSupport.h"
#include "../ReportTestSupport.h"
#include "../ReportMonth.h"
#include "FleetListRecords.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

namespace report_test {
namespace {
namespace fleet_list_golden_cases {

namespace {

using namespace fleet_lists;
using Ids = std::vector<std::string>;

constexpr const char* kTrailer = "TRAILER01";
constexpr const char* kTruck2 = "TRUCK02";
constexpr int kStart = 1;
constexpr int kEnd = 2;
constexpr std::uint8_t kTagInfoType0 = 1;

// UTC date-times of March 2006.
STemperatures Readings(double sensor1, double sensor2)
{
    STemperatures readings;
    readings.celsius = {sensor1, sensor2, std::nullopt, std::nullopt};
    readings.deviceType = 2;
    return readings;
}

std::vector<MessagePtr> TrailerRecords()
{
    return Records(
        // Friday 24 March, the day before the period: the tractor, the door
        // opened and the fridge switched on.
        TagRecord(March2006(24, 20), 4711, "CAB 4711"), EventsRecord(March2006(24, 21), {12802}, 52.0, -1.0),
        EventsRecord(March2006(24, 22), {12800}, 52.0, -1.0),
        TemperatureRecord(March2006(24, 23), Readings(4.0, -18.0)),
        // Saturday 25 March (GMT).
        FixRecord(March2006(25, 8, 2), 52.1, -1.1), TemperatureRecord(March2006(25, 8), Readings(3.0, -18.5)),
        EventsRecord(March2006(25, 9), {12803, 0x0104}, 52.2, -1.2),
        TemperatureRecord(March2006(25, 12), Readings(5.5, -17.0)),
        // Sunday 26 March: another tractor.
        FixRecord(March2006(26, 10, 1), 52.3, -1.3), TagRecord(March2006(26, 10), 4712, "CAB 4712"),
        // Monday 27 March (BST): defrost, fridge off, tractor gone.
        FixRecord(March2006(27, 8), 52.4, -1.4), TemperatureRecord(March2006(27, 8), Readings(2.0, -19.0)),
        EventsRecord(March2006(27, 8, 30), {12804, 12801}, 52.4, -1.4), TagRecord(March2006(27, 14), -1, ""));
}

std::vector<MessagePtr> Truck2Records()
{
    return Records(
        // Coupled at 06:00 by the record's previous-tag time, uncoupled at 18:00.
        TagRecord(March2006(25, 7), 4711, "CAB 4711", kTagInfoType0, March2006(25, 6)),
        FixRecord(March2006(25, 18, 1), 51.9, -0.9),
        TagRecord(March2006(25, 18), -1, ""),
        // Speeding from 23:55 to 00:10 BST over midnight, then an end
        // without a start, then a start that never ends.
        SpeedingRecord(March2006(26, 22, 55), kStart, 100, 20, 51.8, -0.8),
        SpeedingRecord(March2006(26, 23, 10), kEnd, 120, 400, 51.7, -0.7), SpeedingRecord(March2006(27, 5), kEnd, 110),
        SpeedingRecord(March2006(27, 12), kStart, 90));
}

std::vector<MessagePtr> Truck1Speeding()
{
    return Records(SpeedingRecord(March2006(25, 10), kStart, 90, 30, 52.0, 0.1),
                   SpeedingRecord(COleDateTime(2006, 3, 25, 10, 12, 30), kEnd, 105, 90, 52.05, 0.12),
                   // 09:00 BST, with no recent fix at either end.
                   SpeedingRecord(March2006(27, 8), kStart, 95, std::nullopt),
                   SpeedingRecord(March2006(27, 8, 20), kEnd, 99, 700));
}

using ReportRun = CZentrice::E_ReportErrorType (CZentrice::*)(CZentrice::E_DestinationType);

class FleetListGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(report_fleet::SeedFleet());
        ASSERT_TRUE(logdb_test::Download(kTrailer, TrailerRecords()));
        ASSERT_TRUE(logdb_test::Download(kTruck2, Truck2Records()));
        ASSERT_TRUE(logdb_test::Download(report_fleet::kTruck, Truck1Speeding()));
        CReportObjectFactory::Register();
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    // Runs the report over the units into `name`; its path.
    std::string RunReport(ReportRun run, const Ids& units, const std::string& name,
                          const std::vector<unsigned int>& itemData = {})
    {
        // The days 25 to 27 March, no times, no shift, local time.
        CZentrice request = CZentrice::ReportCentreFormat("Fleet", March2006(25, 0), March2006(27, 0), March2006(25, 0),
                                                          March2006(25, 0), March2006(25, 0), March2006(25, 0), false,
                                                          false, true);
        request.SetMeasurementUnitPrefs(52, 61, 71, 81, 92);
        request.SetSelectedUnitsInfo(units);
        request.SetUnitsItemData(itemData);
        const std::string path = m_store.Root() + name;
        request.SetFileCreationPath(path);
        EXPECT_EQ((request.*run)(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
        EXPECT_TRUE(m_services.Calls().empty());
        return path;
    }

    static std::vector<SDumpSubstitution> Varying() { return {{CClock::GetTimeZoneString(1), "<local zone>"}}; }

    logdb_test::ScopedStore m_store;
    ScopedReportZone m_zone{report_fleet::kLondon};
    platform::RecordingUserServices m_services;
    ScopedAddressService m_addresses;
};

TEST_F(FleetListGoldenTest, RefrigerationDetails4038)
{
    const std::string path = RunReport(&CZentrice::CreateFridgeDetailsReport, {kTrailer}, "4038.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4038-refrigeration-details.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& rows = file.Table("Temperature");
    // Three readings and three refrigeration events inside the period; the
    // geofence event and the day before add no rows.
    EXPECT_EQ(rows.Column("Record Type"), (Ids{"1", "2", "1", "1", "2", "2"}));
    // The first reading: door open and fridge on from the day before, the
    // tractor 4711; the fix two minutes later places it.
    EXPECT_EQ(rows.Column("Door State").front(), "1");
    EXPECT_EQ(rows.Column("Fridge State").front(), "1");
    EXPECT_EQ(rows.Column("Tag ID").front(), "4711");
    EXPECT_EQ(rows.Column("Fix Offset").front(), "120");
    // 27 March 08:30 UTC is shown as 09:30 BST, events like readings.
    EXPECT_EQ(rows.Column("Message Timestamp").back(), "2006-03-27 09:30:00");
    const SReportTable& unit = file.Table("Trailer Units");
    EXPECT_EQ(unit.Column("Min Temperature 2 Celsius"), Ids{"-19.0"});
    EXPECT_EQ(unit.Column("Max Temperature 1 Celsius"), Ids{"5.5"});
    EXPECT_EQ(unit.Column("Num Door Openings"), Ids{"0"});
    EXPECT_EQ(unit.Column("Num Tractors"), Ids{"2"});
    EXPECT_EQ(unit.Column("Num Real Time Event Messages Outside AP"), Ids{"2"});
    EXPECT_EQ(unit.Column("Timestamp Last Temperature Message"), Ids{"2006-03-27 08:00:00"});
    EXPECT_EQ(file.Table("Master").Column("M Title"), Ids{kTrailer});
    EXPECT_EQ(file.Table("Master").Column("M Display Mode"), Ids{"1"});
}

TEST_F(FleetListGoldenTest, RefrigerationSummary4039)
{
    const std::string path =
        RunReport(&CZentrice::CreateFridgeSummaryReport, {kTrailer, report_fleet::kVan}, "4039.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4039-refrigeration-summary.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    // The van logged no refrigeration records but other data in the period.
    EXPECT_EQ(file.Table("Trailer Units").Column("Exception Info"), (Ids{"0", "2"}));
    const SReportTable& master = file.Table("Master");
    EXPECT_EQ(master.Column("M Display Mode"), Ids{"2"});
    EXPECT_EQ(master.Column("M Is Group"), Ids{"1"});
    EXPECT_EQ(master.Column("M Sensor Type"), Ids{"2"});
}

TEST_F(FleetListGoldenTest, TrailerTags4040)
{
    const std::string path =
        RunReport(&CZentrice::CreateTagReport, {kTrailer, kTruck2}, "4040.sqlite", {1u, 0u});
    EXPECT_EQ(CompareWithGolden(path, "4040-trailer-tags.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& attachments = file.Table("Attachments");
    // The trailer: 4711 from 24 March 20:00 to 26 March 10:00 (its end fix a
    // minute later), 4712 to 27 March 14:00 (15:00 BST). The truck: 4711
    // from 06:00, its first record's previous-tag time, to 18:00.
    EXPECT_EQ(attachments.Column("Indexed Tag SerialNo"), (Ids{"4711", "4712", "4711"}));
    EXPECT_EQ(attachments.Column("Start DateTime"),
              (Ids{"2006-03-24 20:00:00", "2006-03-26 11:00:00", "2006-03-25 06:00:00"}));
    EXPECT_EQ(attachments.Column("End DateTime"),
              (Ids{"2006-03-26 11:00:00", "2006-03-27 15:00:00", "2006-03-25 18:00:00"}));
    EXPECT_EQ(attachments.Column("End Fix Offset"), (Ids{"60", "-999999", "60"}));
    EXPECT_EQ(attachments.Column("Trailer"), (Ids{"1", "1", "0"}));
    EXPECT_EQ(attachments.Column("Tractor"), (Ids{"0", "0", "1"}));
    EXPECT_EQ(file.Table("Trailer Tags").rows, (std::vector<Ids>{{"1", "4711", "CAB 4711"}, {"2", "4712", "CAB 4712"}}));
}

TEST_F(FleetListGoldenTest, Speeding4041)
{
    const std::string path = RunReport(&CZentrice::CreateSpeedingReport,
                                       {report_fleet::kTruck, kTruck2, report_fleet::kVan}, "4041.sqlite");
    EXPECT_EQ(CompareWithGolden(path, "4041-speeding.txt", Varying()), "");
    const SReportFile file = ReadReportFile(path);
    const SReportTable& events = file.Table("Events");
    EXPECT_EQ(events.Column("Unit Id Number"), (Ids{"1", "1", "2", "3"}));
    EXPECT_EQ(events.Column("Record Type"), (Ids{"0", "0", "0", "1"}));
    // 10:00 to 10:12:30 GMT; 09:00 to 09:20 BST; 23:55 to 00:10 BST over
    // midnight.
    EXPECT_EQ(events.Column("Interval"), (Ids{"00:12:30", "00:20:00", "00:15:00", "n/a"}));
    EXPECT_EQ(events.Column("Start Time Stamp").at(1), "2006-03-27 09:00:00");
    EXPECT_EQ(events.Column("Start Time Stamp").at(2), "2006-03-26 23:55:00");
    EXPECT_EQ(events.Column("End Time Stamp").at(2), "2006-03-27 00:10:00");
    EXPECT_EQ(events.Column("End Address").at(0), "Addr 52.05,0.12  (Last Known)");
    EXPECT_EQ(events.Column("Start Address").at(1), "Start Address Not Availiable");
    // The end's last fix was 400 s old: its address, last known.
    EXPECT_EQ(events.Column("End Address").at(2), "Addr 51.70,-0.70  (Last Known)");
    EXPECT_EQ(file.Table("Units").Column("Unit Completed Speeding Events"), (Ids{"2", "1", "0"}));
    const SReportTable& master = file.Table("Master");
    EXPECT_EQ(master.Column("M Number Of Units"), Ids{"3"});
    EXPECT_EQ(master.Column("M Total Speed Events"), Ids{"3"});
}

}  // namespace

}  // namespace fleet_list_golden_cases
}  // namespace
}  // namespace report_test
