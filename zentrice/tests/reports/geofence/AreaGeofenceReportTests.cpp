// The area geofence report: crossings of one place by many units, from the
// units' messages (method 0) or from their positions (method 1), row
// numbering across units, the metrics row and the written file.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "GeofenceRecords.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/reports/areageofence/AreaGeofenceReport.h"

namespace report_test {
namespace {
namespace area_geofence_report_cases {

namespace {

using namespace geofence_test;
using Ids = std::vector<std::string>;

// The low bits of an event word carry the unit's short geofence id, so kEnter | 2 is 0x3402, an
// entry into short id 2.
constexpr std::uint16_t kEnter = 0x3400;
constexpr std::uint16_t kLeave = 0x3500;
const Cint64 kDepot(0x12345678u, 0x00000001u);
// The fixture gives this place the same centre and radius as the depot, so only the id can tell
// the two apart, never a position.
const Cint64 kOther(0x12345678u, 0x00000002u);
// The depot: a 1 km circle round 52 N 1 W; 52.02 N is about 2.2 km away.
constexpr double kLat = 52.0;
constexpr double kLong = -1.0;
constexpr double kOutsideLat = 52.02;

// TRUCK1 is the one unit registered with short ids. Tests also feed units that are not in the
// vehicle collection, to show what still matches by position or by full place id alone.
class AreaGeofenceTest : public ReportFileTest {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        AddPlace(m_places, kDepot, "Depot", 0, kLat, kLong, 1000);
        AddPlace(m_places, kOther, "Other", 0, kLat, kLong, 1000);
        auto truck = std::make_unique<CVehicle>("TRUCK1", "0700");
        // Short ids follow the order of these two calls. With the other place first the depot is
        // not the first entry, so a match on the wrong short id shows up as a wrong row.
        truck->GetGeofenceCrossReference().AddFullGeofenceId(kOther, 200);  // short id 1
        truck->GetGeofenceCrossReference().AddFullGeofenceId(kDepot, 200);  // short id 2
        ASSERT_TRUE(m_vehicles.AddVehicle(truck));
    }

    // The result holds the addresses of the fixture's collections, so it must not outlive the
    // fixture; the tests keep it in a local variable.
    std::unique_ptr<CAreaGeofenceData> Data(int method, const Cint64& place = kDepot)
    {
        return std::make_unique<CAreaGeofenceData>(place, "Depot map", false, method, kPeriod, &m_places,
                                                   &m_vehicles);
    }
    // Feeds one unit and returns the count from CreateEventList. Calls on the same data add up:
    // rows of a later unit follow those of an earlier one.
    long Feed(CAreaGeofenceData& data, const std::string& unit, std::vector<MessagePtr> records)
    {
        auto messages = CollectionOf(std::move(records));
        messages->SetVehicleID(unit);
        return data.CreateEventList(*messages);
    }

