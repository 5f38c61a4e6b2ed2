/*
 * Exercises the conversions that CGPSFix builds on a handful of raw accessors: degrees, speeds,
 * texts, the vehicle position and the PDPSA sentence. A plain subclass supplies the raw values
 * from public members, so a test can set a raw value and read the converted one, or call a setter
 * and look at what was stored. Raw values are integers and the setters truncate, which is why
 * several expected results lie just under the round figure.
 */
#include "comms/messages/PositionedMessage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// A record-less fix: the raw values in plain members.
class CPlainFix : public CGPSFix {
public:
    // Raw units: angles in 1e-8 radian, dilutions in hundredths, course in milliradians, speed in
    // cm/s and distance in units of 10 m.
    std::int32_t lon = 0, lat = 0;
    std::int16_t pdop = 0, hdop = 0;
    std::uint16_t course = 0, speed = 0, distance = 0;
    // A fixed default time, which gives the PDPSA sentence its 010606 and 000509.
    COleDateTime time = COleDateTime(2006, 6, 1, 0, 5, 9);

    std::int32_t GetRawLongitude() const override { return lon; }
    std::int32_t GetRawLatitude() const override { return lat; }
    std::int16_t GetRawPDOP() const override { return pdop; }
    std::int16_t GetRawHDOP() const override { return hdop; }
    std::uint16_t GetRawCourse() const override { return course; }
    std::uint16_t GetRawSpeed() const override { return speed; }
    std::uint16_t GetRawDistance() const override { return distance; }
    void SetRawLongitude(std::int32_t raw) override { lon = raw; }
    void SetRawLatitude(std::int32_t raw) override { lat = raw; }
    void SetRawPDOP(std::int16_t raw) override { pdop = raw; }
    void SetRawHDOP(std::int16_t raw) override { hdop = raw; }
    void SetRawCourse(std::uint16_t raw) override { course = raw; }
    void SetRawSpeed(std::uint16_t raw) override { speed = raw; }
    COleDateTime GetFixTimeStamp() const override { return time; }
    void SetFixTimeStamp(const COleDateTime& t) override { time = t; }
};

std::vector<std::string> Fields(const std::string& sentence)
{
    std::vector<std::string> fields;
    std::stringstream in(sentence);
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
    // gives three fields. An empty sentence gives none.
    if (!sentence.empty() && sentence.back() == ',') {
        fields.push_back("");
    }
    return fields;
}

TEST(PositionedMessageTest, ConversionsAndTexts)
{
    CPlainFix fix;
    fix.lat = -89000000;
    fix.course = 88;     // 5.04 degrees
    fix.speed = 2778;    // 27.78 m/s
    fix.distance = 161;  // 1.61 km
    fix.pdop = 150;
    // -0.89 rad is -50.99324 degrees. In the text further down the remaining 59.59 minutes become
    // 59' 35", with the seconds cut off.
    EXPECT_NEAR(fix.GetLatitude(), -50.9933, 1e-4);
    EXPECT_EQ(fix.GetCourse(), 5);
    EXPECT_EQ(fix.GetCourseString(false), "005");
    // The degree sign is the single byte 0xB0. The space after it also ends the hexadecimal escape
    // in the literal.
    EXPECT_EQ(fix.GetCourseString(true), "005\xB0 N");
    // 27.78 m/s is 100.008 km/h, 62.14 mph and 54.0 knots.
    EXPECT_EQ(fix.GetSpeedKphRounded(), 100);
    EXPECT_EQ(fix.GetSpeedKph(), 100);
    EXPECT_EQ(fix.GetSpeedKphString(true), "100kph");
    EXPECT_EQ(fix.GetSpeedMphString(true), "062 mph");
    EXPECT_EQ(fix.GetSpeedMphString(false), "062");
    EXPECT_EQ(fix.GetSpeedMsString(true), "27.78 m/s");
    EXPECT_EQ(fix.GetSpeedKnotsRounded(), 54);
    EXPECT_EQ(fix.GetKmFromPreviousFixString(), "1.61km");
    EXPECT_EQ(fix.GetMilesFromPreviousFixString(), "1.0miles");
    EXPECT_DOUBLE_EQ(fix.GetPDOP(), 1.5);
    EXPECT_EQ(fix.GetLatitudeString(), "050\xB0 59' 35\" S");
}

TEST(PositionedMessageTest, SettersTruncateAndNeverWrap)
{
    CPlainFix fix;
    fix.SetLatitude(51.5);
    fix.SetLongitude(-0.125);
    EXPECT_EQ(fix.lat, 89884456);   // 0.898844564... radians
    EXPECT_EQ(fix.lon, -218166);    // truncated toward zero
    fix.SetCourse(90);
    // 90 degrees is 1.5708 rad, stored as 1570, so a course set to 90 reads back as 89.
    EXPECT_EQ(fix.course, 1570);
    fix.SetSpeedFromMs(-1.0);       // unknown speed
    EXPECT_EQ(fix.speed, 0);
    fix.SetSpeedFromMs(1e6);
    // 1e6 m/s would be 1e8 raw units. The setter stops at the largest 16-bit value, where a plain
    // conversion would wrap to an unrelated speed.
    EXPECT_EQ(fix.speed, 65535);
}

