// Journey statistics that units on the vehicle's CAN bus log.
//
//   CGsmDownloadCanGearUsage   401, wire type 401: use of up to 3 gears
//   CGsmDownloadCanRevBand     402, wire type 402: time in up to 5 bands of
//                              engine speed, and the economical sweet spot
//   CGsmDownloadJourneyStats   424, wire type 403: clutch, cruise control,
//                              power take-off, brakes, gears, coasting
//   CGsmDownloadJourneyStats2  425, wire type 404: over-speeding
//
// All are 48-byte core records: sequence number at 6, date-time block at 8
// whose eighth byte (offset 15) carries record data, checksum at 44, radix
// byte at 47.
//
// The gear and band counts come from the unit and may say anything from 0
// to 255: every walk over "the valid entries" stops at the entries the
// record holds (3 gears, 5 bands).
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
struct SGsmCanGearUsageRaw {
    SGsmHead head;
    std::uint8_t bottomGear;
    std::uint8_t topGear;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t gearCount;
    std::uint8_t reserved16;
    std::uint8_t gears[3];
    std::uint16_t engagements[3];
    std::uint16_t overRevs[3];
    std::uint32_t durations[3];
    SGsmTail tail;
};

struct SGsmCanRevBandRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t bandCount;
    std::uint32_t durations[5];
    std::uint8_t minRpmIds[5];
    std::uint8_t reserved41;
    std::uint8_t sweetSpotLow;
    std::uint8_t sweetSpotHigh;
    SGsmTail tail;
};

struct SGsmJourneyStatsRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t rawTorque;  // 0.5 %
    std::uint16_t clutchEngaged;
    std::uint16_t clutchDuration;
    std::uint16_t cruiseControlEngaged;
    std::uint16_t cruiseControlDuration;
    std::uint16_t powerTakeOffEngaged;
    std::uint16_t powerTakeOffDuration;
    std::uint16_t serviceBrakeEngaged;
    std::uint16_t serviceBrakeDuration;
    std::uint16_t exhaustBrakeEngaged;
    std::uint16_t exhaustBrakeDuration;
    std::uint16_t harshBrakeCount;
    std::uint16_t gearsEngaged;
    std::uint16_t coastingCount;
    std::uint16_t coastingDuration;
    SGsmTail tail;
};

struct SGsmJourneyStats2Raw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t overSpeedThreshold;  // m/s
    std::uint16_t overSpeedCount;
    std::uint16_t overSpeedDuration;
    std::uint8_t reserved20[24];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmCanGearUsageRaw, gears) == 17 && offsetof(SGsmCanGearUsageRaw, durations) == 32);
static_assert(offsetof(SGsmCanRevBandRaw, durations) == 16 && offsetof(SGsmCanRevBandRaw, sweetSpotLow) == 42);
static_assert(offsetof(SGsmJourneyStatsRaw, clutchEngaged) == 16 && offsetof(SGsmJourneyStatsRaw, coastingDuration) == 42);
static_assert(offsetof(SGsmJourneyStats2Raw, overSpeedCount) == 16);

class CGsmDownloadCanGearUsage final
    : public CLoggedRecordImpl<CGsmDownloadCanGearUsage, CGsmCoreMessage, SGsmCanGearUsageRaw, 401> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    static constexpr int kGearEntries = 3;
    static constexpr int kNeutral = 125;

    static void SetTemplateFields(SGsmCanGearUsageRaw& raw);

    int GetBottomGearNumber() const { return m_raw.bottomGear; }
    int GetTopGearNumber() const { return m_raw.topGear; }
    int GetGearCount() const { return m_raw.gearCount; }
    // Entry i (0-2); -1 outside.
    int GetIndexedGearNumber(int i) const;
    int GetIndexedGearEngagements(int i) const;
    int GetIndexedGearOverRevs(int i) const;
    long GetIndexedGearDuration(int i) const;
    // Over the valid entries: the first gear-count ones, at most 3.
    int GetGearOverRevsCount() const;
    // The seconds spent in the top n gear codes; -1 when the top gear is 0.
    long GetTopNGearsDuration(int n) const;
    std::string GetIndexedGearName(int i) const;
    static std::string GetGearName(int code);

    std::string FormatDebugData() const override;

private:
    int ValidEntries() const;
};

class CGsmDownloadCanRevBand final
    : public CLoggedRecordImpl<CGsmDownloadCanRevBand, CGsmCoreMessage, SGsmCanRevBandRaw, 402> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    static constexpr int kBands = 5;

    int GetRevBandCount() const { return m_raw.bandCount; }
    // Band i (0-4); -1 outside.
    long GetIndexedDuration(int i) const;
    int GetIndexedMinRPM_ID(int i) const;
    int GetSweetSpotLoEnd() const { return m_raw.sweetSpotLow * 100; }
    int GetSweetSpotHiEnd() const { return m_raw.sweetSpotHigh * 100 - 1; }
    long GetSweetDuration(int, int) const { return 0; }

    std::string FormatDebugData() const override;
};

class CGsmDownloadJourneyStats final
    : public CLoggedRecordImpl<CGsmDownloadJourneyStats, CGsmCoreMessage, SGsmJourneyStatsRaw, 424> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    std::uint16_t GetClutchEngaged() const { return m_raw.clutchEngaged; }
    std::uint16_t GetClutchDuration() const { return m_raw.clutchDuration; }
    std::uint16_t GetCruiseControlEngaged() const { return m_raw.cruiseControlEngaged; }
    std::uint16_t GetCruiseControlDuration() const { return m_raw.cruiseControlDuration; }
    long GetPowerTakeOffEngaged() const { return m_raw.powerTakeOffEngaged; }
    long GetPowerTakeOffDuration() const { return m_raw.powerTakeOffDuration; }
    long GetServiceBrakeEngaged() const { return m_raw.serviceBrakeEngaged; }
    long GetServiceBrakeDuration() const { return m_raw.serviceBrakeDuration; }
    long GetExhaustBrakeEngaged() const { return m_raw.exhaustBrakeEngaged; }
    long GetExhaustBrakeDuration() const { return m_raw.exhaustBrakeDuration; }
    long GetHarshBrakeCount() const { return m_raw.harshBrakeCount; }
    long GetGearEngaged() const { return m_raw.gearsEngaged; }
    long GetCoastingCount() const { return m_raw.coastingCount; }
    long GetCoastingDuration() const { return m_raw.coastingDuration; }
    double GetAverageEngineTorquePercentage() const { return m_raw.rawTorque * 0.5; }

    std::string FormatDebugData() const override;
};

class CGsmDownloadJourneyStats2 final
    : public CLoggedRecordImpl<CGsmDownloadJourneyStats2, CGsmCoreMessage, SGsmJourneyStats2Raw, 425> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    double GetOverSpeedThresholdMs() const { return m_raw.overSpeedThreshold; }
    long GetOverSpeedCount() const { return m_raw.overSpeedCount; }
    long GetOverSpeedDuration() const { return m_raw.overSpeedDuration; }

    std::string FormatDebugData() const override;
};
