/*
 * Turns a fleet's accumulated totals into the rows of two report tables, and declares the columns
 * those rows fill. CreateData gets the list of fleets and units, appends one row per entry and
 * then one row for the whole fleet; the rows stay in m_Rows until Rows hands them out. Items and
 * columns are matched by position alone, so AddEntryRow must add its items in the column order of
 * FleetsVehiclesTable, and AddMetricsRow in that of FleetsMetricsTable. The small helpers return
 * times, fuel and distance figures in a fixed order that both sides rely on.
 */
#include "zentrice/reports/fleet/FleetData.h"

#include <array>

#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/activity/ChunkRows.h"
#include "zentrice/reports/fleet/FleetStructure.h"

namespace {

using NActivity::kNotApplicable;
using NActivity::SEconomy;
constexpr const char* kCompany = "For Future Use";
// The not-applicable marker for double columns; long columns take kNotApplicable cast to long
// instead.
constexpr double kNotApplicableFigure = -999.0;
constexpr double kUnreadable = -2.0;  // a final reading the unit never gave
// COleDateTime counts in days, so one second is 1.0 / kSecondsPerDay.
constexpr double kSecondsPerDay = 86400.0;

// The time columns of the tables, in their order; suspicious time is the
// not-reported time and has no percentage of its own.
const char* const kTimeNames[] = {"Standing", "Moving", "Idling", "Not Allocated EngineOn", "Suspicious"};

// The order must stay that of kTimeNames: wonky time fills the "Not Allocated EngineOn" columns
// and not-reported time the "Suspicious" ones.
std::array<long, 5> TimesOf(const CCommonVehicleData& totals)
{
    return {totals.GetStandingTime(), totals.GetMovingTime(), totals.GetIdlingTime(), totals.GetWonkyTime(),
            totals.GetNotReportedTime()};
}

// Standing, moving, idling and wonky percentages; -1 without activity.
std::array<double, 4> PercentagesOf(const CCommonVehicleData& totals)
{
    // These values stand when there is no activity, since the call below is then skipped.
    std::array<double, 4> shares{-1.0, -1.0, -1.0, -1.0};
    if (totals.HasActivity()) {
        // The shares are passed in the order of TimesOf, so that percentages[t] belongs to
        // times[t] for the first four times.
        CReportDisplayInfo::GetFiddledPercentages(totals.GetStandingTime(), totals.GetMovingTime(),
                                                  totals.GetIdlingTime(), totals.GetWonkyTime(), shares[0], shares[1],
                                                  shares[2], shares[3]);
    }
    return shares;
}

// Imperial gallons, US gallons, litres; -1 each for a missing figure.
std::array<double, 3> FuelFigures(const double& litres)
{
    return {NOrbelMetrics::ConvertLitresToImpGallons(litres), NOrbelMetrics::ConvertLitresToUSGallons(litres), litres};
}

// Miles, nautical miles, km.
std::array<double, 3> DistanceFigures(const double& km)
{
    return {NOrbelMetrics::ConvertKmToImperialMiles(km), NOrbelMetrics::ConvertKmToNauticalMiles(km), km};
}

// Fuel exactly 0 over some distance counts as no figure.
double KnownFuel(const double& litres, const double& km) { return litres == 0 && km > 0 ? -1.0 : litres; }

// Adds three items whether or not the figures apply, because leaving them out would move every
// later item of the row into the wrong column.
void AddFigures(CTableEntry& row, const std::array<double, 3>& figures, bool applies)
{
    for (double figure : figures) {
        row.AddItem(applies ? figure : kNotApplicableFigure);
    }
}

// Per unit with activity; -1 for a missing figure or no such unit.
std::array<double, 3> AveragesOf(const CCommonVehicleData& totals, const std::array<double, 3>& figures)
{
    std::array<double, 3> averages{};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // A missing figure is caught before averaging, so that its -1 is not divided among the
        // units.
        averages[i] = figures[i] < 0 ? -1.0 : totals.GetAveragePerVehicle(figures[i]);
    }
    return averages;
}

// A negative speed means there is none and must not be converted: -1 kph would come out as about
// -0.62 mph and no longer be recognised as the marker.
double SpeedOr(double kph, double (*convert)(double)) { return kph < 0 ? -1.0 : convert(kph); }

