// What every logged GSM record with a sequence number and a time stamp has:
// the sequence word (0xFFFF in the template: no number), the radix kept in
// the record's last byte, and the seven-byte UTC time stamp (day, month,
// uint16 year, hour, minute, second).
//
// A raw layout names its fields `sequence` and `time`; the class derives
// from CLoggedRecordImpl<Derived, Base, Raw, ClassId> and gets the record
// operations of CRecordImpl plus the sequence, radix and time stamp
// accessors and the constructor from a sequence number and a time.
//
// Time stamps come from units: fields that do not make a date read as an
// invalid date-time; an invalid date-time is written as all zeros.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/RecordImpl.h"
#include "comms/messages/SeqNumber.h"

#pragma pack(push, 1)
struct SFixTimeStamp {
    std::uint8_t day;
    std::uint8_t month;
    std::uint16_t year;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
};
#pragma pack(pop)
static_assert(sizeof(SFixTimeStamp) == 7);

namespace FixRecordFields {
// Fields that do not make a date give an invalid date-time.
COleDateTime ToDateTime(const SFixTimeStamp& time);
// An invalid date-time is written as all zeros (which reads back invalid).
void FromDateTime(SFixTimeStamp& time, const COleDateTime& value);
// Stores the six fields as given, unchecked.
inline void SetFields(SFixTimeStamp& time, int year, int month, int day, int hour, int minute, int second)
{
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint8_t>(month);
    time.day = static_cast<std::uint8_t>(day);
    time.hour = static_cast<std::uint8_t>(hour);
    time.minute = static_cast<std::uint8_t>(minute);
    time.second = static_cast<std::uint8_t>(second);
}
// The debug text of a time stamp: "%x %X" when its fields make a date, else
// "Bad TimeStamp: ..." with the fields as the record holds them.
std::string FormatDebugTime(const SFixTimeStamp& time);
}  // namespace FixRecordFields

template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CLoggedRecordImpl : public CRecordImpl<Derived, Base, Raw, ClassId> {
public:
    CLoggedRecordImpl() = default;
    CLoggedRecordImpl(const CSeqNumber& sequence, const COleDateTime& time)
    {
        SetSequenceNumber(sequence);
        this->SetSequencingRadix(sequence.GetRadix());
        SetTimeStamp(time);
    }

    static void SetTemplateFields(Raw& raw) { raw.sequence = CSeqNumber::s_wInvalidValue; }

    std::uint8_t* GetPointerToSequencingRadixByte() override { return this->LastRecordByte(); }
    CSeqNumber GetSequenceNumber() const override
    {
        return CSeqNumber(this->m_raw.sequence, this->GetSequencingRadix());
    }
    void SetSequenceNumber(const CSeqNumber& sequence) { this->m_raw.sequence = sequence.Extract(); }

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(this->m_raw.time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(this->m_raw.time, time); }
    void SetTimeStamp(int year, int month, int day, int hour, int minute, int second)
    {
        FixRecordFields::SetFields(this->m_raw.time, year, month, day, hour, minute, second);
    }
};
