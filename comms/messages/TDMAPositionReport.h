// A position report of a unit heard over a TDMA radio link.
//
//   CTDMAPositionReportOutputNMsg  1100, type word 700, 62 bytes
//
// The NMEA-port thread reads the transponder's output and turns each
// position report into one of these, so that it is logged, shown and checked
// for emergencies like any unit record. It is made in the office only: never
// sent, no checksum word (the end word stays 0xFFFF and is never checked),
// no sequence number.
//
// Layout: sync 0x5555, type 700, source id at 4, the position at the offsets
// of the row below, the differential flag at 31 and the message type flag
// at 32 (characters of the report), the fix time as day, month, uint16 year,
// hour, minute, second at 52, the distance byte at 59.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/Message.h"
#include "comms/messages/RawFixFields.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
struct TDMA_POSITION_REPORT {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint16_t sourceId;
    std::uint16_t reserved6;
    std::int32_t latitude;  // radians x 10^8
    std::int32_t longitude;
    std::uint8_t reserved16[10];
    std::int16_t pdop;  // x 100
    std::int16_t hdop;
    std::uint8_t reserved30;
    char differentialFlag;  // 'D' or 'd': a differential fix
    char messageTypeFlag;   // 'E' or 'e': a triggered emergency
    std::uint8_t reserved33[15];
    std::uint16_t speed;   // m/s x 100
    std::uint16_t course;  // radians x 1000
    SFixTimeStamp time;
    std::uint8_t distance;  // units of 10 m
    std::uint16_t endWord;
};
#pragma pack(pop)

static_assert(FixOffsetsAre<TDMA_POSITION_REPORT>({8, 12, 26, 28, 48, 50, 52, 59}));
static_assert(offsetof(TDMA_POSITION_REPORT, differentialFlag) == 31);

class CTDMAPositionReportOutputNMsg
    : public CRecordImpl<CTDMAPositionReportOutputNMsg, CMessage, TDMA_POSITION_REPORT, 1100>,
      public TRawFixFields<CTDMAPositionReportOutputNMsg> {
public:
    CTDMAPositionReportOutputNMsg() = default;
    // The position, speed, course and fix time of `position`; a source id
    // that is negative (or too large for the record) leaves the template's 0.
    CTDMAPositionReportOutputNMsg(const CVehiclePos& position, int sourceId, char differentialFlag,
                                  char messageTypeFlag);

    int GetSourceID() const { return m_raw.sourceId; }
    // The differential flag as a one-character text (empty when none is set).
    std::string GetDifferentialFlag() const {
        return m_raw.differentialFlag == '\0' ? std::string() : std::string(1, m_raw.differentialFlag);
    }
    bool IsTriggeredEmergency() const { return m_raw.messageTypeFlag == 'e' || m_raw.messageTypeFlag == 'E'; }

    COleDateTime GetTimeStamp() const override { return FixRecordFields::ToDateTime(m_raw.time); }
    void SetTimeStamp(const COleDateTime& time) { FixRecordFields::FromDateTime(m_raw.time, time); }
    void SetTimeStamp(const std::uint16_t& year, const std::uint8_t& month, const std::uint8_t& day,
                      const std::uint8_t& hour, const std::uint8_t& minute, const std::uint8_t& second) {
        FixRecordFields::SetFields(m_raw.time, year, month, day, hour, minute, second);
    }

    std::string FormatDebugData() const override;

protected:
    void SetDifferentialFlag(char flag) { m_raw.differentialFlag = flag; }
    void SetMessageTypeFlag(char flag) { m_raw.messageTypeFlag = flag; }
};
