// The refrigeration report: temperature and refrigeration-event rows, the
// per-unit minimum, maximum, counts and exception state, the states and
// tractor carried from the day before the period, and the master row,
// written to a file.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "FleetListRecords.h"
#include "zentrice/reports/refrigeration/FridgeReport.h"

namespace report_test {
namespace {
namespace refrigeration_report_cases {

namespace {

using fleet_lists::STemperatures;
using fleet_lists::TagRecord;
using fleet_lists::TemperatureRecord;
using Ids = std::vector<std::string>;

constexpr std::uint16_t kFridgeOn = 12800;
constexpr std::uint16_t kFridgeOff = 12801;
constexpr std::uint16_t kDoorOpen = 12802;
constexpr std::uint16_t kGeofence = 0x0104;

// The day before the period.
COleDateTime DayBefore(int hour) { return COleDateTime(2005, 2, 28, hour, 0, 0); }

// Enables sensor 1 alone; the other three stay disabled, which is why the tests expect -3000 in
// the columns of sensor 2.
STemperatures Sensor1(std::optional<double> celsius, std::uint8_t deviceType = 1)
{
    STemperatures readings;
    readings.celsius = {celsius, std::nullopt, std::nullopt, std::nullopt};
    readings.deviceType = deviceType;
    return readings;
}

// One trailer unit as the tests describe it. The fixes are kept apart from the other records
// because the report data takes them as a separate collection. The records can only be moved, so a
// unit can only be moved too.
struct SUnit {
    std::string id;
    std::vector<MessagePtr> records;
    std::vector<MessagePtr> fixes;
};

// Builds the list by moving each argument in, from left to right. A braced vector would not do,
// since its elements are const and would have to be copied. The order matters: it gives the unit
// numbers that the rows refer to.
template <class... U>
std::vector<SUnit> Units(U&&... units)
{
    std::vector<SUnit> list;
    (list.push_back(std::move(units)), ...);
    return list;
}

class RefrigerationReportTest : public ReportFileTest {
protected:
    // Runs the whole path from records to file and reads the file back, so the tests check what
    // was written and not the data in memory. The units are taken by value because their records
    // are moved out.
    SReportFile Write(std::vector<SUnit> units)
    {
        // The display info is passed in here, so a test that wants another one must replace
        // m_display before it calls Write.
        CFridgeData data(m_display, m_calculation, kOneDayPeriod);
        for (SUnit& unit : units) {
            auto records = CollectionOf(std::move(unit.records));
            // The id is set before the data is added; it is the name expected later under "Trailer
            // Unit Name".
            records->SetVehicleID(unit.id);
            auto fixes = CollectionOf(std::move(unit.fixes));
            data.AddVehicleData(*records, *fixes);
        }
        // The rows are built once, after the last unit has been added and before the report is
        // made from them.
        EXPECT_EQ(data.CreateData(), 1);
        CFridgeReport report(data);
        EXPECT_EQ(report.ExportInAccessFormat(Path("Refrigeration.sqlite")), 1);
        return ReadReportFile(Path("Refrigeration.sqlite"));
    }

    // Columns of a row by name.
    static Ids Pick(const SReportTable& table, std::size_t row, const Ids& columns)
    {
        Ids values;
        for (const std::string& column : columns) {
            // A row number beyond the end throws here, so a missing row fails the test instead of
            // reading past the column.
            values.push_back(table.Column(column).at(row));
        }
        return values;
    }

