// Temperature readings in Kelvin with their markers, alarm states and
// incidents, and the temperature configuration with its limits and index
// checks.
#include <gtest/gtest.h>

#include <functional>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/TemperatureRecords.h"

namespace {

using records_test::LogLinesContaining;

// Some tests below expect an exact number of log lines, even none at all, so each one has to start
// with a log of its own.
class TemperatureRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(TemperatureRecords, ReadingsInKelvinWithMarkers) {
    CGsmDownloadTemperature record;
    SGsmDownloadTemperatureRaw& raw = record.GetRaw();
    // One bit per sensor, sensor 0 in the lowest: 0x7F sets bits 0 to 6 and leaves bit 7 clear.
    raw.enabledBits = 0x7F;  // sensor 7 disabled
    // Readings are hundredths of a degree Celsius: 250 is 2.5 degrees, or 275.65 K. The marker
    // 0x7FFF gives -1000, and so does a value below absolute zero: -27316 would be -0.01 K. -27000
    // is still a real reading, 3.15 K.
    const std::pair<std::int16_t, double> readings[] = {
        {250, 275.65}, {0, 273.15}, {-2000, 253.15}, {0x7FFF, -1000.0}, {-27000, 3.15}, {-27316, -1000.0}, {-32768, -1000.0}};
    for (const auto& [value, kelvin] : readings) {
        raw.temperatures[0] = value;
        EXPECT_NEAR(record.GetTemperatureAsKelvin(0), kelvin, 1e-9) << value;
    }
    // The stored reading is a good one, yet the disabled sensor answers -3000. That differs from
    // -1000 for an unusable reading and -4000 for a bad index, so callers can tell the three
    // apart.
    raw.temperatures[7] = 250;
    EXPECT_EQ(record.GetTemperatureAsKelvin(7), -3000.0);

    // The search text includes the index, so only the call with 8 can add a matching line. The
    // call with -1 returns the same marker but does not change this count.
    const char* logLine = "CGsmDownloadTemperature::GetTemperatureAsKelvin() Invalid Index=8";
    const int before = LogLinesContaining(logLine);
    EXPECT_EQ(record.GetTemperatureAsKelvin(8), -4000.0);
    EXPECT_EQ(record.GetTemperatureAsKelvin(-1), -4000.0);
    EXPECT_EQ(LogLinesContaining(logLine), before + 1);
    // A bad index must be caught before the enabled bit is looked up, or the same mistake would be
    // logged a second time under the other method's name.
    EXPECT_EQ(LogLinesContaining("CGsmDownloadTemperature::GetIsSensorEnabled() Invalid Index=8"), 0);
}

TEST_F(TemperatureRecords, AlarmStatesTypesAndIncidents) {
    CGsmDownloadTemperature record;
    SGsmDownloadTemperatureRaw& raw = record.GetRaw();
    // Each sensor has two bits, sensor 0 in the lowest pair. 0xE4 is 11 10 01 00 in binary, so
    // sensors 0 to 3 hold states 0 to 3, which lets the loop compare the state with the index.
    raw.alarmStates = 0xE4;
    raw.enabledBits = 0x0F;
    raw.typeBits = 0x02;
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(record.GetTemperatureAlarmState(n), n);
    }
    // Sensor 4 exists but its enabled bit is clear, and index 9 does not exist. Both give the
    // disabled state, so this getter has no separate answer for a bad index.
    EXPECT_EQ(record.GetTemperatureAlarmState(4), CGsmDownloadTemperature::eAlarmStateDisabled);
    EXPECT_EQ(record.GetTemperatureAlarmState(9), CGsmDownloadTemperature::eAlarmStateDisabled);
    EXPECT_EQ(record.GetTemperatureType(1), 1);
    EXPECT_EQ(record.GetTemperatureType(0), 0);
    EXPECT_EQ(record.GetTemperatureType(8), -1);
    EXPECT_EQ(record.GetRawTemperature(8), -1);
    EXPECT_FALSE(record.GetIsSensorEnabled(8));
    // Of the calls above, only GetTemperatureType(8) leads to this line, and the log names the raw
    // getter instead of the method called.
    EXPECT_EQ(LogLinesContaining("CGsmDownloadTemperature::GetRawTemperatureType() Invalid Index=8"), 1);

