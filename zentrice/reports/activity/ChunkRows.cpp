/*
 * Defines the columns of the chunk-shaped tables and writes the rows that fill them. Items go into
 * a row by position, so ChunkTable and the writer's Add, AddTimes and AddPlaces must keep the same
 * order and change together. BeginStep sets the threshold and look-ups that hold for the Add calls
 * after it, until the next step replaces them.
 */
#include "zentrice/reports/activity/ChunkRows.h"

#include <string>

#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/reports/Zentrice.h"

namespace NActivity {

namespace {

// Marks a time that applies to the chunk's kind but is not given because the journey is outside
// the shift; kNotApplicable marks one that does not apply at all.
constexpr int kNoTime = -1;

// The look-up group of a chunk kind; none for kinds never looked up.
bool GroupOf(CAnyChunk::E_ChunkType type, ELookupGroup& group)
{
    switch (type) {
    case CAnyChunk::eStanding: group = ELookupGroup::eStandings; return true;
    // The power take-off pieces of an idling chunk share its look-ups, so a step that asks for
    // idling addresses gets them for the pieces too.
    case CAnyChunk::eIdling:
    case CAnyChunk::eActive:
    case CAnyChunk::eInactive: group = ELookupGroup::eIdlings; return true;
    case CAnyChunk::eJaunt: group = ELookupGroup::eMoving; return true;
    case CAnyChunk::eJourney: group = ELookupGroup::eJourneys; return true;
    case CAnyChunk::eSuspicious:
    case CAnyChunk::eMissingData: group = ELookupGroup::eNoData; return true;
    case CAnyChunk::eWonky: group = ELookupGroup::eUnaccounted; return true;
    // The group is left as it was, so a caller may use it only after a true result.
    default: return false;
    }
}

struct SPlace {
    std::string address = kNotDone;
    std::string postcode = kNotDone;

