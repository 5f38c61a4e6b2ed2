// The "Master" and "Master PTO Info" rows of the vehicle activity report.
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "shared/time/DialogConverter.h"
#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/activity/JauntData.h"
#include "zentrice/reports/activity/MasterTables.h"

namespace {

using NActivity::kNotDone;
constexpr const char* kCompany = "For Future Use";
constexpr double kSecondsPerHour = 3600.0;

// Whole percentages of up to four shares (-1 each when a share is
// negative).
std::array<double, 4> Fiddled(double a, double b, double c, double d)
{
    // The shares start at -1, the report's mark for an unknown figure.
    std::array<double, 4> shares{-1.0, -1.0, -1.0, -1.0};
    CReportDisplayInfo::GetFiddledPercentages(a, b, c, d, shares[0], shares[1], shares[2], shares[3]);
    return shares;
}

double Percentage(double part, double whole)
{
    // A column shows this -1 if GetPercentage leaves its output alone.
    double percent = -1.0;
    CReportDisplayInfo::GetPercentage(part, whole, percent);
    return percent;
}

// A sum of totals, -1 when any of them is unknown.
long SumOf(std::initializer_list<long> totals)
{
    // Adding an unknown total as it is would give a believable but wrong figure: 100 and -1 would
    // make 99. The -1 returned instead passes through further sums, so an unknown part also makes
    // the sums built on it unknown.
    long sum = 0;
    for (long total : totals) {
        if (total < 0) {
            return -1;
        }
        sum += total;
    }
    return sum;
}

// Adds three cells in the column order MPH, KPH, Knots. A negative speed means unknown, so the
// converted cells get a plain -1 rather than a scaled one such as -0.62.
void AddSpeeds(CTableEntry& row, double kph)
{
    row.AddItem(kph < 0 ? -1.0 : NOrbelMetrics::ConvertKph2Mph(kph));
    row.AddItem(kph);
    row.AddItem(kph < 0 ? -1.0 : NOrbelMetrics::ConvertKph2Knots(kph));
}

// A shift time of day as it reads locally on the analysis start's date.
COleDateTime ShownTimeOfDay(const COleDateTime& timeOfDay, const COleDateTime& analysisStart, double extraDays)
{
    // The offset to local time can depend on the date, through daylight saving, so a time of day
    // alone can't be converted. It is put on the analysis start's date first.
    const COleDateTime date = CClock::GetDateOnly(analysisStart);
    const COleDateTime local = CClock::ConvertSmartlyFromUTCToLocal(CClock::CombineDateAndTime(date, timeOfDay));
    // Taking the date off again leaves the time as a fraction of a day, plus a whole day when the
    // conversion passes midnight. With local time two hours ahead, 06:00 becomes 8/24, about
    // 0.333, and 23:00 becomes 25/24, about 1.042; extraDays is added on top.
    return CClock::Equalize(COleDateTime(local.m_dt - date.m_dt + extraDays));
}

}  // namespace

