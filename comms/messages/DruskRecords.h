// Emission and engine records that units sample on the vehicle bus for the
// emissions and engine-performance report.
//
//   CGsmDownloadDRUSKEmissions  650, wire type 420, 48 bytes: up to five
//                               5-byte packets (arbitration id, then four
//                               big-endian bytes), with time-synchronisation
//                               packets that tie the unit's counter to time
//   CGsmDownloadDRUSKVehicle    651, wire type 421, 48 bytes: accelerator,
//                               engine and wheel speed, revolution and fuel
//                               totals, gear
//
// Core records: sequence number at 6, date-time block at 8, checksum at 44,
// radix byte at 47. Packet fields are stored most significant byte first;
// everything else little-endian.
//
// Sync packets (id 0xF3) come in adjacent pairs: the first carries the
// unit's counter in tenths of a second, the second a time in whole seconds.
// A packet index outside the record's packets reads -1; IsCorrectMessageData
// tells whether the pairs are sound before anything relies on them.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
struct SGsmDruskEmissionsRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t reserved15;
    std::uint16_t fullCounter;  // high 16 bits of the unit's counter; 0 = none
    std::uint8_t packetCount;
    std::uint8_t packets[5][5];
    SGsmTail tail;
};

struct SGsmDruskVehicleRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t acceleratorPosition;  // 0.5 %
    std::uint16_t engineRpm;
    std::uint16_t wheelRpm;
    std::uint32_t totalEngineRevs;
    std::uint32_t totalWheelRevs;
    std::uint32_t fuelCount;
    std::uint16_t wheelSpeed;  // 1/128 km/h
    std::uint8_t gear;         // gear + 125; 255 unknown
    std::uint8_t reserved35[9];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmDruskEmissionsRaw, packets) == 19);
static_assert(offsetof(SGsmDruskVehicleRaw, wheelSpeed) == 32 && offsetof(SGsmDruskVehicleRaw, gear) == 34);

class CGsmDownloadDRUSKEmissions final
    : public CLoggedRecordImpl<CGsmDownloadDRUSKEmissions, CGsmCoreMessage, SGsmDruskEmissionsRaw, 650> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    static constexpr int s_iMaxPackets = 5;
    static constexpr std::uint8_t s_byTimeSyncID = 0xF3;

    enum EArbitrationStatus : int { eOutOfRange = -1, eData = 0, eFirstSync = 1, eSecondSync = 2 };
    enum ECorrectness : int { eCorrect = 1, eBadPacketCountOrLoneSync = -1, eSyncPartnerApart = -3 };

    // The packet count when it is 1-5, else 0.
    int GetNumPackets() const;
    int GetNumSyncPackets() const;
    bool GetDoesContainFullCounterInfo() const { return m_raw.fullCounter != 0; }
    int GetArbitrationID(int i) const;
    int GetStatusOfArbitration(int i) const;
    int GetData(int i) const;
    double GetSeconds(int i, bool& firstSync, bool& secondSync) const;
    double GetFullSeconds(int i, bool& firstSync, bool& secondSync) const;
    int GetIndexOfFirstFirstSyncPacket() const;
    int IsCorrectMessageData() const;

    std::string FormatDebugData() const override;

private:
    bool IsPacket(int i) const { return i >= 0 && i < GetNumPackets(); }
    bool IsSync(int i) const { return m_raw.packets[i][0] == s_byTimeSyncID; }
    std::uint16_t Word12(int i) const;
    std::uint16_t Word34(int i) const;
    std::uint32_t Long14(int i) const;
};

class CGsmDownloadDRUSKVehicle final
    : public CLoggedRecordImpl<CGsmDownloadDRUSKVehicle, CGsmCoreMessage, SGsmDruskVehicleRaw, 651> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    static constexpr int s_iUnknown = -1;
    static constexpr int s_iInvalid = -2;
    static constexpr int s_iNotApplicable = -3;
    static constexpr double s_dblAcceleratorUnitsPerBit = 0.5;
    static constexpr double s_dblWheelSpeedUnitsPerBit = 1.0 / 128.0;
    static constexpr int kUnknownGear = -1111;

    double GetAcceleratorPosition() const;
    int GetEngineRPM() const;
    int GetWheelRPM() const;
    long GetTotalEngineRevs() const { return static_cast<long>(m_raw.totalEngineRevs); }
    long GetTotalWheelRevs() const { return static_cast<long>(m_raw.totalWheelRevs); }
    long GetFuelCount() const;
    double GetWheelSpeedKph() const;
    int GetGear() const;

    std::string FormatDebugData() const override;
};
