// The position records of a unit's log and of real-time reporting.
//
//   CGsmDownloadFix       411, wire type 2, 48 bytes: logged position with
//                         dilutions of precision, depth and distance
//   CGsmRealTimeFix       420, wire type 11, 48 bytes: the same layout sent
//                         at once, outside the log; short distance at 43
//   CGsmDownloadQuickFix  423, wire type 12, 34 bytes: shorter logged
//                         position (no dilutions, no depth)
//   CGsmDownloadNoFix     412, wire type 3, 26 bytes: a logged moment
//                         without a position
//
// Common to all: "$$" and the wire type at 0, the sequence number (uint16)
// at 6, read with the radix kept in the last byte; the UTC time stamp as
// day, month, uint16 year, hour, minute, second; checksum, 0x0A and the
// radix byte at the end. Templates carry 0xFFFF as the sequence number (no
// number) and zero everywhere else but the framing.
//
// The records come from units: every field is read at its fixed offset
// inside the fixed-size record, and a time stamp whose fields do not make a
// date reads as an invalid date-time.
#pragma once

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/RecordImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CArchive;
class CGsmDownloadQuickFix;
class CGsmDownloadRTEvents;
class CGsmDownloadSpeeding;
class CTrackBoxDownloadMessage;
class CFalcomSteppDownloadFix;
class CFalcomSteppDownloadIOPins;

#pragma pack(push, 1)
// Download fix and real-time fix.
struct SGsmFixRaw {
    SGsmHead head;
    std::uint16_t distance;  // km x 100 (download fix only)
    std::uint16_t sequence;
    std::int32_t latitude;   // radians x 10^8
    std::int32_t longitude;
    std::uint16_t reserved16;
    std::uint8_t signalQuality;  // modem CSQ
    std::uint8_t bitError;
    std::uint8_t reserved20;
    std::uint8_t reserved21;
    std::uint32_t reserved22;
    std::int16_t pdop;  // x 100
    std::int16_t hdop;
    std::uint16_t speed;   // m/s x 100
    std::uint16_t course;  // radians x 1000
    std::uint16_t depth;   // 0.1 m, 0 = none (download fix only)
    SFixTimeStamp time;
    std::uint8_t shortDistance;  // km x 100 (real-time fix only)
    SGsmTail tail;
};

struct SGsmQuickFixRaw {
    SGsmHead head;
    std::uint16_t distance;
    std::uint16_t sequence;
    std::int32_t latitude;
    std::int32_t longitude;
    std::uint8_t signalQuality;
    std::uint8_t bitError;
    std::uint16_t speed;
    std::uint16_t course;
    SFixTimeStamp time;
    std::uint8_t extra;  // goes to offset 43 of a download fix
    SGsmTail tail;
};

struct SGsmNoFixRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    std::uint8_t signalQuality;
    std::uint8_t bitError;
    std::uint8_t reserved10[4];
    SFixTimeStamp time;
    std::uint8_t reserved21;
    SGsmTail tail;
};
#pragma pack(pop)

static_assert(sizeof(SGsmFixRaw) == 48 && offsetof(SGsmFixRaw, time) == 36 && offsetof(SGsmFixRaw, pdop) == 26);
static_assert(sizeof(SGsmQuickFixRaw) == 34 && offsetof(SGsmQuickFixRaw, time) == 22);
static_assert(sizeof(SGsmNoFixRaw) == 26 && offsetof(SGsmNoFixRaw, time) == 14);

namespace FixRecordFields {
// The nine tab-separated columns of the ASCII export of a positioned record.
std::string FormatExportLine(const CGPSFix& fix, const SFixTimeStamp& rawTime, int local);
// The head of every fix record's debug text: the class column, the sequence
// number and the time stamp.
std::string FormatDebugHead(const char* className, std::uint16_t sequence, const SFixTimeStamp& time);
// The tail: modem signal quality and the radix.
std::string FormatDebugTail(std::uint8_t quality, std::uint8_t bitError, eSeqNumberRadix radix);
}  // namespace FixRecordFields

