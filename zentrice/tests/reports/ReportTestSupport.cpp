/*
 * Builds log records in memory for the report tests and gathers them into message collections. A
 * record builder creates a typed message for the given time, fills it through setters or by
 * writing into the raw structure behind GetMessagePointer, and hands the owning pointer to the
 * test. Message sequence numbers come from one counter shared by the builders, except for
 * JourneyStatsRecord, whose caller picks the number. CollectionOf then appends finished records in
 * the order the test listed them.
 */
#include "ReportTestSupport.h"

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/InCabRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/SeqNumber.h"
#include "comms/messages/VehicleBusRecords.h"

#include <cstddef>
#include <cstring>

namespace report_test {

namespace {

// Never reset, so a record's number depends on how many records the process built before it; tests
// should not expect fixed values. After 65535 it wraps to 0.
std::uint16_t g_sequence = 0;

// Increments before use, so the first record built gets 1.
CSeqNumber NextSequence() { return CSeqNumber(++g_sequence, eSeqNumberRadix0); }

// Record must be a message whose raw bytes begin with the SInCabRaw<SInCabPinFields> layout,
// because the cast is not checked.
template <class Record>
MessagePtr PinRecord(const COleDateTime& time, std::uint16_t pin)
{
    MessagePtr record = MakeMessage<Record>(NextSequence(), time);
    reinterpret_cast<SInCabRaw<SInCabPinFields>*>(record->GetMessagePointer())->pin = pin;
    return record;
}

}  // namespace

COleDateTime At(int hour, int minute, int day) { return COleDateTime(2005, 3, day, hour, minute, 0); }

// The ignition sequence is the caller's and is separate from the message sequence number taken
// from NextSequence.
MessagePtr IgnitionRecord(bool on, const COleDateTime& time, std::uint8_t sequence, double odometerKm)
{
    MessagePtr record = MakeMessage<CGsmDownloadIgnition>(NextSequence(), time);
    auto* raw = reinterpret_cast<SGsmIgnitionRaw*>(record->GetMessagePointer());
    raw->flags = on ? 1 : 0;
    raw->ignitionSequence = sequence;
    // Kilometres become metres and then odometer units; the cast drops any fraction of a unit, so
    // a distance read back can be slightly lower than the one given.
    raw->odometer = static_cast<std::uint32_t>(odometerKm * 1000 / CGsmDownloadIgnition::s_iOdometerUnits);
    return record;
}

MessagePtr FixRecord(const COleDateTime& time, double latitude, double longitude, double kph)
{
    MessagePtr record = MakeMessage<CGsmDownloadFix>(NextSequence(), time);
    auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
    fix->SetLatitude(latitude);
    fix->SetLongitude(longitude);
    // Converts km/h to metres per second: 90 / 3.6 gives 25.
    fix->SetSpeedFromMs(kph / 3.6);
    return record;
}

MessagePtr EventsRecord(const COleDateTime& time, std::initializer_list<std::uint16_t> ids, double latitude,
                        double longitude)
{
    MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(NextSequence(), time);
    auto* events = dynamic_cast<CGsmDownloadRTEvents*>(record.get());
    events->SetLatitude(latitude);
    events->SetLongitude(longitude);
    auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
    // The count and the ids are written separately and must agree; the ids have to fit both the
    // eight-bit count and the eventIds array.
    raw->eventCount = static_cast<std::uint8_t>(ids.size());
    int n = 0;
    for (std::uint16_t id : ids) {
        raw->eventIds[n++] = id;
    }
    return record;
}

MessagePtr LoginRecord(const COleDateTime& time, std::uint16_t pin) { return PinRecord<CGsmDownloadLogin>(time, pin); }

MessagePtr LogoutRecord(const COleDateTime& time, std::uint16_t pin)
{
    return PinRecord<CGsmDownloadLogout>(time, pin);
}

MessagePtr GearRecord(const COleDateTime& time, int bottom, int top, std::initializer_list<SGearEntry> entries,
                      int count)
{
    MessagePtr record = MakeMessage<CGsmDownloadCanGearUsage>(NextSequence(), time);
    auto* raw = reinterpret_cast<SGsmCanGearUsageRaw*>(record->GetMessagePointer());
    raw->bottomGear = static_cast<std::uint8_t>(bottom);
    raw->topGear = static_cast<std::uint8_t>(top);
    // A count of zero or more replaces the real number of entries, so a test can build a record
    // that misstates its contents. With two entries, -1 states 2, 0 states 0 and 5 states 5; both
    // entries are written in each case.
    raw->gearCount = static_cast<std::uint8_t>(count >= 0 ? count : static_cast<int>(entries.size()));
    int n = 0;
    for (const SGearEntry& entry : entries) {
        // The four arrays run in parallel: index n describes the same gear in each.
        raw->gears[n] = static_cast<std::uint8_t>(entry.gear);
        raw->durations[n] = entry.seconds;
        raw->engagements[n] = entry.engagements;
        raw->overRevs[n] = entry.overRevs;
        ++n;
    }
    return record;
}

MessagePtr RevBandRecord(const COleDateTime& time, std::initializer_list<SBand> bands, int count)
{
    MessagePtr record = MakeMessage<CGsmDownloadCanRevBand>(NextSequence(), time);
    auto* raw = reinterpret_cast<SGsmCanRevBandRaw*>(record->GetMessagePointer());
    raw->bandCount = static_cast<std::uint8_t>(count >= 0 ? count : static_cast<int>(bands.size()));
    int n = 0;
    for (const SBand& band : bands) {
        raw->minRpmIds[n] = static_cast<std::uint8_t>(band.rpmId);
        raw->durations[n] = band.seconds;
        ++n;
    }
    return record;
}

MessagePtr JourneyStatsRecord(const COleDateTime& time, std::uint16_t sequence, std::uint16_t base)
{
    // Uses the caller's number and leaves the shared counter alone, so a test can choose numbers
    // that matter to it.
    MessagePtr record = MakeMessage<CGsmDownloadJourneyStats>(CSeqNumber(sequence, eSeqNumberRadix0), time);
    auto* raw = reinterpret_cast<SGsmJourneyStatsRaw*>(record->GetMessagePointer());
    // The fourteen counters lie side by side, clutch engagements first.
    auto* counters = reinterpret_cast<std::uint8_t*>(raw) + offsetof(SGsmJourneyStatsRaw, clutchEngaged);
    for (std::uint16_t i = 0; i < 14; ++i) {
        const std::uint16_t value = static_cast<std::uint16_t>(base + i);
        // Counter i starts 2 * i bytes after the first. With base 100, counter 0 holds 100 and
        // counter 13, at byte 26, holds 113, so a mixed-up field shows by its value.
        std::memcpy(counters + 2 * i, &value, sizeof value);
    }
    return record;
}

MessagePtr JourneyStats2Record(const COleDateTime& time, std::uint8_t thresholdMs, std::uint16_t count,
                               std::uint16_t seconds)
{
    MessagePtr record = MakeMessage<CGsmDownloadJourneyStats2>(NextSequence(), time);
    auto* raw = reinterpret_cast<SGsmJourneyStats2Raw*>(record->GetMessagePointer());
    raw->overSpeedThreshold = thresholdMs;
    raw->overSpeedCount = count;
    raw->overSpeedDuration = seconds;
    return record;
}

// The records can only be moved, so callers pass a temporary vector or std::move their own.
std::unique_ptr<CMessageCollection> CollectionOf(std::vector<MessagePtr> records)
{
    auto collection = std::make_unique<CMessageCollection>(0xFFFFFFFEu);
    for (MessagePtr& record : records) {
        collection->AppendMessageToCollection(record);
    }
    return collection;
}

}  // namespace report_test
