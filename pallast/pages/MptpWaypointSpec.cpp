// The "Waypoint Tracking settings" page: the thirty waypoints, one row each
// (the greyed waypoint number, the Arrival, Departure and Delete ticks, the
// name, latitude, longitude and radius), built from the table of the rows'
// control ids.
//
// The rows run across three enabling boxes that only mark areas of the
// page's grid: 6412 everything but the number column, 6652 the three tick
// columns, 6653 the radius column. Latitudes and longitudes are held as the
// texts the user sees; the waypoint reads them when the page writes back.
#include "pallast/pages/MptpHeldValues.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kRoot = kUnnumberedBox + 61;
constexpr int kEditable = 6412;
constexpr int kActivity = 6652;
constexpr int kRadius = 6653;
// This one constant feeds both the length check and the control itself, so the two limits stay
// equal.
constexpr int kNameLength = 8;
constexpr int kMaxNumber = 999;
// Widths in digits: a number, a name, the shown positions, a radius.
constexpr int kNumberWidth = 3, kNameWidth = 9, kLatitudeWidth = 15, kLongitudeWidth = 16, kRadiusWidth = 6;

// Columns of a row, and the first line of rows (below the headings).
enum Column { eId, eArrival, eDeparture, eDelete, eName, eLatitude, eLongitude, eRadius, eColumns };
constexpr int kFirstRow = 1;

// The position in this table is also the index into m_WayPoints, so reordering rows would tie
// controls to the wrong waypoint. The ids cannot be computed from the row number: the arrival ids
// step by five at first, some later rows skip every other id, and the number ids jump from 6651 to
// 6679 after the twentieth row.
constexpr std::array<MptpWaypointRow, CMptpTBIWayPoints::kCount> kRows{{
    {6632, 6453, 6689, 6719, 6454, 6455, 6456, 6457}, {6633, 6462, 6690, 6720, 6463, 6464, 6465, 6466},
    {6634, 6467, 6691, 6721, 6468, 6469, 6470, 6471}, {6635, 6472, 6692, 6722, 6473, 6474, 6475, 6476},
    {6636, 6477, 6693, 6723, 6478, 6479, 6480, 6481}, {6637, 6482, 6694, 6724, 6483, 6484, 6485, 6486},
    {6638, 6487, 6695, 6725, 6488, 6489, 6490, 6491}, {6639, 6492, 6696, 6726, 6493, 6494, 6495, 6496},
    {6640, 6497, 6697, 6727, 6498, 6499, 6500, 6501}, {6641, 6502, 6698, 6728, 6503, 6504, 6505, 6506},
    {6642, 6507, 6699, 6729, 6508, 6509, 6510, 6511}, {6643, 6512, 6700, 6730, 6513, 6514, 6515, 6516},
    {6644, 6517, 6701, 6731, 6518, 6519, 6520, 6521}, {6645, 6522, 6702, 6732, 6524, 6526, 6528, 6530},
    {6646, 6532, 6703, 6733, 6534, 6536, 6538, 6540}, {6647, 6542, 6704, 6734, 6544, 6546, 6547, 6548},
    {6648, 6549, 6705, 6735, 6550, 6551, 6552, 6553}, {6649, 6554, 6706, 6736, 6555, 6556, 6557, 6558},
    {6650, 6560, 6707, 6737, 6562, 6564, 6566, 6567}, {6651, 6568, 6708, 6738, 6569, 6570, 6571, 6572},
    {6679, 6573, 6709, 6739, 6575, 6577, 6579, 6581}, {6680, 6583, 6710, 6740, 6585, 6587, 6589, 6591},
    {6681, 6593, 6711, 6741, 6595, 6597, 6599, 6601}, {6682, 6603, 6712, 6742, 6605, 6607, 6609, 6611},
    {6683, 6613, 6713, 6743, 6615, 6617, 6619, 6621}, {6684, 6623, 6714, 6744, 6625, 6627, 6629, 6630},
    {6685, 6631, 6715, 6745, 6654, 6655, 6656, 6659}, {6686, 6661, 6716, 6746, 6663, 6665, 6667, 6668},
    {6687, 6669, 6717, 6747, 6670, 6671, 6672, 6673}, {6688, 6674, 6718, 6748, 6675, 6676, 6677, 6678},
}};

// Covers all lines of rows but not the heading line, for span columns starting at column. The
// parent argument nests the boxes: the tick and radius areas lie inside the editable one.
MptpBoxSpec Area(int id, int parent, int column, int span)
{
    MptpBoxSpec box{id, "", parent, {kFirstRow, column, span, CMptpTBIWayPoints::kCount}};
    box.marker = true;
    box.overlay = true;
    return box;
}

// One column's control of every row, in row order.
template <class Make>
void AddColumn(MptpPageSpec& spec, Make make)
{
    // The controls are appended column by column, not row by row, so the order of the AddColumn
    // calls in Build fixes the order of spec.controls. The index given to make counts from 0.
    for (std::size_t n = 0; n < kRows.size(); ++n) spec.controls.push_back(make(kRows[n], static_cast<int>(n)));
}