// Gives the time columns of either table: four per time with the unit column, otherwise three
// under names starting with "M ". SColumn holds only a const char*, so the strings must outlive
// each layout made from them. The static vector is complete before the first pointer is taken and
// is not changed afterwards, which keeps those pointers valid.
std::vector<NReportFrame::SColumn> TimeColumns(bool withUnitColumn)
{
    // The names are made once and kept for the layouts that point at them.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const char* time : kTimeNames) {
            const std::string base = std::string(time) + " Time";
            // Each time yields eight names in a row: for each of the four suffixes the plain name,
            // then the same name with "M " in front.
            for (const char* suffix : {"", " Total", " Average", " Percent"}) {
                made.push_back(base + suffix);
                made.push_back("M " + base + suffix);
            }
        }
        return made;
    }();
    std::vector<NReportFrame::SColumn> columns;
    for (std::size_t t = 0; t < std::size(kTimeNames); ++t) {
        // The metrics row describes the whole fleet and has no single-unit value, so it starts at
        // the " Total" suffix.
        for (std::size_t s = withUnitColumn ? 0 : 1; s < 4; ++s) {
            // For example, the metrics average of "Moving" has t = 1 and s = 2, giving 1 * 8 + 2 *
            // 2 + 1 = 13, which is "M Moving Time Average".
            const std::string& name = names[t * 8 + s * 2 + (withUnitColumn ? 0 : 1)];
            // Times are whole numbers in long columns; only the percentage, s = 3, is a double.
            columns.push_back({name.c_str(), s == 3 ? CField::dbDouble : CField::dbLong});
        }
    }
    return columns;
}

void AddColumns(NReportFrame::STable& table, short type, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        table.columns.push_back({name, type});
    }
}

}  // namespace

// Declares 53 columns: 6 that identify the row, 5 * 4 for times, 26 doubles and the engine time. A
// column added or moved here needs the same change in AddEntryRow.
NReportFrame::STable CFleetData::FleetsVehiclesTable()
{
    NReportFrame::STable table{"Fleets/Vehicles",
                               {{"ID", CField::dbInteger},
                                {"Is Fleet", CField::dbBoolean},
                                {"Name", CField::dbText, 100},
                                {"Level Number", CField::dbInteger},
                                {"Shift Start", CField::dbDate},
                                {"Shift End", CField::dbDate}}};
    for (const NReportFrame::SColumn& column : TimeColumns(true)) {
        table.columns.push_back(column);
    }
    AddColumns(table, CField::dbDouble,
               {"Economy Imp MPG", "Economy US MPG", "Economy LitresPer100Km", "Fuel Used Imp Gallons",
                "Fuel Used US Gallons", "Fuel Used Litres", "Fuel Used Total Imp Gallons",
                "Fuel Used Total US Gallons", "Fuel Used Total Litres", "Fuel Used Average Imp Gallons",
                "Fuel Used Average US Gallons", "Fuel Used Average Litres", "Distance Miles", "Distance Nau Miles",
                "Distance Km", "Distance Total Miles", "Distance Total Nau Miles", "Distance Total Km",
                "Distance Average Miles", "Distance Average Nau Miles", "Distance Average Km", "Speed Maximum Kph",
                "Speed Maximum Mph", "Speed Maximum Knots", "Final Odometer Miles", "Final Odometer Km"});
    // Added apart from the list above because AddColumns gives all its names one type.
    table.columns.push_back({"Final Engine Time", CField::dbLong});
    return table;
}