    EXPECT_FALSE(record.GetIsIncident());
    // Bits 0 and 2 are set, so two incidents are counted and sensor 2 has one while sensor 1 has
    // not. An index past the last sensor simply reads as false.
    raw.incidentBits = 0x05;
    EXPECT_TRUE(record.GetIsIncident());
    EXPECT_EQ(record.GetNumAlarmIncidents(), 2);
    EXPECT_TRUE(record.GetIsAlarmOnTransition(2));
    EXPECT_FALSE(record.GetIsAlarmOnTransition(1));
    EXPECT_FALSE(record.GetIsAlarmOnTransition(8));

    // Device types 1 and 2 are returned as stored. Values outside them become -2, not the -1 that
    // other getters here use for a bad index.
    const std::pair<std::uint8_t, int> devices[] = {{1, 1}, {2, 2}, {0, -2}, {3, -2}};
    for (const auto& [stored, type] : devices) {
        raw.deviceType = stored;
        EXPECT_EQ(record.GetDeviceType(), type);
    }
}

TEST_F(TemperatureRecords, ReadingsDebugText) {
    CGsmDownloadTemperature record(CSeqNumber(11, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    SGsmDownloadTemperatureRaw& raw = record.GetRaw();
    raw.countOfTemps = 2;
    raw.enabledBits = 0x03;
    raw.temperatures[0] = 250;
    raw.temperatures[1] = -1850;
    raw.alarmStates = 0x0009;  // sensor 0 state 1, sensor 1 state 2
    raw.typeBits = 0x02;
    // The literal is split after \xB0 because C is also a hexadecimal digit and would otherwise be
    // read as part of the escape. Temperatures appear both raw and in degrees, so -1850 is
    // followed by -18.5.
    std::string sensors = "Sen1(E=1,T=250(2.5\xB0" "C),A=1,T=0) Sen2(E=1,T=-1850(-18.5\xB0" "C),A=2,T=1) ";
    // The text lists all eight sensors even though the count says 2. The remaining six show zeros.
    for (int n = 3; n <= 8; ++n) {
        sensors += "Sen" + std::to_string(n) + "(E=0,T=0(0.0\xB0" "C),A=0,T=0) ";
    }
    EXPECT_EQ(record.FormatDebugData(), "CGsmDownloadTemperature:  00011 " +
                                            records_test::DebugTime(2006, 3, 15, 13, 5, 9) + " Count=2 " + sensors);
}

TEST_F(TemperatureRecords, ConfigurationDefaultsAndDebugText) {
    // A new configuration logs every 900 seconds on all seven days, with each sensor off and both
    // of its alarm limits shown as "dis".
    CGsmUploadTemperatureCfg config;
    std::string disabled;
    for (int n = 1; n <= 8; ++n) {
        disabled += "Sen" + std::to_string(n) + "(E=0,S=0,N=dis,X=dis,I=0) ";
    }
    EXPECT_EQ(config.FormatDebugData(),
              "CGsmUploadTemperatureCfg: Type=0 LogInt=900 Days=1111111 Inv=0 Start=0 End=0 DisDel=0 " + disabled);

    config.SetDeviceType(2);
    config.SetLoggingInterval(300);
    config.SetDays(0x41);  // Sunday and Saturday
    config.SetIsAlarmEnableInputInverted(true);
    // Times are set in seconds but kept and returned in whole minutes, rounded down: 3599 becomes
    // 59, and 64800 becomes 1080.
    config.SetStartTime(3599);
    config.SetEndTime(64800);
    config.SetAlarmDisableDelay(120);
    config.SetIsSensorEnabled(0, true);
    config.SetSendSMS(0, true);
    config.SetAlarmEnableInput(0, true);
    // The lower limit is in hundredths of a degree, so -2000 is -20.0. The value 0x7FFF switches a
    // limit off, which the text shows as X=dis.
    config.SetAlarmTemperature(0, -2000, 0x7FFF);
    EXPECT_EQ(config.GetStartTime(), 59);
    EXPECT_EQ(config.GetEndTime(), 1080);
    EXPECT_EQ(config.GetIsDayOfWeekSet(0), 1);
    EXPECT_EQ(config.GetIsDayOfWeekSet(1), 0);
    EXPECT_FLOAT_EQ(config.GetMinimumAlarmTempAsDegrees(0), -20.0f);
    // Only the start of the text is compared. It runs on into sensor 2, which is still off, so the
    // settings made for index 0 did not spill over to the next sensor.
    EXPECT_TRUE(config.FormatDebugData().starts_with(
        "CGsmUploadTemperatureCfg: Type=2 LogInt=300 Days=1000001 Inv=1 Start=59 End=1080 DisDel=120 "
        "Sen1(E=1,S=1,N=-2000(-20.0\xB0" "C),X=dis,I=1) Sen2(E=0,"));
    const std::uint8_t* bytes = config.GetMessagePointer();
    EXPECT_EQ(bytes[40], 0x01);
    // The start time is a two-byte word with its low byte first, and it holds the minutes, not the
    // seconds passed in.
    EXPECT_EQ(bytes[44] | (bytes[45] << 8), 59);
}

// A bad sensor index (or day) changes nothing, reads -1 and logs a line in
// the operation's name: the alarm-limit setter included, which would
// otherwise write past the limits.
TEST_F(TemperatureRecords, ConfigurationRefusesBadIndexes) {
    CGsmUploadTemperatureCfg config;
    // This second default configuration is the reference: after each refused call the whole
    // message must still be identical to it.
    const CGsmUploadTemperatureCfg untouched;
    struct Case {
        const char* operation;
        // Setters and getters share one signature so that they fit in one table. A setter's 0 is
        // only a filler, and the loop ignores it.
        std::function<int()> call;
    };
    // Sensors run from 0 to 7 and days from 0 to 6, so 8 and 7 are the first values out of range,
    // and -1 tries the other side. The two limit getters return degrees, which are cast to int to
    // compare with -1.
    const Case cases[] = {
        {"SetSendSMS", [&] { config.SetSendSMS(8, true); return 0; }},
        {"SetAlarmEnableInput", [&] { config.SetAlarmEnableInput(-1, true); return 0; }},
        {"SetIsSensorEnabled", [&] { config.SetIsSensorEnabled(8, true); return 0; }},
        {"SetAlarmTemperature", [&] { config.SetAlarmTemperature(8, 1, 2); return 0; }},
        {"GetIsSensorEnabled", [&] { return config.GetIsSensorEnabled(8); }},
        {"GetIsSMSEnabled", [&] { return config.GetIsSMSEnabled(8); }},
        {"GetIsAlarmEnableInputSet", [&] { return config.GetIsAlarmEnableInputSet(8); }},
        {"GetIsDayOfWeekSet", [&] { return config.GetIsDayOfWeekSet(7); }},
        {"GetMinimumAlarmTempAsDegrees", [&] { return static_cast<int>(config.GetMinimumAlarmTempAsDegrees(8)); }},
        {"GetMaximumAlarmTempAsDegrees", [&] { return static_cast<int>(config.GetMaximumAlarmTempAsDegrees(8)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The text stops before the number, so one pattern fits the calls with 8, 7 and -1 alike.
        const std::string line = std::string("CGsmUploadTemperatureCfg::") + c.operation + "() Invalid Index=";
        const int before = LogLinesContaining(line);
        const int result = c.call();
        if (std::string(c.operation).starts_with("Get")) {
            EXPECT_EQ(result, -1);
        }
        EXPECT_EQ(LogLinesContaining(line), before + 1);
        EXPECT_TRUE(config.IsIdenticalMessage(&untouched));
    }
}

}  // namespace
