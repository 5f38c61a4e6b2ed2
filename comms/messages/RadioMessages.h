// The records a radio base unit sends to the office, and the stop-logging
// message the engine's threads pass among themselves.
//
//   CRadioBaseFix         300, radio type 100, 58 bytes: the base unit's fix
//   CRadioBaseNoFix       301, radio type 101, 30 bytes: the base unit
//                         without a fix
//   CRadioRemoteFix       304, radio type 102, 60 bytes: a remote unit's fix
//   CRadioRemoteNoFix     305, radio type 103, 30 bytes: a remote unit
//                         without a fix
//   COrbelStopLoggingMsg  390, radio type 999, 8 bytes: never on a link; a
//                         log thread ends its logging when it takes one
//
// Every inbound record starts with sync, radio type, unit id and the base
// unit's sequence count, and keeps the UTC date and time of the report as
// day, month, uint16 year, hour, minute, second and hundredths (the
// hundredths byte of a fix is also the mixin's distance). Fields that do not
// make a date read as an invalid time stamp.
//
// The records come from outside: the frame factory builds them only from a
// whole frame whose checksum is right, and every field is read at its fixed
// offset inside the fixed-size record.
//
// Output writes the record as text: a title line, then one line per field
// with a label padded to 19 characters; sync and checksum in hexadecimal,
// bit fields as their bits and their hexadecimal value, the rest in decimal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "comms/messages/RadioFrame.h"
#include "comms/messages/RawFixFields.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
struct SRadioInHead {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint16_t unitId;
    std::int16_t sequence;  // counter of the base unit
};

struct RADIO_BASE_FIX {
    SRadioInHead head;
    std::int32_t latitude;   // radians x 10^8
    std::int32_t longitude;
    std::int32_t height;
    std::uint8_t satellites;
    std::uint8_t solutionValidity;  // bits
    std::uint32_t gpsMask;          // bits
    std::int16_t pdop;              // x 100
    std::int16_t hdop;
    std::uint8_t errorFlags;  // bits
    std::uint8_t msgFlags;    // bits
    std::int32_t setTime;
    std::int32_t nanoSecs;
    std::int32_t spare;
    std::uint16_t speed;   // m/s x 100
    std::uint16_t course;  // radians x 1000
    SFixTimeStamp time;
    std::uint8_t distance;  // hundredths of the second; also the mixin's distance
    std::uint16_t checksum;
};

struct RADIO_REMOTE_FIX {
    SRadioInHead head;  // unit id 0-47
    std::int32_t latitude;
    std::int32_t longitude;
    std::int32_t height;
    std::uint8_t satellites;
    std::uint8_t solutionValidity;
    std::uint32_t gpsMask;
    std::int16_t pdop;
    std::int16_t hdop;
    std::uint8_t errorFlags;
    std::uint8_t msgFlags;
    std::int32_t setTime;
    std::uint16_t downComMask;  // bits
    std::int16_t magneticVariation;
    std::int16_t reserved1;
    std::int32_t reserved2;
    std::uint16_t speed;
    std::uint16_t course;
    SFixTimeStamp time;
    std::uint8_t distance;  // hundredths of the second; also the mixin's distance
    std::uint16_t checksum;
};

struct RADIO_BASE_NO_FIX {
    SRadioInHead head;
    std::uint8_t solutionValidity;
    std::uint8_t reserved1;
    std::uint8_t errorFlags;
    std::uint8_t msgFlags;
    std::uint16_t reserved2;
    std::uint16_t reserved3;
    std::uint32_t reserved4;
    SFixTimeStamp time;
    std::uint8_t sec100th;
    std::uint16_t checksum;
};

struct RADIO_REMOTE_NO_FIX {
    SRadioInHead head;
    std::uint8_t solutionValidity;
    std::uint8_t reserved1;
    std::uint8_t errorFlags;
    std::uint8_t msgFlags;
    std::uint16_t downComMask;  // bits
    std::uint16_t upCommAck;    // bits
    std::uint32_t spare;
    SFixTimeStamp time;
    std::uint8_t sec100th;
    std::uint16_t checksum;
};

struct ORBEL_STOP_LOGGING {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint16_t unused;
    std::uint16_t checksum;
};
#pragma pack(pop)

static_assert(FixOffsetsAre<RADIO_BASE_FIX>({8, 12, 26, 28, 44, 46, 48, 55}));
static_assert(FixOffsetsAre<RADIO_REMOTE_FIX>({8, 12, 26, 28, 46, 48, 50, 57}));
static_assert(offsetof(RADIO_BASE_NO_FIX, time) == 20 && offsetof(RADIO_REMOTE_NO_FIX, time) == 20);

// One line of a record's text form.
struct SRadioTextField {
    enum EKind : std::uint8_t { Hex, Bits, Unsigned, Signed };
    const char* name;    // the label is the name and ":" padded to 19 characters...
    std::uint8_t offset;
    std::uint8_t width;  // 1, 2 or 4 bytes
    EKind kind;
    const char* label = nullptr;  // ...unless the record writes its own label
};

