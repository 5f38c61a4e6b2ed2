// NMEA sentences: framing and refusal codes, checksum helpers, and the
// fields of "GPRMC", "GPLOG" and "GPIOP" with their validity bits.
#include "shared/nmea/NmeaGPIOP.h"
#include "shared/nmea/NmeaGPLOG.h"
#include "shared/nmea/NmeaGPRMC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The two digits after '*' are the XOR of the characters between '$' and '*', 0x6A here, so a
// change to any field needs new digits or Framed(). The sentence ends at the variation's direction
// 'W' and carries no mode field, which DecodesTheReferenceSentence relies on.
const char* const kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

// A framed sentence with a correct checksum around body.
std::string Framed(const std::string& body) { return CNmeaSentence::SetCheckSum(("$" + body).c_str()); }

// Create() hands over a raw pointer to the base class, which is owned at once and then cast to the
// expected type. The checks are EXPECT_ because gtest's ASSERT_ macros need a function returning
// void, so a failure comes back as null and callers must assert the pointer before using it.
template <class T>
std::unique_ptr<T> Decode(const std::string& text)
{
    // Starts at a refusal code, so a Create() that never wrote its result could not pass for
    // eNMEA_OK.
    E_NMEAParseResult result = eNMEA_UnknownSentence;
    std::unique_ptr<CNmeaSentence> sentence(CNmeaSentence::Create(text.c_str(), result));
    EXPECT_EQ(result, eNMEA_OK) << text;
    auto* typed = dynamic_cast<T*>(sentence.get());
    EXPECT_NE(typed, nullptr) << text;
    // Ownership moves to the typed pointer only when the cast worked; otherwise the base pointer
    // still deletes the object on return.
    if (typed) sentence.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace

// Framing is judged apart from the contents. The checksum digits may be in either case, a wrong
// digit and a non-hex digit both give eNMEA_BadChecksum, and one digit or none gives
// eNMEA_NoChecksum. Names are case-sensitive: "gprmc" is unknown even with a correct checksum.
// "$*00" has a matching checksum, as the XOR of nothing is 0, yet it is refused for having no
// fields, and "$*" gets that same code rather than eNMEA_NoChecksum.
TEST(NmeaSentence, FramingFaultsAndUnknownNamesAreRefused)
{
    const struct {
        std::string text;
        E_NMEAParseResult result;
    } cases[] = {
        {kRmc, eNMEA_OK},
        {std::string(kRmc) + "\r\n", eNMEA_OK},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a", eNMEA_OK},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B", eNMEA_BadChecksum},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6G", eNMEA_BadChecksum},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", eNMEA_NoStart},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6", eNMEA_NoChecksum},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", eNMEA_NoChecksum},
        {Framed("GPXYZ,1,2"), eNMEA_UnknownSentence},
        {Framed("gprmc,1,2"), eNMEA_UnknownSentence},
        {"$*00", eNMEA_NoFields},
        {"$*", eNMEA_NoFields},
        {"", eNMEA_NoFields},
    };
    for (const auto& c : cases) {
        // Preset to eNMEA_OK so that each refused row proves the code was really written.
        E_NMEAParseResult result = eNMEA_OK;
        std::unique_ptr<CNmeaSentence> sentence(CNmeaSentence::Create(c.text.c_str(), result));
        EXPECT_EQ(result, c.result) << c.text;
        // A sentence object exists exactly when the code is eNMEA_OK; callers may rely on either
        // one.
        EXPECT_EQ(sentence != nullptr, c.result == eNMEA_OK) << c.text;
    }
    // Reset first, since the loop's result is out of scope and a null text must set its own code:
    // it counts as a sentence without fields.
    E_NMEAParseResult result = eNMEA_OK;
    EXPECT_EQ(CNmeaSentence::Create(nullptr, result), nullptr);
    EXPECT_EQ(result, eNMEA_NoFields);
}

