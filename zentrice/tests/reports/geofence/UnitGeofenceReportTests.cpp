// The unit geofence report: crossings from real-time events, Benefon
// tracking fixes and STEPP alarms, their names and intervals, the group
// rows in hash-map walk order, the metrics row, and the written file.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "../fleetlists/FleetListRecords.h"
#include "GeofenceRecords.h"
#include "comms/fleet/Vehicle.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/tests/ids/InstallationNumbers.h"
#include "shared/util/HashKey.h"
#include "zentrice/reports/unitgeofence/UnitGeofenceReport.h"

namespace report_test {
namespace {
namespace unit_geofence_report_cases {

namespace {

using namespace geofence_test;
using Ids = std::vector<std::string>;

// The low byte is clear so that a test can OR in the short geofence id: kEnter | 1 is 0x3401,
// entering the place the unit knows as 1.
constexpr std::uint16_t kEnter = 0x3400;
constexpr std::uint16_t kLeave = 0x3500;
constexpr std::uint16_t kIgnitionOn = 0x0104;
// High word first, then low word: the report prints this id as sixteen hex digits,
// 1234567800000001.
const Cint64 kDepot(0x12345678u, 0x00000001u);
const Cint64 kYard(0x12345678u, 0x00000002u);

// Takes seconds, so that the interval column can be checked down to the second.
COleDateTime AtSecond(int hour, int minute, int second, int day = 1)
{
    return COleDateTime(2005, 3, day, hour, minute, second);
}

class UnitGeofenceTest : public ReportFileTest {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        AddPlace(m_places, kDepot, "Depot");
        AddPlace(m_places, kYard, "Yard");
        // Left out of the cross reference below on purpose: an event with short id 5 can reach
        // this place only through its symbol id, the last argument.
        AddPlace(m_places, Cint64(0u, 5u), "Symbol Five", 5);
        // The unit knows the depot as 1, the yard as 2.
        m_vehicle.GetGeofenceCrossReference().AddFullGeofenceId(kDepot, 200);
        m_vehicle.GetGeofenceCrossReference().AddFullGeofenceId(kYard, 200);
    }

    // The collection goes in as a raw pointer and stays owned by the fixture. A second call
    // destroys the collection of the first, so finish with an earlier result before calling again.
    std::unique_ptr<CUnitGeofenceData> Data(std::vector<MessagePtr> records)
    {
        m_messages = CollectionOf(std::move(records));
        m_messages->SetVehicleID("TRUCK1");
        return std::make_unique<CUnitGeofenceData>(m_messages.get(), &m_places, &m_vehicle, false, kPeriod,
                                                   &m_shift);
    }