namespace RadioRecordText {
// The title line, then each field's line, of the record's bytes.
void Write(std::ostream& out, const char* title, const std::uint8_t* record, std::span<const SRadioTextField> fields);
// The debug text: the name, the unit id and the time stamp.
std::string FormatDebugData(const char* name, std::uint16_t unitId, const COleDateTime& time);
}  // namespace RadioRecordText

// What the four inbound records share: construction from the raw record, the
// unit id, the time stamp, the debug text and the text form. Derived gives
// kDebugName (the debug text's head), kTitle and TextFields().
template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CRadioInRecord : public CRecordImpl<Derived, Base, Raw, ClassId> {
public:
    CRadioInRecord() = default;
    // The record as given, with its checksum made right.
    explicit CRadioInRecord(const Raw& raw) {
        this->m_raw = raw;
        this->UpdateCheckSum();
    }

    std::uint16_t GetUnitId() const override { return this->m_raw.head.unitId; }
    void SetUnitId(std::uint16_t unitId) { this->m_raw.head.unitId = unitId; }

    // The hundredths of a second are not part of the time stamp.
    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(this->m_raw.time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(this->m_raw.time, time); }
    void SetTimeStamp(const std::uint16_t& year, const std::uint8_t& month, const std::uint8_t& day,
                      const std::uint8_t& hour, const std::uint8_t& minute, const std::uint8_t& second) {
        FixRecordFields::SetFields(this->m_raw.time, year, month, day, hour, minute, second);
    }

    std::string FormatDebugData() const override {
        return RadioRecordText::FormatDebugData(Derived::kDebugName, GetUnitId(), GetTimeStamp());
    }
    void Output(std::ostream& out) const override {
        RadioRecordText::Write(out, Derived::kTitle, this->GetMessagePointer(), Derived::TextFields());
    }
};

class CRadioBaseFix : public CRadioInRecord<CRadioBaseFix, CRadioInBaseMs, RADIO_BASE_FIX, 300>,
                      public TRawFixFields<CRadioBaseFix> {
public:
    static constexpr const char* kDebugName = "CRadioBaseFix:  ";
    static constexpr const char* kTitle = "                   **** BASE UNIT - FIX MESSAGE ****\n";
    static std::span<const SRadioTextField> TextFields();

    using CRadioInRecord::CRadioInRecord;
};

class CRadioRemoteFix : public CRadioInRecord<CRadioRemoteFix, CRadioInRemoteMs, RADIO_REMOTE_FIX, 304>,
                        public TRawFixFields<CRadioRemoteFix> {
public:
    static constexpr const char* kDebugName = "CRadioRemoteFix:  ";
    static constexpr const char* kTitle = "                   **** REMOTE UNIT - RADIO_REMOTE_FIX MESSAGE ****\n";
    static std::span<const SRadioTextField> TextFields();

    using CRadioInRecord::CRadioInRecord;

    // The "$--TTM" tracked-target sentence of this remote unit as the base
    // unit sees it: distance in nautical miles and bearing from the base's
    // fix, speed in knots, course, status "T"; checksum and CR LF at the end.
    std::string FormatForTrackTargetMessageNMEA(const CRadioBaseFix& base) const;
};

class CRadioBaseNoFix : public CRadioInRecord<CRadioBaseNoFix, CRadioInBaseMs, RADIO_BASE_NO_FIX, 301> {
public:
    static constexpr const char* kDebugName = "CRadioBaseNoFix: ";
    static constexpr const char* kTitle = "                   **** BASE UNIT - NO FIX MESSAGE ****\n";
    static std::span<const SRadioTextField> TextFields();

    using CRadioInRecord::CRadioInRecord;
};

class CRadioRemoteNoFix : public CRadioInRecord<CRadioRemoteNoFix, CRadioInRemoteMs, RADIO_REMOTE_NO_FIX, 305> {
public:
    static constexpr const char* kDebugName = "CRadioRemoteNoFix:  ";
    static constexpr const char* kTitle = "                   **** REMOTE UNIT - NO FIX MESSAGE ****\n";
    static std::span<const SRadioTextField> TextFields();

    using CRadioInRecord::CRadioInRecord;

    // The "$--TTM" sentence of a remote unit the base unit has lost: zero
    // distance, bearing, speed and course, status "L".
    std::string FormatForTrackTargetMessageNMEA() const;
};

class COrbelStopLoggingMsg
    : public CRecordImpl<COrbelStopLoggingMsg, CRadioInRemoteMs, ORBEL_STOP_LOGGING, 390> {
public:
    std::uint16_t GetUnitId() const override { return 0; }
    std::string FormatDebugData() const override { return "COrbelStopLoggingMsg"; }
};