namespace NActivity {

// The columns are matched to the cells by position only. CreateMasterRow and the AddMaster methods
// add the cells in this same order, so a column added, removed or moved here needs the same change
// there, with a value of the matching type: int for dbInteger, long for dbLong.
NReportFrame::STable MasterTable()
{
    using C = NReportFrame::SColumn;
    // CreateMasterRow itself fills the columns up to "M Analysis Time Span"; AddMasterTimes takes
    // over at "M Standing Time".
    NReportFrame::STable table{"Master",
                               {{"M ID", CField::dbLong},
                                {"M Company", CField::dbText, 50},
                                {"M Vehicle ID", CField::dbText, 75},
                                {"M Distance Unit", CField::dbInteger},
                                {"M Fluid Unit", CField::dbInteger},
                                {"M Fuel Economy Unit", CField::dbInteger},
                                {"M Odometer Unit", CField::dbInteger},
                                {"M Analysis Start", CField::dbDate},
                                {"M Analysis End", CField::dbDate},
                                {"M Analysis Time Span", CField::dbLong},
                                {"M Standing Time", CField::dbLong},
                                {"M Standing Time Percent", CField::dbDouble}}};
    // Idling, moving and not allocated time have three columns each: the seconds, their share of
    // the data time and their share of the running time. The loop in AddMasterTimes relies on this
    // grouping.
    for (const C& column : std::initializer_list<C>{
             {"M Idling Time", CField::dbLong},
             {"M Idling Time Percent", CField::dbDouble},
             {"M Idling Time Percent Of Running", CField::dbDouble},
             {"M Moving Time", CField::dbLong},
             {"M Moving Time Percent", CField::dbDouble},
             {"M Moving Time Percent Of Running", CField::dbDouble},
             {"M Not Allocated EngineOn Time", CField::dbLong},
             {"M Not Allocated EngineOn Time Percent", CField::dbDouble},
             {"M Not Allocated EngineOn Time Percent Of Running", CField::dbDouble},
             {"M Running Time", CField::dbLong},
             {"M Running Time Percent", CField::dbDouble},
             {"M Data Time", CField::dbLong},
             {"M NoData Time", CField::dbLong},
             {"M Analysis Duration", CField::dbLong},
             {"M Sweet Spot Time", CField::dbLong},
             {"M Sweet Spot Time Percent", CField::dbDouble},
             {"M Sweet Spot Low RPM", CField::dbDouble},
             {"M Sweet Spot High RPM", CField::dbDouble},
             {"M Cruise Control Time", CField::dbLong},
             {"M Cruise Control Time Percent", CField::dbDouble},
             {"M Top 3 Gears Time", CField::dbLong},
             {"M Top 3 Gears Time Percent", CField::dbDouble},
         }) {
        table.columns.push_back(column);
    }
    // AddMasterTripFigures fills these. The order of units differs between groups: distances run
    // miles, nautical miles, km, while the odometer columns give km before miles.
    for (const char* figure :
         {"M Distance Miles", "M Distance Nau Miles", "M Distance Km", "M Fuel Used Imp Gallons",
          "M Fuel Used US Gallons", "M Fuel Used Litres", "M Economy Imp MPG", "M Economy US MPG",
          "M Economy LitresPer100Km", "M Speed Maximum MPH", "M Speed Maximum KPH", "M Speed Maximum Knots",
          "M Speed Average MPH", "M Speed Average KPH", "M Speed Average Knots", "M Speed Average During Moving MPH",
          "M Speed Average During Moving KPH", "M Speed Average During Moving Knots", "M Initial Odometer Km",
          "M Initial Odometer Imp Miles", "M Final Odometer Km", "M Final Odometer Imp Miles",
          "M Odometer Distance Km", "M Odometer Distance Imp Miles"}) {
        table.columns.push_back({figure, CField::dbDouble});
    }
    // A count followed by its duration, five times over, as AddMasterStatistics adds them.
    for (const char* count :
         {"M Num Coasting Incidents", "M Coasting Duration", "M Num Exhaust Brake Engagements",
          "M Exhaust Brake Duration", "M Num Service Brake Engagements", "M Service Brake Duration",
          "M Num PTO Engagements", "M PTO Duration", "M Num Speeding Incidents", "M Speeding Duration"}) {
        table.columns.push_back({count, CField::dbLong});
    }
    // The first seven columns belong to AddMasterStatistics, the next eight to AddMasterSettings,
    // eleven to AddMasterPlaces and the last four to AddMasterUtcPeriod.
    for (const C& column : std::initializer_list<C>{
             {"M Speeding Threshold KPH", CField::dbDouble},
             {"M Speeding Threshold MPH", CField::dbDouble},
             {"M Speeding Threshold Knots", CField::dbDouble},
             {"M Num Harsh Braking Incidents", CField::dbLong},
             {"M Num Gear Engamements", CField::dbLong},
             {"M Num Over Revving Incidents", CField::dbLong},
             {"M Avg Engine Torque", CField::dbDouble},
             {"M Minimum Time", CField::dbLong},
             {"M Show Idling Non PTO", CField::dbBoolean},
             {"M Show Idling PTO", CField::dbBoolean},
             {"M Filter For Shift", CField::dbBoolean},
             {"M Shift Start Time", CField::dbDate},
             {"M Shift End Time", CField::dbDate},
             {"M Time Zone", CField::dbText, 100},
             {"M Local Time Used", CField::dbBoolean},
             {"M Start Latitude", CField::dbDouble},
             {"M Start Longitude", CField::dbDouble},
             {"M Start Address", CField::dbText, 255},
             {"M Start Postcode", CField::dbText, 255},
             {"M End Latitude", CField::dbDouble},
             {"M End Longitude", CField::dbDouble},
             {"M End Address", CField::dbText, 255},
             {"M End Postcode", CField::dbText, 255},
             {"M Minutes To Detect Unit Stop", CField::dbInteger},
             {"M Seconds Between Fixes", CField::dbLong},
             {"M Distance Calculation Method", CField::dbInteger},
             {"M UTC Analysis Start", CField::dbDate},
             {"M UTC Analysis End", CField::dbDate},
             {"M UTC Shift Start Time", CField::dbDate},
             {"M UTC Shift End Time", CField::dbDate},
         }) {
        table.columns.push_back(column);
    }
    return table;
}

// Here too the cells are matched by position, with CreateMasterPtoInfoRow. After the three opening
// columns come four groups of four: time with PTO, its percentage, time without PTO, its
// percentage.
NReportFrame::STable MasterPtoInfoTable()
{
    NReportFrame::STable table{"Master PTO Info",
                               {{"P ID", CField::dbLong}, {"P PTO Time", CField::dbLong}, {"P Non-PTO Time", CField::dbLong}}};
    for (const char* column :
         {"P Idling-PTO Time", "P Idling-PTO Time Percent Of Idling", "P Idling-Non-PTO Time",
          "P Idling-Non-PTO Time Percent Of Idling", "P Moving-PTO Time", "P Moving-PTO Time Percent Of Moving",
          "P Moving-Non-PTO Time", "P Moving-Non-PTO Time Percent Of Moving", "P NotAlloc-PTO Time",
          "P NotAlloc-PTO Time Percent Of NotAlloc", "P NotAlloc-Non-PTO Time",
          "P NotAlloc-Non-PTO Time Percent Of NotAlloc", "P Other-PTO Time", "P Other-PTO Time Percent Of Other",
          "P Other-Non-PTO Time", "P Other-Non-PTO Time Percent Of Other"}) {
        // The type follows from the name: "P Moving-PTO Time" becomes a long and "P Moving-PTO
        // Time Percent Of Moving" a double. A new percentage column must have "Percent" in its
        // name, or it gets the whole-number type.
        const bool percent = std::string(column).find("Percent") != std::string::npos;
        table.columns.push_back({column, percent ? CField::dbDouble : CField::dbLong});
    }
    table.columns.push_back({"P CAN Num PTO Engagements", CField::dbLong});
    table.columns.push_back({"P CAN PTO Duration", CField::dbLong});
    return table;
}

}  // namespace NActivity

