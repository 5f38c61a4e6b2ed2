// The ignition record of GSM units, and the table of fuel-flow meter types.
//
//   CGsmDownloadIgnition  603, wire type 33, 48 bytes
//
// Logged each time the ignition goes on or off, it carries what the journey
// analysis needs about the stretch since the previous ignition record:
// distance (10 m units when the ignition goes on, 1 m when it goes off),
// fuel-meter pulses, the highest GPS speed, engine hours, odometer (5 m
// units) and the time of the previous ignition record. Values beyond the
// unit's valid ranges read as unknown (-1).
//
// The fuel-flow meter table (names and pulses per litre) is the one the
// unit configuration dialogs offer and the fuel-meter set-up request sends;
// a meter type outside it has no name and counts one pulse per litre.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
struct SGsmIgnitionRaw {
    SGsmHead head;
    std::uint16_t unitId;
    std::uint16_t sequence;
    std::uint32_t distanceAndMeter;  // bits 0-23 distance, 24-31 fuel meter type
    std::uint32_t odometer;          // 5 m units
    std::uint32_t fuelCount;         // meter pulses
    std::uint16_t maxSpeed;          // unit wire speed
    std::uint16_t runningTime;       // hours
    std::uint32_t fuelTotal;
    SFixTimeStamp previous;
    std::uint8_t flags;  // bit 0: ignition on
    SFixTimeStamp time;
    std::uint8_t ignitionSequence;
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmIgnitionRaw, previous) == 28 && offsetof(SGsmIgnitionRaw, time) == 36 &&
              offsetof(SGsmIgnitionRaw, ignitionSequence) == 43);

class CGsmDownloadIgnition final
    : public CLoggedRecordImpl<CGsmDownloadIgnition, CDownloadIgnition, SGsmIgnitionRaw, 603> {
public:
    static constexpr std::uint8_t s_bMaxNumberOfFuelMeterTypes = 16;
    static const std::array<std::string_view, s_bMaxNumberOfFuelMeterTypes> s_strFuelFlowTypes;
    static const std::array<std::uint16_t, s_bMaxNumberOfFuelMeterTypes> s_FuelPulsesPerLitreLookup;
    static constexpr std::uint8_t s_bDefaultNumberOfPulsesPerLitre = 1;
    static constexpr int s_iOdometerUnits = 5;    // metres per odometer count
    static constexpr int s_iEngineUnits = 3600;   // seconds per running-time count
    static constexpr std::uint16_t s_wMaxRunningTime = 59999;
    static constexpr std::uint32_t s_dwHighestValidDistance = 0xFAFFFFF0;
    static constexpr std::uint32_t s_dwUnknown = 0xFFFFFFFF;
    static constexpr std::uint32_t s_dwNA = 0xFFFFFFFE;
    static constexpr long s_lUnknown = -1;
    static constexpr long s_lNA = -2;
    static constexpr double s_dblUnknown = -1.0;
    static constexpr double s_dblNA = -2.0;

    using CLoggedRecordImpl::CLoggedRecordImpl;

    MessagePtr CreatePadMessage() const override { return CGsmCoreMessage::CreatePadMessage(); }

    bool IsDistanceAvailiable() const override { return true; }
    bool IsIgnitionOn() const override { return (m_raw.flags & 0x01) != 0; }
    bool IsIgnitionOff() const override { return !IsIgnitionOn(); }
    // -1 when the hours since the previous record are unknown or 0.
    double GetCalculatedAverageSpeedInKph() override;
    double GetDistanceInKm() override;
    double GetGPSMaxSpeedInKph() override;
    double GetFuelConsumptionLitres() override;
    double GetOdometerInKm() override;
    std::int32_t GetEngineTime() const override;
    std::uint32_t GetFuelConsumptionRaw() const override { return m_raw.fuelCount; }
    bool HasSequenceNumbers() const override { return true; }
    std::int32_t GetIgnitionSequenceNumber() const override { return m_raw.ignitionSequence; }

    double GetOdometerInMeters() const;
    COleDateTime GetTimeOfPreviousIgnitionMessage() const { return FixRecordFields::ToDateTime(m_raw.previous); }
    // -1 when the previous time (or this record's) is no date.
    float GetHoursSinceLastIgnitionMsg() const;
    double GetMilesPerGallon();
    std::string GetFuelMeterDescriptor() const;
    std::uint8_t GetFuelMeterType() const { return static_cast<std::uint8_t>(m_raw.distanceAndMeter >> 24); }
    std::uint32_t GetRawDistance() const { return m_raw.distanceAndMeter & 0x00FFFFFF; }
    std::uint16_t GetUnitId() const { return m_raw.unitId; }
    std::uint32_t GetFuelTotal() const { return m_raw.fuelTotal; }

    // The name of meter type `index`; empty outside 0-15.
    static std::string Return_s_strFuelFlowTypes(int index);
    static double Return_s_dblUnknown() { return s_dblUnknown; }
    static long Return_s_lUnknown() { return s_lUnknown; }

    std::string FormatDebugData() const override;
};
