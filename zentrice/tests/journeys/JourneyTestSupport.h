// Builders of the small message collections the journey tests run over:
// ignition records that carry the unit's journey figures, fixes, and the
// CAN records a unit logs at ignition off.
#pragma once

#include <cstdint>
#include <vector>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/LoggedRecord.h"
#include "zentrice/logdb/MessageCollection.h"

namespace journey_test {

#pragma pack(push, 1)
struct SIgnitionFiguresRaw {
    SGsmHead head;
    std::uint16_t reserved;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t on;
    float distanceKm, odometerKm, fuelLitres, maxKph, averageKph;
    std::uint8_t pad[8];
    SGsmTail tail;
};
#pragma pack(pop)

// An ignition record whose journey figures are set directly.
class CIgnitionFigures final
    : public CLoggedRecordImpl<CIgnitionFigures, CDownloadIgnition, SIgnitionFiguresRaw, 603> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;
    std::string FormatDebugData() const override { return "ignition figures"; }
    bool IsDistanceAvailiable() const override { return true; }
    bool IsIgnitionOn() const override { return m_raw.on == 1; }
    bool IsIgnitionOff() const override { return m_raw.on == 0; }
    double GetCalculatedAverageSpeedInKph() override { return m_raw.averageKph; }
    double GetDistanceInKm() override { return m_raw.distanceKm; }
    double GetGPSMaxSpeedInKph() override { return m_raw.maxKph; }
    double GetFuelConsumptionLitres() override { return m_raw.fuelLitres; }
    double GetOdometerInKm() override { return m_raw.odometerKm; }
};

struct Figures {
    float distanceKm = 0, odometerKm = -1, fuelLitres = -1, maxKph = -1, averageKph = -1;
};

// The stop time the journey tests run with, in minutes.
inline constexpr int kStopMinutes = 5;

// Seconds after 15 June 2006 10:00:00.
COleDateTime At(int seconds);

MessagePtr On(int seconds, float odometerKm = -1);
MessagePtr Off(int seconds, const Figures& figures = {});
MessagePtr Fix(int seconds, double kph, double latitude = 51.5, double longitude = -0.1);
MessagePtr JourneyStats(int seconds, int pto, int cruise, int harshBrakes, double torquePercent = 40);
MessagePtr GearUsage(int seconds, int topGear, std::vector<std::pair<int, std::uint32_t>> gearSeconds,
    int overRevs = 0);
MessagePtr RevBand(int seconds, std::vector<std::pair<int, std::uint32_t>> idSeconds, int sweetLow = 0,
    int sweetHigh = 0, int claimedBands = -1);

// Fixes every `step` seconds from `from` (inclusive) to `to` (exclusive).
std::vector<MessagePtr> Fixes(int from, int to, double kph, int step = 60);

// A collection of fixes, ignition and CAN records, every one kept.
class Collection {
public:
    Collection();
    Collection& Add(MessagePtr message);
    Collection& Add(std::vector<MessagePtr> messages);
    CMessageCollection& Get() { return m_Collection; }
    int Count() const { return static_cast<int>(m_Collection.GetMessageCount()); }

private:
    CMessageCollection m_Collection;
};

}  // namespace journey_test