// Sequence number, radix byte, time stamp and signal quality of every fix
// record.
template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CFixRecordBase : public CLoggedRecordImpl<Derived, Base, Raw, ClassId> {
public:
    using CLoggedRecordImpl<Derived, Base, Raw, ClassId>::CLoggedRecordImpl;

    std::uint8_t GetSignalQuality() const { return this->m_raw.signalQuality; }
    std::uint8_t GetBitError() const { return this->m_raw.bitError; }
    void SetSignalQuality(std::uint8_t quality, std::uint8_t bitError)
    {
        this->m_raw.signalQuality = quality;
        this->m_raw.bitError = bitError;
    }

protected:
    std::string DebugHead(const char* className) const
    {
        return FixRecordFields::FormatDebugHead(className, this->m_raw.sequence, this->m_raw.time);
    }
    std::string DebugTail() const
    {
        return FixRecordFields::FormatDebugTail(this->m_raw.signalQuality, this->m_raw.bitError,
                                                this->GetSequencingRadix());
    }
};

// A fix record that carries a position: the raw accessors of CGPSFix over
// the record's own fields. Quantities the layout lacks read 0 and their
// setters do nothing.
template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CPositionedFixRecord : public CFixRecordBase<Derived, Base, Raw, ClassId>, public CGPSFix {
    using FixBase = CFixRecordBase<Derived, Base, Raw, ClassId>;
    static constexpr bool kHasDOP = requires(Raw r) { r.pdop; };

public:
    using FixBase::FixBase;

    std::int32_t GetRawLongitude() const override { return this->m_raw.longitude; }
    std::int32_t GetRawLatitude() const override { return this->m_raw.latitude; }
    std::int16_t GetRawPDOP() const override
    {
        if constexpr (kHasDOP) {
            return this->m_raw.pdop;
        }
        return 0;
    }
    std::int16_t GetRawHDOP() const override
    {
        if constexpr (kHasDOP) {
            return this->m_raw.hdop;
        }
        return 0;
    }
    std::uint16_t GetRawCourse() const override { return this->m_raw.course; }
    std::uint16_t GetRawSpeed() const override { return this->m_raw.speed; }
    std::uint16_t GetRawDistance() const override { return this->m_raw.distance; }
    void SetRawLongitude(std::int32_t raw) override { this->m_raw.longitude = raw; }
    void SetRawLatitude(std::int32_t raw) override { this->m_raw.latitude = raw; }
    void SetRawPDOP(std::int16_t raw) override
    {
        if constexpr (kHasDOP) {
            this->m_raw.pdop = raw;
        }
        (void)raw;
    }
    void SetRawHDOP(std::int16_t raw) override
    {
        if constexpr (kHasDOP) {
            this->m_raw.hdop = raw;
        }
        (void)raw;
    }
    void SetRawCourse(std::uint16_t raw) override { this->m_raw.course = raw; }
    void SetRawSpeed(std::uint16_t raw) override { this->m_raw.speed = raw; }
    virtual void SetRawDistance(std::uint16_t raw) { this->m_raw.distance = raw; }

    // Copies the other fix's position values and its distance.
    void InitialiseFix(const CGPSFix& other) override
    {
        CGPSFix::InitialiseFix(other);
        SetRawDistance(other.GetRawDistance());
    }

    COleDateTime GetFixTimeStamp() const override { return this->GetTimeStamp(); }
    void SetFixTimeStamp(const COleDateTime& time) override { this->SetTimeStamp(time); }

    std::string FormatDataForASCIIExport(int local) const override
    {
        return FixRecordFields::FormatExportLine(*this, this->m_raw.time, local);
    }
};

