/*
 * Holds the report layouts as data: for a report kind, which table fills the heading, which tables
 * fill the sections, and which columns they show. Small helpers describe one column each, the
 * layout functions combine them into a whole report, and MakeLayouts files the results under their
 * kinds. ReportLayout builds that map on its first call and afterwards only looks kinds up in it.
 * In a column description the first string is the header the reader sees, and the strings after it
 * name stored columns. UnitCodeColumn and FirstUnitCode serve the columns that are stored in three
 * units.
 */
#include "lumvex/dialogs/reports/viewer/ReportLayouts.h"

#include "lumvex/dialogs/reports/viewer/ReportKinds.h"
#include "shared/geo/OrbelMetrics.h"

#include <map>

namespace lumvex::reports {

namespace {

// With no unit only the first of the three column names is filled; the other two stay null. Text
// columns are set flush left, so an id that should not line up as a number belongs here.
SColumnLayout Text(const char* header, const char* column) { return {header, EValue::eText, EUnit::eNone, {column}}; }
// For ids and counts, set flush right. Unlike Measure it has no "no value" mark, so a quantity
// that may be stored as -1 for "unknown" should not use it.
SColumnLayout Number(const char* header, const char* column)
{
    return {header, EValue::eNumber, EUnit::eNone, {column}};
}
// A quantity with a single stored column. It treats -1 and values of -999 or less as "no value",
// but has no unit to choose, so the metrics row needs no unit code for it.
SColumnLayout Measure(const char* header, const char* column)
{
    return {header, EValue::eMeasure, EUnit::eNone, {column}};
}
// Shows the day and the time; use Day where the time of day would mislead. CReportPages sets both
// flush left, unlike the other values that are not text.
SColumnLayout Date(const char* header, const char* column) { return {header, EValue::eDate, EUnit::eNone, {column}}; }
SColumnLayout Day(const char* header, const char* column) { return {header, EValue::eDay, EUnit::eNone, {column}}; }
// Expects a number of seconds, so 3725 reads 1:02:05 and a negative count reads as no value. A
// duration already stored as text has to use Text, as the speeding report does.
SColumnLayout Duration(const char* header, const char* column)
{
    return {header, EValue::eDuration, EUnit::eNone, {column}};
}
// A quantity kept in kilometres, imperial miles and nautical miles (or the
// speeds that go with them), in that order.
SColumnLayout Distance(const char* header, const char* km, const char* miles, const char* nautical)
{
    // The order of the names matters: the distance unit code in the metrics row picks one by
    // position. Speeds use this helper too, so a report kept in miles shows its speeds in MPH
    // without a second code.
    return {header, EValue::eMeasure, EUnit::eDistance, {km, miles, nautical}};
}
// Works like Distance but follows the fluid code, so one report can show kilometres together with
// US gallons.
SColumnLayout Fluid(const char* header, const char* litres, const char* imperial, const char* us)
{
    return {header, EValue::eMeasure, EUnit::eFluid, {litres, imperial, us}};
}
// Has its own value kind because -1 is a real reading in Celsius or Fahrenheit, whereas Measure
// would take it for "no value". Here only -1000 and below are marks.
SColumnLayout Temperature(const char* header, const char* kelvin, const char* celsius, const char* fahrenheit)
{
    return {header, EValue::eTemperature, EUnit::eTemperature, {kelvin, celsius, fahrenheit}};
}
// The column holds a key, and the viewer shows the text that the other table keeps for that key.
// Only the address of the lookup is stored, so it must outlive the layouts: pass one of the
// constants below, never a temporary.
SColumnLayout Lookup(const char* header, const char* column, const SLookup& lookup)
{
    return {header, EValue::eText, EUnit::eNone, {column}, &lookup};
}

// The layouts keep pointers to these constants, which is why they live at namespace scope. The
// strings are the table, the column matched against the key, and the column shown. With
// kPositionUnit, a row whose "Unit Index" is 7 shows the "Unit Id" of the Units row with index 7.
// Three of them read "Units" but differ in the key or in the text they show, so they can't be
// swapped.
const SLookup kSpeedingUnit{"Units", "Unit Id Number", "Unit Id"};
const SLookup kPositionUnit{"Units", "Unit Index", "Unit Id"};
const SLookup kTrailerTag{"Trailer Tags", "Indexed Tag SerialNo", "Trailer Tag Name"};
const SLookup kDriverName{"Drivers", "Driver Index", "Driver Name"};
const SLookup kDriverUnit{"Units", "Unit Index", "Unit Name"};
const SLookup kTrailerUnit{"Trailer Units", "Indexed Trailer Unit", "Trailer Unit Name"};

// For reports that store moments, shown with their time of day. The names are parameters because
// the metrics tables spell them differently, such as "Analysis Start", "M Analysis Start" and
// "Start Analysis".
std::vector<SColumnLayout> AnalysisPeriod(const char* start, const char* end)
{
    return {Date("Analysis Start", start), Date("Analysis End", end)};
}
// The first and the last day as the user entered them, the last one
// included: the reports that store the days themselves. Shown with a time,
// the last day would read as ending at its first moment.
std::vector<SColumnLayout> AnalysisDays(const char* start, const char* end)
{
    return {Day("Analysis Start", start), Day("Analysis End", end)};
}

// Appends the lists to the first one in argument order, which is the order the heading shows. The
// first parameter has a fixed type and accepts a bare braced list; the later ones are deduced, and
// a bare braced list can't be deduced, so callers write out std::vector<SColumnLayout> there.
template <typename... Lists>
std::vector<SColumnLayout> Join(std::vector<SColumnLayout> first, const Lists&... rest)
{
    (first.insert(first.end(), rest.begin(), rest.end()), ...);
    return first;
}

// The vehicle activity reports (journeys, standings, idlings, jaunts,
// performance chunks) share their tables' columns and differ in the table.
SReportLayout VehicleActivity(const char* title, const char* table)
{
    // The title is shown to the reader and the table is where the rows come from, so the two may
    // differ: the performance kind shows "Chunks" under "Journey Stats". The closing true groups
    // by shift day, so three rows in a row for one day print the day once on a page. Distance and
    // fuel follow separate unit codes, and both are read from "Master".
    return {"Master",
            Join({Text("Company", "M Company"), Text("Vehicle", "M Vehicle ID")},
                 AnalysisPeriod("M Analysis Start", "M Analysis End"),
                 std::vector<SColumnLayout>{Duration("Standing Time", "M Standing Time"),
                                            Duration("Idling Time", "M Idling Time"),
                                            Duration("Moving Time", "M Moving Time")}),
            {{title,
              table,
              {Day("Shift Day", "Shift-Day"), Text("Type", "Chunk Type"), Date("Start", "Chunk Start"),
               Date("End", "Chunk End"), Duration("Time", "Time"), Text("Start Address", "Start Address"),
               Text("End Address", "End Address"),
               Distance("Distance", "Distance Km", "Distance Miles", "Distance Nau Miles"),
               Distance("Max Speed", "Speed Maximum KPH", "Speed Maximum MPH", "Speed Maximum Knots"),
               Fluid("Fuel Used", "Fuel Used Litres", "Fuel Used Imp Gallons", "Fuel Used US Gallons")},
              true}}};
}

// Serves the three location kinds, 0 to 2, and so also an unknown kind, which is shown as kind 0.
// Distance and speed have one stored column each, so they are plain Measures and show in whatever
// unit was stored.
SReportLayout Location()
{
    return {"Journey Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Duration("Driving Time", "Total Driving Time"),
                                            Duration("Standing Time", "Total Standing Time")}),
            {{"Journeys",
              "Journey",
              {Date("Ignition On", "Ignition On"), Date("Start Moving", "Start Moving"),
               Date("Stop Moving", "Stop Moving"), Text("Start Address", "Start Address"),
               Text("End Address", "End Address"), Duration("Driving Time", "Driving Time"),
               Duration("Standing Time", "Standing Time"), Measure("Distance", "Accumulated Fix Distance"),
               Measure("Max Speed", "Max Fix Speed")}}}};
}