void CJauntData::CreateMasterPtoInfoRow()
{
    CTableEntry& row = m_Rows[eMasterPtoInfo].Append();
    row.AddItem(1L);
    row.AddItem(m_Totals.GetActiveTime());
    row.AddItem(m_Totals.GetInactiveTime());
    struct SSplit {
        long total, withPto, withoutPto;
    };
    // The order is that of the column groups: idling, moving, not allocated, other. The wonky
    // times fill the "NotAlloc" columns, and the time not reported is the total for "Other".
    for (const SSplit& split : {SSplit{m_Totals.GetIdlingTime(), m_Totals.GetActiveIdlingTime(),
                                       m_Totals.GetInactiveIdlingTime()},
                                SSplit{m_Totals.GetMovingTime(), m_Totals.GetActiveMovingTime(),
                                       m_Totals.GetInactiveMovingTime()},
                                SSplit{m_Totals.GetWonkyTime(), m_Totals.GetActiveWonkyTime(),
                                       m_Totals.GetInactiveWonkyTime()},
                                SSplit{m_Totals.GetNotReportedTime(), m_Totals.GetActiveOtherTime(),
                                       m_Totals.GetInactiveOtherTime()}}) {
        // The third share is the part of the total that neither figure covers. It isn't shown, but
        // it makes the two percentages shares of the whole total and not of their own sum. With a
        // total of 600, 150 with PTO and 300 without, the rest is 150 and the columns get 25 and
        // 50, where the sum of 450 would have given about 33 and 67. An unknown time of -1 enters
        // as a negative share, so both percentages become -1.
        const auto shares = Fiddled(static_cast<double>(split.withPto), static_cast<double>(split.withoutPto),
                                    static_cast<double>(split.total - split.withPto - split.withoutPto), 0);
        row.AddItem(split.withPto);
        row.AddItem(shares[0]);
        row.AddItem(split.withoutPto);
        row.AddItem(shares[1]);
    }
    // These two come from the trip's statistics and not from the totals used above, so they need
    // not agree with "P PTO Time". The same two figures stand in the "Master" row.
    const CJourneyStats& stats = m_Trip.GetJourneyStats();
    row.AddItem(stats.GetNumPowerTakeOffEngagements());
    row.AddItem(stats.GetDurPowerTakeOff());
}

