// Shared pieces of the message-model tests: a private application log, and a
// small GSM record class for exercising the base.
#pragma once

#include <filesystem>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

namespace messages_test {

// A temporary folder that is removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the application log at a private file for the whole test program.
void UsePrivateLog();

#pragma pack(push, 1)
// The 10-byte end-of-download frame: head, one word, tail.
struct STenByteRaw {
    SGsmHead head;
    std::uint16_t value;
    SGsmTail tail;
};
// A logged record with a sequence number and a time stamp (48 bytes).
struct SCoreRaw {
    SGsmHead head;
    std::uint16_t sequence;
    std::uint8_t day, month;
    std::uint16_t year;
    std::uint8_t hour, minute, second;
    std::uint8_t fields[48 - 13 - 4];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(sizeof(SCoreRaw) == 48);

// Stands for a ten-byte GSM record (class 413, wire type 4).
class CTenByteRecord final : public CRecordImpl<CTenByteRecord, CGSMMessage, STenByteRaw, 413> {
public:
    std::string FormatDebugData() const override { return "CTenByteRecord"; }
};

// Stands for a logged record with a time stamp (class 650, wire type 420).
class CCoreRecord final : public CRecordImpl<CCoreRecord, CGsmCoreMessage, SCoreRaw, 650> {
public:
    std::string FormatDebugData() const override { return "CCoreRecord"; }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(m_raw.sequence, GetSequencingRadix()); }
    COleDateTime GetTimeStamp() const override {
        return COleDateTime(m_raw.year, m_raw.month, m_raw.day, m_raw.hour, m_raw.minute, m_raw.second);
    }
    void SetStamp(int year, int month, int day, int hour, int minute, int second) {
        m_raw.year = static_cast<std::uint16_t>(year);
        m_raw.month = static_cast<std::uint8_t>(month);
        m_raw.day = static_cast<std::uint8_t>(day);
        m_raw.hour = static_cast<std::uint8_t>(hour);
        m_raw.minute = static_cast<std::uint8_t>(minute);
        m_raw.second = static_cast<std::uint8_t>(second);
    }
};

}  // namespace messages_test
