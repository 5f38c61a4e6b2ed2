/*
 * Checks the rules that turn a temperature and two limits into an alarm code, and the defaults and
 * archive record of the sensor settings. The record tests share one sample sensor: it is written
 * to an archive, its bytes are compared or altered at fixed offsets, and it is read back through
 * its runtime class. Those offsets hold only while the class name and the order of the fields stay
 * as they are.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "comms/sms/TemperatureSensorData.h"
#include "platform/archive/Archive.h"

namespace {

TEST(ClassifyTemperatureAlarm, FollowsTheLimitRules)
{
    struct Case {
        double temperature, low, high;
        int expected;
    };
    // A limit of -1 counts as not set. Code 3 needs both limits with the temperature strictly
    // between them; with a single limit, a temperature that does not break it gives 4, as 255 does
    // against a low limit of 250.
    const Case cases[] = {
        {270, 250, 260, 1},  // over
        {240, 250, 260, 0},  // under
        {255, 250, 260, 3},  // inside
        {250, 250, 260, 4},  // on the low limit
        {260, 250, 260, 4},  // on the high limit
        {255, -1, -1, 2},    // no limit set
        {0, -1, -1, 2},
        {240, 250, -1, 0},   // only the low limit
        {255, 250, -1, 4},
        {270, -1, 260, 1},   // only the high limit
        {255, -1, 260, 4},
        {255, 260, 250, 4},  // limits the wrong way round
        {-1, 250, 260, 4},   // negative temperature
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyTemperatureAlarm(c.temperature, c.low, c.high), c.expected)
            << c.temperature << " in [" << c.low << ", " << c.high << "]";
    }
}

TEST(TemperatureSensorData, DefaultsAreOffWithLimitsAt248And258Kelvin)
{
    const CTemperatureSensorData sensor;
    EXPECT_FALSE(sensor.IsSensorEnabled() || sensor.IsAlarmEnableInputSet() || sensor.IsMinimumAlarmSet() ||
                 sensor.IsMaximumAlarmSet());
    EXPECT_EQ(sensor.GetMinimumAlarmTemperature(), 248.0);
    EXPECT_EQ(sensor.GetMaximumAlarmTemperature(), 258.0);
}

CTemperatureSensorData SampleSensor()
{
    // The values are unequal so that swapped limits would show, and both have exact binary forms,
    // so the tests can compare them with plain equality.
    CTemperatureSensorData sensor;
    sensor.SetSensorEnabled(true);
    sensor.SetMaximumAlarmSet(true);
    sensor.SetMinimumAlarmTemperature(250.5);
    sensor.SetMaximumAlarmTemperature(277.25);
    return sensor;
}

std::vector<std::uint8_t> Archived(const CTemperatureSensorData& sensor)
{
    CArchive archive;
    archive.WriteObject(&sensor);
    return archive.GetBytes();
}

TEST(TemperatureSensorData, ArchivesAsFourFlagsAndTwoDoubles)
{
    const std::vector<std::uint8_t> bytes = Archived(SampleSensor());
    const std::string className = "CTemperatureSensorData";
    // The header is a two-byte tag, the schema, the name length and the 22 letters of the name, 28
    // bytes in all. Four flags of 4 bytes and two doubles bring the record to 60.
    const std::size_t fields = 2 + 2 + 2 + className.size();
    ASSERT_EQ(bytes.size(), fields + 4 * 4 + 2 * 8);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 1);  // schema
    const std::uint8_t flags[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + fields, flags, sizeof flags), 0);
    double low = 0, high = 0;
    std::memcpy(&low, bytes.data() + fields + 16, 8);
    std::memcpy(&high, bytes.data() + fields + 24, 8);
    EXPECT_EQ(low, 250.5);
    EXPECT_EQ(high, 277.25);

    CArchive reader(bytes);
    std::unique_ptr<CObject> loaded = reader.ReadOwnedObject(RUNTIME_CLASS(CTemperatureSensorData));
    auto* sensor = dynamic_cast<CTemperatureSensorData*>(loaded.get());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(*sensor, SampleSensor());
}

TEST(TemperatureSensorData, SchemaZeroReadsAsTheDefaultSensorAndNonZeroFlagsAsTrue)
{
    std::vector<std::uint8_t> bytes = Archived(SampleSensor());
    // Only the low byte needs changing, since the schema was 1. The resize then leaves just the
    // 28-byte header.
    bytes[2] = 0;  // schema 0: no fields
    bytes.resize(2 + 2 + 2 + 22);
    CArchive reader(bytes);
    std::unique_ptr<CObject> loaded = reader.ReadOwnedObject(RUNTIME_CLASS(CTemperatureSensorData));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*dynamic_cast<CTemperatureSensorData*>(loaded.get()), CTemperatureSensorData());

    bytes = Archived(SampleSensor());
    // Skips the header and the 4-byte sensor-enabled flag. The sample has this flag off, so the 7
    // alone turns it on.
    bytes[28 + 4] = 7;  // alarm-enable input stored as 7
    CArchive flagReader(bytes);
    loaded = flagReader.ReadOwnedObject(RUNTIME_CLASS(CTemperatureSensorData));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(dynamic_cast<CTemperatureSensorData*>(loaded.get())->IsAlarmEnableInputSet());
}

}  // namespace