TEST(NmeaSentence, CheckSumHelpers)
{
    EXPECT_EQ(CNmeaSentence::SetCheckSum("$PSRF103,00,00,00,01"), "$PSRF103,00,00,00,01*24");
    // An existing checksum is replaced, not added to: "*00" becomes "*42".
    EXPECT_EQ(CNmeaSentence::SetCheckSum("$PSRF108,IGN*00"), "$PSRF108,IGN*42");
    // With nothing to add up the XOR stays 0, whether or not the '$' is there.
    EXPECT_EQ(CNmeaSentence::CheckSum("$"), 0);
    EXPECT_EQ(CNmeaSentence::CheckSum(""), 0);
    // The sum stops at '*', so a sentence that already has its checksum gives the same value as
    // one without.
    EXPECT_EQ(CNmeaSentence::CheckSum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"), 0x6A);
    // Without a leading '$' the sum starts at the first character: 0x41 ^ 0x42 is 3.
    EXPECT_EQ(CNmeaSentence::CheckSum("AB"), 'A' ^ 'B');
}

TEST(NmeaGPRMC, DecodesTheReferenceSentence)
{
    auto rmc = Decode<CNmeaGPRMC>(kRmc);
    ASSERT_TRUE(rmc);
    std::string name;
    rmc->GetTypeString(name);
    EXPECT_EQ(name, "GPRMC");
    EXPECT_EQ(rmc->GetType(), eNMEA_GPRMC);

    COleDateTime time;
    ASSERT_TRUE(rmc->GetTimeStamp(time));
    // The time stamp joins two fields that stand apart in the sentence: 123519 is hhmmss and
    // 230394 is ddmmyy.
    EXPECT_EQ(time.Format("%Y-%m-%d %H:%M:%S"), "1994-03-23 12:35:19");
    char status = 0;
    ASSERT_TRUE(rmc->GetStatusIndicator(status));
    EXPECT_EQ(status, 'A');
    double value = 0;
    ASSERT_TRUE(rmc->GetLatitude(value));
    // The last two digits before the point begin the minutes: 4807.038 is 48 degrees and 7.038
    // minutes, and 7.038 / 60 = 0.1173.
    EXPECT_NEAR(value, 48.1173, 1e-9);
    ASSERT_TRUE(rmc->GetLongitude(value));
    EXPECT_NEAR(value, 11.0 + 31.0 / 60.0, 1e-9);
    ASSERT_TRUE(rmc->GetSpeedInKnots(value));
    EXPECT_DOUBLE_EQ(value, 22.4);
    ASSERT_TRUE(rmc->GetCourse(value));
    EXPECT_DOUBLE_EQ(value, 84.4);
    ASSERT_TRUE(rmc->GetMagneticVariation(value));
    // West variation comes out positive; SignsFollowTheHemispheres has the east case.
    EXPECT_DOUBLE_EQ(value, 3.1);
    // A value no sentence here carries, so that any write to the output by the refused getter
    // would show.
    char mode = 'x';
    EXPECT_FALSE(rmc->GetModeIndicator(mode));
    EXPECT_EQ(mode, 'x') << "an invalid field leaves the output alone";
}

TEST(NmeaGPRMC, EmptyFieldsAreNotValid)
{
    // Just the status 'V' and the mode 'N' are filled in. Empty fields do not make the sentence
    // itself fail: it decodes with eNMEA_OK and merely leaves their validity bits clear.
    auto rmc = Decode<CNmeaGPRMC>("$GPRMC,,V,,,,,,,,,,N*53");
    ASSERT_TRUE(rmc);
    EXPECT_TRUE(rmc->IsValid(CNmeaGPRMC::eStatusIndicator | CNmeaGPRMC::eModeIndicator));
    for (auto part : {CNmeaGPRMC::eTimeStamp, CNmeaGPRMC::eLatitude, CNmeaGPRMC::eLongitude, CNmeaGPRMC::eSpeed,
                      CNmeaGPRMC::eCourse, CNmeaGPRMC::eMagneticVariation}) {
        EXPECT_FALSE(rmc->IsValid(part)) << part;
    }
    double latitude = 0;
    EXPECT_FALSE(rmc->GetLatitude(latitude));

    // The name alone, with a correct checksum, is still an accepted sentence; fields that are
    // absent altogether count as not valid, like empty ones.
    auto bare = Decode<CNmeaGPRMC>(Framed("GPRMC"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->IsValid(CNmeaGPRMC::eStatusIndicator));
}

// A malformed, too long or impossible field is not valid; the others are.
TEST(NmeaGPRMC, BadFieldsAreRefusedOneByOne)
{
    // The mask names the parts expected to be refused; 0 means all eight are valid. Time and date
    // share eTimeStamp, so 31 February clears the same bit as hour 25. A coordinate and its
    // hemisphere letter share one bit too, so a missing 'N' loses the latitude. Limits are checked
    // as well as form: 91 degrees of latitude, 181 of longitude and 75 minutes are refused, as is
    // "inf" for the course.
    const struct {
        std::string body;
        std::uint32_t invalid;
    } cases[] = {
        {"GPRMC,123519,A,4916.45,S,12311.12,W,0.5,54.7,191194,020.3,E,A", 0},
        {"GPRMC,123519.25,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", 0},
        {"GPRMC,1235,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,1235190,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,12:519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,256000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,310294,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,2303941,003.1,W,A", CNmeaGPRMC::eTimeStamp},
        {"GPRMC,123519,A,4,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,.5,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,48070000000000000000.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A",
         CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,ab07.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,9107.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,4875.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,4807.0x8,N,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,4807.038,,01131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLatitude},
        {"GPRMC,123519,A,4807.038,N,18131.000,E,022.4,084.4,230394,003.1,W,A", CNmeaGPRMC::eLongitude},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,fast,084.4,230394,003.1,W,A", CNmeaGPRMC::eSpeed},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,inf,230394,003.1,W,A", CNmeaGPRMC::eCourse},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,,A", CNmeaGPRMC::eMagneticVariation},
        // The direction left out: the mode letter in its place is no direction.
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,A",
         CNmeaGPRMC::eMagneticVariation | CNmeaGPRMC::eModeIndicator},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,EAST,A", CNmeaGPRMC::eMagneticVariation},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,w,A", CNmeaGPRMC::eMagneticVariation},
    };
    for (const auto& c : cases) {
        auto rmc = Decode<CNmeaGPRMC>(Framed(c.body));
        ASSERT_TRUE(rmc);
        // Doubling from 1 to 128 visits the eight parts one bit at a time. Parts outside the mask
        // must stay valid, so a bad field that spoiled its neighbours would fail here: the
        // 4875.038 row expects false for eLatitude alone.
        for (std::uint32_t part = 1; part <= 128; part <<= 1) {
            EXPECT_EQ(rmc->IsValid(part), (c.invalid & part) == 0) << c.body << " part " << part;
        }
    }
}

