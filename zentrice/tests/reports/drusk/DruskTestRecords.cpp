/*
 * Builds DRUSK records by writing straight into the raw data of message objects. The packet
 * functions pack an id and 32 bits; Emissions lays these out as bytes in list order, and each
 * record of either kind takes the next number of one shared sequence.
 */
#include "DruskTestRecords.h"

#include "comms/messages/DruskRecords.h"
#include "comms/messages/SeqNumber.h"

namespace drusk_test {

namespace {

// Apart from the other builders' numbers.
std::uint16_t g_sequence = 30000;

}  // namespace

SPacket Sample(std::uint8_t id, std::uint32_t counterTenths, std::uint16_t value)
{
    // The counter's high bits are dropped here, as fullCounter carries them: Sample(0x10, 2203,
    // 42) gives the payload 0x089B002A.
    return {id, ((counterTenths & 0xFFFFu) << 16) | value};
}

// Both packets of a pair have the same id, so only their order tells them apart.
SPacket SyncCounter(std::uint32_t counterTenths) { return {CGsmDownloadDRUSKEmissions::s_byTimeSyncID, counterTenths}; }

SPacket SyncTime(std::uint32_t utcSeconds) { return {CGsmDownloadDRUSKEmissions::s_byTimeSyncID, utcSeconds}; }

MessagePtr Emissions(const COleDateTime& time, std::initializer_list<SPacket> packets, std::uint16_t fullCounter)
{
    auto record = MakeMessage<CGsmDownloadDRUSKEmissions>(CSeqNumber(++g_sequence, eSeqNumberRadix0), time);
    SGsmDruskEmissionsRaw& raw = dynamic_cast<CGsmDownloadDRUSKEmissions&>(*record).GetRaw();
    int i = 0;
    for (const SPacket& p : packets) {
        raw.packets[i][0] = p.id;
        for (int b = 0; b < 4; ++b) {
            raw.packets[i][1 + b] = static_cast<std::uint8_t>(p.payload >> (24 - 8 * b));
        }
        ++i;
    }
    raw.packetCount = static_cast<std::uint8_t>(packets.size());
    raw.fullCounter = fullCounter;
    return record;
}

MessagePtr EngineRecord(const COleDateTime& time, std::uint16_t engineRpm, std::uint8_t gear)
{
    auto record = MakeMessage<CGsmDownloadDRUSKVehicle>(CSeqNumber(++g_sequence, eSeqNumberRadix0), time);
    SGsmDruskVehicleRaw& raw = dynamic_cast<CGsmDownloadDRUSKVehicle&>(*record).GetRaw();
    raw.engineRpm = engineRpm;
    raw.gear = gear;
    return record;
}

}  // namespace drusk_test
