// CAN gear usage, engine-speed bands and journey statistics.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/VehicleBusRecords.h"

namespace {

using records_test::DebugTime;

// Besides the private log, the fixture supplies a filled gear record that two tests then alter. It
// is returned by value, so changes stay within one test.
class VehicleBusRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }

    // Top gear 137 (Fwd 12); entries of codes 135-137 lasting 100, 200, 300 s.
    static CGsmDownloadCanGearUsage ThreeTopGears() {
        CGsmDownloadCanGearUsage usage(CSeqNumber(5, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
        SGsmCanGearUsageRaw& raw = usage.GetRaw();
        raw.topGear = 137;
        raw.bottomGear = 120;
        raw.gearCount = 3;
        const std::uint8_t codes[] = {135, 136, 137};
        for (int i = 0; i < 3; ++i) {
            raw.gears[i] = codes[i];
            // Each entry gets different figures: engagements 1, 2, 3, over-revs 10, 20, 30 and
            // durations 100, 200, 300. A sum therefore tells which entries were added up.
            raw.engagements[i] = static_cast<std::uint16_t>(i + 1);
            raw.overRevs[i] = static_cast<std::uint16_t>(10 * (i + 1));
            raw.durations[i] = static_cast<std::uint32_t>(100 * (i + 1));
        }
        return usage;
    }
};

TEST_F(VehicleBusRecords, GearNames) {
    // Code 125 is neutral. Forward gears count up from it and reverse gears count down, so 127 is
    // Fwd 02 and 123 is Rev 02. Numbers have at least two digits, and a code outside 0 to 255
    // gives "Error".
    const std::pair<int, const char*> names[] = {{125, "Neutral"}, {127, "Fwd 02"}, {123, "Rev 02"}, {255, "Fwd 130"},
                                                 {0, "Rev 125"},   {300, "Error"},   {-1, "Error"}};
    for (const auto& [code, name] : names) {
        EXPECT_EQ(CGsmDownloadCanGearUsage::GetGearName(code), name) << code;
    }
    const CGsmDownloadCanGearUsage fresh;  // three neutral entries
    EXPECT_EQ(fresh.GetIndexedGearName(0), "Neutral");
    // Index 3 is one past the three entries. The name getter answers "Error" there, while the
    // number and duration getters answer -1.
    EXPECT_EQ(fresh.GetIndexedGearName(3), "Error");
    EXPECT_EQ(fresh.GetIndexedGearNumber(2), 125);
    EXPECT_EQ(fresh.GetIndexedGearNumber(-1), -1);
    EXPECT_EQ(fresh.GetIndexedGearDuration(3), -1);
}

TEST_F(VehicleBusRecords, TopGearsDurationAndOverRevs) {
    CGsmDownloadCanGearUsage usage = ThreeTopGears();
    // The n highest gears are counted down from the top gear, 137: one gear gives 300, two give
    // 300 + 200 and three give 600. Asking for 200 gears adds nothing more, and asking for none
    // gives 0, not an error.
    const std::pair<int, long> tops[] = {{3, 600}, {2, 500}, {1, 300}, {0, 0}, {200, 600}};
    for (const auto& [n, seconds] : tops) {
        EXPECT_EQ(usage.GetTopNGearsDuration(n), seconds) << n;
    }
    EXPECT_EQ(usage.GetGearOverRevsCount(), 60);
    // The third entry, the top gear itself, drops out. Gears 135 and 136 are still within three of
    // the top, so 100 + 200 remain, and the over-revs fall to 10 + 20.
    usage.GetRaw().gearCount = 2;  // only the valid entries count
    EXPECT_EQ(usage.GetTopNGearsDuration(3), 300);
    EXPECT_EQ(usage.GetGearOverRevsCount(), 30);
    // A top gear of 0 leaves nothing to count down from, so the answer is -1, which differs from a
    // real total of 0.
    usage.GetRaw().topGear = 0;
    EXPECT_EQ(usage.GetTopNGearsDuration(3), -1);
}

// A unit's count may say up to 255: the walks stop at the entries the
// record holds.
TEST_F(VehicleBusRecords, CountsFromTheUnitAreBoundedByTheRecord) {
    CGsmDownloadCanGearUsage usage = ThreeTopGears();
    // The sums must match those for a count of 3. Trusting the 255 would read far beyond the
    // arrays.
    usage.GetRaw().gearCount = 255;
    EXPECT_EQ(usage.GetGearOverRevsCount(), 60);
    EXPECT_EQ(usage.GetTopNGearsDuration(3), 600);
    // The text prints the count as stored, 255, but lists just the three entries that exist.
    EXPECT_EQ(usage.FormatDebugData(), "CGsmDownloadCanGearUsage: 00005 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                                           " GearCount=255 Top=137 Bot=120 Top3Dur(600) GearDetails=Forward-10-Eng(1),"
                                           "Ovr(10),Dur(100) Forward-11-Eng(2),Ovr(20),Dur(200) Forward-12-Eng(3),"
                                           "Ovr(30),Dur(300) ");

    CGsmDownloadCanRevBand bands(CSeqNumber(6, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    SGsmCanRevBandRaw& raw = bands.GetRaw();
    raw.bandCount = 200;
    for (int i = 0; i < 5; ++i) {
        // The ids are hundreds of revolutions per minute: 5 is printed as 500 and 25 as 2500.
        raw.minRpmIds[i] = static_cast<std::uint8_t>(5 * (i + 1));
        raw.durations[i] = static_cast<std::uint32_t>(60 * (i + 1));
    }
    raw.sweetSpotLow = 15;
    // The upper end is exclusive in the text: 18 is printed as 1799, one below 1800, while the
    // lower end 15 is printed as 1500.
    raw.sweetSpotHigh = 18;
    EXPECT_EQ(bands.FormatDebugData(),
              "CGsmDownloadCanRevBand:   00006 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                  " RevBandCount=200 BandDetails=Min-500-Revs-(60 secs) Min-1000-Revs-(120 secs) "
                  "Min-1500-Revs-(180 secs) Min-2000-Revs-(240 secs) Min-2500-Revs-(300 secs)  "
                  "SweetSpotLoEnd=1500 SweetSpotHiEnd=1799");
    // The record holds five bands, so index 4 is the last one. An index on either side of the
    // range gives -1, whatever the stored count of 200 says.
    EXPECT_EQ(bands.GetIndexedDuration(4), 300);
    EXPECT_EQ(bands.GetIndexedDuration(5), -1);
    EXPECT_EQ(bands.GetIndexedMinRPM_ID(-1), -1);
    EXPECT_EQ(bands.GetSweetDuration(1, 2), 0);
}

TEST_F(VehicleBusRecords, GearDetailsNameEachKindOfGear) {
    CGsmDownloadCanGearUsage usage;
    SGsmCanGearUsageRaw& raw = usage.GetRaw();
    raw.gearCount = 3;
    // The debug text has its own wording, without the padding of GetGearName: 122 is three below
    // neutral and becomes Reverse-3, and 130 is five above and becomes Forward-5.
    raw.gears[0] = 125;
    raw.gears[1] = 122;
    raw.gears[2] = 130;
    // Only the end is compared, because this record was built without a time or sequence number of
    // the test's choosing.
    EXPECT_TRUE(usage.FormatDebugData().ends_with(
        "GearDetails=Neutral-Eng(0),Ovr(0),Dur(0) Reverse-3-Eng(0),Ovr(0),Dur(0) Forward-5-Eng(0),Ovr(0),Dur(0) "));
    // With no valid entries the list is empty and the top-three duration is printed as -1.
    raw.gearCount = 0;
    EXPECT_TRUE(usage.FormatDebugData().ends_with("Top3Dur(-1) GearDetails="));
}

TEST_F(VehicleBusRecords, JourneyStatistics) {
    CGsmDownloadJourneyStats stats(CSeqNumber(8, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    SGsmJourneyStatsRaw& raw = stats.GetRaw();
    raw.rawTorque = 150;
    // The fourteen counters have to lie one after another as 16-bit words, starting at
    // clutchEngaged. Each gets its position, 1 to 14, so a getter or text field that picks the
    // wrong neighbour shows the wrong number. Reordering the fields breaks this loop.
    std::uint16_t* counters = &raw.clutchEngaged;
    for (int i = 0; i < 14; ++i) {
        counters[i] = static_cast<std::uint16_t>(i + 1);
    }
    // One raw step is half a percent, so 150 gives 75. The debug text below prints the raw value
    // instead.
    EXPECT_DOUBLE_EQ(stats.GetAverageEngineTorquePercentage(), 75.0);
    EXPECT_EQ(stats.GetClutchEngaged(), 1);
    EXPECT_EQ(stats.GetServiceBrakeDuration(), 8);
    EXPECT_EQ(stats.GetCoastingDuration(), 14);
    EXPECT_EQ(stats.FormatDebugData(),
              "CGsmDownloadJourneyStats: 00008 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                  " ClutchEngaged=1,Duration=2 CruiseControlEngaged=3,Duration=4 PowerTakeOffEngaged=5,Duration=6 "
                  "ServiceBrakeEngaged=7,Duration=8 ExhaustBrakeEngaged=9,Duration=10 HarshBrakeCount=11 "
                  "GearsEngaged=12 CoastingCount=13,Duration=14, RawTorque=150");

    CGsmDownloadJourneyStats2 speeding(CSeqNumber(9, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    speeding.GetRaw().overSpeedThreshold = 25;
    speeding.GetRaw().overSpeedCount = 4;
    speeding.GetRaw().overSpeedDuration = 310;
    // The threshold is already in whole metres per second and is returned without scaling, unlike
    // the torque above.
    EXPECT_DOUBLE_EQ(speeding.GetOverSpeedThresholdMs(), 25.0);
    EXPECT_EQ(speeding.FormatDebugData(), "CGsmDownloadJourneyStats2:00009 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                                              " OverSpeedThreshold=25,OverSpeedCount=4,OverSpeedDuration=310");
}

}  // namespace