void CJauntData::CreateMasterRow()
{
    CTableEntry& row = m_Rows[eMaster].Append();
    row.AddItem(1L);
    row.AddItem(kCompany);
    row.AddItem(m_Totals.GetName().c_str());
    // The units are held as long, but their columns are dbInteger, hence the cast.
    for (long unit : {m_lDistanceUnit, m_lFluidUnit, m_lEconomyUnit, m_lOdometerUnit}) {
        row.AddItem(static_cast<int>(unit));
    }
    // A copy, because the steps below change it for display. m_AnalysisPeriod itself must stay in
    // UTC: the span, the shift times and the UTC columns at the end of the row are taken from it.
    CChunk shown(m_AnalysisPeriod.GetStart(), m_AnalysisPeriod.GetEnd());
    if (m_boLocalTime) {
        shown.SetStartAndEnd(CClock::ConvertSmartlyFromUTCToLocal(shown.GetStart()),
                             CClock::ConvertSmartlyFromUTCToLocal(shown.GetEnd()));
    }
    CDialogConverter::ConvertToDialogAnalysisPeriod(shown);
    row.AddItem(shown.GetStart());
    row.AddItem(shown.GetEnd());
    // Taken from the unchanged period, so neither the local time nor the dialog form affects it.
    // When daylight saving changes within the period, the shown start and end can lie an hour more
    // or less apart than this span.
    row.AddItem(static_cast<long>(m_AnalysisPeriod.GetSpanInSeconds()));
    // Each call appends its cells to the right of the last, so the order of these six calls is
    // part of the table's layout.
    AddMasterTimes(row);
    AddMasterTripFigures(row);
    AddMasterStatistics(row);
    AddMasterSettings(row);
    AddMasterPlaces(row);
    AddMasterUtcPeriod(row);
}

void CJauntData::AddMasterTimes(CTableEntry& row) const
{
    const long standing = m_Totals.GetStandingTime();
    const long idling = m_Totals.GetIdlingTime();
    const long moving = m_Totals.GetMovingTime();
    const long wonky = m_Totals.GetWonkyTime();
    const long noData = m_Totals.GetNotReportedTime();
    // The sums build on each other: one unknown part makes the running time -1, which makes the
    // data time -1, and with it the analysis duration.
    const long running = SumOf({idling, moving, wonky});
    const long data = SumOf({running, standing});
    // The same times are split twice, over the data time and over the running time. With standing
    // 1000, idling 200, moving 700 and wonky 100 the first split gives 50, 10, 35 and 5, the
    // second 20, 70 and 10, and the running share of the data time is 50. The second has only
    // three parts, so its fourth share is 0.
    const auto ofData = Fiddled(standing, idling, moving, wonky);
    const auto ofRunning = Fiddled(idling, moving, wonky, 0);
    row.AddItem(standing);
    row.AddItem(ofData[0]);
    const long runningParts[] = {idling, moving, wonky};
    for (int i = 0; i < 3; ++i) {
        row.AddItem(runningParts[i]);
        // One further on than in ofRunning, because the standing time holds the first place in
        // ofData.
        row.AddItem(ofData[static_cast<std::size_t>(i) + 1]);
        row.AddItem(ofRunning[static_cast<std::size_t>(i)]);
    }
    row.AddItem(running);
    row.AddItem(Percentage(running, data));
    row.AddItem(data);
    row.AddItem(noData);
    row.AddItem(SumOf({data, noData}));
    row.AddItem(m_Trip.GetSweetTime());
    // Measured against the moving time, as are the cruise control and top gear shares below, and
    // not against the running time.
    row.AddItem(Percentage(m_Trip.GetSweetTime(), moving));
    row.AddItem(static_cast<double>(m_Trip.GetSweetSpotLowRPM()));
    row.AddItem(static_cast<double>(m_Trip.GetSweetSpotHighRPM()));
    for (long seconds : {m_Trip.GetCruiseControlTime(), m_Trip.GetTopGearTime()}) {
        row.AddItem(seconds);
        row.AddItem(Percentage(seconds, moving));
    }
}