    void LookUp(const double& latitude, const double& longitude)
    {
        CZentrice::GetAddressAndPostcode_Caller(latitude, longitude, address, postcode);
        // Only the postcode gets a placeholder; an address that comes back empty is written empty.
        if (postcode.empty()) {
            postcode = kNoPostcode;
        }
    }
};

// Standing, idling, moving, unaccounted engine-on and no-data seconds.
std::array<long, 5> TimesOf(const CAnyOrbelChunk& chunk)
{
    std::array<long, 5> times{kNotApplicable, kNotApplicable, kNotApplicable, kNotApplicable, kNotApplicable};
    // These local names are slots in the array, while the CAnyChunk names in the cases are chunk
    // kinds. The slot order is that of the table's columns from "Standing Time" to "NoData Time".
    enum { eStanding, eIdling, eMoving, eWonky, eNoData };
    switch (chunk.GetType()) {
    case CAnyChunk::eStanding: times[eStanding] = chunk.GetStandingTime(); break;
    case CAnyChunk::eIdling: times[eIdling] = chunk.GetIdlingTime(); break;
    case CAnyChunk::eJaunt: times[eMoving] = chunk.GetMovingTime(); break;
    case CAnyChunk::eWonky: times[eWonky] = chunk.GetWonkyTime(); break;
    case CAnyChunk::eSuspicious: times[eNoData] = chunk.GetSuspiciousTime(); break;
    case CAnyChunk::eMissingData: times[eNoData] = chunk.GetMissingTime(); break;
    // A journey mixes activities, so it fills four slots at once, with its suspicious time as the
    // no-data figure. The standing slot stays at -999.
    case CAnyChunk::eJourney:
        times[eIdling] = chunk.IsFlagged() ? chunk.GetIdlingTime() : kNoTime;
        times[eMoving] = chunk.IsFlagged() ? chunk.GetMovingTime() : kNoTime;
        times[eWonky] = chunk.IsFlagged() ? chunk.GetWonkyTime() : kNoTime;
        times[eNoData] = chunk.IsFlagged() ? chunk.GetSuspiciousTime() : kNoTime;
        break;
    // Power take-off pieces end up here and keep -999 in all five slots; their length shows only
    // in the "Time" column.
    default: break;
    }
    return times;
}

}  // namespace

NReportFrame::STable ChunkTable(const char* name)
{
    // The table has 46 columns: 9 here, 9 times, the suspicious flag, 8 for the places, 15 figures
    // and 4 at the end. A new column needs its AddItem at the same position in the writer.
    NReportFrame::STable table{name,
                               {{"ID", CField::dbInteger},
                                {"Line Type", CField::dbInteger},
                                {"Alpha ID", CField::dbInteger},
                                {"Inside Shift", CField::dbBoolean},
                                {"Above Minimum Time", CField::dbBoolean},
                                {"Shift-Day", CField::dbDate},
                                {"Chunk Type", CField::dbText, 255},
                                {"Chunk Start", CField::dbDate},
                                {"Chunk End", CField::dbDate}}};
    for (const char* time : {"Time", "Standing Time", "Idling Time", "Moving Time", "Not Allocated EngineOn Time",
                             "NoData Time", "Sweet Spot Time", "Cruise Control Time", "Top 3 Gears Time"}) {
        table.columns.push_back({time, CField::dbLong});
    }
    table.columns.push_back({"Is Suspicious", CField::dbBoolean});
    for (const NReportFrame::SColumn& place : {NReportFrame::SColumn{"Start Latitude", CField::dbDouble},
                                               {"Start Longitude", CField::dbDouble},
                                               {"Start Address", CField::dbText, 255},
                                               {"Start Postcode", CField::dbText, 10},
                                               {"End Latitude", CField::dbDouble},
                                               {"End Longitude", CField::dbDouble},
                                               {"End Address", CField::dbText, 255},
                                               {"End Postcode", CField::dbText, 10}}) {
        table.columns.push_back(place);
    }
    for (const char* figure :
         {"Distance Miles", "Distance Nau Miles", "Distance Km", "Fuel Used Imp Gallons", "Fuel Used US Gallons",
          "Fuel Used Litres", "Economy Imp MPG", "Economy US MPG", "Economy LitresPer100Km", "Speed Maximum MPH",
          "Speed Maximum KPH", "Speed Maximum Knots", "Speed Average MPH", "Speed Average KPH",
          "Speed Average Knots"}) {
        table.columns.push_back({figure, CField::dbDouble});
    }
    table.columns.push_back({"Num Harsh Braking Incidents", CField::dbLong});
    table.columns.push_back({"Avg Engine Torque", CField::dbDouble});
    table.columns.push_back({"UTC Chunk Start", CField::dbDate});
    table.columns.push_back({"UTC Chunk End", CField::dbDate});
    return table;
}

double ShownLatitude(const double& degrees)
{
    return CAnyOrbelChunk::GetIsInWorldLatitude(degrees) ? degrees : -1.0;
}

double ShownLongitude(const double& degrees)
{
    return CAnyOrbelChunk::GetIsInWorldLongitude(degrees) ? degrees : -1.0;
}

SEconomy SEconomy::Of(const double& litres, const double& km)
{
    SEconomy economy;
    // No fuel over a real distance would work out as 0 litres per 100 km, a perfect economy nobody
    // measured, so the -1 defaults are returned instead.
    if (litres == 0 && NOrbelMetrics::ConvertKmToImperialMiles(km) > 0) {
        return economy;
    }
    // Both mile figures derive from this one, so the three units describe the same economy. For
    // example, 8 litres over 100 km is 8 litres per 100 km, about 35.3 miles per imperial gallon
    // and 29.4 per US gallon.
    economy.litresPer100Km = NOrbelMetrics::GetLitresPer100KmFuelEconomy(litres, km);
    economy.impMpg = NOrbelMetrics::ConvertLitresPer100KmToMilesPerImpGallon(economy.litresPer100Km);
    economy.usMpg = NOrbelMetrics::ConvertLitresPer100KmToMilesPerUSGallon(economy.litresPer100Km);
    return economy;
}

void CChunkRowWriter::BeginStep(int threshold, const Lookups& lookups)
{
    // The count is -1 until the first step begins, which tells "no step yet" from "a step without
    // rows".
    m_nRowCount = 0;
    m_nThreshold = threshold;
    m_Lookups = lookups;
}

void CChunkRowWriter::Add(const CAnyOrbelChunk& chunk, const COleDateTime& shiftDay, CTableRows& rows)
{
    // The limit itself passes: with a threshold of 60, a chunk of 60 seconds gets a row and one of
    // 59 does not. A threshold of 0 lets chunks of no length through. A chunk turned away uses up
    // no row number.
    if (chunk.GetSpanInSeconds() < m_nThreshold) {
        return;
    }
    // The zero date stays for a chunk outside the shift, even if the caller passes a shift day,
    // and for a chunk without a known shift start.
    COleDateTime day(0.0);
    if (chunk.IsFlagged() && shiftDay.m_dt != 0.0) {
        day = CClock::LocalDateOnClockOf(m_PeriodStart, shiftDay);
    }
    // Only the "Chunk Start" and "Chunk End" columns follow the local time setting; the two UTC
    // columns at the row's end take the raw times.
    const auto shown = [this](const COleDateTime& utc) {
        return m_boLocalTime ? CClock::ConvertSmartlyFromUTCToLocal(utc) : utc;
    };
    CTableEntry& row = rows.Append();
    row.AddItem(m_nRowCount);
    row.AddItem(static_cast<int>(chunk.GetType()));
    row.AddItem(chunk.GetJourneyID());
    row.AddItem(chunk.IsFlagged());
    // "Above Minimum Time" holds for every row written, since shorter chunks have already
    // returned.
    row.AddItem(true);
    row.AddItem(day);
    row.AddItem(chunk.GetFormatedType().c_str());
    row.AddItem(shown(chunk.GetStart()));
    row.AddItem(shown(chunk.GetEnd()));
    AddTimes(chunk, row);
    row.AddItem(false);  // no step tells suspicious rows apart
    AddPlaces(chunk, row);
    const double km = chunk.GetDistance();
    const double litres = chunk.GetFuelConsumption();
    const SEconomy economy = SEconomy::Of(litres, km);
    for (double value : {NOrbelMetrics::ConvertKmToImperialMiles(km), NOrbelMetrics::ConvertKmToNauticalMiles(km), km,
                         NOrbelMetrics::ConvertLitresToImpGallons(litres),
                         NOrbelMetrics::ConvertLitresToUSGallons(litres), litres, economy.impMpg, economy.usMpg,
                         economy.litresPer100Km}) {
        row.AddItem(value);
    }
    // Each speed fills three columns in the order mph, kph, knots, first the maximum and then the
    // average.
    for (double kph : {chunk.GetMaxSpeedKph(), chunk.GetAverageSpeedKph()}) {
        row.AddItem(NOrbelMetrics::ConvertKph2Mph(kph));
        row.AddItem(kph);
        row.AddItem(NOrbelMetrics::ConvertKph2Knots(kph));
    }
    row.AddItem(chunk.GetJourneyStats().GetNumHarshBrakingsIncidents());
    row.AddItem(chunk.GetJourneyStats().GetAvgTorquePercentage());
    row.AddItem(chunk.GetStart());
    row.AddItem(chunk.GetEnd());
    // Counting after the row is filled numbers the first row 0 and leaves the count equal to the
    // rows written in this step.
    ++m_nRowCount;
}

void CChunkRowWriter::AddTimes(const CAnyOrbelChunk& chunk, CTableEntry& row) const
{
    // The whole span is written for every kind, also where the five columns after it do not apply.
    row.AddItem(static_cast<long>(chunk.GetSpanInSeconds()));
    for (long seconds : TimesOf(chunk)) {
        row.AddItem(seconds);
    }
    row.AddItem(chunk.GetSweetTime());
    row.AddItem(chunk.GetCruiseControlTime());
    row.AddItem(chunk.GetTopGearTime());
}

void CChunkRowWriter::AddPlaces(const CAnyOrbelChunk& chunk, CTableEntry& row) const
{
    double startLatitude = 0;
    double startLongitude = 0;
    double endLatitude = 0;
    double endLongitude = 0;
    chunk.GetLocation(startLatitude, startLongitude, endLatitude, endLongitude);
    SPlace start;
    SPlace end;
    ELookupGroup group{};
    if (GroupOf(chunk.GetType(), group)) {
        // Look-ups are chosen per group and per end, so a step pays only for the addresses its
        // table wants. They take the chunk's raw coordinates; only the written ones go through the
        // world check.
        const SLookup& lookup = m_Lookups[static_cast<std::size_t>(group)];
        if (lookup.start) {
            start.LookUp(startLatitude, startLongitude);
        }
        if (lookup.end) {
            end.LookUp(endLatitude, endLongitude);
        }
    }
    // Coordinates are written whether or not an address was looked up.
    row.AddItem(ShownLatitude(startLatitude));
    row.AddItem(ShownLongitude(startLongitude));
    row.AddItem(start.address.c_str());
    row.AddItem(start.postcode.c_str());
    row.AddItem(ShownLatitude(endLatitude));
    row.AddItem(ShownLongitude(endLongitude));
    row.AddItem(end.address.c_str());
    row.AddItem(end.postcode.c_str());
}

}  // namespace NActivity
