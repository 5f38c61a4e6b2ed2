// The GSM ignition record: distance by ignition state, litres by meter type,
// odometer and engine-time limits, average speed and the debug text.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/IgnitionRecord.h"

namespace {

class IgnitionRecord : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }

    // Packs the distance into the low 24 bits and the meter type into the top byte, replacing
    // both: distance 100 with type 4 gives 0x04000064. A distance above 0xFFFFFF would spill into
    // the type.
    static void SetDistance(CGsmDownloadIgnition& record, std::uint32_t distance, std::uint8_t meterType) {
        record.GetRaw().distanceAndMeter = distance | (static_cast<std::uint32_t>(meterType) << 24);
    }
};

// The same raw distance counts in hundredths of a kilometre with the ignition on and in metres
// with it off, so 1234 is 12.34 km or 1.234 km. The flags must therefore be set before the
// distance is read.
TEST_F(IgnitionRecord, DistanceFollowsTheIgnitionState) {
    CGsmDownloadIgnition record;
    SetDistance(record, 1234, 0);
    record.GetRaw().flags = 0x01;
    EXPECT_TRUE(record.IsIgnitionOn());
    EXPECT_TRUE(record.IsIgnitionMessage());
    EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 12.34);
    record.GetRaw().flags = 0xFE;  // only bit 0 counts
    EXPECT_TRUE(record.IsIgnitionOff());
    EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 1.234);
    SetDistance(record, 0xFFFFFF, 3);  // the meter type does not leak into the distance
    EXPECT_DOUBLE_EQ(record.GetDistanceInKm(), 16777.215);
}

TEST_F(IgnitionRecord, LitresByMeterType) {
    struct Case {
        std::uint8_t type;
        std::uint32_t pulses;
        double litres;
        const char* name;
    };
    // Litres are pulses divided by a rate per meter type: 322, 321, 160, 87 and 200 pulses per
    // litre for types 0 to 4, so 870 pulses of type 3 are 10 litres. The other types here have no
    // name and return the pulse count undivided.
    const Case cases[] = {{0, 3220, 10, "VDO"}, {1, 321, 1, "AICx-321"}, {2, 1600, 10, "AICx-160"},
                          {3, 870, 10, "AICx-80"}, {4, 400, 2, "CAN"},      {5, 870, 870, ""},
                          {15, 5, 5, ""},           {20, 870, 870, ""},     {255, 7, 7, ""}};
    CGsmDownloadIgnition record;
    for (const Case& c : cases) {
        SetDistance(record, 100, c.type);
        record.GetRaw().fuelCount = c.pulses;
        // The cast makes the type print as a number, since an 8-bit value would stream as a
        // character.
        EXPECT_DOUBLE_EQ(record.GetFuelConsumptionLitres(), c.litres) << int(c.type);
        EXPECT_EQ(record.GetFuelMeterDescriptor(), c.name) << int(c.type);
        EXPECT_EQ(record.GetFuelConsumptionRaw(), c.pulses);
    }
    EXPECT_EQ(CGsmDownloadIgnition::Return_s_strFuelFlowTypes(-1), "");
    EXPECT_EQ(CGsmDownloadIgnition::Return_s_strFuelFlowTypes(16), "");
}

TEST_F(IgnitionRecord, OdometerAndEngineTimeLimits) {
    struct Odometer {
        std::uint32_t raw;
        double km;
    };
    // One count is 5 metres, so 200 is 1 km. 0xFAFFFFF0 is the last value read as a distance
    // (4211081200 / 200 = 21055406 km); the larger ones here give -1.
    const Odometer odometers[] = {{0, 0.0}, {200, 1.0}, {0xFAFFFFF0, 21055406.0}, {0xFAFFFFF1, -1.0},
                                  {0xFFFFFFFE, -1.0}, {0xFFFFFFFF, -1.0}};
    CGsmDownloadIgnition record;
    for (const Odometer& o : odometers) {
        record.GetRaw().odometer = o.raw;
        EXPECT_NEAR(record.GetOdometerInKm(), o.km, 1e-3) << std::hex << o.raw;
    }
    record.GetRaw().odometer = 200;
    EXPECT_DOUBLE_EQ(record.GetOdometerInMeters(), 1000.0);

    // Raw hours come back as seconds, 59999 * 3600 = 215996400; 60000 and 0xFFFF give -1.
    const std::pair<std::uint16_t, std::int32_t> hours[] = {{0, 0}, {1, 3600}, {59999, 215996400}, {60000, -1},
                                                            {0xFFFF, -1}};
    for (const auto& [raw, seconds] : hours) {
        record.GetRaw().runningTime = raw;
        EXPECT_EQ(record.GetEngineTime(), seconds) << raw;
    }
}