// Declares 50 columns: 10 for the fleet, its units of measure and the period, 5 * 3 for times, 15
// doubles and 10 for the shift and the settings. AddMetricsRow has to follow the same order.
NReportFrame::STable CFleetData::FleetsMetricsTable()
{
    NReportFrame::STable table{"Fleets Metrics",
                               {{"M ID", CField::dbInteger},
                                {"M Company", CField::dbText, 50},
                                {"M Fleet Name", CField::dbText, 100},
                                {"M Distance Unit", CField::dbInteger},
                                {"M Fluid Unit", CField::dbInteger},
                                {"M Fuel Economy Unit", CField::dbInteger},
                                {"M Odometer Unit", CField::dbInteger},
                                {"M Analysis Start", CField::dbDate},
                                {"M Analysis End", CField::dbDate},
                                {"M Analysis Time Span", CField::dbLong}}};
    for (const NReportFrame::SColumn& column : TimeColumns(false)) {
        table.columns.push_back(column);
    }
    AddColumns(table, CField::dbDouble,
               {"M Distance Total Miles", "M Distance Total Nau Miles", "M Distance Total Km",
                "M Distance Average Miles", "M Distance Average Nau Miles", "M Distance Average Km",
                "M Fuel Used Total Imp Gallons", "M Fuel Used Total US Gallons", "M Fuel Used Total Litres",
                "M Fuel Used Average Imp Gallons", "M Fuel Used Average US Gallons", "M Fuel Used Average Litres",
                "M Economy Average Imp MPG", "M Economy Average US MPG", "M Economy Average LitresPer100Km"});
    for (const NReportFrame::SColumn& column :
         std::initializer_list<NReportFrame::SColumn>{{"M Filter For Shift", CField::dbBoolean},
                                                      {"M Shift Start Time", CField::dbDate},
                                                      {"M Shift End Time", CField::dbDate},
                                                      {"M Time Zone", CField::dbText, 100},
                                                      {"M Local Time Used", CField::dbBoolean},
                                                      {"M Distance Calculation Method", CField::dbInteger},
                                                      {"M UTC Analysis Start", CField::dbDate},
                                                      {"M UTC Analysis End", CField::dbDate},
                                                      {"M UTC Shift Start Time", CField::dbDate},
                                                      {"M UTC Shift End Time", CField::dbDate}}) {
        table.columns.push_back(column);
    }
    return table;
}

// Keeps a reference to fleetData, which must therefore live until CreateData has run; the
// directories and aliases are copied, and the shift is rebuilt from its start and end.
CFleetData::CFleetData(const CDailyFleetData& fleetData, bool localTime, const CAnyChunk& shiftPeriod,
                       const std::vector<std::string>& fleetDirectories,
                       const std::vector<std::string>& fleetAliases, long distanceUnit, long fluidUnit,
                       long economyUnit, long odometerUnit, const CReportCalculationInfo& calculation)
    : m_Fleet(fleetData),
      m_boLocalTime(localTime),
      m_ShiftPeriod(shiftPeriod.GetStart(), shiftPeriod.GetEnd()),
      m_Directories(fleetDirectories),
      m_Aliases(fleetAliases),
      m_Calculation(calculation),
      m_lDistanceUnit(distanceUnit),
      m_lFluidUnit(fluidUnit),
      m_lEconomyUnit(economyUnit),
      m_lOdometerUnit(odometerUnit)
{
}

// Rows are appended and never cleared here, so a second call on the same object would repeat them.
// Ids count from 1 in entry order, and the metrics row is not part of the returned number. Without
// entries the metrics row is still made.
long CFleetData::CreateData()
{
    const std::vector<SFleetEntry> entries = BuildFleetStructure(m_Fleet, m_Directories, m_Aliases);
    int id = 1;
    for (const SFleetEntry& entry : entries) {
        AddEntryRow(entry, id++);
    }
    AddMetricsRow();
    return static_cast<long>(entries.size());
}

