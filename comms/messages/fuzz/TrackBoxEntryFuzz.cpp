// Fuzz target: a TrackBox log file as the unit sends it, cut into 32-byte
// entries the way the download cuts it. Every entry goes through the check,
// every decoder (good or not: they must stay within the entry) and, when it
// is good, the record with its texts, conversions and stored form.
#include "comms/messages/FixRecords.h"
#include "comms/messages/TrackBoxRecords.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Decode(const TRACKBOX_LOG_ENTRY& entry)
{
    (void)CTrackBoxLogEntry::GetLatitude(entry);
    (void)CTrackBoxLogEntry::GetLongitude(entry);
    (void)CTrackBoxLogEntry::GetDirection(entry);
    (void)CTrackBoxLogEntry::GetSpeed(entry);
    (void)CTrackBoxLogEntry::GetPosTime(entry);
    (void)CTrackBoxLogEntry::GetGsmTime(entry);
    (void)CTrackBoxLogEntry::GetBatteryStatus(entry);
    (void)CTrackBoxLogEntry::GetPinState(entry);
    (void)CTrackBoxLogEntry::GetPinNumber(entry);
    (void)CTrackBoxLogEntry::GetEventType(entry);
    (void)CTrackBoxLogEntry::GetEventTypeString(entry);
}

void Record(const TRACKBOX_LOG_ENTRY& entry)
{
    CTrackBoxDownloadMessage record(entry);
    if (std::memcmp(&record.GetLogEntry(), &entry, sizeof entry) != 0) {
        std::abort();  // the record carries the entry as received
    }
    (void)record.FormatDebugData();
    (void)record.GetVehiclePos();
    (void)record.GetCourseString(true);
    (void)record.GetDistanceInKm();
    (void)record.GetGPSMaxSpeedInKph();
    CGsmRealTimeFix realTime;
    if (!realTime.AssignFromPositionedRecord(record) || realTime.GetRawLatitude() != record.GetRawLatitude()) {
        std::abort();
    }
    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    if (!back || !back->IsIdenticalMessage(&record)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    for (std::size_t offset = 0; offset + sizeof(TRACKBOX_LOG_ENTRY) <= size; offset += sizeof(TRACKBOX_LOG_ENTRY)) {
        TRACKBOX_LOG_ENTRY entry;
        std::memcpy(&entry, data + offset, sizeof entry);
        Decode(entry);
        std::string reason;
        if (!CTrackBoxLogEntry::IsInvalid(entry, reason)) {
            Record(entry);
        } else if (reason.empty()) {
            std::abort();  // a refused entry always says why
        }
    }
    return 0;
}
