/*
 * Turns journey statistics records into message rows, then adds those rows up into one metrics
 * row. CreateMessageRows walks the collection once and also remembers the first and last ignition
 * record; CreateMetricsRow reads the counters back from the finished rows and takes the odometer
 * readings from those two records. The order of the AddItem calls therefore has to agree both with
 * the summing loop and with the report's columns.
 */
#include "zentrice/reports/performance/PerformanceData.h"

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/VehicleBusRecords.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/frame/ShownPeriod.h"

namespace {

// Where the counters start in a message row (after ID, sequence, stamp).
constexpr int kFirstCounterColumn = 3;
constexpr double kUnknownReading = -1.0;

// The fourteen counters of a record in column order; the first four are
// added as unsigned 16-bit values, the rest as long.
void AddCounters(CTableEntry& row, const CGsmDownloadJourneyStats& record)
{
    // These items become columns 3 to 16 of the row. CreateMetricsRow sums them by position, so a
    // new counter also needs a change to kCounters and to both table layouts.
    row.AddItem(record.GetClutchEngaged());
    row.AddItem(record.GetClutchDuration());
    row.AddItem(record.GetCruiseControlEngaged());
    row.AddItem(record.GetCruiseControlDuration());
    for (long value : {record.GetPowerTakeOffEngaged(), record.GetPowerTakeOffDuration(),
                       record.GetServiceBrakeEngaged(), record.GetServiceBrakeDuration(),
                       record.GetExhaustBrakeEngaged(), record.GetExhaustBrakeDuration(),
                       record.GetHarshBrakeCount(), record.GetGearEngaged(), record.GetCoastingCount(),
                       record.GetCoastingDuration()}) {
        row.AddItem(value);
    }
}

struct SOdometer {
    COleDateTime firstTime;
    COleDateTime lastTime;
    double startKm = kUnknownReading;
    double finishKm = kUnknownReading;
    double startMiles = kUnknownReading;
    double finishMiles = kUnknownReading;
    double totalKm = kUnknownReading;
    double totalMiles = kUnknownReading;
};

// With one record only its own side is filled; with two, the first gives the start and the last
// the finish, whether they are ignition on or off. Both times begin as invalid and stay so for a
// side without a record.
SOdometer ReadingsOf(CDownloadIgnition* first, CDownloadIgnition* last)
{
    SOdometer readings;
    CClock::InvalidateDateTime(readings.firstTime);
    CClock::InvalidateDateTime(readings.lastTime);
    if (first == nullptr || last == nullptr) {
        return readings;
    }
    const bool onlyStart = first == last && first->IsIgnitionOn();
    const bool onlyFinish = first == last && !onlyStart;
    if (!onlyFinish) {
        readings.firstTime = first->GetTimeStamp();
        readings.startKm = first->GetOdometerInKm();
        readings.startMiles = NOrbelMetrics::ConvertKmToImperialMiles(readings.startKm);
    }
    if (!onlyStart) {
        readings.lastTime = last->GetTimeStamp();
        readings.finishKm = last->GetOdometerInKm();
        readings.finishMiles = NOrbelMetrics::ConvertKmToImperialMiles(readings.finishKm);
    }
    // A total needs two different records: 1000 km and 1250 km give 250 km. A single record leaves
    // both totals at -1, which tells them apart from a real distance of 0.
    if (first != last) {
        readings.totalKm = readings.finishKm - readings.startKm;
        readings.totalMiles = readings.finishMiles - readings.startMiles;
    }
    return readings;
}

}  // namespace

// Keeps pointers to messages and shift, which must live until CreateData has run.
CPerformanceData::CPerformanceData(CMessageCollection* messages, bool localTime, const CAnyChunk& period,
                                   const CShift* shift, long distanceUnits, long fluidUnits, long economyUnits,
                                   long odometerUnits)
    : m_pMessages(messages),
      m_nMessageCount(static_cast<int>(messages->GetMessageCount())),
      m_lDistanceUnits(distanceUnits),
      m_lFluidUnits(fluidUnits),
      m_lEconomyUnits(economyUnits),
      m_lOdometerUnits(odometerUnits),
      m_boLocalTime(localTime),
      m_pShift(shift),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd())
{
}

int CPerformanceData::CreateData()
{
    CreateMessageRows();
    CreateMetricsRow();
    return m_nRows;
}

void CPerformanceData::CreateMessageRows()
{
    for (int m = 0; m < m_nMessageCount; ++m) {
        CMessage* message = m_pMessages->GetMessageA(m);
        if (const auto* record = dynamic_cast<const CGsmDownloadJourneyStats*>(message)) {
            CTableEntry& row = m_rows[ePerformanceMessages].Append();
            // m_nRows is both the zero-based ID and the row count, so it is raised only after the
            // row is filled.
            row.AddItem(m_nRows);
            row.AddItem(static_cast<int>(record->GetSequenceNumber().Extract()));
            row.AddItem(record->GetTimeStamp());
            AddCounters(row, *record);
            ++m_nRows;
            continue;
        }
        if (auto* ignition = dynamic_cast<CDownloadIgnition*>(message)) {
            // The first record found is held, while the last is replaced each time. With one
            // record both point to it, which is how ReadingsOf recognises that case.
            m_pFirstIgnition = m_pFirstIgnition != nullptr ? m_pFirstIgnition : ignition;
            m_pLastIgnition = ignition;
        }
    }
}

void CPerformanceData::CreateMetricsRow()
{
    if (m_nRows == 0) {
        return;
    }
    std::array<long, kCounters> totals{};
    // Counter c sits in column 3 + c, from 3 for clutch engagements to 16 for coasting duration.
    for (const CTableEntry* message : m_rows[ePerformanceMessages].Rows()) {
        for (int c = 0; c < kCounters; ++c) {
            totals[static_cast<std::size_t>(c)] += message->GetLongItem(kFirstCounterColumn + c);
        }
    }
    const SShownPeriod shown = SShownPeriod::Of(m_AnalysisPeriod, *m_pShift, m_boLocalTime);
    CTableEntry& row = m_rows[ePerformanceMetrics].Append();
    row.AddItem(0);
    row.AddItem(m_pMessages->GetVehicleId().c_str());
    row.AddItem(static_cast<int>(m_lOdometerUnits));
    shown.AddPeriodAndShift(row);
    shown.AddZone(row);
    for (long total : totals) {
        row.AddItem(static_cast<int>(total));
    }
    AddOdometerReadings(row);
}

void CPerformanceData::AddOdometerReadings(CTableEntry& row) const
{
    const SOdometer readings = ReadingsOf(m_pFirstIgnition, m_pLastIgnition);
    // Listed in column order, km and miles by turns, which differs from the order of the fields in
    // SOdometer.
    for (double value : {readings.startKm, readings.startMiles, readings.finishKm, readings.finishMiles,
                         readings.totalKm, readings.totalMiles}) {
        row.AddItem(value);
    }
    row.AddItem(readings.firstTime);
    row.AddItem(readings.lastTime);
}