// South and west coordinates are negative, but the variation runs the other way: 020.3,E reads as
// -20.3, while the reference sentence's 003.1,W reads as +3.1. Code that adds the variation to a
// course depends on this sign.
TEST(NmeaGPRMC, SignsFollowTheHemispheres)
{
    auto rmc = Decode<CNmeaGPRMC>(Framed("GPRMC,123519,A,4916.45,S,12311.12,W,0.5,54.7,191194,020.3,E,A"));
    ASSERT_TRUE(rmc);
    double value = 0;
    ASSERT_TRUE(rmc->GetLatitude(value));
    EXPECT_NEAR(value, -(49 + 16.45 / 60), 1e-9);
    ASSERT_TRUE(rmc->GetLongitude(value));
    EXPECT_NEAR(value, -(123 + 11.12 / 60), 1e-9);
    ASSERT_TRUE(rmc->GetMagneticVariation(value));
    EXPECT_DOUBLE_EQ(value, -20.3);
    char mode = 0;
    ASSERT_TRUE(rmc->GetModeIndicator(mode));
    EXPECT_EQ(mode, 'A');

    // Zero degrees is a real position, not a missing one: the getter must succeed and give 0.
    auto zero = Decode<CNmeaGPRMC>(Framed("GPRMC,000000,A,0000.0000,N,00000.0000,E,0,0,010100,,"));
    ASSERT_TRUE(zero);
    ASSERT_TRUE(zero->GetLongitude(value));
    EXPECT_EQ(value, 0.0);
}

// Two-digit years 80-99 are the last century's: the start-date placeholder
// of a receiver without a fix is 1980, not 2080.
TEST(NmeaSentence, TwoDigitYearsRunFrom1980To2079)
{
    // The rows sit on both sides of each switch: 99 and 00 at the turn of the century, 79 and 80
    // at the ends of the range.
    const struct {
        const char* date;
        const char* read;
    } cases[] = {
        {"050180", "1980-01-05"}, {"311299", "1999-12-31"}, {"010100", "2000-01-01"},
        {"230394", "1994-03-23"}, {"311279", "2079-12-31"}, {"060126", "2026-01-06"},
    };
    for (const auto& c : cases) {
        // Both sentence types are read with the same date so that their century rule cannot drift
        // apart. The GPRMC one has status 'V' and no position, which must not stop its time stamp
        // from being valid.
        auto rmc = Decode<CNmeaGPRMC>(Framed(std::string("GPRMC,000000,V,,,,,,,") + c.date + ",,,N"));
        auto log = Decode<CNmeaGPLOG>(Framed(std::string("GPLOG,1,000000,") + c.date));
        ASSERT_TRUE(rmc && log);
        COleDateTime time;
        ASSERT_TRUE(rmc->GetTimeStamp(time)) << c.date;
        EXPECT_EQ(time.Format("%Y-%m-%d"), c.read);
        ASSERT_TRUE(log->GetTimeStamp(time)) << c.date;
        EXPECT_EQ(time.Format("%Y-%m-%d"), c.read);
    }
}