class CGsmDownloadFix : public CPositionedFixRecord<CGsmDownloadFix, CGsmCoreMessage, SGsmFixRaw, 411> {
public:
    using CPositionedFixRecord::CPositionedFixRecord;

    std::uint32_t GetDepthInMillimetres() const override;
    double GetDepthInMetres() const override;
    std::string FormatDebugData() const override;

    // The record field by field in the order archives keep it (not the
    // record's order). Loading leaves the record unchanged when the archive
    // runs short (the archive's exception passes on).
    void Serialize(CArchive& ar);

    // Conversions of other positioned records into the download-fix layout
    // (FixConversions.cpp). Each fills the whole 48-byte target: the type
    // word holds 411, the class id (not the wire type); bytes 16-25, the
    // dilutions and the depth are 0; the checksum is not recomputed.
    // Quick fix: its framing, distance, sequence number, position, speed,
    // course, time stamp, extra byte (to 43) and tail.
    static void CopyQuickFixToDownloadFix(const CGsmDownloadQuickFix& source, SGsmFixRaw& target);
    // Real-time events: the same without the extra byte (43 is 0).
    static void CopyRTEventToDownloadFix(const CGsmDownloadRTEvents& source, SGsmFixRaw& target);
    // Speeding: as the real-time events, with 0 at 4 and 43.
    static void CopySpeedingToDownloadFix(const CGsmDownloadSpeeding& source, SGsmFixRaw& target);
    // TrackBox and STEPP records (their common fix header): "$$", 411, the
    // header's distance word at 4, sequence number 0, position, speed,
    // course, time stamp, checksum 0 and 0x0A 0x0D.
    static void CopyTrackBoxDownloadMessageToDownloadFix(const CTrackBoxDownloadMessage& source,
                                                         SGsmFixRaw& target);
    static void CopyFalcomSteppDownloadFixToDownloadFix(const CFalcomSteppDownloadFix& source, SGsmFixRaw& target);
    static void CopyFalcomSteppDownloadIOPinsToDownloadFix(const CFalcomSteppDownloadIOPins& source,
                                                           SGsmFixRaw& target);
};

class CGsmRealTimeFix : public CPositionedFixRecord<CGsmRealTimeFix, CGSMMessage, SGsmFixRaw, 420> {
public:
    using CPositionedFixRecord::CPositionedFixRecord;
    CGsmRealTimeFix(const CGsmRealTimeFix&) = default;
    CGsmRealTimeFix& operator=(const CGsmRealTimeFix&) = default;

    // Takes the position of any positioned record: real-time events (400),
    // quick fixes (423) and speeding records (426) through the conversions
    // of CGsmDownloadFix; download and real-time fixes (411, 420) byte for
    // byte; TrackBox and STEPP fix and pin records (1200, 1300, 1301)
    // through the fix-header conversion, with radix 0. The type word is
    // then the real-time fix's wire type, 11. A record of any other class
    // leaves this one unchanged (false).
    bool AssignFromPositionedRecord(const CMessage& source);
    CGsmRealTimeFix& operator=(const CMessage& source)
    {
        AssignFromPositionedRecord(source);
        return *this;
    }

    // The real-time fix keeps its distance in the short field at 43.
    std::uint16_t GetRawDistance() const override { return m_raw.shortDistance; }
    void SetRawDistance(std::uint16_t raw) override;
    std::string FormatDebugData() const override;
};

class CGsmDownloadQuickFix
    : public CPositionedFixRecord<CGsmDownloadQuickFix, CGsmCoreMessage, SGsmQuickFixRaw, 423> {
public:
    using CPositionedFixRecord::CPositionedFixRecord;

    std::string FormatDebugData() const override;
};

class CGsmDownloadNoFix : public CFixRecordBase<CGsmDownloadNoFix, CGsmCoreMessage, SGsmNoFixRaw, 412> {
public:
    using CFixRecordBase::CFixRecordBase;

    std::string FormatDebugData() const override;
};
