/*
 * Builds log records from offsets in seconds and gathers them into the collections that the
 * journey tests crunch. Each builder takes the next number from one shared sequence counter,
 * stamps the record through At and writes its raw fields directly, except that fixes come from the
 * log database test helpers. Collection then appends the records in the order of the Add calls, so
 * a test lays out its timeline by the order in which it adds them.
 */
#include "JourneyTestSupport.h"

#include <gtest/gtest.h>

#include "zentrice/tests/logdb/LogDbTestSupport.h"
#include "comms/messages/VehicleBusRecords.h"

namespace journey_test {

namespace {

// One flag for each kind of record built below; a builder for another kind needs its flag here
// too.
constexpr std::uint32_t kKinds = CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractIgnition |
    CMessageCollection::eExtractJourneyStats | CMessageCollection::eExtractCanGearUsage |
    CMessageCollection::eExtractCanRevBand;

std::uint16_t NextSequence()
{
    // The counter runs on across tests in the same process, starting at 1. It would wrap after
    // 65535; the random journey test uses at most 300 * 30 = 9000 numbers.
    static std::uint16_t sequence = 0;
    return ++sequence;
}

// A record stamped `seconds` after 10:00, and its raw fields to fill in.
template <class Record>
MessagePtr Make(int seconds, typename Record::RawRecord*& raw)
{
    MessagePtr record = MakeMessage<Record>(CSeqNumber(NextSequence(), eSeqNumberRadix0), At(seconds));
    // Points into the record itself, so it may be used only while the record is alive.
    raw = &static_cast<Record&>(*record).GetRaw();
    return record;
}

MessagePtr Ignition(bool on, int seconds, const Figures& figures)
{
    CIgnitionFigures::RawRecord* fields = nullptr;
    MessagePtr record = Make<CIgnitionFigures>(seconds, fields);
    auto& raw = *fields;
    // On and off share one record class, and this field alone tells them apart.
    raw.on = on ? 1 : 0;
    raw.distanceKm = figures.distanceKm;
    raw.odometerKm = figures.odometerKm;
    raw.fuelLitres = figures.fuelLitres;
    raw.maxKph = figures.maxKph;
    raw.averageKph = figures.averageKph;
    return record;
}

}  // namespace

COleDateTime At(int seconds) { return COleDateTime(2006, 6, 15, 10, 0, 0) + COleDateTimeSpan(0, 0, 0, seconds); }

MessagePtr On(int seconds, float odometerKm)
{
    Figures figures;
    figures.odometerKm = odometerKm;
    return Ignition(true, seconds, figures);
}

MessagePtr Off(int seconds, const Figures& figures) { return Ignition(false, seconds, figures); }

MessagePtr Fix(int seconds, double kph, double latitude, double longitude)
{
    // Speed comes second in this builder but last in the helper, so the arguments change places.
    return logdb_test::Fix(NextSequence(), At(seconds), latitude, longitude, kph);
}

std::vector<MessagePtr> Fixes(int from, int to, double kph, int step)
{
    std::vector<MessagePtr> fixes;
    // The end is left out so that neighbouring ranges can meet without a double fix: 60 to 240
    // gives 60, 120 and 180. The step must be positive or the loop would not end.
    for (int seconds = from; seconds < to; seconds += step) {
        fixes.push_back(Fix(seconds, kph));
    }
    return fixes;
}

MessagePtr JourneyStats(int seconds, int pto, int cruise, int harshBrakes, double torquePercent)
{
    CGsmDownloadJourneyStats::RawRecord* fields = nullptr;
    MessagePtr record = Make<CGsmDownloadJourneyStats>(seconds, fields);
    auto& raw = *fields;
    raw.powerTakeOffDuration = static_cast<std::uint16_t>(pto);
    raw.cruiseControlDuration = static_cast<std::uint16_t>(cruise);
    raw.harshBrakeCount = static_cast<std::uint16_t>(harshBrakes);
    // Torque is stored in half percents, so 40 becomes 80; a byte holds up to 127.5 percent.
    raw.rawTorque = static_cast<std::uint8_t>(torquePercent * 2);
    return record;
}

MessagePtr GearUsage(int seconds, int topGear, std::vector<std::pair<int, std::uint32_t>> gearSeconds, int overRevs)
{
    CGsmDownloadCanGearUsage::RawRecord* fields = nullptr;
    MessagePtr record = Make<CGsmDownloadCanGearUsage>(seconds, fields);
    auto& raw = *fields;
    raw.topGear = static_cast<std::uint8_t>(topGear);
    raw.gearCount = static_cast<std::uint8_t>(gearSeconds.size());
    // At most three gears are written, though gearCount above states the full length of the list.
    for (std::size_t i = 0; i < gearSeconds.size() && i < 3; ++i) {
        raw.gears[i] = static_cast<std::uint8_t>(gearSeconds[i].first);
        raw.durations[i] = gearSeconds[i].second;
    }
    raw.overRevs[0] = static_cast<std::uint16_t>(overRevs);
    return record;
}

MessagePtr RevBand(int seconds, std::vector<std::pair<int, std::uint32_t>> idSeconds, int sweetLow, int sweetHigh,
    int claimedBands)
{
    CGsmDownloadCanRevBand::RawRecord* fields = nullptr;
    MessagePtr record = Make<CGsmDownloadCanRevBand>(seconds, fields);
    auto& raw = *fields;
    // A claimedBands of 0 or more overrides the real number, so a record can state a count that
    // differs from the bands it was given; -1 uses the list's length.
    raw.bandCount = static_cast<std::uint8_t>(claimedBands >= 0 ? claimedBands : static_cast<int>(idSeconds.size()));
    for (std::size_t i = 0; i < idSeconds.size() && i < 5; ++i) {
        raw.minRpmIds[i] = static_cast<std::uint8_t>(idSeconds[i].first);
        raw.durations[i] = idSeconds[i].second;
    }
    raw.sweetSpotLow = static_cast<std::uint8_t>(sweetLow);
    raw.sweetSpotHigh = static_cast<std::uint8_t>(sweetHigh);
    return record;
}

// The zero gap is set before anything is added, so that closely spaced fixes are kept.
Collection::Collection() : m_Collection(kKinds) { m_Collection.SetTimeBetweenFixes(0); }

Collection& Collection::Add(MessagePtr message)
{
    // A refused record fails the calling test but does not stop it.
    EXPECT_TRUE(m_Collection.AppendMessageToCollection(message));
    return *this;
}

Collection& Collection::Add(std::vector<MessagePtr> messages)
{
    for (MessagePtr& message : messages) {
        Add(std::move(message));
    }
    return *this;
}

}  // namespace journey_test