TEST(PositionedMessageTest, VehiclePositionBothWays)
{
    CPlainFix fix;
    const COleDateTime when(2007, 2, 3, 4, 5, 6);
    // The arguments run longitude, latitude, speed in m/s, heading, time; longitude comes first.
    fix.SetVehiclePos(CVehiclePos(-0.125, 51.5, 27.78, 90, when));
    const CVehiclePos back = fix.GetVehiclePos();
    EXPECT_TRUE(back.IsInitialised());
    EXPECT_NEAR(back.GetLongitude(), -0.125, 1e-6);
    EXPECT_NEAR(back.GetLatitude(), 51.5, 1e-6);
    EXPECT_NEAR(back.GetSpeed(), 27.78, 0.01);
    EXPECT_EQ(back.GetHeading(), 89);  // whole degrees of 1.570 radians
    EXPECT_EQ(back.GetUTCDateTimeStamp(), when);

    CPlainFix copy;
    copy.InitialiseFix(fix);
    EXPECT_EQ(copy.lat, fix.lat);
    EXPECT_EQ(copy.lon, fix.lon);
    EXPECT_EQ(copy.speed, fix.speed);
    EXPECT_EQ(copy.course, fix.course);
    // CPlainFix overrides no depth accessor, so these are the base class's answers for a fix
    // without depth.
    EXPECT_EQ(copy.GetDepthInMillimetres(), 0u);
    EXPECT_EQ(copy.GetDepthInMetres(), -1.0);
}

TEST(PositionedMessageTest, PDPSASentence)
{
    CPlainFix fix;
    fix.lat = -89000000;
    // 50.99324 degrees south is written as 50 degrees and 59.59 minutes, run together as 5059.59.
    // The status 102 at the end comes from the first flag being false.
    EXPECT_EQ(fix.GetNMEAForDPSInternational("UNIT", false, false),
              "$PDPSA,UNIT,010606,000509,5059.59,S,00000.00,E,0,K,000,,102");

    fix.lat = 89884456;     // 51.5 N
    fix.lon = -218166;      // 0.125 W
    fix.course = 3141;      // 179 degrees
    fix.speed = 2778;
    const auto fields = Fields(fix.GetNMEAForDPSInternational("ABCDEFGHIJKLMNOP", true, true));
    ASSERT_EQ(fields.size(), 13u);
    // The unit name is cut to 12 characters.
    EXPECT_EQ(fields[1], "ABCDEFGHIJKL");
    EXPECT_EQ(fields[4], "5130.00");
    EXPECT_EQ(fields[5], "N");
    EXPECT_EQ(fields[6], "00007.50");
    EXPECT_EQ(fields[7], "W");
    EXPECT_EQ(fields[8], "100");
    EXPECT_EQ(fields[10], "179");
    EXPECT_EQ(fields[11], "");
    EXPECT_EQ(fields[12], "105");
}

TEST(PositionedMessageTest, PDPSAStatus)
{
    // The flags are tested before the speed: an unknown position gives 102, then the second flag
    // being off gives 101, even at 100 km/h. The speed then decides between 103 for a whole km/h
    // value of 0 and 105 for anything above.
    const struct {
        bool known, on;
        std::uint16_t rawSpeed;
        const char* status;
    } cases[] = {
        {false, true, 2778, "102"},
        {true, false, 2778, "101"},
        {true, true, 0, "103"},
        {true, true, 25, "103"},   // 0.9 km/h truncates to 0
        {true, true, 28, "105"},   // 1.008 km/h
    };
    for (const auto& c : cases) {
        CPlainFix fix;
        fix.speed = c.rawSpeed;
        // at() throws when the status field is missing, where plain indexing would read past the
        // end.
        EXPECT_EQ(Fields(fix.GetNMEAForDPSInternational("U", c.known, c.on)).at(12), c.status) << c.rawSpeed;
    }
}

TEST(PositionedMessageTest, PDPSAMinutesThatRoundUpCarryIntoTheDegrees)
{
    CPlainFix fix;
    fix.SetLatitude(50.99999999);
    fix.SetLongitude(-1.99999999);
    const auto fields = Fields(fix.GetNMEAForDPSInternational("U", true, true));
    // 59.9999994 minutes print as 60.00 with two decimals. Without the carry the field would read
    // 5060.00, which is no valid position.
    EXPECT_EQ(fields.at(4), "5100.00");
    EXPECT_EQ(fields.at(6), "00200.00");
}

}  // namespace
