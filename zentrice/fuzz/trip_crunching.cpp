// Fuzz target: arbitrary record sequences through trip crunching. Eight
// bytes make one record (ignition on or off with its sequence number and
// odometer, a GPS fix, real-time events with power take-off ids, a journey
// statistics record), stamped at a time that moves by a signed number of
// minutes, so records may repeat, contradict each other or run backwards.
// The trip is crunched (journeys and jaunts included), power take-off is
// built and attached, and the daily totals are taken. No crash, no hang,
// and no unknown-value sentinel may reach a total: a fault aborts. At most
// kMaxRecords records are taken from an input: a day's worth shows every
// kind of chunk, and crunching grows faster than the records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/SeqNumber.h"
#include "comms/messages/VehicleBusRecords.h"
#include "shared/log/ScratchLog.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/journeys/TripCruncher.h"
#include "zentrice/reports/Zentrice.h"

namespace {

constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kMaxRecords = 64;
const COleDateTime kDayOne(2005, 3, 1, 0, 0, 0);

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A total: never a sentinel (fuel may stay -1, "not known", as a whole).
void RequireTotal(double value) { Require(value >= 0); }

class CCheckedDay : public NReportObjects::ICommonVehicleData {
public:
    void AddStandingTime(int s) override { RequireTotal(s); }
    void AddIgnitionTime(int s) override { RequireTotal(s); }
    void AddIdlingTime(int s) override { RequireTotal(s); }
    void AddMovingTime(int s) override { RequireTotal(s); }
    void AddWonkyTime(int s) override { RequireTotal(s); }
    void AddSuspiciousTime(int s) override { RequireTotal(s); }
    void AddMissingTime(int s) override { RequireTotal(s); }
    void AddActiveTime(int s) override { RequireTotal(s); }
    void AddActiveIdlingTime(int s) override { RequireTotal(s); }
    void AddActiveMovingTime(int s) override { RequireTotal(s); }
    void AddActiveWonkyTime(int s) override { RequireTotal(s); }
    void AddActiveOtherTime(int s) override { RequireTotal(s); }
    void AddInactiveTime(int s) override { RequireTotal(s); }
    void AddInactiveIdlingTime(int s) override { RequireTotal(s); }
    void AddInactiveMovingTime(int s) override { RequireTotal(s); }
    void AddInactiveWonkyTime(int s) override { RequireTotal(s); }
    void AddInactiveOtherTime(int s) override { RequireTotal(s); }
    void AddFuelConsumption(const double& litres) override { Require(litres >= 0 || litres == -1.0); }
    void AddDistance(const double& km) override { RequireTotal(km); }
    void ChallengeMaxSpeedKph(double) override {}
};

class CCheckedVehicle : public NReportObjects::IDailyVehicleData {
public:
    NReportObjects::ICommonVehicleData& CreateAnotherDay(const CChunk&) override { return m_day; }
    void SetFinalOdometerReading(const double&) override {}
    void SetFinalEngineTimeReading(long) override {}
    void CreateSummaryOfAllDays() override {}
    const NReportObjects::ICommonVehicleData* GetSummaryPtr() const override { return &m_day; }

private:
    CCheckedDay m_day;
};

MessagePtr MakeRecord(const std::uint8_t* b, const COleDateTime& time, std::uint16_t sequence)
{
    const CSeqNumber number(sequence, eSeqNumberRadix0);
    switch (b[0] % 5) {
    case 0:
    case 1: {
        MessagePtr record = MakeMessage<CGsmDownloadIgnition>(number, time);
        auto* raw = reinterpret_cast<SGsmIgnitionRaw*>(record->GetMessagePointer());
        raw->flags = b[0] % 5 == 0 ? 1 : 0;
        raw->ignitionSequence = b[2];
        raw->odometer = static_cast<std::uint32_t>(b[3] | b[4] << 8 | b[5] << 16);
        raw->distanceAndMeter = static_cast<std::uint32_t>(b[6] | b[7] << 8);
        raw->maxSpeed = b[6];
        return record;
    }
    case 2: {
        MessagePtr record = MakeMessage<CGsmDownloadFix>(number, time);
        auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
        fix->SetLatitude((b[2] - 128) * 0.8);
        fix->SetLongitude((b[3] - 128) * 1.5);
        fix->SetSpeedFromMs(b[4] / 3.6);
        return record;
    }
    case 3: {
        MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(number, time);
        auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
        raw->eventCount = b[2] % 8;  // a unit may claim more than the six it holds
        for (int n = 0; n < 5; ++n) {
            raw->eventIds[n] = static_cast<std::uint16_t>(b[3 + n] % 3);
        }
        return record;
    }
    default: {
        // Statistics only: the time stamp the record was made with stays, so
        // the trip keeps to its period (a record dated 1899 would stretch it
        // over a century of missing-data chunks, one per shift boundary).
        MessagePtr record = MakeMessage<CGsmDownloadJourneyStats>(number, time);
        auto* raw = reinterpret_cast<SGsmJourneyStatsRaw*>(record->GetMessagePointer());
        raw->rawTorque = b[2];
        raw->clutchDuration = static_cast<std::uint16_t>(b[3] * 60);
        raw->cruiseControlDuration = static_cast<std::uint16_t>(b[4] * 60);
        raw->powerTakeOffDuration = static_cast<std::uint16_t>(b[5] * 60);
        raw->serviceBrakeDuration = static_cast<std::uint16_t>(b[6] * 60);
        raw->coastingDuration = static_cast<std::uint16_t>(b[7] * 60);
        return record;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    if (size < 4) {
        return 0;
    }
    const int shiftStart = data[0] % 24;
    const int shiftEnd = data[1] % 24;
    const int stopMinutes = data[2] % 30;
    CReportCalculationInfo info;
    info.SetDistanceCalculationMethod(data[3] % 2 == 0 ? CReportCalculationInfo::eDistanceFromUnitJourney
                                                       : CReportCalculationInfo::eDistanceFromOdometer);

    CMessageCollection messages(0xFFFFFFFEu);
    CMessageCollection events(CMessageCollection::eExtractRTEvents);
    COleDateTime time = kDayOne;
    std::uint16_t sequence = 0;
    const std::size_t used = std::min(size, 4 + kMaxRecords * kRecordSize);
    for (std::size_t at = 4; at + kRecordSize <= used; at += kRecordSize) {
        const std::uint8_t* b = data + at;
        time = COleDateTime(time.m_dt + static_cast<std::int8_t>(b[1]) / 1440.0);
        MessagePtr record = MakeRecord(b, time, ++sequence);
        MessagePtr copy = record->Clone();
        messages.AppendMessageToCollection(record);
        events.AppendMessageToCollection(copy);
    }

    const CChunk analysis(kDayOne, COleDateTime(kDayOne.m_dt + 2));
    CChunk readPeriod;
    CChunk tripPeriod;
    CZentrice::CreateInternalAnalysisPeriods(analysis, readPeriod, tripPeriod);
    const COleDateTime reference(1988, 3, 21, 0, 0, 0);
    const CChunk shiftWindow(COleDateTime(reference.m_dt + shiftStart / 24.0),
                             COleDateTime(reference.m_dt + (shiftEnd <= shiftStart ? 1 : 0) + shiftEnd / 24.0));
    CShiftInfo shift(shiftWindow);

    CTripChunk trip(tripPeriod.GetStart(), tripPeriod.GetEnd());
    CTripCruncher cruncher(info, false);
    cruncher.Crunch(trip, messages, analysis, shift, stopMinutes);
    CCuteChunk powerTakeOff(tripPeriod.GetStart(), tripPeriod.GetEnd());
    cruncher.CrunchPowerTakeOff(powerTakeOff, events,
                                CChunk(messages.GetTimeStampOfFirstMessage(), messages.GetTimeStampOfLastMessage()));
    AttachPowerTakeOff(powerTakeOff, trip);

    RequireTotal(trip.GetDistance());
    Require(trip.GetFuelConsumption() >= 0 || trip.GetFuelConsumption() == -1.0);
    for (const CAnyChunk* sub : trip.GetSubChunks()) {
        if (const auto* journey = dynamic_cast<const CJourneyChunk*>(sub)) {
            RequireTotal(journey->GetIdlingTime());
            RequireTotal(journey->GetMovingTime());
            RequireTotal(journey->GetWonkyTime());
            RequireTotal(journey->GetDistance());
        }
    }
    CCheckedVehicle vehicle;
    cruncher.FillDailyVehicleData(trip, vehicle, shift, shiftWindow);
    return 0;
}