// The period's columns are named the other way round here, "Start Analysis" rather than "Analysis
// Start". The message id is Text, so it shows as stored and flush left.
SReportLayout InCab()
{
    return {"In Cab Metrics",
            Join({Text("Vehicle", "Vehicle Id")}, AnalysisPeriod("Start Analysis", "End Analysis")),
            {{"Messages",
              "In Cab Messages",
              {Date("Time", "TimeStamp"), Text("Message", "Msg Id"), Text("Data", "Msg Data")}}}};
}

// Puts totals per event first and the single events after them. Grouping compares a row only with
// the one before it, so it relies on the order of the table: ids 3, 3, 5, 3 would print as 3,
// blank, 5, 3.
SReportLayout RealTimeEvents()
{
    return {"Event Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Number("Events", "Total Number"),
                                            Duration("Duration", "Total Duration")}),
            {{"Event Summary",
              "Event Groups",
              {Number("Event", "Event ID"), Number("Number", "Sum Number"), Duration("Duration", "Sum Duration"),
               Number("Suspicious", "Sum Suspicious")}},
             {"Events",
              "Events",
              {Number("Event", "Event ID"), Date("Time", "Time Stamp"), Text("Address", "Start Address")},
              true}}};
}

// Gives one row per unit and then the events, grouped by unit. The event rows hold only a unit
// number, so the unit's text comes through a lookup in the "Units" table that also feeds the first
// section. Both durations are Text and show exactly as stored, not through the seconds format.
SReportLayout Speeding()
{
    // Made beforehand only to keep the event list below readable; the layout receives a copy.
    const SColumnLayout maximum = Distance("Max Speed", "Speed Maximum KPH", "Speed Maximum MPH", "Speed Maximum Knots");
    return {"Master",
            Join({Text("Units", "M Vehicle ID")}, AnalysisDays("M Analysis Start", "M Analysis End"),
                 std::vector<SColumnLayout>{
                     Number("Speeding Events", "M Total Speed Events"),
                     Distance("Max Speed", "M Speed Maximum KPH", "M Speed Maximum MPH", "M Speed Maximum Knots")}),
            {{"Units",
              "Units",
              {Text("Unit", "Unit Id"), Number("Events", "Unit Completed Speeding Events"),
               Text("Duration", "Unit Speeding Duration"),
               Distance("Limit", "Unit Speeding Limit KPH", "Unit Speeding Limit MPH", "Unit Speeding Limit Knots"),
               Distance("Max Speed", "Unit Speed Maximum KPH", "Unit Speed Maximum MPH", "Unit Speed Maximum Knots")}},
             {"Speeding Events",
              "Events",
              {Lookup("Unit", "Unit Id Number", kSpeedingUnit), Date("Start", "Start Time Stamp"),
               Text("Start Address", "Start Address"), Date("End", "End Time Stamp"),
               Text("End Address", "End Address"), Text("Duration", "Interval"), maximum},
              true}}};
}