    // Two whole days, and the end is exclusive: an event at exactly 00:00 on the 3rd is not
    // listed.
    const CChunk kPeriod{At(0), At(0, 0, 3)};
    CShift m_shift{At(0), At(0, 0, 2), true, false};
    CUserPlaceCollection m_places;
    CVehicle m_vehicle{"TRUCK1", "0700"};
    std::unique_ptr<CMessageCollection> m_messages;
    fleet_lists::ScopedAddressService m_addresses;
};

// Of the eight events below five are listed. The ignition event, the STEPP alarm at 14:00 whose
// second argument is 0, and the event at the period's end give no row.
TEST_F(UnitGeofenceTest, ListsEachKindOfCrossingWithItsCodeNameAndInterval)
{
    auto data = Data(Records(
        // An ignition event before the geofence event of the same record.
        EventsRecord(At(10), {kIgnitionOn, kEnter | 1}, 52.0, -1.0), TrackingFix(At(11), 52.5, -1.5),
        SteppAlarm(AtSecond(13, 3, 4, 2), 2, kYard), SteppAlarm(At(14, 0, 2), 0, kYard),
        // Short id 5 is not in the cross reference: found by symbol id; 7 is nowhere.
        EventsRecord(At(15, 0, 2), {kLeave | 5, kEnter | 7}),
        // At the period's end: not listed.
        EventsRecord(At(0, 0, 3), {kEnter | 2})));
    EXPECT_EQ(data->CreateData(), 5);
    const CTableRows& events = data->Rows(CUnitGeofenceData::eEvents);
    // Must stop the test on a wrong count, because the loop below uses the row index on the
    // five-entry expected array.
    ASSERT_EQ(events.Size(), 5u);
    struct Row {
        int code;
        const char* type;
        const char* name;
        const char* id;
        const char* interval;
    };
    // An interval runs from the row listed before, so the first row has none. 11:00 on the 1st to
    // 13:03:04 on the 2nd is 1 day 02:03:04; from there to 15:00 is 01:56:56, because the unlisted
    // 14:00 alarm does not restart the count. Two events of one record share its time, hence
    // 00:00:00. A place found by symbol id, or not found, shows an all-zero id. The space before
    // Benefon is part of the expected text.
    const Row expected[] = {
        {10, "Enter", "Depot", "1234567800000001", "-"},
        {0, " Benefon", "Unknown Benefon Geofence", "0000000000000000", "0  01:00:00"},
        {11, "Leave", "Yard", "1234567800000002", "1  02:03:04"},
        {11, "Leave", "Symbol Five", "0000000000000000", "0  01:56:56"},
        {10, "Enter", "Error getting Geofence 0000000000000000 Name", "0000000000000000", "0  00:00:00"},
    };
    for (std::size_t i = 0; i < events.Size(); ++i) {
        SCOPED_TRACE(i);
        const CTableEntry& row = events.At(i);
        EXPECT_EQ(row.GetLongItem(0), static_cast<long>(i));
        EXPECT_EQ(row.GetLongItem(1), expected[i].code);
        EXPECT_EQ(row.GetStringItem(2), expected[i].type);
        EXPECT_EQ(row.GetStringItem(5), expected[i].name);
        EXPECT_EQ(row.GetStringItem(6), expected[i].id);
        EXPECT_EQ(row.GetStringItem(7), expected[i].interval);
    }
    // Address and postcode are built from the record's own position, to two decimals.
    EXPECT_EQ(events.At(0).GetStringItem(4), "Addr 52.00,-1.00 PC 52.00");
    EXPECT_EQ(events.At(1).GetStringItem(4), "Addr 52.50,-1.50 PC 52.50");
}

// An office whose installation number has its top bit set makes ids that
// read negative as signed numbers: still ids, named by the place.
TEST_F(UnitGeofenceTest, APlaceIdWithTheTopBitSetIsNamedByItsPlace)
{
    const Cint64 quarry(idtest::kTopBitSet, 3u);
    AddPlace(m_places, quarry, "Quarry");
    m_vehicle.GetGeofenceCrossReference().AddFullGeofenceId(quarry, 200);  // short id 3
    auto data = Data(Records(EventsRecord(At(10), {kEnter | 3})));
    EXPECT_EQ(data->CreateData(), 1);
    const CTableRows& events = data->Rows(CUnitGeofenceData::eEvents);
    ASSERT_EQ(events.Size(), 1u);
    EXPECT_EQ(events.At(0).GetStringItem(5), "Quarry");
    EXPECT_EQ(events.At(0).GetStringItem(6), quarry.GetFormattedString());
}

// Five events fall into three groups: the depot entered and left, two Benefon fixes, and one leave
// for the symbol place. The metrics row adds them up by kind: 1 enter, 2 leaves, 2 Benefon.
TEST_F(UnitGeofenceTest, GroupsCountPerKeyAndMetricsSumThem)
{
    auto data = Data(Records(EventsRecord(At(10), {kEnter | 1}), EventsRecord(At(11), {kLeave | 1}),
                             TrackingFix(At(12)), TrackingFix(At(13)), EventsRecord(At(14), {kLeave | 5})));
    EXPECT_EQ(data->CreateData(), 5);
    // List the keys in the order the events first bring them up, since keys that share a bucket
    // are walked newest first.
    const CTableRows& groups = data->Rows(CUnitGeofenceData::eEventGroups);
    // Keys: the depot's id text, then names for ids below 2^28.
    const std::vector<std::string> keys{"1234567800000001", "Unknown Benefon Geofence", "Symbol Five"};
    // Holds indexes into keys, so keys[order[i]] is the key expected in row i.
    const std::vector<std::size_t> order = HashMapWalkOrder(keys);
    ASSERT_EQ(groups.Size(), keys.size());
    struct Counts {
        const char* name;
        long enter, leave, benefon;
    };
    // Looked up by the row's key, so a wrong row order fails only the key check and the counts are
    // still compared with the right group.
    const std::map<std::string, Counts> expected{
        {"1234567800000001", {"Depot", 1, 1, 0}},
        {"Unknown Benefon Geofence", {"Unknown Benefon Geofence", 0, 0, 2}},
        {"Symbol Five", {"Symbol Five", 0, 1, 0}},
    };
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        const CTableEntry& row = groups.At(i);
        const std::string key = row.GetStringItem(1);
        SCOPED_TRACE(key);
        EXPECT_EQ(key, keys[order[i]]);
        const Counts& counts = expected.at(key);
        EXPECT_EQ(row.GetStringItem(2), counts.name);
        EXPECT_EQ(row.GetLongItem(3), counts.enter);
        EXPECT_EQ(row.GetLongItem(4), counts.leave);
        EXPECT_EQ(row.GetLongItem(5), counts.benefon);
    }
    const CTableRows& metrics = data->Rows(CUnitGeofenceData::eEventMetrics);
    ASSERT_EQ(metrics.Size(), 1u);
    EXPECT_EQ(metrics.At(0).GetStringItem(1), "TRUCK1");
    // The shift covers the whole day, so both days of the period count in full: 172800 seconds.
    EXPECT_EQ(metrics.At(0).GetLongItem(4), 2 * 24 * 3600);
    EXPECT_EQ(metrics.At(0).GetLongItem(8), 1);
    EXPECT_EQ(metrics.At(0).GetLongItem(9), 2);
    EXPECT_EQ(metrics.At(0).GetLongItem(10), 2);
}

// Buckets ascending, the newest key first within a bucket: "A" (65) and
// "R" (82) share bucket 14, "Q" (81) is in 13, "B" (66) in 15.
TEST(HashMapWalkOrderTest, BucketsAscendingNewestFirstWithinABucket)
{
    // 65 and 82 both leave 14 when divided by 17. The walk meets Q (index 3), then R (2) before
    // the older A (0), then B (1).
    const std::vector<std::string> keys{"A", "B", "R", "Q"};
    EXPECT_EQ(HashMapWalkOrder(keys), (std::vector<std::size_t>{3, 2, 0, 1}));
    EXPECT_TRUE(HashMapWalkOrder({}).empty());
}

TEST_F(UnitGeofenceTest, NoCrossingGivesNoRowsAndTheReportWritesItsTables)
{
    // Neither an ignition event nor a plain fix is a crossing, and without crossings even the
    // metrics row is left out.
    auto none = Data(Records(EventsRecord(At(10), {kIgnitionOn}), FixRecord(At(11))));
    EXPECT_EQ(none->CreateData(), 0);
    EXPECT_TRUE(none->Rows(CUnitGeofenceData::eEventGroups).Empty());
    EXPECT_TRUE(none->Rows(CUnitGeofenceData::eEventMetrics).Empty());

    // Replaces the messages behind the first data object, which is why its checks come before this
    // line.
    auto data = Data(Records(EventsRecord(At(10), {kEnter | 2})));
    ASSERT_EQ(data->CreateData(), 1);
    CUnitGeofenceReport report(*data);
    EXPECT_EQ(report.ExportInAccessFormat(Path("UnitGeofence.sqlite")), 1);
    const SReportFile file = ReadReportFile(Path("UnitGeofence.sqlite"));
    // Compares the whole column, so a surplus row fails as well as a wrong value. Values come back
    // as text, hence "1" for the count.
    EXPECT_EQ(file.Table("Events").Column("Geofence Name"), Ids{"Yard"});
    EXPECT_EQ(file.Table("Event Groups").Column("Entry Count"), Ids{"1"});
    EXPECT_EQ(file.Table("Event Metrics").Column("Vehicle ID"), Ids{"TRUCK1"});
}

}  // namespace

}  // namespace unit_geofence_report_cases
}  // namespace
}  // namespace report_test