// Fleet and unit rows share one column set. Each value is worked out once and then placed either
// in the unit columns or in the total and average columns, with the marker in the others.
void CFleetData::AddEntryRow(const SFleetEntry& entry, int id)
{
    const CCommonVehicleData& totals = entry.totals;
    const bool fleet = entry.isFleet;
    CTableEntry& row = m_Rows[eFleetsVehicles].Append();
    row.AddItem(id);
    row.AddItem(fleet);
    row.AddItem(entry.name.c_str());
    row.AddItem(entry.level);
    row.AddItem(m_ShiftPeriod.GetStart());
    row.AddItem(m_ShiftPeriod.GetEnd());
    const std::array<long, 5> times = TimesOf(totals);
    const std::array<double, 4> percentages = PercentagesOf(totals);
    for (std::size_t t = 0; t < times.size(); ++t) {
        const long total = times[t];
        // A negative total means no figure, so it gives an average of -1 instead of being divided.
        const long average = total < 0 ? -1 : totals.GetAveragePerVehicle(static_cast<int>(total));
        // The casts keep both branches long, to suit the dbLong columns.
        row.AddItem(fleet ? static_cast<long>(kNotApplicable) : total);
        row.AddItem(fleet ? total : static_cast<long>(kNotApplicable));
        row.AddItem(fleet ? average : static_cast<long>(kNotApplicable));
        // There are five times but four percentages, so the last time falls back to -1.
        row.AddItem(t < percentages.size() ? percentages[t] : -1.0);
    }
    const double km = totals.GetDistance();
    // 0 litres over 120 km becomes -1, while 0 litres over 0 km stays 0.
    const double litres = KnownFuel(totals.GetFuelConsumption(), km);
    // Economy is worked out from the raw consumption, not from litres, which may already hold the
    // -1 put there by KnownFuel.
    const SEconomy economy = SEconomy::Of(totals.GetFuelConsumption(), km);
    for (double value : {economy.impMpg, economy.usMpg, economy.litresPer100Km}) {
        row.AddItem(value);
    }
    const std::array<double, 3> fuel = FuelFigures(litres);
    // The same three figures are offered twice: a unit fills the first group and a fleet the
    // second, and the averages after them are for fleets only.
    AddFigures(row, fuel, !fleet);
    AddFigures(row, fuel, fleet);
    AddFigures(row, AveragesOf(totals, fuel), fleet);
    const std::array<double, 3> distance = DistanceFigures(km);
    AddFigures(row, distance, !fleet);
    AddFigures(row, distance, fleet);
    AddFigures(row, AveragesOf(totals, distance), fleet);
    const double kph = totals.GetMaxSpeedKph();
    AddFigures(row, {kph, SpeedOr(kph, NOrbelMetrics::ConvertKph2Mph), SpeedOr(kph, NOrbelMetrics::ConvertKph2Knots)},
               !fleet);
    // Final readings belong to a single unit and are looked up by its id. A unit that is not found
    // gets -1 for both readings, which differs from the -2 tested below.
    const CDailyVehicleData* vehicle = fleet ? nullptr : m_Fleet.GetDailyVehicleData(entry.name);
    double odometer = vehicle != nullptr ? vehicle->GetFinalOdometerReading() : -1.0;
    long engineTime = vehicle != nullptr ? vehicle->GetFinalEngineTimeReading() : -1;
    const bool unreadOdometer = odometer == kUnreadable;
    // A reading of -2 is written as not applicable, just as in a fleet row, and the test comes
    // before the conversion so that -2 is never turned into miles.
    row.AddItem(fleet || unreadOdometer ? kNotApplicableFigure : NOrbelMetrics::ConvertKmToImperialMiles(odometer));
    row.AddItem(fleet || unreadOdometer ? kNotApplicableFigure : odometer);
    row.AddItem(fleet || engineTime == static_cast<long>(kUnreadable) ? static_cast<long>(kNotApplicable)
                                                                      : engineTime);
}