// One vehicle against many geofences: entry and exit counts per geofence, then the events grouped
// by geofence name. AreaGeofence is the mirror image and reads tables of the same names with other
// columns, so a change to one does not carry over to the other.
SReportLayout UnitGeofence()
{
    return {"Event Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Number("Entries", "Total Enter Events"),
                                            Number("Exits", "Total Leave Events")}),
            {{"Geofences",
              "Event Groups",
              {Text("Geofence", "Geofence Name"), Number("Entries", "Entry Count"), Number("Exits", "Leave Count")}},
             {"Events",
              "Events",
              {Text("Geofence", "Geofence Name"), Text("Event", "Event Type"), Date("Time", "Time Stamp"),
               Text("Address", "Start Address"), Text("Interval", "Interval")},
              true}}};
}

// One geofence against many units, so the heading names the geofence and the unit becomes the
// grouped first column. The heading also counts the units that had events.
SReportLayout AreaGeofence()
{
    return {"Event Metrics",
            Join({Text("Geofence", "Geofence Report Name")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Number("Entries", "Total Enter Events"),
                                            Number("Exits", "Total Leave Events"),
                                            Number("Units", "Total Units With Geofence Events")}),
            {{"Units",
              "Event Groups",
              {Text("Unit", "Unit ID"), Number("Entries", "Entry Count"), Number("Exits", "Leave Count")}},
             {"Events",
              "Events",
              {Text("Unit", "Unit Id"), Text("Event", "Event Type"), Date("Time", "Time Stamp")},
              true}}};
}