void CJauntData::AddMasterTripFigures(CTableEntry& row) const
{
    const double km = m_Totals.GetDistance();
    const double litres = m_Totals.GetFuelConsumption();
    // Worked out once from the metric figures, so the three economy columns rest on the same
    // litres and kilometres.
    const NActivity::SEconomy economy = NActivity::SEconomy::Of(litres, km);
    for (double value : {NOrbelMetrics::ConvertKmToImperialMiles(km), NOrbelMetrics::ConvertKmToNauticalMiles(km), km,
                         NOrbelMetrics::ConvertLitresToImpGallons(litres),
                         NOrbelMetrics::ConvertLitresToUSGallons(litres), litres, economy.impMpg, economy.usMpg,
                         economy.litresPer100Km}) {
        row.AddItem(value);
    }
    // True when none of the three main times is known, which is how this method tells a vehicle
    // without data from one that stood still.
    const bool noTimes =
        m_Totals.GetStandingTime() == -1 && m_Totals.GetIdlingTime() == -1 && m_Totals.GetMovingTime() == -1;
    const double maxKph = m_Trip.GetMaxSpeedKph();
    // A maximum of 0 is a real result for a vehicle that never moved, but without any known times
    // it only means that nothing was measured, so it is shown as -1. A maximum other than 0 is
    // kept even then.
    AddSpeeds(row, maxKph == 0 && noTimes ? -1.0 : maxKph);
    AddSpeeds(row, noTimes ? -1.0 : m_Trip.GetAverageSpeedKph());
    const long moving = m_Totals.GetMovingTime();
    // The trip's average above is replaced here by distance over moving time alone: 90 km in 5400
    // seconds is 90 / 1.5 = 60 kph. Less than one second of moving time gives 0, which avoids a
    // division by zero; an unknown moving time of -1 takes this way too.
    AddSpeeds(row, moving < 1 ? 0.0 : km / (static_cast<double>(moving) / kSecondsPerHour));
    const double initial = m_Trip.GetInitialOdometerReading();
    const double final = m_Trip.GetFinalOdometerReading();
    // Both readings must be known. Otherwise a final reading of 5000 with an initial one of -1
    // would come out as 5001 km travelled.
    const double travelled = initial < 0 || final < 0 ? -1.0 : final - initial;
    for (double reading : {initial, final, travelled}) {
        row.AddItem(reading);
        row.AddItem(NOrbelMetrics::ConvertKmToImperialMiles(reading));
    }
}