TEST(NmeaGPLOG, StateAndTime)
{
    // State and time are judged separately, so either can fail alone. "1x" is refused rather than
    // read as 1, a missing date spoils the time stamp, and so does a day 32.
    const struct {
        std::string body;
        bool stateValid;
        CNmeaGPLOG::E_State state;
        bool timeValid;
    } cases[] = {
        {"GPLOG,1,101500,020304", true, CNmeaGPLOG::eStartOfLog, true},
        {"GPLOG,0,101500,020304", true, CNmeaGPLOG::eEndOfLog, true},
        {"GPLOG,2,101500,020304", false, CNmeaGPLOG::eStartOfLog, true},
        {"GPLOG,1x,101500", false, CNmeaGPLOG::eStartOfLog, false},
        {"GPLOG,,101500,320304", false, CNmeaGPLOG::eStartOfLog, false},
    };
    for (const auto& c : cases) {
        auto log = Decode<CNmeaGPLOG>(Framed(c.body));
        ASSERT_TRUE(log);
        EXPECT_EQ(log->GetType(), eNMEA_GPLOG);
        // Rows with an invalid state expect this starting value back, which shows that a refused
        // GetState() leaves its output alone; the "0" row must change it to eEndOfLog.
        CNmeaGPLOG::E_State state = CNmeaGPLOG::eStartOfLog;
        EXPECT_EQ(log->GetState(state), c.stateValid) << c.body;
        EXPECT_EQ(state, c.state) << c.body;
        COleDateTime time;
        EXPECT_EQ(log->GetTimeStamp(time), c.timeValid) << c.body;
        if (c.timeValid) {
            EXPECT_EQ(time.Format("%Y-%m-%d %H:%M:%S"), "2004-03-02 10:15:00");
        }
    }
}

TEST(NmeaGPIOP, MasksAndNumbers)
{
    auto iop = Decode<CNmeaGPIOP>(Framed("GPIOP,00000011,10000000,1.25,0,12.6"));
    ASSERT_TRUE(iop);
    EXPECT_EQ(iop->GetType(), eNMEA_GPIOP);
    std::uint8_t mask = 0;
    ASSERT_TRUE(iop->GetActiveInputs(mask));
    // The rightmost character is bit 0, so 00000011 gives 1 + 2 = 3, and the leftmost is bit 7, so
    // 10000000 gives 0x80.
    EXPECT_EQ(mask, 3);
    ASSERT_TRUE(iop->GetActiveOutputs(mask));
    EXPECT_EQ(mask, 0x80);
    double value = 0;
    ASSERT_TRUE(iop->GetAnalogInput1(value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    ASSERT_TRUE(iop->GetAnalogInput2(value));
    // A written "0" is a valid reading of zero, unlike the empty field in the table below.
    EXPECT_DOUBLE_EQ(value, 0);
    ASSERT_TRUE(iop->GetBatteryVoltage(value));
    EXPECT_DOUBLE_EQ(value, 12.6);

    // Unlike the GPRMC table, this mask lists the parts that are valid: 1 and 2 for the input and
    // output masks, 4 and 8 for the analog inputs, 16 for the battery voltage. A mask field needs
    // exactly eight characters of 0 or 1, so "1010", nine digits and a digit 2 are refused. "1.5V"
    // fails as a number because of its tail.
    const struct {
        std::string body;
        std::uint32_t valid;
    } cases[] = {
        {"GPIOP,1010,00000001,1,2,3", 2 | 4 | 8 | 16},
        {"GPIOP,000000111,00000002,1,2,3", 4 | 8 | 16},
        {"GPIOP,00000011,00000001,1.5V,,3", 1 | 2 | 16},
        {"GPIOP,00000011,00000001,1,2", 1 | 2 | 4 | 8},
        {"GPIOP", 0},
    };
    for (const auto& c : cases) {
        auto partial = Decode<CNmeaGPIOP>(Framed(c.body));
        ASSERT_TRUE(partial);
        for (std::uint32_t part = 1; part <= 16; part <<= 1) {
            EXPECT_EQ(partial->IsValid(part), (c.valid & part) != 0) << c.body << " part " << part;
        }
    }
}