// The totals show a gear by its name, while the records carry only its id and show that number
// without a lookup. The records are grouped by that id.
SReportLayout Gears()
{
    return {"Gear Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Duration("Duration", "Total Duration"),
                                            Number("Engagements", "Total Engagements"),
                                            Number("Over-revs", "Total REV Incidents")}),
            {{"Gears",
              "Gear Groups",
              {Text("Gear", "Gear Name"), Duration("Duration", "Sum Duration"),
               Number("Engagements", "Sum Engagements"), Number("Over-revs", "Sum REV Incidents")}},
             {"Gear Records",
              "Gears",
              {Number("Gear", "Gear ID"), Date("Time", "Time Stamp"), Duration("Duration", "Duration"),
               Number("Engagements", "Number Engagements"), Number("Over-revs", "Number REV Incidents")},
              true}}};
}

// The totals give a band's name together with its lower and upper RPM, so the reader can tell what
// a band covers; the records below show just the band's id, with no lookup for the name.
SReportLayout RevBands()
{
    return {"RevBand Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Duration("Duration", "Total Duration")}),
            {{"Bands",
              "RevBand Groups",
              {Text("Band", "RevBand Name"), Number("From RPM", "MinRPM"), Number("To RPM", "MaxRPM"),
               Duration("Duration", "Sum Duration"), Number("Counts", "Sum RevBand Counts")}},
             {"Band Records",
              "RevBands",
              {Number("Band", "RevBand ID"), Date("Time", "Time Stamp"), Duration("Duration", "Duration")},
              true}}};
}

// A single ungrouped section that lists the messages in the order they were stored. Several column
// names are written without spaces and differ in wording from the headers; reword a header freely,
// but leave the column names as the report stores them.
SReportLayout OldPerformance()
{
    return {"Performance Metrics",
            Join({Text("Vehicle", "Vehicle ID")}, AnalysisPeriod("Analysis Start", "Analysis End"),
                 std::vector<SColumnLayout>{Number("Harsh Braking", "TotalHarshBreakCount"),
                                            Number("Gear Changes", "TotalGearCount")}),
            {{"Performance Messages",
              "Performance Messages",
              {Number("Sequence", "Sequence Number"), Date("Time", "Time Stamp"), Number("Clutch", "ClutchEngaged"),
               Number("Cruise Control", "CruiseControlEngaged"), Number("Harsh Braking", "HarshBreakCount"),
               Number("Gear Changes", "GearCount")}}}};
}

// Fleets and vehicles share one table, and "Level Number" sets how far a row is indented, so the
// tree depends on the stored row order. The columns come in pairs, a row's own figure and a total.
// The false before the level column is only there because these members are filled by position;
// without it the column name would land in groupByFirst.
SReportLayout Fleet()
{
    return {"Fleets Metrics",
            Join({Text("Company", "M Company"), Text("Fleet", "M Fleet Name")},
                 AnalysisPeriod("M Analysis Start", "M Analysis End"),
                 std::vector<SColumnLayout>{
                     Duration("Moving Time", "M Moving Time Total"),
                     Distance("Distance", "M Distance Total Km", "M Distance Total Miles", "M Distance Total Nau Miles")}),
            {{"Fleets and Vehicles",
              "Fleets/Vehicles",
              {Text("Name", "Name"), Duration("Standing", "Standing Time"),
               Duration("Standing Total", "Standing Time Total"), Duration("Moving", "Moving Time"),
               Duration("Moving Total", "Moving Time Total"),
               Distance("Distance", "Distance Km", "Distance Miles", "Distance Nau Miles"),
               Distance("Distance Total", "Distance Total Km", "Distance Total Miles", "Distance Total Nau Miles"),
               Distance("Max Speed", "Speed Maximum Kph", "Speed Maximum Mph", "Speed Maximum Knots")},
              false,
              "Level Number"}}};
}

