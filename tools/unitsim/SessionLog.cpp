// A session unit's log of fixes and journeys.
#include "tools/unitsim/SessionLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "shared/geo/OrbelMetrics.h"
#include "tools/unitsim/RecordFrames.h"

namespace unitsim {
namespace {

constexpr double kRawRadians = 1e8;          // fix positions: radians x 10^8
constexpr double kRawSpeed = 100.0;          // fix speeds: metres a second x 100
constexpr double kRawFixMetres = 10.0;       // a logged fix's distance from the one before: km x 100
constexpr std::uint32_t kMaxDistance = 0xFFFFFF;  // the ignition record's 24-bit distance
constexpr std::uint32_t kOdometerStart = 200000;  // 1,000 km in 5 m units
constexpr std::uint16_t kNoEngineHours = 0xFFFF;  // beyond the valid running times
constexpr std::uint8_t kIgnitionOnFlag = 0x01;
// The canned message a script puts in the log: the driver chose preset 1.
constexpr std::uint8_t kCannedPreset = 1;
constexpr const char* kCannedText = "ON WAY";

constexpr double kSecondsPerMinute = 60.0;
constexpr std::uint32_t kMaxSpeed = 3000;  // 30 m/s
// Where seeded units start: Britain.
constexpr double kSouth = 50.5, kNorth = 55.0, kWest = -4.0, kEast = 0.5;
constexpr std::uint32_t kPlaceSteps = 1000;

std::int32_t ToRaw(double degrees) {
    return static_cast<std::int32_t>(std::lround(NOrbelMetrics::DegreesToRadians(degrees) * kRawRadians));
}

// A distance as the ignition record's 24-bit field holds it.
std::uint32_t RecordedDistance(double metres) {
    return static_cast<std::uint32_t>(std::min(metres, static_cast<double>(kMaxDistance)));
}

// `distance`: from the fix before, in the record's units (a logged fix's
// field; 0 leaves the record's own default).
template <class FixRecord>
Bytes FixRecordAt(const SessionLog::Position& at, const COleDateTime& time, int sequence, std::uint16_t distance = 0) {
    FixRecord fix;
    fix.SetToDefault();
    auto& raw = RawOf<SGsmFixRaw>(fix);
    raw.sequence = static_cast<std::uint16_t>(sequence);
    if (distance != 0) raw.distance = distance;
    raw.latitude = ToRaw(at.latitude);
    raw.longitude = ToRaw(at.longitude);
    raw.speed = static_cast<std::uint16_t>(std::lround(at.speedMetresPerSecond * kRawSpeed));
    FixRecordFields::FromDateTime(raw.time, time);
    return Frame(fix);
}

}  // namespace

COleDateTime SessionLog::Start() { return COleDateTime(2025, 1, 1, 0, 0, 0); }

SessionLog::SessionLog(std::uint32_t seed, int fixes, const std::vector<JourneyScript>& journeys, int cannedRecord,
                       const COleDateTime& start)
    : m_cannedRecord(cannedRecord), m_start(start) {
    PlanTrack(seed, fixes, journeys);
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

// The start place, then each minute a speed and a heading from the seed;
// the unit moves in the minutes before a fix it makes on the move.
void SessionLog::PlanTrack(std::uint32_t seed, int fixes, const std::vector<JourneyScript>& journeys) {
    const auto moving = [&](int minute) {  // the unit moved in the minute before this fix
        if (journeys.empty()) return minute > 0;
        return std::any_of(journeys.begin(), journeys.end(), [&](const JourneyScript& journey) {
            return minute > journey.onMinute && minute <= journey.offMinute;
        });
    };
    std::mt19937 place(seed);
    Position at;
    at.latitude = kSouth + (kNorth - kSouth) * static_cast<double>(place() % kPlaceSteps) / kPlaceSteps;
    at.longitude = kWest + (kEast - kWest) * static_cast<double>(place() % kPlaceSteps) / kPlaceSteps;
    for (int minute = 0; minute < std::max(fixes, 1); ++minute) {
        std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(minute));
        const double speed = static_cast<double>(random() % kMaxSpeed) / kRawSpeed;
        const double heading = NOrbelMetrics::DegreesToRadians(static_cast<double>(random() % 360));
        at.speedMetresPerSecond = moving(minute) ? speed : 0.0;
        const double metres = at.speedMetresPerSecond * kSecondsPerMinute;
        NOrbelMetrics::OffsetPosition(at.latitude, at.longitude, metres * std::cos(heading),
                                      metres * std::sin(heading), at.latitude, at.longitude);
        m_track.push_back(at);
    }
}

Bytes SessionLog::FixFrame(int minute, int sequence, bool realTime) const {
    const Position at = FixPosition(minute);
    if (realTime) return FixRecordAt<CGsmRealTimeFix>(at, AtMinute(minute), sequence);
    // A logged fix also says how far the unit went since the fix before it.
    const double metres = minute > 0 ? LegMetres(minute - 1, minute) : 0.0;
    const auto distance = static_cast<std::uint16_t>(
        std::min<long>(std::lround(metres / kRawFixMetres), std::numeric_limits<std::uint16_t>::max()));
    return FixRecordAt<CGsmDownloadFix>(at, AtMinute(minute), sequence, distance);
}

COleDateTime SessionLog::AtMinute(int minute) const { return m_start + COleDateTimeSpan(0, 0, minute, 0); }

SessionLog::Position SessionLog::FixPosition(int minute) const {
    return m_track.at(static_cast<std::size_t>(std::clamp(minute, 0, static_cast<int>(m_track.size()) - 1)));
}

double SessionLog::LegMetres(int fromMinute, int toMinute) const {
    const Position from = FixPosition(fromMinute);
    const Position to = FixPosition(toMinute);
    return 1000.0 * NOrbelMetrics::GetDistanceKm(from.longitude, from.latitude, to.longitude, to.latitude,
                                                 NOrbelMetrics::eDistanceHaversine);
}

Bytes SessionLog::Record(int position) const {
    const Entry& entry = m_entries.at(static_cast<std::size_t>(position));
    if (position + 1 == m_cannedRecord) return CannedMessage(position);
    return entry.kind == Kind::Fix ? FixFrame(entry.minute, position) : Ignition(position);
}

// The driver's canned message in place of the record at a position.
Bytes SessionLog::CannedMessage(int position) const {
    const COleDateTime sent = AtMinute(m_entries.at(static_cast<std::size_t>(position)).minute);
    CGsmDownloadCannedMessage canned(sent.Format("%y%m%d%H%M%S") + "0001", kCannedPreset, kCannedText, sent, false,
                                     false);
    RawOf<SGsmDownloadCannedRaw>(canned).sequence = static_cast<std::uint16_t>(position);
    return Frame(canned);
}

// The ignition record at a position, with what the unit measured since the
// previous one: on a journey, the legs between its fixes and their highest
// speed.
Bytes SessionLog::Ignition(int position) const {
    std::uint8_t ignitionSequence = 0;
    double odometerMetres = 0.0;
    double journeyMetres = 0.0;
    double maxSpeed = 0.0;
    const Entry* previousIgnition = nullptr;
    const Entry* journeyFix = nullptr;  // the last fix since the ignition went on
    for (int i = 0; i < position; ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        const bool onJourney = previousIgnition != nullptr && previousIgnition->kind == Kind::IgnitionOn;
        switch (entry.kind) {
            case Kind::Fix:
                if (!onJourney) break;
                if (journeyFix != nullptr) journeyMetres += LegMetres(journeyFix->minute, entry.minute);
                maxSpeed = std::max(maxSpeed, FixPosition(entry.minute).speedMetresPerSecond);
                journeyFix = &entry;
                break;
            case Kind::IgnitionOn:
                journeyMetres = 0.0;
                maxSpeed = 0.0;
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
    raw.maxSpeed = on ? 0 : static_cast<std::uint16_t>(std::lround(maxSpeed * kRawSpeed));
    raw.runningTime = kNoEngineHours;
    if (previousIgnition != nullptr) FixRecordFields::FromDateTime(raw.previous, AtMinute(previousIgnition->minute));
    raw.flags = on ? kIgnitionOnFlag : 0;
    FixRecordFields::FromDateTime(raw.time, AtMinute(entry.minute));
    raw.ignitionSequence = static_cast<std::uint8_t>(ignitionSequence + 1);
    return Frame(record);
}

}  // namespace unitsim