TEST_F(IgnitionRecord, AverageAndMaximumSpeed) {
    CGsmDownloadIgnition record;
    record.SetTimeStamp(COleDateTime(2006, 3, 15, 13, 0, 0));
    SetDistance(record, 90000, 0);  // ignition off: 90 km
    // No previous time is set yet, so there is no interval to work with and both results are
    // negative.
    EXPECT_FLOAT_EQ(record.GetHoursSinceLastIgnitionMsg(), -1.0f);
    EXPECT_LT(record.GetCalculatedAverageSpeedInKph(), 0.0);

    FixRecordFields::FromDateTime(record.GetRaw().previous, COleDateTime(2006, 3, 15, 11, 30, 0));
    EXPECT_NEAR(record.GetHoursSinceLastIgnitionMsg(), 1.5, 1e-4);
    EXPECT_NEAR(record.GetCalculatedAverageSpeedInKph(), 60.0, 1e-3);
    // An interval of zero gives -1 instead of a division by zero.
    FixRecordFields::FromDateTime(record.GetRaw().previous, COleDateTime(2006, 3, 15, 13, 0, 0));
    EXPECT_DOUBLE_EQ(record.GetCalculatedAverageSpeedInKph(), -1.0);  // no time passed

    record.GetRaw().maxSpeed = 2778;  // 27.78 m/s
    // The raw value counts hundredths of a metre per second, and 27.78 * 3.6 = 100.008.
    EXPECT_NEAR(record.GetGPSMaxSpeedInKph(), 100.008, 1e-9);
}

// The figures follow from the raw fields: 870 pulses at 87 per litre are 10 litres, 50 km in the
// hour since the previous time is 50 km/h, 25 m/s is 90 km/h, and 200000 counts of 5 metres are
// 1000 km. The ignition flag is left off, so the distance counts in metres.
TEST_F(IgnitionRecord, DebugText) {
    CGsmDownloadIgnition record(CSeqNumber(42, eSeqNumberRadix1), COleDateTime(2006, 3, 15, 13, 0, 0));
    FixRecordFields::FromDateTime(record.GetRaw().previous, COleDateTime(2006, 3, 15, 12, 0, 0));
    SetDistance(record, 50000, 3);  // 50 km, AICx-80
    record.GetRaw().fuelCount = 870;
    record.GetRaw().fuelTotal = 12345;
    record.GetRaw().runningTime = 12;
    record.GetRaw().maxSpeed = 2500;
    record.GetRaw().odometer = 200000;
    EXPECT_EQ(record.FormatDebugData(),
              "CGsmDownloadIgnition:     00042 " + records_test::DebugTime(2006, 3, 15, 13, 0, 0) +
                  " Ignition=0 RunningTime=12h FuelMeterType=AICx-80 FuelCountRaw=00000870 FuelLitres=10.000000 "
                  "FuelTotal=12345 DistanceKm=50.000000 MPG=14.122727 AvgKph=50.000000 MaxKph=90.000000 "
                  "OdoKm=1000.000000 PrevTime=" +
                  records_test::DebugTime(2006, 3, 15, 12, 0, 0) + " Rx=1712");
    EXPECT_TRUE(record.HasSequenceNumbers());
    record.GetRaw().ignitionSequence = 200;
    EXPECT_EQ(record.GetIgnitionSequenceNumber(), 200);
}

}  // namespace
