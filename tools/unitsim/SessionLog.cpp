// A session unit's log of fixes and journeys.
#include "tools/unitsim/SessionLog.h"

#include <algorithm>
#include <random>
#include <tuple>

#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "shared/geo/OrbelMetrics.h"
#include "tools/unitsim/RecordFrames.h"

namespace unitsim {
namespace {

constexpr double kRawRadians = 1e8;          // fix positions: radians x 10^8
constexpr double kRawSpeed = 100.0;          // fix speeds: metres a second x 100
constexpr std::uint32_t kMaxDistance = 0xFFFFFF;  // the ignition record's 24-bit distance
constexpr std::uint32_t kOdometerStart = 200000;  // 1,000 km in 5 m units
constexpr std::uint16_t kNoEngineHours = 0xFFFF;  // beyond the valid running times
constexpr std::uint8_t kIgnitionOnFlag = 0x01;

// A fix's fields from the seed, always drawn in the same order.
struct SeededFix {
    std::int32_t latitude;
    std::int32_t longitude;
    std::uint16_t speed;
};

SeededFix Seeded(std::uint32_t seed, int minute) {
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(minute));
    SeededFix fix{};
    fix.latitude = static_cast<std::int32_t>(random() % 100000000);
    fix.longitude = static_cast<std::int32_t>(random() % 10000000);
    fix.speed = static_cast<std::uint16_t>(random() % 3000);
    return fix;
}

// A distance as the ignition record's 24-bit field holds it.
std::uint32_t RecordedDistance(double metres) {
    return static_cast<std::uint32_t>(std::min(metres, static_cast<double>(kMaxDistance)));
}

COleDateTime AtMinute(int minute) { return SessionLog::Start() + COleDateTimeSpan(0, 0, minute, 0); }

template <class FixRecord>
Bytes SeededFrame(std::uint32_t seed, int minute, int sequence) {
    FixRecord fix;
    fix.SetToDefault();
    auto& raw = RawOf<SGsmFixRaw>(fix);
    const SeededFix seeded = Seeded(seed, minute);
    raw.sequence = static_cast<std::uint16_t>(sequence);
    raw.latitude = seeded.latitude;
    raw.longitude = seeded.longitude;
    raw.speed = seeded.speed;
    FixRecordFields::FromDateTime(raw.time, AtMinute(minute));
    return Frame(fix);
}

}  // namespace

COleDateTime SessionLog::Start() { return COleDateTime(2025, 1, 1, 0, 0, 0); }

SessionLog::SessionLog(std::uint32_t seed, int fixes, const std::vector<JourneyScript>& journeys) : m_seed(seed) {
    // (minute, order within the minute, kind): on, then the fix, then off.
    std::vector<std::tuple<int, int, Kind>> entries;
    for (int minute = 0; minute < fixes; ++minute) entries.emplace_back(minute, 1, Kind::Fix);
    for (const JourneyScript& journey : journeys) {
        entries.emplace_back(journey.onMinute, 0, Kind::IgnitionOn);
        entries.emplace_back(journey.offMinute, 2, Kind::IgnitionOff);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [minute, order, kind] : entries) m_entries.push_back({kind, minute});
}

Bytes SessionLog::FixFrame(std::uint32_t seed, int minute, int sequence, bool realTime) {
    return realTime ? SeededFrame<CGsmRealTimeFix>(seed, minute, sequence)
                    : SeededFrame<CGsmDownloadFix>(seed, minute, sequence);
}

SessionLog::Position SessionLog::FixPosition(std::uint32_t seed, int minute) {
    const SeededFix fix = Seeded(seed, minute);
    return {NOrbelMetrics::RadiansToDegrees(fix.latitude / kRawRadians),
            NOrbelMetrics::RadiansToDegrees(fix.longitude / kRawRadians), fix.speed / kRawSpeed};
}

double SessionLog::LegMetres(int fromMinute, int toMinute) const {
    const Position from = FixPosition(m_seed, fromMinute);
    const Position to = FixPosition(m_seed, toMinute);
    return 1000.0 * NOrbelMetrics::GetDistanceKm(from.longitude, from.latitude, to.longitude, to.latitude,
                                                 NOrbelMetrics::eDistanceHaversine);
}

Bytes SessionLog::Record(int position) const {
    const Entry& entry = m_entries.at(static_cast<std::size_t>(position));
    return entry.kind == Kind::Fix ? FixFrame(m_seed, entry.minute, position) : Ignition(position);
}

// The ignition record at a position, with what the unit measured since the
// previous one: on a journey, the legs between its fixes and their highest
// speed.
Bytes SessionLog::Ignition(int position) const {
    std::uint8_t ignitionSequence = 0;
    double odometerMetres = 0.0;
    double journeyMetres = 0.0;
    std::uint16_t maxSpeed = 0;
    const Entry* previousIgnition = nullptr;
    const Entry* journeyFix = nullptr;  // the last fix since the ignition went on
    for (int i = 0; i < position; ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        const bool onJourney = previousIgnition != nullptr && previousIgnition->kind == Kind::IgnitionOn;
        switch (entry.kind) {
            case Kind::Fix:
                if (!onJourney) break;
                if (journeyFix != nullptr) journeyMetres += LegMetres(journeyFix->minute, entry.minute);
                maxSpeed = std::max(maxSpeed, Seeded(m_seed, entry.minute).speed);
                journeyFix = &entry;
                break;
            case Kind::IgnitionOn:
                journeyMetres = 0.0;
                maxSpeed = 0;
                journeyFix = nullptr;
                break;
            case Kind::IgnitionOff:
                odometerMetres += RecordedDistance(journeyMetres);
                break;
        }
        if (entry.kind != Kind::Fix) {
            ++ignitionSequence;
            previousIgnition = &entry;
        }
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(position)];
    const bool on = entry.kind == Kind::IgnitionOn;
    const std::uint32_t distance = on ? 0u : RecordedDistance(journeyMetres);

    CGsmDownloadIgnition record;
    record.SetToDefault();
    auto& raw = RawOf<SGsmIgnitionRaw>(record);
    raw.sequence = static_cast<std::uint16_t>(position);
    raw.distanceAndMeter = distance;  // meter type 0, no pulses counted
    raw.odometer = kOdometerStart + static_cast<std::uint32_t>((odometerMetres + distance) / 5.0);
    raw.maxSpeed = on ? 0 : maxSpeed;
    raw.runningTime = kNoEngineHours;
    if (previousIgnition != nullptr) FixRecordFields::FromDateTime(raw.previous, AtMinute(previousIgnition->minute));
    raw.flags = on ? kIgnitionOnFlag : 0;
    FixRecordFields::FromDateTime(raw.time, AtMinute(entry.minute));
    raw.ignitionSequence = static_cast<std::uint8_t>(ignitionSequence + 1);
    return Frame(record);
}

}  // namespace unitsim