    // No test here downloads records into the store, so a unit has just the records handed to
    // Write.
    logdb_test::ScopedStore m_store;
    CReportDisplayInfo m_display;
    CReportCalculationInfo m_calculation;
    fleet_lists::ScopedAddressService m_addresses;
};

TEST_F(RefrigerationReportTest, TemperatureAndRefrigerationEventRowsWithTheirDefaultsAndSentinels)
{
    // Only this first reading has alarm, type and incident bits; the one at 14:00 leaves them at
    // zero.
    STemperatures readings = Sensor1(5.0);
    readings.alarmStates = 0x2;  // sensor 1 in state 2
    readings.typeBits = 0x1;
    readings.incidentBits = 0x1;
    const SReportFile file = Write(Units(SUnit{
        "FRIDGE1",
        Records(TemperatureRecord(At(10), readings), EventsRecord(At(11), {kFridgeOff}, 52.0, -1.0),
                TemperatureRecord(At(14), Sensor1(6.0))),
        Records(FixRecord(At(10, 5), 51.0, -2.0))}));
    const SReportTable& rows = file.Table("Temperature");
    ASSERT_EQ(rows.rows.size(), 3u);
    const Ids common{"Id", "Indexed Trailer Unit", "Record Type", "Grouping Date", "Message Timestamp", "Location",
                     "Postcode", "Fix Timestamp", "Fix Offset", "Sensor Type"};
    // The fix 5 minutes after the first reading places it; none lies within
    // 600 s of the last.
    EXPECT_EQ(Pick(rows, 0, common), (Ids{"1", "1", "1", "2005-03-01 00:00:00", "2005-03-01 10:00:00",
                                          "Addr 51.00,-2.00", "PC 51.00", "2005-03-01 10:05:00", "300", "1"}));
    // An event is placed by its own position, so its fix time equals its message time and the
    // offset is 0, although the nearest separate fix is 55 minutes away. It has no sensor type of
    // its own, hence -1.
    EXPECT_EQ(Pick(rows, 1, common), (Ids{"2", "1", "2", "2005-03-01 00:00:00", "2005-03-01 11:00:00",
                                          "Addr 52.00,-1.00", "PC 52.00", "2005-03-01 11:00:00", "0", "-1"}));
    // The only fix is almost four hours earlier, and the position of the 11:00 event is not
    // borrowed. The row shows placeholders instead: dashes, the zero date of COleDateTime and
    // -99999.
    EXPECT_EQ(Pick(rows, 2, common), (Ids{"3", "1", "1", "2005-03-01 00:00:00", "2005-03-01 14:00:00", "-", "-",
                                          "1899-12-30 00:00:00", "-99999", "1"}));
    EXPECT_EQ(Pick(rows, 2, {"Latitude", "Longitude"}), (Ids{"-999.0", "-999.0"}));
    const Ids sensors{"Temperature 1 Kelvin", "Temperature 2 Kelvin", "Temperature 1 Celsius",
                      "Temperature 2 Celsius", "Temperature 2 Farenheit", "Alarm State 1", "Alarm State 2",
                      "Temperature Type 1", "Real Time Event Id", "Event Description", "Fridge State"};
    // 5.0 degrees Celsius is 278.15 K. On a reading row the event columns hold -3 and a dash, and
    // the fridge state is -1 because no fridge event has come yet.
    EXPECT_EQ(Pick(rows, 0, sensors),
              (Ids{"278.15", "-3000.0", "5.0", "-3000.0", "-3000.0", "2", "-3", "1", "-3", "-", "-1"}));
    // The event row: -2000 for the enabled sensor, -3000 for the disabled
    // one, the latest record's alarm states and types, the fridge now off.
    EXPECT_EQ(Pick(rows, 1, sensors),
              (Ids{"-2000.0", "-3000.0", "-2000.0", "-3000.0", "-3000.0", "2", "-3", "1", "12801", "Fridge Off",
                   "0"}));
    const SReportTable& units = file.Table("Trailer Units");
    // Two readings and one event make the three rows. The first and last temperature times are
    // those of the readings at 10:00 and 14:00; the event between them does not count as a
    // temperature message.
    EXPECT_EQ(Pick(units, 0, {"Trailer Unit Name", "Trailer Unit Type", "Sensor Type", "Exception Info",
                              "Num Alarm Events", "Num Fridge Events", "Num Refrigeration Off",
                              "Num Temperature Messages", "Timestamp First Temperature Message",
                              "Timestamp Last Temperature Message", "Num Real Time Event Messages"}),
              (Ids{"FRIDGE1", "-1", "1", "0", "1", "1", "1", "2", "2005-03-01 10:00:00", "2005-03-01 14:00:00",
                   "1"}));
    EXPECT_EQ(file.Table("Master").Column("M Num Trailer Units"), Ids{"1"});
    EXPECT_EQ(file.TableNames(), (Ids{"Trailer Units", "Temperature", "Master"}));
}

TEST_F(RefrigerationReportTest, MinimumAndMaximumPerSensorSkipInvalidReadings)
{
    // -300 degrees would be -26.85 K, which cannot be a real temperature, yet it still fits the
    // raw 16-bit field as -30000. It stands between two good readings, so taking it in would show
    // up as a wrong minimum.
    const SReportFile file = Write(Units(SUnit{
        "FRIDGE1",
        Records(TemperatureRecord(At(8), Sensor1(5.0)), TemperatureRecord(At(9), Sensor1(-300.0)),
                TemperatureRecord(At(10), Sensor1(3.0))),
        {}}));
    const SReportTable& units = file.Table("Trailer Units");
    // The minimum comes from 3.0 (276.15 K) and the maximum from 5.0 (278.15 K). Sensor 2 is
    // disabled and keeps -3000 in each unit of temperature.
    EXPECT_EQ(Pick(units, 0, {"Min Temperature 1 Kelvin", "Max Temperature 1 Kelvin", "Min Temperature 1 Celsius",
                              "Max Temperature 1 Celsius", "Min Temperature 2 Kelvin", "Max Temperature 2 Celsius",
                              "Max Temperature 2 Farenheit"}),
              (Ids{"276.15", "278.15", "3.0", "5.0", "-3000.0", "-3000.0", "-3000.0"}));
    // The reading below absolute zero is an invalid reading in its row.
    EXPECT_EQ(Pick(file.Table("Temperature"), 1, {"Temperature 1 Kelvin", "Temperature 1 Celsius"}),
              (Ids{"-1000.0", "-1000.0"}));
}

TEST_F(RefrigerationReportTest, StatesAndTractorCarryFromTheDayBeforeWithoutBeingCounted)
{
    // The first unit has a tag, a door event, a fridge event and a reading on 28 February, then
    // its own records on 1 March. The second shares tag 17 with it, which tests how tractors are
    // counted across units.
    const SReportFile file = Write(Units(
        SUnit{"FRIDGE1",
              Records(TagRecord(DayBefore(20), 17, "CAB17"), EventsRecord(DayBefore(21), {kDoorOpen}),
                      EventsRecord(DayBefore(22), {kFridgeOn, kGeofence}), TemperatureRecord(DayBefore(23), Sensor1(4.0)),
                      TemperatureRecord(At(8), Sensor1(4.0)), EventsRecord(At(9), {kFridgeOn, kGeofence}),
                      TagRecord(At(10), 17, "CAB17"), TagRecord(At(11), -1, "")),
              {}},
        SUnit{"FRIDGE2", Records(TagRecord(At(8), 17, "CAB17")), {}}));
    const SReportTable& rows = file.Table("Temperature");
    // Just the 08:00 reading and the 09:00 fridge event give rows. Tag records, the geofence id
    // and everything from the day before give none.
    ASSERT_EQ(rows.rows.size(), 2u);
    // Door, fridge and tractor are already known at the first reading from the day before. No
    // defrost event was ever seen, so that state stays -1.
    EXPECT_EQ(Pick(rows, 0, {"Door State", "Fridge State", "Defrost State", "Tag ID", "Tag Name"}),
              (Ids{"1", "1", "-1", "17", "CAB17"}));
    EXPECT_EQ(Pick(rows, 1, {"Record Type", "Real Time Event Id", "Event Description"}),
              (Ids{"2", "12800", "Fridge On"}));
    const SReportTable& units = file.Table("Trailer Units");
    // The door was opened before the period, so it is not counted. Tag messages come to 3 because
    // the one from the day before is included, but tag 17 is a single tractor. Outside the period
    // the events are counted by id: door, fridge on and geofence make 3. Inside it the 09:00
    // record adds 1, though it also carries the geofence id.
    EXPECT_EQ(Pick(units, 0, {"Num Door Openings", "Num Fridge Events", "Num Tractors", "Num Tag Messages",
                              "Num Temperature Messages", "Num Temperature Messages Outside AP",
                              "Num Real Time Event Messages", "Num Real Time Event Messages Outside AP"}),
              (Ids{"0", "1", "1", "3", "1", "1", "1", "3"}));
    // The second unit has only a tag record: exception state 2.
    EXPECT_EQ(Pick(units, 1, {"Indexed Trailer Unit", "Exception Info", "Num Tractors", "Sensor Type",
                              "Timestamp First Temperature Message"}),
              (Ids{"2", "2", "1", "-1", "1899-12-30 00:00:00"}));
    // Both units were coupled to tag 17, so the master row counts one tractor, not the sum of the
    // units.
    EXPECT_EQ(file.Table("Master").Column("M Num Tractors"), Ids{"1"});
}

TEST_F(RefrigerationReportTest, SensorTypesAndExceptionStatesPerUnitAndOverall)
{
    // Three cases side by side: a unit with readings from device types 1 and 2, one with type 2
    // only, and one with no records.
    const SReportFile file = Write(Units(
        SUnit{"BOTH", Records(TemperatureRecord(At(8), Sensor1(4.0, 1)), TemperatureRecord(At(9), Sensor1(4.0, 2))), {}},
        SUnit{"TWO", Records(TemperatureRecord(At(8), Sensor1(4.0, 2))), {}},
        SUnit{"SILENT", {}, {}}));
    const SReportTable& units = file.Table("Trailer Units");
    // Mixed device types give 0, a single type gives that type, and no readings give -1.
    EXPECT_EQ(units.Column("Sensor Type"), (Ids{"0", "2", "-1"}));
    // No records and nothing in the log database: exception state 1.
    EXPECT_EQ(units.Column("Exception Info"), (Ids{"0", "0", "1"}));
    // A unit without readings shows the same -3000 as a disabled sensor.
    EXPECT_EQ(units.Column("Min Temperature 1 Kelvin").at(2), "-3000.0");
    // Types 1 and 2 both occur among the units, so the overall type is the mixed value 0 as well.
    EXPECT_EQ(file.Table("Master").Column("M Sensor Type"), Ids{"0"});
    EXPECT_EQ(file.Table("Temperature").Column("Indexed Trailer Unit"), (Ids{"1", "1", "2"}));
    // Ids run on across units and do not restart at 1 for the second one.
    EXPECT_EQ(file.Table("Temperature").Column("Id"), (Ids{"1", "2", "3"}));
}

TEST_F(RefrigerationReportTest, WithLocalTimeEveryTemperatureRowTimeIsLocalAndUnitTimesStayUtc)
{
    // A POSIX zone five hours behind UTC with no summer time. It must be in place before Write and
    // lasts until the test ends.
    ScopedReportZone zone("EST5");
    // The last of the three flags asks for local time; the two before it leave times and shift
    // off.
    m_display = CReportDisplayInfo(At(0), At(0, 0, 2), At(0), At(0), At(0), At(0), false, false, true,
                                   NOrbelMetrics::eDistanceKilometres, NOrbelMetrics::eFluidLitres,
                                   NOrbelMetrics::eFuelEconomyLitresPer100Km, NOrbelMetrics::eOdometerKilometres,
                                   NOrbelMetrics::eTemperatureCelsius);
    // Both records lie before 05:00 UTC on 1 March, so their local date is 28 February. They are
    // still reported, which shows that the period is compared in UTC.
    const SReportFile file = Write(Units(SUnit{
        "FRIDGE1", Records(TemperatureRecord(At(2), Sensor1(4.0)), EventsRecord(At(3), {kFridgeOff})),
        Records(FixRecord(At(2, 1)))}));
    const SReportTable& rows = file.Table("Temperature");
    const Ids times{"Grouping Date", "Message Timestamp", "Fix Timestamp", "Fix Offset"};
    // 02:00 UTC becomes 21:00 on the evening before, and the grouping date follows the local day.
    // The fix moves by the same five hours, so its offset stays 60 seconds.
    EXPECT_EQ(Pick(rows, 0, times), (Ids{"2005-02-28 00:00:00", "2005-02-28 21:00:00", "2005-02-28 21:01:00", "60"}));
    EXPECT_EQ(Pick(rows, 1, times), (Ids{"2005-02-28 00:00:00", "2005-02-28 22:00:00", "2005-02-28 22:00:00", "0"}));
    EXPECT_EQ(file.Table("Trailer Units").Column("Timestamp First Temperature Message"), Ids{"2005-03-01 02:00:00"});
    EXPECT_EQ(file.Table("Master").Column("M Local Time Used"), Ids{"1"});
    EXPECT_EQ(file.Table("Master").Column("M Temperature Unit"), Ids{"92"});
}

}  // namespace

}  // namespace refrigeration_report_cases
}  // namespace
}  // namespace report_test