MptpPageSpec Build()
{
    using namespace MptpSpec;
    // The spans are differences of Column values, so they follow the enum when a column is added.
    // With eArrival 1, eName 4 and eColumns 8, the editable area spans 7 columns and the tick area
    // 3.
    MptpPageSpec spec{
        MptpPage::kWaypoints,
        6018,
        kRoot,
        {
            Area(kEditable, kRoot, eArrival, eColumns - eArrival),
            Area(kActivity, kEditable, eArrival, eName - eArrival),
            Area(kRadius, kEditable, eRadius, 1),
        },
        {
            Label("ID", kRoot, {0, eId}),
            Label("Activity\nArrival \\ Departure \\ Delete", kRoot, {0, eArrival, eName - eArrival}),
            Label("Name", kRoot, {0, eName}),
            Label("Latitude", kRoot, {0, eLatitude}),
            Label("Longitude", kRoot, {0, eLongitude}),
            Label("Radius\n(50 - 65535\nmetres)", kRoot, {0, eRadius}),
        },
        {},
        {},
    };
    const auto line = [](int n) { return kFirstRow + n; };
    // Data-exchange order: Arrival, Delete, Departure, latitudes,
    // longitudes, names, radii, numbers.
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) { return Check(row.arrival, "", kActivity, {line(n), eArrival}); });
    // Delete is added before Departure although it stands to the right of it on the page. The
    // place on the grid comes from the Column value, not from the order of the calls.
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) { return Check(row.del, "", kActivity, {line(n), eDelete}); });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        return Check(row.departure, "", kActivity, {line(n), eDeparture});
    });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        // No check is given for the position texts here or for the longitudes below; they only
        // start out with the waypoint class's default text.
        MptpControlSpec latitude = Wide(Text(row.latitude, "", kEditable, {line(n), eLatitude}), kLatitudeWidth);
        latitude.initialText = CMptpTBIWayPoints::s_strDefaultLatitude;
        return latitude;
    });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        MptpControlSpec longitude = Wide(Text(row.longitude, "", kEditable, {line(n), eLongitude}), kLongitudeWidth);
        longitude.initialText = CMptpTBIWayPoints::s_strDefaultLongitude;
        return longitude;
    });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        return Wide(Text(row.name, "", kEditable, {line(n), eName}, MptpCheck::Length(kNameLength), EMptpEdit::plain,
                         kNameLength),
                    kNameWidth);
    });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        // The default radius is also the lowest one accepted, so an untouched default passes. The
        // column heading spells its limits out as plain text and has to be changed together with
        // these constants.
        return Wide(Number(row.radius, "", kRadius, {line(n), eRadius},
                           MptpCheck::Range(CMptpTBIWayPoints::kDefaultRadius, CMptpTBIWayPoints::kMaxRadius),
                           EMptpEdit::digits),
                    kRadiusWidth);
    });
    AddColumn(spec, [&](const MptpWaypointRow& row, int n) {
        // The number hangs on the root box, outside the editable area, and is disabled. The value
        // functions below do not touch row.id, so the control is neither filled from the set nor
        // written back and keeps its initial n + 1.
        MptpControlSpec number = Wide(
            Number(row.id, "", kRoot, {line(n), eId}, MptpCheck::Range(1, kMaxNumber), EMptpEdit::disabled),
            kNumberWidth);
        number.initial = n + 1;
        return number;
    });

    // Each waypoint gets one pair of functions: the first copies it from the parameter set into
    // the held values, the second writes the held values back. Both find the values by control id.
    for (std::size_t n = 0; n < kRows.size(); ++n) {
        // The functions outlive this loop inside the spec, so they capture the row and the index
        // by value; references to these locals would dangle.
        const MptpWaypointRow row = kRows[n];
        spec.values.push_back({
            [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                const CMptpTBIWayPoints& waypoint = info.m_WayPoints[n];
                std::int32_t arrival = 0, departure = 0, del = 0, radius = 0;
                waypoint.GetActivityFlags(arrival, departure, del);
                std::string latitude, longitude, name;
                waypoint.GetValues(latitude, longitude, name, radius);
                held.SetInt(row.arrival, arrival);
                held.SetInt(row.departure, departure);
                held.SetInt(row.del, del);
                held.SetText(row.latitude, latitude);
                held.SetText(row.longitude, longitude);
                held.SetText(row.name, name);
                held.SetInt(row.radius, radius);
            },
            [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                // The three texts and the four integers each share a type, so swapped arguments
                // would still compile. The order is latitude, longitude, name, radius, then
                // arrival, departure, delete.
                info.m_WayPoints[n].SetValues(held.Text(row.latitude), held.Text(row.longitude), held.Text(row.name),
                                              held.Int(row.radius), held.Int(row.arrival), held.Int(row.departure),
                                              held.Int(row.del));
            },
        });
    }
    return spec;
}

}  // namespace

const std::array<MptpWaypointRow, CMptpTBIWayPoints::kCount>& WaypointRows() { return kRows; }

const MptpPageSpec& Waypoints()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference and later calls cost nothing.
    static const MptpPageSpec spec = Build();
    return spec;
}

}  // namespace MptpPageSpecs