// Speed is a Measure, so a stored -1 reads as no value, while engine RPM, gear and NOx are plain
// numbers and show whatever was stored. With no three-unit column in the layout, no unit code is
// needed from "DRUSK Master".
SReportLayout Drusk()
{
    return {"DRUSK Master",
            {Text("Vehicle", "Vehicle ID"), Day("Analysis Start", "Analysis Start Date"),
             Day("Analysis End", "Analysis End Date"), Number("Time Stamps", "Num Time Stamps"),
             Number("Samples", "Num Samples")},
            {{"Samples",
              "DRUSK",
              {Date("Time", "Time Stamp"), Measure("Speed", "Speed"), Number("Engine RPM", "Engine RPM"),
               Number("Gear", "Gear"), Number("NOx", "NOx"), Text("Address", "Address")}}}};
}

// A summary per unit followed by the fixes, grouped by unit. The fixes store a unit index, so
// kPositionUnit turns it into the unit's id. Speeds and distances both go through Distance and
// follow the same code, so a page can't mix kilometres with MPH.
SReportLayout Position()
{
    return {"Master",
            Join({Text("Title", "M Report Title"), Text("Company", "M Company")},
                 AnalysisDays("M Analysis Start", "M Analysis End"),
                 std::vector<SColumnLayout>{Number("Units", "M Number of Units"),
                                            Distance("Distance", "M Total Accumulated Distance Km",
                                                     "M Total Accumulated Distance Imp Miles",
                                                     "M Total Accumulated Distance Nau Miles")}),
            {{"Units",
              "Units",
              {Text("Unit", "Unit Id"), Date("First Fix", "First Fix Timestamp"),
               Date("Last Fix", "Last Fix Timestamp"),
               Distance("Distance", "Accumulated Distance Km", "Accumulated Distance Imp Miles",
                        "Accumulated Distance Nau Miles"),
               Number("Fixes", "Num Fixes")}},
             {"Positions",
              "Positions",
              {Lookup("Unit", "Unit Index", kPositionUnit), Date("Fix Time", "Fix Timestamp"),
               Text("Address", "Address"), Text("Postcode", "Postcode"),
               Distance("Speed", "Fix Speed Kph", "Fix Speed Mph", "Fix Speed Knots"),
               Distance("Distance", "Distance From Previous Gps (Km)", "Distance From Previous Gps (Imp Miles)",
                        "Distance From Previous Gps (Nau Miles)")},
              true}}};
}

// The first section lists the tags with their serial numbers and names; the second stores only the
// serial number and finds the name through a lookup in that same table. Two columns are both
// headed "Where": the one after "Coupled" is the start location, the one after "Uncoupled" the end
// location. Columns are told apart by position, so equal headers do no harm.
SReportLayout Trailer()
{
    return {"Master",
            Join({Text("Title", "M Title"), Text("Company", "M Company")},
                 AnalysisDays("M Analysis Start", "M Analysis End"),
                 std::vector<SColumnLayout>{Number("Attachments", "M Num Attachments")}),
            {{"Trailer Tags", "Trailer Tags", {Number("Tag", "Indexed Tag SerialNo"), Text("Name", "Trailer Tag Name")}},
             {"Attachments",
              "Attachments",
              {Lookup("Trailer", "Indexed Tag SerialNo", kTrailerTag), Date("Coupled", "Start DateTime"),
               Text("Where", "Start Location"), Date("Uncoupled", "End DateTime"), Text("Where", "End Location"),
               Duration("Duration", "Duration")},
              true}}};
}

