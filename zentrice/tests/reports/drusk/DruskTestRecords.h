// Record builders for the DRUSK report tests and fuzz seeds: emission
// records from packets, and engine records.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "comms/messages/Message.h"

namespace drusk_test {

struct SPacket {
    std::uint8_t id;
    std::uint32_t payload;  // bytes 1-4, most significant first
};

// A data packet: sample id, the low 16 bits of the counter (tenths) and the value.
SPacket Sample(std::uint8_t id, std::uint32_t counterTenths, std::uint16_t value);
// The two packets of a time-sync pair: the counter in tenths, UTC seconds.
SPacket SyncCounter(std::uint32_t counterTenths);
SPacket SyncTime(std::uint32_t utcSeconds);

// An emission record logged at the time; `fullCounter` the high 16 bits of
// the unit's counter (0: no full counter information).
MessagePtr Emissions(const COleDateTime& time, std::initializer_list<SPacket> packets, std::uint16_t fullCounter = 1);
// An engine data record with its engine RPM and raw gear byte (gear + 125).
MessagePtr EngineRecord(const COleDateTime& time, std::uint16_t engineRpm, std::uint8_t gear = 128);

}  // namespace drusk_test
