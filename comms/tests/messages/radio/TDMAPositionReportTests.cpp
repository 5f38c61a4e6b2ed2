// TDMA position reports: built from a parsed position, their flags, the
// stored-record round trip and the debug text.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "../TestSupport.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/TDMAPositionReport.h"

namespace {

// Checks how a TDMA position report is encoded from a parsed position, then stored, read back and
// printed. The tests build their reports through one helper and compare both the getters and the
// raw bytes, so a change of field offset, scale or rounding shows up even when the getters still
// agree with each other. This shared fix time has different day, month, hour, minute and second
// values, so swapped fields cannot pass unnoticed.
const COleDateTime kFixTime(2006, 3, 15, 13, 5, 9);

// The position takes longitude before latitude, so the report lies at 51.5 north, 0.125 west,
// moving at 27.78 m/s on a heading of 90 degrees.
CTDMAPositionReportOutputNMsg Report(int sourceId, char differential = 'D', char messageType = 'K') {
    return CTDMAPositionReportOutputNMsg(CVehiclePos(-0.125, 51.5, 27.78, 90, kFixTime), sourceId, differential,
                                         messageType);
}

class TDMAPositionReport : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(TDMAPositionReport, BuiltFromAPosition) {
    const CTDMAPositionReportOutputNMsg report = Report(7);
    const TDMA_POSITION_REPORT& raw = report.GetRaw();
    EXPECT_EQ(raw.sync, 0x5555);
    EXPECT_EQ(raw.type, 700);
    EXPECT_EQ(raw.endWord, 0xFFFF);
    EXPECT_EQ(report.GetSourceID(), 7);
    EXPECT_NEAR(report.GetLatitude(), 51.5, 1e-6);
    EXPECT_NEAR(report.GetLongitude(), -0.125, 1e-6);
    // Speed is held in hundredths of a metre per second: 27.78 becomes 2778.
    EXPECT_EQ(raw.speed, 2778);
    // Course is held in thousandths of a radian and truncated: 90 degrees is 1.5708 rad, which
    // gives 1570 and not 1571.
    EXPECT_EQ(raw.course, 1570);
    EXPECT_EQ(report.GetTimeStamp(), kFixTime);
    EXPECT_EQ(report.GetFixTimeStamp(), kFixTime);
    EXPECT_EQ(report.GetDifferentialFlag(), "D");
    EXPECT_EQ(raw.pdop, 0);
    EXPECT_EQ(raw.distance, 0);
    EXPECT_EQ(report.GetDepthInMillimetres(), 0u);
    // A raw depth of 0 reads as -1 metres, so callers can tell "no depth" from a measured one.
    EXPECT_EQ(report.GetDepthInMetres(), -1.0);
    // The date and time fields at 52-58, the position at 8 and 12.
    const std::uint8_t* p = report.GetMessagePointer();
    EXPECT_EQ(p[52], 15);
    EXPECT_EQ(p[53], 3);
    // The year is two bytes, low byte first.
    EXPECT_EQ(p[54] | (p[55] << 8), 2006);
    EXPECT_EQ(p[58], 9);
    EXPECT_EQ(p[31], 'D');
    EXPECT_EQ(p[32], 'K');

    // Source ids that the record cannot hold leave the template's 0.
    for (const int source : {-1, -100, 70000}) {
        EXPECT_EQ(Report(source).GetSourceID(), 0) << source;
    }
    // The largest 16-bit value is still a valid source id, so the upper limit is inclusive.
    EXPECT_EQ(Report(0xFFFF).GetSourceID(), 0xFFFF);
}

TEST_F(TDMAPositionReport, TriggeredEmergencyByMessageType) {
    const std::pair<char, bool> cases[] = {{'E', true}, {'e', true}, {'K', false}, {'D', false}, {'\0', false}};
    for (const auto& [flag, emergency] : cases) {
        EXPECT_EQ(Report(1, 'd', flag).IsTriggeredEmergency(), emergency) << static_cast<int>(flag);
    }
    EXPECT_EQ(Report(1, 'd').GetDifferentialFlag(), "d");
    // A null flag gives an empty string, not a string holding one null character.
    EXPECT_EQ(Report(1, '\0').GetDifferentialFlag(), "");
}

// Stored and read back, the report keeps every byte; it has no checksum, so
// whatever its end word holds it is read back and never refused.
TEST_F(TDMAPositionReport, StoredRecordRoundTrip) {
    for (const std::uint16_t endWord : {0xFFFF, 0x1234}) {
        CTDMAPositionReportOutputNMsg report = Report(12, 'D', 'E');
        report.GetRaw().endWord = endWord;
        // With no checksum word in this message, the update must leave the end word as it was set.
        report.UpdateCheckSum();
        EXPECT_EQ(report.GetRaw().endWord, endWord);
        EXPECT_FALSE(report.HasCheckSumWord());

        const std::vector<std::uint8_t> stored = report.GetStoredForm();
        // The stored form is a two-byte record type, low byte first, followed by the 62 bytes of
        // the message. That type, 1100, is separate from the 700 inside the message.
        ASSERT_EQ(stored.size(), 2u + 62u);
        EXPECT_EQ(stored[0] | (stored[1] << 8), 1100);
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_TRUE(back);
        // typeid compares the exact dynamic type, so being rebuilt as a base or sibling class
        // would fail here.
        EXPECT_EQ(typeid(*back), typeid(CTDMAPositionReportOutputNMsg));
        EXPECT_TRUE(back->IsIdenticalMessage(&report));
        const auto& read = static_cast<const CTDMAPositionReportOutputNMsg&>(*back);
        EXPECT_EQ(read.GetSourceID(), 12);
        EXPECT_TRUE(read.IsTriggeredEmergency());
        EXPECT_EQ(read.GetDifferentialFlag(), "D");
        EXPECT_EQ(read.GetTimeStamp(), kFixTime);
        EXPECT_EQ(read.GetRaw().endWord, endWord);
    }
}

TEST_F(TDMAPositionReport, DebugText) {
    const CTDMAPositionReportOutputNMsg report = Report(7);
    // The text is worked out from the truncated raw values, so it falls just under the input: a
    // course of 1570 is 89.95 degrees and prints as 089, and 51.5 degrees prints as 29' 59". The
    // space after each \xB0 also ends the hex escape; without it the E would be read as another
    // hex digit.
    EXPECT_EQ(report.FormatDebugData(),
              "CTDMAPositionReportOutputNMsg:   Source=007  Time=" + NOrbelGlobals::FormatDebugDateTime(kFixTime) +
                  "  Lat=051\xB0 29' 59\" N  Long=000\xB0 07' 29\" W  Speed=100kph  Heading=089\xB0 E Diff=D");

    // Without a date the time reads as the invalid form.
    CTDMAPositionReportOutputNMsg undated = Report(123);
    // 30 February does not exist, so the stored fields cannot form a date.
    undated.SetTimeStamp(2006, 2, 30, 0, 0, 0);
    EXPECT_EQ(undated.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    EXPECT_NE(undated.FormatDebugData().find("Source=123  Time=Bad TimeStamp"), std::string::npos);
}

}  // namespace