// Shared by the driver details and the driver summary, which read the same report file and so the
// same one-row "Master" table. A column added here appears in both.
std::vector<SColumnLayout> DriverHeading()
{
    return Join({Text("Company", "M Company")}, AnalysisDays("M Analysis Start", "M Analysis End"),
                std::vector<SColumnLayout>{
                    Number("Drivers", "M Num Selected Drivers"), Duration("Driving Time", "M Driving Time"),
                    Distance("Distance", "M Distance Km", "M Distance Imp Miles", "M Distance Nau Miles")});
}

// Driver and unit are both stored as indexes and shown through lookups. Only the first column is
// grouped, so the shift day repeats on every row even when the driver's name is left blank.
SReportLayout DriverDetails()
{
    return {"Master",
            DriverHeading(),
            {{"Driver Details",
              "DriverDetails",
              {Lookup("Driver", "Driver Index", kDriverName), Day("Shift Day", "Shift-Day"),
               Lookup("Unit", "Unit Index", kDriverUnit), Date("Login", "Login"), Date("Logout", "Logout"),
               Duration("Driving", "Driving Time"), Duration("Idling", "Idling Time"),
               Distance("Distance", "Distance Km", "Distance Imp Miles", "Distance Nau Miles")},
              true}}};
}

// Two independent lists, by driver and by unit. Neither is grouped, since a row here is already a
// summary and a blanked name would look like missing data. The unit and driver counts are
// Measures, so -1 reads as no value.
SReportLayout DriverSummary()
{
    return {"Master",
            DriverHeading(),
            {{"Drivers",
              "Drivers",
              {Text("Driver", "Driver Name"), Text("Reference", "Driver Reference"), Measure("Units", "Num Units"),
               Duration("Driving", "Driving Time"), Duration("Idling", "Idling Time"),
               Distance("Distance", "Distance Km", "Distance Imp Miles", "Distance Nau Miles")}},
             {"Units",
              "Units",
              {Text("Unit", "Unit Name"), Measure("Drivers", "Num Drivers"), Duration("Logged On", "Logon Time")}}}};
}

// Shared by the fridge details and the fridge summary, which also read one file, so both headings
// must stay within what that "Master" table holds.
std::vector<SColumnLayout> FridgeHeading()
{
    return Join({Text("Title", "M Title"), Text("Company", "M Company")},
                AnalysisDays("M Analysis Start", "M Analysis End"),
                std::vector<SColumnLayout>{Number("Trailer Units", "M Num Trailer Units"),
                                           Number("Alarms", "M Num Alarm Events")});
}

// The readings, grouped by trailer through a lookup. Both sensors follow the one temperature code,
// so they always show in the same unit. The stored Fahrenheit names are spelled "Farenheit", and
// the names here have to match them.
SReportLayout FridgeDetails()
{
    return {"Master",
            FridgeHeading(),
            {{"Temperatures",
              "Temperature",
              {Lookup("Trailer", "Indexed Trailer Unit", kTrailerUnit), Date("Time", "Message Timestamp"),
               Text("Location", "Location"),
               Temperature("Sensor 1", "Temperature 1 Kelvin", "Temperature 1 Celsius", "Temperature 1 Farenheit"),
               Temperature("Sensor 2", "Temperature 2 Kelvin", "Temperature 2 Celsius", "Temperature 2 Farenheit"),
               Number("Alarm 1", "Alarm State 1")},
              true}}};
}