// Works on copies of the analysis period and the shift, which may be moved to local time, while
// utcPeriod and m_ShiftPeriod stay unchanged for the UTC columns at the end of the row.
void CFleetData::AddMetricsRow()
{
    const CChunk utcPeriod = m_Fleet.GetAnalysisPeriode();
    CChunk period(utcPeriod.GetStart(), utcPeriod.GetEnd());
    CChunk shift(m_ShiftPeriod.GetStart(), m_ShiftPeriod.GetEnd());
    if (m_boLocalTime) {
        period.SetStartAndEnd(CClock::ConvertSmartlyFromUTCToLocal(period.GetStart()),
                              CClock::ConvertSmartlyFromUTCToLocal(period.GetEnd()));
        // The shift's times of day read locally by the rules of the
        // analysis start's date, not by today's offset.
        const double offset =
            CClock::ConvertSmartlyFromUTCToLocal(utcPeriod.GetStart()).m_dt - utcPeriod.GetStart().m_dt;
        // The offset is a fraction of a day: two hours ahead of UTC gives 2 / 24, so a shift start
        // of 06:00 becomes 08:00. The 1.0 added to the end is one whole day.
        shift.SetStartAndEnd(COleDateTime(shift.GetStart().m_dt + offset),
                             COleDateTime(shift.GetEnd().m_dt + offset + 1.0));
    }
    // The end moves back by one second, so a period ending at midnight is shown as ending at
    // 23:59:59 the day before. The span is measured after this step and follows the moved end.
    period.SetEnd(COleDateTime(period.GetEnd().m_dt - 1.0 / kSecondsPerDay));
    period.SetEnd(CClock::Equalize(period.GetEnd()));
    const int span = period.GetSpanInSeconds();
    // Takes the place of the summary when the fleet has none, so the row is still complete. It is
    // declared at function level because summary may refer to it down to the last item.
    CCommonVehicleData noSummary(utcPeriod);
    noSummary.SealVehicle();
    const CCommonVehicleData* found = m_Fleet.GetSummaryOfAllVehiclesPtr();
    const CCommonVehicleData& summary = found != nullptr ? *found : noSummary;

    CTableEntry& row = m_Rows[eFleetsMetrics].Append();
    row.AddItem(1);
    row.AddItem(kCompany);
    row.AddItem(m_Fleet.GetFleetNameExternal().c_str());
    for (long unit : {m_lDistanceUnit, m_lFluidUnit, m_lEconomyUnit, m_lOdometerUnit}) {
        row.AddItem(static_cast<int>(unit));
    }
    row.AddItem(period.GetStart());
    row.AddItem(period.GetEnd());
    row.AddItem(span);
    const std::array<long, 5> times = TimesOf(summary);
    const std::array<double, 4> percentages = PercentagesOf(summary);
    for (std::size_t t = 0; t < times.size(); ++t) {
        // This average comes from m_Fleet, not from the summary, so it is counted over other units
        // than the distance and fuel averages below.
        const int average = m_Fleet.GetAveragePerVehicle(static_cast<int>(times[t]));
        row.AddItem(times[t]);
        row.AddItem(average);
        if (t < percentages.size()) {
            row.AddItem(percentages[t]);
        } else {
            // The fifth time has no ready percentage, so its average is set against the span:
            // 21600 s of 86400 s gives 25. A negative average stays -1, and a span of 0 gives 0
            // instead of a division by zero.
            row.AddItem(average < 0 ? -1.0 : span == 0 ? 0.0 : static_cast<double>(average) / span * 100.0);
        }
    }
    const double km = summary.GetDistance();
    const std::array<double, 3> distance = DistanceFigures(km);
    const std::array<double, 3> fuel = FuelFigures(summary.GetFuelConsumption());
    // Distance comes before fuel here, the reverse of AddEntryRow, because the metrics columns are
    // declared in that order.
    for (const std::array<double, 3>& figures :
         {distance, AveragesOf(summary, distance), fuel, AveragesOf(summary, fuel)}) {
        AddFigures(row, figures, true);
    }
    const SEconomy economy = SEconomy::Of(summary.GetFuelConsumption(), km);
    for (double value : {economy.impMpg, economy.usMpg, economy.litresPer100Km}) {
        row.AddItem(value);
    }
    // The shift filter counts as off only when both ends fall on midnight; 00:00 to 12:00 still
    // counts as a filter. The test uses the shift as moved to local time, if it was.
    const bool wholeDays = CClock::GetTimeOnly(shift.GetStart()).m_dt == 0.0 &&
                           CClock::GetTimeOnly(shift.GetEnd()).m_dt == 0.0;
    row.AddItem(!wholeDays);
    row.AddItem(CClock::Equalize(shift.GetStart()));
    row.AddItem(CClock::Equalize(shift.GetEnd()));
    row.AddItem(CClock::GetTimeZoneString(m_boLocalTime ? 1 : 0).c_str());
    row.AddItem(m_boLocalTime);
    row.AddItem(static_cast<int>(m_Calculation.GetDistanceCalculationMethod()));
    // The last four items are the unmoved values, whatever m_boLocalTime says.
    row.AddItem(utcPeriod.GetStart());
    row.AddItem(utcPeriod.GetEnd());
    row.AddItem(m_ShiftPeriod.GetStart());
    row.AddItem(m_ShiftPeriod.GetEnd());
}