void CJauntData::AddMasterStatistics(CTableEntry& row) const
{
    const CJourneyStats& stats = m_Trip.GetJourneyStats();
    for (long value : {stats.GetNumCoastingIncidents(), stats.GetDurCoasting(), stats.GetNumExhaustBrakeEngagements(),
                       stats.GetDurExhaustBrakes(), stats.GetNumServiceBrakeEngagements(), stats.GetDurServiceBrakes(),
                       stats.GetNumPowerTakeOffEngagements(), stats.GetDurPowerTakeOff(),
                       stats.GetNumSpeedingIncidents(), stats.GetDurSpeeding()}) {
        row.AddItem(value);
    }
    // The threshold is held in metres per second, so 25 is shown as 90 kph. A negative one is
    // passed on as it is in all three units, since converting it would turn -1 into -3.6.
    const double threshold = stats.GetSpeedingThreshold();
    const bool known = threshold >= 0;
    row.AddItem(known ? NOrbelMetrics::MetresPerSecondToKph(threshold) : threshold);
    row.AddItem(known ? NOrbelMetrics::MetresPerSecondToMph(threshold) : threshold);
    row.AddItem(known ? NOrbelMetrics::MetresPerSecondToKnots(threshold) : threshold);
    row.AddItem(stats.GetNumHarshBrakingsIncidents());
    row.AddItem(stats.GetNumGearEngagements());
    row.AddItem(stats.GetNumOverRevvings());
    row.AddItem(stats.GetAvgTorquePercentage());
}

void CJauntData::AddMasterSettings(CTableEntry& row) const
{
    const int mode = m_Display.GetIdlingDisplayMode();
    row.AddItem(m_lMinimumShowTime);
    // Mode 0 shows idling without PTO, mode 1 idling with PTO, mode 2 both. Any other mode leaves
    // both flags false.
    row.AddItem(mode == 0 || mode == 2);
    row.AddItem(mode == 1 || mode == 2);
    row.AddItem(!m_Shift.IsWholeDay());
    COleDateTime start = CClock::GetTimeOnly(m_Shift.GetStartTimeOfDay());
    COleDateTime end = CClock::GetTimeOnly(m_Shift.GetEndTimeOfDay());
    if (m_boLocalTime) {
        // Both times are converted on the date of the analysis start, so they share one offset
        // even if daylight saving changes later in the period. The end is given one more day than
        // the start; this moves its date part and leaves the time of day alone.
        start = ShownTimeOfDay(start, m_AnalysisPeriod.GetStart(), 0);
        end = ShownTimeOfDay(end, m_AnalysisPeriod.GetStart(), 1);
    }
    row.AddItem(start);
    row.AddItem(end);
    // The zone text and the flag after it follow the same setting as the shift times, so a reader
    // of the row can tell which clock they are in.
    row.AddItem(CClock::GetTimeZoneString(m_boLocalTime ? 1 : 0).c_str());
    row.AddItem(m_boLocalTime);
}

void CJauntData::AddMasterPlaces(CTableEntry& row) const
{
    double startLatitude = 0;
    double startLongitude = 0;
    double endLatitude = 0;
    double endLongitude = 0;
    m_Trip.GetLocation(startLatitude, startLongitude, endLatitude, endLongitude);
    // The start first, then the end, four cells each: latitude, longitude, address, postcode. The
    // last two get kNotDone, as no address is looked up here.
    for (const auto& [latitude, longitude] : {std::pair{startLatitude, startLongitude}, {endLatitude, endLongitude}}) {
        row.AddItem(NActivity::ShownLatitude(latitude));
        row.AddItem(NActivity::ShownLongitude(longitude));
        row.AddItem(kNotDone);
        row.AddItem(kNotDone);
    }
    // These settings are added here and not in AddMasterSettings because their columns follow the
    // places.
    row.AddItem(m_nMinutesToDetectStop);
    // This column is dbLong while the minutes before it are dbInteger, hence the cast.
    row.AddItem(static_cast<long>(m_nSecondsBetweenFixes));
    row.AddItem(static_cast<int>(m_Calculation.GetDistanceCalculationMethod()));
}

void CJauntData::AddMasterUtcPeriod(CTableEntry& row) const
{
    // No conversion here, whatever the local time setting: these four cells give the period and
    // the shift as the object holds them, next to the shown ones earlier in the row.
    row.AddItem(m_AnalysisPeriod.GetStart());
    row.AddItem(m_AnalysisPeriod.GetEnd());
    row.AddItem(CClock::GetTimeOnly(m_Shift.GetStartTimeOfDay()));
    row.AddItem(CClock::GetTimeOnly(m_Shift.GetEndTimeOfDay()));
}
