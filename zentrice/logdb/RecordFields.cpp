/*
 * Reads and writes a few fields of stored records by byte offset, and defines the order and the
 * time limits the store applies to keys. Each function that touches raw bytes first checks that
 * the record is long enough, and the two that are handed a record also check its class id. The
 * weekly merge relies on the key functions: IsPlaceableTime() decides which records get a week,
 * and IsKeyGreater() which of two records is written first.
 */
#include "zentrice/logdb/RecordFields.h"

#include <cstring>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/RecordWords.h"
#include "shared/log/Log.h"

namespace logdb {

namespace {

// The 7-byte date-time block of the logged records: day, month, uint16 year,
// hour, minute, second.
constexpr std::size_t kMarkerSequenceOffset = 6;
// The offsets count from GetMessagePointer(), so the class id that precedes a record in a file is
// not included.
constexpr std::size_t kMarkerTimeOffset = 8;
constexpr std::size_t kHeaderTimeOffset = 12;
constexpr std::size_t kTimeBlockSize = 7;

constexpr std::size_t kLoadPinOffset = 8;
constexpr std::size_t kLoadSiteOffset = 10;
constexpr std::size_t kLoadGradeOffset = 14;
constexpr std::size_t kLoadVolumeOffset = 16;
constexpr std::size_t kLoadTripOffset = 20;
constexpr std::size_t kLoadSize = 48;

bool WriteTimeBlock(CMessage& record, std::size_t offset, const COleDateTime& time) {
    if (record.GetSize() < offset + kTimeBlockSize) {
        return false;
    }
    std::uint8_t* block = record.GetMessagePointer() + offset;
    // An invalid time is written as seven zero bytes, so no stale date stays in the record.
    const bool valid = time.GetStatus() == COleDateTime::valid;
    block[0] = static_cast<std::uint8_t>(valid ? time.GetDay() : 0);
    block[1] = static_cast<std::uint8_t>(valid ? time.GetMonth() : 0);
    RecordWords::Write(block + 2, static_cast<std::uint16_t>(valid ? time.GetYear() : 0));
    block[4] = static_cast<std::uint8_t>(valid ? time.GetHour() : 0);
    block[5] = static_cast<std::uint8_t>(valid ? time.GetMinute() : 0);
    block[6] = static_cast<std::uint8_t>(valid ? time.GetSecond() : 0);
    return true;
}

}  // namespace

MessagePtr MakeUnknownMarker(const CSeqNumber& sequence, const COleDateTime& time) {
    MessagePtr marker = MessageRegistry::Create(kDownloadUnknownClassId, nullptr);
    // The marker needs at least 8 + 7 = 15 bytes. That also covers the sequence number at offset
    // 6, and it is why the result of WriteTimeBlock() below can be ignored.
    if (!marker || marker->GetSize() < kMarkerTimeOffset + kTimeBlockSize) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Unknown-record marker class %d not available",
                       kDownloadUnknownClassId);
        return nullptr;
    }
    RecordWords::Write(marker->GetMessagePointer() + kMarkerSequenceOffset, sequence.Extract());
    marker->SetSequencingRadix(sequence.GetRadix());
    WriteTimeBlock(*marker, kMarkerTimeOffset, time);
    return marker;
}

bool SetDownloadHeaderTime(CMessage& header, const COleDateTime& time) {
    // The class is tested first, so a record of another class is left untouched. A header shorter
    // than 12 + 7 = 19 bytes also gives false.
    return header.GetThisMessageType() == kDownloadHeaderClassId && WriteTimeBlock(header, kHeaderTimeOffset, time);
}

std::optional<TankroLoadFields> ReadTankroLoadFields(const CMessage& record) {
    if (record.GetThisMessageType() != kTankroLoadV2ClassId || record.GetSize() < kLoadSize) {
        return std::nullopt;
    }
    const std::uint8_t* raw = record.GetMessagePointer();
    TankroLoadFields fields;
    fields.pin = RecordWords::Read(raw + kLoadPinOffset);
    fields.siteId = RecordWords::Read(raw + kLoadSiteOffset);
    fields.rawGrade = RecordWords::Read(raw + kLoadGradeOffset);
    // The volume is stored as two words, low word first: 1 followed by 2 gives 2 * 65,536 + 1 =
    // 131,073. The cast comes before the shift because a 16-bit value would be promoted to a
    // signed int, which a high word of 0x8000 or more would overflow.
    fields.volume = static_cast<std::uint32_t>(RecordWords::Read(raw + kLoadVolumeOffset)) |
                    static_cast<std::uint32_t>(RecordWords::Read(raw + kLoadVolumeOffset + 2)) << 16;
    std::memcpy(fields.tripReference.data(), raw + kLoadTripOffset, fields.tripReference.size());
    return fields;
}

}  // namespace logdb

#include "shared/time/Clock.h"

namespace logdb {

namespace {

// Compares the day counts exactly, so stamps that differ by a fraction of a second are different
// and their sequence numbers play no part.
bool SameStamp(const COleDateTime& a, const COleDateTime& b) {
    return a.GetStatus() == b.GetStatus() && a.m_dt == b.m_dt;
}

}  // namespace

bool IsKeyLess(const CMsgKey& a, const CMsgKey& b) {
    if (SameStamp(a.m_TimeStamp, b.m_TimeStamp)) {
        return a.m_SeqNumber < b.m_SeqNumber;
    }
    return a.m_TimeStamp < b.m_TimeStamp;
}

bool IsKeyGreater(const CMsgKey& a, const CMsgKey& b) {
    if (SameStamp(a.m_TimeStamp, b.m_TimeStamp)) {
        return a.m_SeqNumber > b.m_SeqNumber;
    }
    return a.m_TimeStamp > b.m_TimeStamp;
}

bool IsPlaceableTime(const COleDateTime& time) {
    // Compared as a day count: reading the year from the fields costs more.
    static const double s_firstPlaceable = COleDateTime(CClock::GetSafeYearInPast(), 1, 1, 0, 0, 0).m_dt -
                                           0.5 / CClock::GetSecondsInDay();
    return time.GetStatus() == COleDateTime::valid && time.m_dt >= s_firstPlaceable;
}

}  // namespace logdb