// One row per trailer unit with the lowest and highest reading of both sensors. The names are long
// and alike, so check the minimum or maximum, the sensor number and the unit order when changing
// one: a mix-up still shows plausible figures.
SReportLayout FridgeSummary()
{
    return {"Master",
            FridgeHeading(),
            {{"Trailer Units",
              "Trailer Units",
              {Text("Trailer", "Trailer Unit Name"),
               Temperature("Min 1", "Min Temperature 1 Kelvin", "Min Temperature 1 Celsius",
                           "Min Temperature 1 Farenheit"),
               Temperature("Max 1", "Max Temperature 1 Kelvin", "Max Temperature 1 Celsius",
                           "Max Temperature 1 Farenheit"),
               Temperature("Min 2", "Min Temperature 2 Kelvin", "Min Temperature 2 Celsius",
                           "Min Temperature 2 Farenheit"),
               Temperature("Max 2", "Max Temperature 2 Kelvin", "Max Temperature 2 Celsius",
                           "Max Temperature 2 Farenheit")}}}};
}

// Kinds 4, 5 and 6 are left out on purpose, which is how ReportLayout comes to return null for
// them. Kinds that share a builder get separate copies, so one can later be changed alone. A new
// kind needs an entry here as well as in the table of kinds.
std::map<int, SReportLayout> MakeLayouts()
{
    return {
        {eLocationNoIgnition, Location()},
        {eLocationIgnition, Location()},
        {eLocation, Location()},
        {eInCab, InCab()},
        {eRealTimeEvents, RealTimeEvents()},
        {eSpeeding, Speeding()},
        {eUnitGeofence, UnitGeofence()},
        {eAreaGeofence, AreaGeofence()},
        {eGears, Gears()},
        {eRevBands, RevBands()},
        {eOldPerformance, OldPerformance()},
        {ePerformance, VehicleActivity("Journey Stats", "Chunks")},
        {eFleet, Fleet()},
        {eJourney, VehicleActivity("Journeys", "Journeys")},
        {eStanding, VehicleActivity("Standings", "Standings")},
        {eIdling, VehicleActivity("Idlings", "Idlings")},
        {eJaunt, VehicleActivity("Activity", "Jaunts")},
        {eDrusk, Drusk()},
        {ePosition, Position()},
        {eTrailerTags, Trailer()},
        {eDriverDetails, DriverDetails()},
        {eDriverSummary, DriverSummary()},
        {eFridgeDetails, FridgeDetails()},
        {eFridgeSummary, FridgeSummary()},
    };
}

}  // namespace

// The result is null for a kind without a layout, so callers must test it. The pointer stays valid
// until the program ends, because it points into a map that never changes once built.
const SReportLayout* ReportLayout(int type)
{
    // Built once, on the first call; the language makes that initialisation safe even if two
    // threads arrive together.
    static const std::map<int, SReportLayout> layouts = MakeLayouts();
    // Going through ReportKind first brings a value outside the range to kind 0: 40 becomes 0 and
    // finds the location layout, while 5 stays 5 and finds nothing.
    const auto found = layouts.find(ReportKind(type).type);
    return found == layouts.end() ? nullptr : &found->second;
}

// Names the metrics column to read before a three-unit column can be resolved. Null means the
// column has a single name and there is no code to look for.
const char* UnitCodeColumn(EUnit unit)
{
    // Without a default label a compiler can warn when EUnit gains a value that is not handled
    // here.
    switch (unit) {
    case EUnit::eDistance:
        return "M Distance Unit";
    case EUnit::eFluid:
        return "M Fluid Unit";
    case EUnit::eTemperature:
        return "M Temperature Unit";
    case EUnit::eNone:
        break;
    }
    return nullptr;
}

// A stored code equal to this one selects the first of a column's three names, so the name lists
// above must begin with kilometres, litres and Kelvin.
int FirstUnitCode(EUnit unit)
{
    switch (unit) {
    case EUnit::eDistance:
        return NOrbelMetrics::eDistanceKilometres;
    case EUnit::eFluid:
        return NOrbelMetrics::eFluidLitres;
    case EUnit::eTemperature:
        return NOrbelMetrics::eTemperatureKelvin;
    case EUnit::eNone:
        break;
    }
    // This 0 means nothing as a code; ask UnitCodeColumn whether a unit has a code at all.
    return 0;
}

}  // namespace lumvex::reports