    const CChunk kPeriod{At(0), At(0, 0, 2)};
    CUserPlaceCollection m_places;
    CVehicleCollection m_vehicles;
};

// The truck's records make five rows: 0x3402 and 0x3502 from 08:00, the fixes at 10:00 and 12:00,
// and the entry alarm at 13:00. No row comes from 0x3401, the outside fix, the alarm for the other
// place, the alarm of type 3 or the event exactly at the end of the period.
TEST_F(AreaGeofenceTest, FromMessagesMatchesShortIdAlarmsAndTrackingFixesInTheCircle)
{
    auto data = Data(CAreaGeofenceData::eFromMessages);
    // The result counts enter and leave rows but not Benefon rows: 3 of the truck's five, and 0
    // for VAN9 although its fix adds a row.
    EXPECT_EQ(Feed(*data, "TRUCK1",
                   Records(EventsRecord(At(8), {kEnter | 2, kEnter | 1, kLeave | 2}), EventsRecord(At(9), {kEnter}),
                           TrackingFix(At(10), kLat, kLong), TrackingFix(At(11), kOutsideLat, kLong),
                           TrackingFix(At(12), kLat, kLong), SteppAlarm(At(13), 1, kDepot),
                           SteppAlarm(At(14), 2, kOther), SteppAlarm(At(15), 3, kDepot),
                           EventsRecord(At(0, 0, 2), {kEnter | 2}))),
              3);
    // Not in the unit collection: no short id, so the event of id 0 ("not
    // uploaded") matches nothing; its tracking fix still counts.
    EXPECT_EQ(Feed(*data, "VAN9", Records(EventsRecord(At(8), {kEnter}), TrackingFix(At(9), kLat, kLong))), 0);

    const CTableRows& events = data->Rows(CAreaGeofenceData::eEvents);
    // A wrong size must end the test here, because the loop below indexes the six expected rows by
    // the size of the table.
    ASSERT_EQ(events.Size(), 6u);
    struct Row {
        long id;
        long eventId;
        const char* type;
        const char* unit;
    };
    // Row ids run on across units, so VAN9 starts at 6. The event id is the raw event word for
    // logged events and 0 for rows made from fixes and alarms.
    const Row expected[] = {
        {1, kEnter | 2, "Enter", "TRUCK1"}, {2, kLeave | 2, "Leave", "TRUCK1"}, {3, 0, "Benefon", "TRUCK1"},
        {4, 0, "Benefon", "TRUCK1"},        {5, 0, "Enter", "TRUCK1"},         {6, 0, "Benefon", "VAN9"},
    };
    for (std::size_t i = 0; i < events.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.At(i).GetLongItem(0), expected[i].id);
        EXPECT_EQ(events.At(i).GetLongItem(1), expected[i].eventId);
        EXPECT_EQ(events.At(i).GetStringItem(2), expected[i].type);
        EXPECT_EQ(events.At(i).GetStringItem(4), expected[i].unit);
    }
    const CTableRows& groups = data->Rows(CAreaGeofenceData::eEventGroups);
    ASSERT_EQ(groups.Size(), 2u);
    EXPECT_EQ(groups.At(1).GetLongItem(0), 2);
    // Items 2, 3 and 4 are the unit's enter, leave and Benefon counts: for the truck rows 1 and 5,
    // row 2, and rows 3 and 4.
    EXPECT_EQ(groups.At(0).GetLongItem(2), 2);
    EXPECT_EQ(groups.At(0).GetLongItem(3), 1);
    EXPECT_EQ(groups.At(0).GetLongItem(4), 2);
    EXPECT_EQ(groups.At(1).GetLongItem(4), 1);
}

// A unit counts as outside before its first fix, so a first fix inside is already an entry. Two
// fixes on the same side add nothing.
TEST_F(AreaGeofenceTest, FromPositionsCountsChangesBetweenOutsideAndInside)
{
    struct Case {
        std::vector<bool> inside;
        Ids types;
    };
    const Case cases[] = {
        {{true, true, false, false, true}, {"Enter", "Leave", "Enter"}},
        {{true, true}, {"Enter"}},
        {{false, false}, {}},
    };
    for (const Case& c : cases) {
        // Each case needs fresh data, as rows from the previous case would otherwise stay in the
        // table.
        auto data = Data(CAreaGeofenceData::eFromPositions);
        std::vector<MessagePtr> fixes;
        int minute = 0;
        for (const bool in : c.inside) {
            fixes.push_back(FixRecord(At(10, minute++), in ? kLat : kOutsideLat, kLong));
        }
        const long crossings = Feed(*data, "TRUCK1", std::move(fixes));
        EXPECT_EQ(crossings, static_cast<long>(c.types.size()));
        Ids types;
        for (const CTableEntry* row : data->Rows(CAreaGeofenceData::eEvents).Rows()) {
            types.push_back(row->GetStringItem(2));
        }
        EXPECT_EQ(types, c.types);
        // A unit without crossings gets no group row at all, not one with zero counts.
        EXPECT_EQ(data->Rows(CAreaGeofenceData::eEventGroups).Size(), c.types.empty() ? 0u : 1u);
    }
}

// The distance is 0 and the radius is 0, so the entry is found only if the comparison includes the
// boundary.
TEST_F(AreaGeofenceTest, APointOnTheCircleIsInside)
{
    // A circle of radius 0 centred exactly on the fix as the fix reads it.
    MessagePtr fix = FixRecord(At(10), kLat, kLong);
    // The reference points into the fix, so the position has to be read before the fix is moved
    // into the records below.
    const auto& position = dynamic_cast<const CGPSFix&>(*fix);
    AddPlace(m_places, Cint64(0x7000000u, 9u), "Point", 0, position.GetLatitude(), position.GetLongitude(), 0);
    auto data = Data(CAreaGeofenceData::eFromPositions, Cint64(0x7000000u, 9u));
    EXPECT_EQ(Feed(*data, "TRUCK1", Records(std::move(fix))), 1);
}

// The fixes lie at 0 N 0 E, where a place left at zero coordinates would wrongly match them.
TEST_F(AreaGeofenceTest, AnUnknownPlaceMakesNoDistanceTest)
{
    for (const int method : {CAreaGeofenceData::eFromMessages, CAreaGeofenceData::eFromPositions}) {
        auto data = Data(method, Cint64(0x7000000u, 77u));
        EXPECT_EQ(Feed(*data, "TRUCK1", Records(FixRecord(At(10), 0.0, 0.0), TrackingFix(At(11), 0.0, 0.0))), 0);
        EXPECT_TRUE(data->Rows(CAreaGeofenceData::eEvents).Empty());
        data->CreateEventMetrics();
        // The metrics row is made even without events, and a place that cannot be found leaves
        // this text as its report name.
        EXPECT_EQ(data->Rows(CAreaGeofenceData::eEventMetrics).At(0).GetStringItem(2),
                  "Error getting Geofence Report Name");
    }
}

TEST_F(AreaGeofenceTest, WritesTheTablesWithUnitIdCutInGroupsAndZeroDatesInMetrics)
{
    // 35 characters: the events table keeps them all, the groups table the first 25,
    // "UNIT-WITH-A-VERY-LONG-IDE".
    const std::string longId = "UNIT-WITH-A-VERY-LONG-IDENTIFIER-30";
    auto data = Data(CAreaGeofenceData::eFromMessages);
    // This unit has no short ids, but the alarm carries the full place id and so matches.
    EXPECT_EQ(Feed(*data, longId, Records(SteppAlarm(At(10), 1, kDepot))), 1);
    data->CreateEventMetrics();
    CAreaGeofenceReport report(*data);
    EXPECT_EQ(report.ExportInAccessFormat(Path("AreaGeofence.sqlite")), 1);
    const SReportFile file = ReadReportFile(Path("AreaGeofence.sqlite"));
    EXPECT_EQ(file.Table("Events").Column("Unit Id"), Ids{longId});
    EXPECT_EQ(file.Table("Event Groups").Column("Unit ID"), Ids{longId.substr(0, 25)});
    const SReportTable& metrics = file.Table("Event Metrics");
    EXPECT_EQ(metrics.Column("ID"), Ids{"1"});
    EXPECT_EQ(metrics.Column("Geofence Map Name"), Ids{"Depot map"});
    // The report name comes from the place, where AddPlace appends " report" to the label; the map
    // name is the text given to the constructor.
    EXPECT_EQ(metrics.Column("Geofence Report Name"), Ids{"Depot report"});
    EXPECT_EQ(metrics.Column("Total Enter Events"), Ids{"1"});
    EXPECT_EQ(metrics.Column("Total Units With Geofence Events"), Ids{"1"});
    // The zero date of COleDateTime: the column stays unset even though there is an event at
    // 10:00.
    EXPECT_EQ(metrics.Column("First Timestamp"), Ids{"1899-12-30 00:00:00"});
    EXPECT_EQ(metrics.Column("Shift Start Time"), Ids{"1899-12-30 00:00:00"});
}

}  // namespace

}  // namespace area_geofence_report_cases
}  // namespace
}  // namespace report_test
