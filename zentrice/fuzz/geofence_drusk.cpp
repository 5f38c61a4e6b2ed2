// Fuzz target: arbitrary DRUSK emission and engine records, GPS fixes,
// ignition records, real-time events, Benefon tracking fixes and STEPP
// alarms through the DRUSK data and both geofence data classes. Eight bytes
// make one record, stamped at a time that moves by a signed number of
// minutes, so records may repeat or run backwards; emission packets reach
// the counters' 32-bit limits, hold lone or split sync packets and repeat
// sample ids. No crash, no hang, no undefined behaviour; row counts must
// agree with the rows. At most kMaxRecords records are taken from an input
// (a few dozen reach every state of the counters and crossings; more only
// make each input dearer). Each input is read by one of the three data
// classes, as the first byte's top three bits say, and the area geofence
// data is made one way, from its messages or from its positions, as its top
// bit says: an input costs one reading, and every class is still reached.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/DruskRecords.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/SeqNumber.h"
#include "comms/sms/SmsLogRecords.h"
#include "shared/log/ScratchLog.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/areageofence/AreaGeofenceData.h"
#include "zentrice/reports/drusk/DruskData.h"
#include "zentrice/reports/unitgeofence/UnitGeofenceData.h"

namespace {

constexpr std::size_t kHeaderSize = 2;
constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kMaxRecords = 32;
const COleDateTime kDayOne(2005, 3, 1, 0, 0, 0);
const Cint64 kDepot(0x12345678u, 1u);

enum EKind : std::uint8_t { eEmissions, eEngine, eFix, eIgnition, eEvents, eTracking, eAlarm, eKindCount };
// Which data class reads the records: the first byte's top three bits.
enum EReader : std::uint8_t { eDrusk, eUnitGeofence, eAreaGeofence, eReaderCount };
constexpr int kReaderShift = 5;

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

double Latitude(std::uint8_t b) { return 52.0 + (b - 128) * 0.0005; }
double Longitude(std::uint8_t b) { return -1.0 + (b - 128) * 0.0005; }

MessagePtr Emissions(const std::uint8_t* b, const COleDateTime& time, std::uint16_t number)
{
    MessagePtr record = MakeMessage<CGsmDownloadDRUSKEmissions>(CSeqNumber(number, eSeqNumberRadix0), time);
    auto* raw = reinterpret_cast<SGsmDruskEmissionsRaw*>(record->GetMessagePointer());
    raw->packetCount = static_cast<std::uint8_t>(b[2] % 8);  // 0 and 6-7 are bad counts
    raw->fullCounter = static_cast<std::uint16_t>(b[3] | (b[3] << 8));
    for (int i = 0; i < CGsmDownloadDRUSKEmissions::s_iMaxPackets; ++i) {
        // An id step of 0 repeats the id (0xF3: sync packets side by side).
        raw->packets[i][0] = static_cast<std::uint8_t>(b[4] + i * b[5]);
        raw->packets[i][1] = b[6];
        raw->packets[i][2] = static_cast<std::uint8_t>(b[7] + i);
        raw->packets[i][3] = b[7];
        raw->packets[i][4] = static_cast<std::uint8_t>(b[6] ^ i);
    }
    return record;
}

MessagePtr EventsRecord(const std::uint8_t* b, const COleDateTime& time, std::uint16_t number)
{
    MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(CSeqNumber(number, eSeqNumberRadix0), time);
    auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
    raw->eventCount = static_cast<std::uint8_t>(b[2] % 9);  // more than a record holds too
    for (int i = 0; i < CGsmDownloadRTEvents::s_nMaxEvents; ++i) {
        const std::uint8_t v = b[3 + i % 5];
        static constexpr std::uint16_t kBases[] = {0x3400, 0x3500, 0x0006, 0x0000};
        const std::uint16_t base = kBases[(v >> 6) & 3];
        raw->eventIds[i] = static_cast<std::uint16_t>(base < 0x100 ? base + (v & 3) : base | (v & 3));
    }
    auto* fix = dynamic_cast<CGsmDownloadRTEvents*>(record.get());
    fix->SetLatitude(Latitude(b[7]));
    fix->SetLongitude(Longitude(b[6]));
    return record;
}

MessagePtr MakeRecord(const std::uint8_t* b, const COleDateTime& time, std::uint16_t number)
{
    const CSeqNumber sequence(number, eSeqNumberRadix0);
    switch (static_cast<EKind>(b[0] % eKindCount)) {
    case eEmissions:
        return Emissions(b, time, number);
    case eEngine: {
        MessagePtr record = MakeMessage<CGsmDownloadDRUSKVehicle>(sequence, time);
        auto* raw = reinterpret_cast<SGsmDruskVehicleRaw*>(record->GetMessagePointer());
        raw->engineRpm = static_cast<std::uint16_t>(b[2] << 8 | b[3]);
        raw->fuelCount = static_cast<std::uint32_t>(b[4]) << 24 | b[5];
        raw->gear = b[6];
        raw->acceleratorPosition = b[7];
        return record;
    }
    case eFix: {
        MessagePtr record = MakeMessage<CGsmDownloadFix>(sequence, time);
        auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
        fix->SetLatitude(Latitude(b[2]));
        fix->SetLongitude(Longitude(b[3]));
        fix->SetSpeedFromMs(b[4]);
        return record;
    }
    case eIgnition: {
        MessagePtr record = MakeMessage<CGsmDownloadIgnition>(sequence, time);
        auto* raw = reinterpret_cast<SGsmIgnitionRaw*>(record->GetMessagePointer());
        raw->flags = static_cast<std::uint8_t>(b[2] & 1);
        raw->ignitionSequence = b[3];
        return record;
    }
    case eEvents:
        return EventsRecord(b, time, number);
    case eTracking: {
        const CVehiclePos position(Longitude(b[3]), Latitude(b[2]), 0.0, 0, time);
        return MakeMessage<CSmsBenefonTrackingFix>(position, b[4], time, time, b[5]);
    }
    default: {
        MessagePtr record = MakeMessage<CFalcomSteppAlarm>();
        auto* alarm = dynamic_cast<CFalcomSteppAlarm*>(record.get());
        alarm->SetTimeStamp(time);
        alarm->SetLatitude(Latitude(b[2]));
        alarm->SetLongitude(Longitude(b[3]));
        auto* raw = reinterpret_cast<SFalcomSteppAlarmRaw*>(record->GetMessagePointer());
        raw->eventType = b[4] % 4;
        raw->placeIdHigh = b[5] % 2 == 0 ? kDepot.GetHighPart() : 0;
        raw->placeIdLow = b[6] % 3;
        return record;
    }
    }
}

void AddPlace(CUserPlaceCollection& places, const Cint64& id, long symbolId, int radius)
{
    CUserPlace place;
    place.SetItemId(id);
    place.SetMapLabelText("Place");
    place.SetSymbolId(symbolId);
    place.SetLatitude(52.0);
    place.SetLongitude(-1.0);
    place.SetGeofenceRadius(radius);
    places.AddUserPlace(id, place);
}

void RunDrusk(CMessageCollection& records, CMessageCollection& events, const CChunk& period,
              const std::uint8_t* header)
{
    CReportDisplayInfo display;
    CDRUSKData drusk(records, events, period, display);
    drusk.SetGeoReferencing(header[0] % 2 == 0);
    drusk.SetGeoReferencingDistance(header[1] * 10.0);
    const int rows = drusk.CreateData();
    Require(rows >= 0 && static_cast<std::size_t>(rows) == drusk.Rows(CDRUSKData::eRows).Size());
}

// The places, the unit and its fleet the geofence data read.
struct SGeofenceScene {
    explicit SGeofenceScene(const std::uint8_t* header)
    {
        AddPlace(places, kDepot, 1, header[1] * 4);
        AddPlace(places, Cint64(0u, 2u), 2, 200);
        auto owned = std::make_unique<CVehicle>("UNIT1", "0700");
        unit = owned.get();
        unit->GetGeofenceCrossReference().AddFullGeofenceId(kDepot, 200);
        vehicles.AddVehicle(owned);
    }
    CUserPlaceCollection places;
    CVehicleCollection vehicles;
    CVehicle* unit = nullptr;
};

void RunUnitGeofence(CMessageCollection& records, const CChunk& period, const std::uint8_t* header)
{
    SGeofenceScene scene(header);
    CShift shift(kDayOne, kDayOne, true, false);
    CUnitGeofenceData unitData(&records, &scene.places, scene.unit, header[0] % 3 == 0, period, &shift);
    const long crossings = unitData.CreateData();
    Require(static_cast<std::size_t>(crossings) == unitData.Rows(CUnitGeofenceData::eEvents).Size());
}

void RunAreaGeofence(CMessageCollection& records, CMessageCollection& events, const CChunk& period,
                     const std::uint8_t* header)
{
    SGeofenceScene scene(header);
    const int method = (header[0] & 0x80) != 0 ? CAreaGeofenceData::eFromPositions : CAreaGeofenceData::eFromMessages;
    CAreaGeofenceData area(header[0] % 5 == 0 ? Cint64(0u, 9u) : kDepot, "Area", false, method, period,
                           &scene.places, &scene.vehicles);
    area.CreateEventList(records);
    area.CreateEventList(events);
    area.CreateEventMetrics();
    Require(area.Rows(CAreaGeofenceData::eEventMetrics).Size() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    if (size < kHeaderSize) {
        return 0;
    }
    const auto reader = static_cast<EReader>((data[0] >> kReaderShift) % eReaderCount);
    // The unit geofence data reads no real-time event collection.
    const bool withEvents = reader != eUnitGeofence;
    CMessageCollection records(0xFFFFFFFEu);
    CMessageCollection events(CMessageCollection::eExtractRTEvents);
    records.SetVehicleID("UNIT1");
    events.SetVehicleID("UNIT1");
    COleDateTime time = kDayOne;
    std::uint16_t sequence = 0;
    const std::size_t used = std::min(size, kHeaderSize + kMaxRecords * kRecordSize);
    for (std::size_t at = kHeaderSize; at + kRecordSize <= used; at += kRecordSize) {
        const std::uint8_t* b = data + at;
        time = COleDateTime(time.m_dt + static_cast<std::int8_t>(b[1]) / 1440.0);
        MessagePtr record = MakeRecord(b, time, ++sequence);
        if (withEvents) {
            MessagePtr copy = record->Clone();
            events.AppendMessageToCollection(copy);
        }
        records.AppendMessageToCollection(record);
    }
    const CChunk period(kDayOne, COleDateTime(kDayOne.m_dt + 2));
    switch (reader) {
    case eDrusk:
        RunDrusk(records, events, period, data);
        break;
    case eUnitGeofence:
        RunUnitGeofence(records, period, data);
        break;
    default:
        RunAreaGeofence(records, events, period, data);
        break;
    }
    return 0;
}
