// The records of a radio base unit: frames through the radio factory, the
// text form and debug texts, the position fields, and the tracked-target
// sentences of remote units.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "../TestSupport.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/RadioMessages.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/nmea/NmeaSentence.h"

namespace {
namespace radio_messages_cases {

namespace {

// Copies the record's bytes as they stand, checksum included and without recomputing it.
std::vector<std::uint8_t> Bytes(const CMessage& record) {
    return {record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize()};
}

// The base unit at 51.0 N 1.25 W, 15 March 2006 13:05:09.42.
CRadioBaseFix BaseFix() {
    // Template supplies the sync code, the type and zeros, so only the fields of interest are
    // filled in. The constructor at the end computes the checksum from the finished structure.
    RADIO_BASE_FIX raw = CRadioBaseFix::Template();
    raw.head.unitId = 3;
    // A negative count, so that the text form has to print this field as signed.
    raw.head.sequence = -2;
    // 0.89012345 rad, in units of 1e-8, is 51.0003 degrees.
    raw.latitude = 89012345;
    raw.longitude = -2181662;
    raw.height = 120;
    raw.satellites = 7;
    raw.solutionValidity = 0xA5;
    raw.gpsMask = 0xF00F;
    raw.pdop = 150;
    raw.hdop = 90;
    raw.errorFlags = 0x01;
    raw.msgFlags = 0x80;
    raw.setTime = 1000;
    raw.nanoSecs = -5;
    raw.speed = 2778;
    raw.course = 1571;
    // The order is day, month, year, hours, minutes, seconds.
    raw.time = {15, 3, 2006, 13, 5, 9};
    // In the fix records the byte after the seconds is named distance, but it holds the hundredths
    // of a second: the 42 set here is what the text form prints as Sec100th.
    raw.distance = 42;
    return CRadioBaseFix(raw);
}

CRadioRemoteFix RemoteFix() {
    RADIO_REMOTE_FIX raw = CRadioRemoteFix::Template();
    raw.head.unitId = 7;
    raw.head.sequence = 300;
    raw.latitude = 89012345;
    raw.longitude = -2181662;
    raw.height = -15;
    raw.satellites = 9;
    raw.solutionValidity = 0x03;
    // Sets the highest and the lowest bit, so a mask printed in the wrong byte or bit order would
    // show.
    raw.gpsMask = 0x80000001;
    raw.pdop = 210;
    raw.hdop = 120;
    raw.msgFlags = 0x40;
    raw.setTime = 77;
    raw.downComMask = 0x0101;
    raw.magneticVariation = -3;
    raw.speed = 1030;
    raw.course = 3141;
    raw.time = {15, 3, 2006, 13, 5, 10};
    raw.distance = 99;
    return CRadioRemoteFix(raw);
}

CRadioBaseNoFix BaseNoFix() {
    RADIO_BASE_NO_FIX raw = CRadioBaseNoFix::Template();
    raw.head.unitId = 1;
    raw.head.sequence = 5;
    raw.errorFlags = 0x02;
    raw.msgFlags = 0x04;
    // The hundredths are left at the template's 0.
    raw.time = {1, 6, 2006, 0, 5, 9};
    return CRadioBaseNoFix(raw);
}

CRadioRemoteNoFix RemoteNoFix() {
    RADIO_REMOTE_NO_FIX raw = CRadioRemoteNoFix::Template();
    raw.head.unitId = 12;
    raw.head.sequence = -1;
    raw.solutionValidity = 0x10;
    raw.downComMask = 0x8000;
    raw.upCommAck = 0x0003;
    raw.time = {1, 6, 2006, 23, 59, 59};
    // The records without a fix have no position interface to serve, and the hundredths go by
    // their own name here.
    raw.sec100th = 50;
    return CRadioRemoteNoFix(raw);
}

// Collects what the record's Output writes, which is nothing for a record without a text form.
std::string TextOf(const CMessage& record) {
    std::ostringstream out;
    record.Output(out);
    return out.str();
}

// Ends each line with a newline, the last one too, as the records' own text does.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\n";
    }
    return text;
}

class RadioMessages : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(RadioMessages, FramesOfEachInboundTypeThroughTheRadioFactory) {
    struct Case {
        std::vector<std::uint8_t> frame;
        std::uint16_t classId;
        std::uint16_t unitId;
    };
    // The class id is not the type on the wire: the types 100 to 103 become the classes 300, 304
    // and so on, with 100 and 101 for the base unit and 102 and 103 for remote units.
    const Case cases[] = {
        {Bytes(BaseFix()), 300, 3},
        {Bytes(BaseNoFix()), 301, 1},
        {Bytes(RemoteFix()), 304, 7},
        {Bytes(RemoteNoFix()), 305, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        // The length follows from the head of the frame. It has to equal the full frame, as a
        // reader uses it to know how many bytes belong together.
        EXPECT_EQ(CMsgDiscriminator::GetRadioMsgSizeFromBuffer(c.frame.data(), c.frame.size()), c.frame.size());
        MessagePtr made = CMsgDiscriminator::CreateNewRadioMsgFromBuffer(c.frame.data(), c.frame.size());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetThisMessageType(), c.classId);
        EXPECT_EQ(Bytes(*made), c.frame);
        // The unit number is reached through CRadioInMs, the base the inbound classes share, so a
        // caller need not know which of them was built.
        const auto* inbound = dynamic_cast<const CRadioInMs*>(made.get());
        ASSERT_NE(inbound, nullptr);
        EXPECT_EQ(inbound->GetUnitId(), c.unitId);

        // One byte changed anywhere, or one byte short, and the frame is refused.
        for (std::size_t i = 0; i < c.frame.size(); ++i) {
            std::vector<std::uint8_t> changed = c.frame;
            // A changed 0x10 bit moves the 16-bit word sum by 0x10 or 0x1000, which dropping the
            // carries cannot hide. In the sync code, the type or the checksum itself the change
            // makes the frame fail to match as well.
            changed[i] ^= 0x10;
            EXPECT_FALSE(CMsgDiscriminator::CreateNewRadioMsgFromBuffer(changed.data(), changed.size())) << i;
        }
        EXPECT_FALSE(CMsgDiscriminator::CreateNewRadioMsgFromBuffer(c.frame.data(), c.frame.size() - 1));
    }
    // The commands and the stop-logging message are never read from a link.
    for (const std::uint16_t type : {0x1000, 0x4000, 999}) {
        // Four bytes, the sync code and the type with its low byte first, are enough to ask for a
        // size. The answer 0 means that the type is not one to be read.
        const std::uint8_t head[] = {0x55, 0x55, static_cast<std::uint8_t>(type & 0xFF),
                                     static_cast<std::uint8_t>(type >> 8)};
        EXPECT_EQ(CMsgDiscriminator::GetRadioMsgSizeFromBuffer(head, sizeof head), 0) << type;
    }
}

TEST_F(RadioMessages, EncodedForOutputAsTheRawRecord) {
    const CRadioBaseFix baseFix = BaseFix();
    const CRadioRemoteFix remoteFix = RemoteFix();
    const CRadioBaseNoFix baseNoFix = BaseNoFix();
    const CRadioRemoteNoFix remoteNoFix = RemoteNoFix();
    const COrbelStopLoggingMsg stop;
    // The list holds pointers to the named records above, since a temporary would be gone before
    // the loop body ran.
    for (const CMessage* record : std::initializer_list<const CMessage*>{&baseFix, &remoteFix, &baseNoFix,
                                                                          &remoteNoFix, &stop}) {
        SCOPED_TRACE(record->GetThisMessageType());
        const std::vector<std::uint8_t> encoded = record->EncodeMessageForCommOutput();
        EXPECT_EQ(encoded.size(), record->GetSize());
        // Radio records go out as plain binary, so the encoded form equals the record byte for
        // byte, with no hexadecimal expansion.
        EXPECT_EQ(encoded, Bytes(*record));
        EXPECT_EQ(encoded[0], 0x55);
        EXPECT_EQ(encoded[1], 0x55);
        // The record's virtual sync code stays 0; the radio bases' own is the sync.
        EXPECT_EQ(record->GetSyncCode(), 0);
        // CRadioInMs declares a GetSyncCode of its own that is not const, hence the const_cast. It
        // does not override the record's version, so the two calls give different answers for one
        // object.
        EXPECT_EQ(const_cast<CRadioInMs*>(dynamic_cast<const CRadioInMs*>(record))->GetSyncCode(), 0x5555);
        EXPECT_EQ(record->GetCheckSumOffset(), 1);
    }
    // The stop-logging template: "UU", 999, 0, the placeholder.
    EXPECT_EQ(Bytes(stop), (std::vector<std::uint8_t>{0x55, 0x55, 0xE7, 0x03, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(stop.GetUnitId(), 0);
    // This message has neither a unit nor a time, and it answers with 0 and an invalid date where
    // the other records read their fields.
    EXPECT_EQ(stop.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(stop.FormatDebugData(), "COrbelStopLoggingMsg");
}

TEST_F(RadioMessages, TemplatesAndRecordsFromRawStructures) {
    // A template carries the checksum placeholder; a record built from a raw
    // structure has its checksum made right.
    const CRadioRemoteNoFix fresh;
    EXPECT_EQ(Bytes(fresh), (std::vector<std::uint8_t>{0x55, 0x55, 103, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0,    0,    0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
    // The true sum would be 0x5555 + 103 = 0x55BC, so the placeholder 0xFFFF does not pass as a
    // checksum.
    EXPECT_FALSE(fresh.VerifyCheckSum());
    RADIO_REMOTE_NO_FIX raw = CRadioRemoteNoFix::Template();
    // A deliberately wrong value, which shows that the constructor replaces the checksum it is
    // given.
    raw.checksum = 0x1234;
    EXPECT_TRUE(CRadioRemoteNoFix(raw).VerifyCheckSum());
    EXPECT_TRUE(BaseFix().VerifyCheckSum());
    // The same number as in the text form of this record, so a change to BaseFix means changing
    // both places.
    EXPECT_EQ(BaseFix().GetRaw().checksum, 0xAE9A);
}

TEST_F(RadioMessages, TextFormOfEachInboundRecord) {
    // The labels differ from class to class, "Msg Flags" here and "Message Flags" in the others,
    // so each text is written out in full. Flag fields print as binary in groups of eight and then
    // as hexadecimal without leading zeros, as in 00000001 = 0x1.
    EXPECT_EQ(TextOf(BaseFix()), "                   **** BASE UNIT - FIX MESSAGE ****\n" +
                                     Lines({
                                         "Sync Code:         0x5555",
                                         "Msg Type:\t\t\t\t\t 100",
                                         "Unit ID:           3",
                                         "Sequence Count:    -2",
                                         "Latitude:          89012345",
                                         "Longitude:         -2181662",
                                         "Height:            120",
                                         "No. of Sats:       7",
                                         "Solution Validity: 10100101 = 0xA5",
                                         "GPS Mask:          00000000 00000000 11110000 00001111 = 0xF00F",
                                         "PDOP:              150",
                                         "HDOP:              90",
                                         "Error Flags:       00000001 = 0x1",
                                         "Msg Flags:         10000000 = 0x80",
                                         "SetTime:           1000",
                                         "NanoSecs:          -5",
                                         "Spare:\t\t         0",
                                         "Speed:             2778",
                                         "Course:            1571",
                                         "Day:               15",
                                         "Month:             3",
                                         "Year:              2006",
                                         "Hours:             13",
                                         "Minutes:           5",
                                         "Seconds:           9",
                                         "Sec100th:          42",
                                         "Checksum:          0xAE9A",
                                     }));
    // The number of binary groups follows the width of the field: one for the flag bytes, two for
    // DownComMask, four for the GPS mask. The label of the magnetic variation fills its column, so
    // the value follows without a space.
    EXPECT_EQ(TextOf(RemoteFix()), "                   **** REMOTE UNIT - RADIO_REMOTE_FIX MESSAGE ****\n" +
                                       Lines({
                                           "Sync Code:         0x5555",
                                           "Msg Type:\t\t\t\t\t 102",
                                           "Unit ID:           7",
                                           "Sequence Count:    300",
                                           "Latitude:          89012345",
                                           "Longitude:         -2181662",
                                           "Height:            -15",
                                           "No. of Sats:       9",
                                           "Solution Validity: 00000011 = 0x3",
                                           "GPS Mask:          10000000 00000000 00000000 00000001 = 0x80000001",
                                           "PDOP:              210",
                                           "HDOP:              120",
                                           "Error Flags:       00000000 = 0x0",
                                           "Message Flags:     01000000 = 0x40",
                                           "SetTime:           77",
                                           "DownComMask:       00000001 00000001 = 0x101",
                                           "Magnetic Variation:-3",
                                           "Reserved1:         0",
                                           "Reserved2:         0",
                                           "Speed:             1030",
                                           "Course:            3141",
                                           "Day:               15",
                                           "Month:             3",
                                           "Year:              2006",
                                           "Hours:             13",
                                           "Minutes:           5",
                                           "Seconds:           10",
                                           "Sec100th:          99",
                                           "Checksum:          0x934B",
                                       }));
    // Fields left alone in BaseNoFix, such as the reserved ones, are printed too, with their
    // zeros. The checksum adds up as in the record below.
    EXPECT_EQ(TextOf(BaseNoFix()), "                   **** BASE UNIT - NO FIX MESSAGE ****\n" +
                                       Lines({
                                           "Sync Code:         0x5555",
                                           "Msg Type:\t\t\t\t\t 101",
                                           "Unit ID:           1",
                                           "Sequence Count:    5",
                                           "Solution Validity: 00000000 = 0x0",
                                           "Reserved1:         0",
                                           "Error Flags:       00000010 = 0x2",
                                           "Message Flags:     00000100 = 0x4",
                                           "Reserved2:         0",
                                           "Reserved3:         0",
                                           "Reserved4:         0",
                                           "Day:               1",
                                           "Month:             6",
                                           "Year:              2006",
                                           "Hours:             0",
                                           "Minutes:           5",
                                           "Seconds:           9",
                                           "Sec100th:          0",
                                           "Checksum:          0x6CA2",
                                       }));
    // The checksum can be followed by hand as a sum of words: 0x5555 + 103 + 12 + 0xFFFF + 0x10 +
    // 0x8000 + 3 + 0x0601 + 0x07D6 + 0x3B17 + 0x323B, with carries dropped, is 0x5103. Day and
    // month share a word, as do hours and minutes, and seconds and hundredths, with the first of
    // each pair as the low byte.
    EXPECT_EQ(TextOf(RemoteNoFix()), "                   **** REMOTE UNIT - NO FIX MESSAGE ****\n" +
                                         Lines({
                                             "Sync Code:         0x5555",
                                             "Msg Type:\t\t\t\t\t 103",
                                             "Unit ID:           12",
                                             "Sequence Count:    -1",
                                             "Solution Validity: 00010000 = 0x10",
                                             "Reserved1:         0",
                                             "Error Flags:       00000000 = 0x0",
                                             "Message Flags:     00000000 = 0x0",
                                             "DownComMask:       10000000 00000000 = 0x8000",
                                             "UpCommAck:         00000000 00000011 = 0x3",
                                             "Spare:             0",
                                             "Day:               1",
                                             "Month:             6",
                                             "Year:              2006",
                                             "Hours:             23",
                                             "Minutes:           59",
                                             "Seconds:           59",
                                             "Sec100th:          50",
                                             "Checksum:          0x5103",
                                         }));
    // The stop-logging message has no text form.
    EXPECT_EQ(TextOf(COrbelStopLoggingMsg()), "");
}

TEST_F(RadioMessages, DebugTextsWithUnitAndTimeStamp) {
    // The expected dates come from the same formatter the records use, so these checks cover the
    // class name, the unit and the choice of time, not the date format.
    const std::string march = NOrbelGlobals::FormatDebugDateTime(COleDateTime(2006, 3, 15, 13, 5, 9));
    const std::string june = NOrbelGlobals::FormatDebugDateTime(COleDateTime(2006, 6, 1, 0, 5, 9));
    EXPECT_EQ(BaseFix().FormatDebugData(), "CRadioBaseFix:  3, " + march);
    // One space follows the colon here and two in the other three texts; the comparison is exact.
    EXPECT_EQ(BaseNoFix().FormatDebugData(), "CRadioBaseNoFix: 1, " + june);
    EXPECT_EQ(RemoteFix().FormatDebugData(),
              "CRadioRemoteFix:  7, " + NOrbelGlobals::FormatDebugDateTime(COleDateTime(2006, 3, 15, 13, 5, 10)));
    EXPECT_EQ(RemoteNoFix().FormatDebugData(),
              "CRadioRemoteNoFix:  12, " + NOrbelGlobals::FormatDebugDateTime(COleDateTime(2006, 6, 1, 23, 59, 59)));

    // Day 0 makes no date: the debug text carries the invalid form.
    CRadioBaseFix noDate = BaseFix();
    // Written straight into the raw structure. The checksum is now out of date, which does not
    // matter because the record is not decoded again.
    noDate.GetRaw().time.day = 0;
    EXPECT_EQ(noDate.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(noDate.FormatDebugData(), "CRadioBaseFix:  3, " + NOrbelGlobals::FormatDebugDateTime(noDate.GetTimeStamp()));
    // The line before would hold for whatever text the formatter returns; this one pins down that
    // an invalid date is visibly marked as bad.
    EXPECT_NE(noDate.FormatDebugData().find("Bad TimeStamp"), std::string::npos);
}

TEST_F(RadioMessages, TimeStampAndUnitIdFields) {
    CRadioRemoteNoFix record = RemoteNoFix();
    // The hundredths are kept but are not part of the time stamp.
    EXPECT_EQ(record.GetTimeStamp(), COleDateTime(2006, 6, 1, 23, 59, 59));
    record.SetTimeStamp(COleDateTime(2007, 12, 31, 8, 9, 10));
    // Setting a time replaces date and time down to the seconds and leaves the hundredths as they
    // were.
    EXPECT_EQ(record.GetRaw().sec100th, 50);
    EXPECT_EQ(record.GetTimeStamp(), COleDateTime(2007, 12, 31, 8, 9, 10));
    // 29 February exists in 2008, so the six numbers have to come back as a valid date.
    record.SetTimeStamp(2008, 2, 29, 1, 2, 3);
    EXPECT_EQ(record.GetTimeStamp(), COleDateTime(2008, 2, 29, 1, 2, 3));
    record.SetUnitId(47);
    EXPECT_EQ(record.GetUnitId(), 47);
    EXPECT_EQ(record.GetRaw().head.unitId, 47);
}

// The mixin's raw values live at each fix class's own offsets.
TEST_F(RadioMessages, PositionFieldsAtTheirOffsets) {
    // record and fix point to the same object through two of its bases: values are set through the
    // position interface and looked up in the record's bytes. The offsets are those that differ
    // between the two classes; latitude, longitude and the dilutions share theirs.
    struct Row {
        CMessage* record;
        CGPSFix* fix;
        std::size_t speed, course, day, distance;
    };
    CRadioBaseFix base;
    CRadioRemoteFix remote;
    // From the speed onwards the remote fix lies two bytes further on than the base fix.
    const Row rows[] = {{&base, &base, 44, 46, 48, 55}, {&remote, &remote, 46, 48, 50, 57}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record->GetThisMessageType());
        // The four bytes of the value differ, so a swapped byte order would show: the low byte
        // 0x04 is at offset 8, the high byte 0x01 at 11.
        row.fix->SetRawLatitude(0x01020304);
        row.fix->SetRawLongitude(-2);
        row.fix->SetRawPDOP(0x0506);
        row.fix->SetRawHDOP(0x0708);
        row.fix->SetRawSpeed(0x090A);
        row.fix->SetRawCourse(0x0B0C);
        row.fix->SetFixTimeStamp(COleDateTime(2006, 3, 15, 13, 5, 9));
        const std::uint8_t* p = row.record->GetMessagePointer();
        EXPECT_EQ(p[8], 0x04);
        EXPECT_EQ(p[11], 0x01);
        // -2 is 0xFFFFFFFE in 32 bits, so its low byte, the first at offset 12, is 0xFE.
        EXPECT_EQ(p[12], 0xFE);
        EXPECT_EQ(p[26], 0x06);
        EXPECT_EQ(p[28], 0x08);
        EXPECT_EQ(p[row.speed], 0x0A);
        EXPECT_EQ(p[row.course], 0x0C);
        EXPECT_EQ(p[row.day], 15);
        EXPECT_EQ(p[row.day + 1], 3);
        // The year takes two bytes after day and month. Hours and minutes follow, which puts the
        // seconds at day + 6 and the hundredths at day + 7.
        EXPECT_EQ(p[row.day + 2] | (p[row.day + 3] << 8), 2006);
        EXPECT_EQ(p[row.day + 6], 9);
        EXPECT_EQ(row.fix->GetFixTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
        // The hundredths byte is the mixin's distance.
        row.record->GetMessagePointer()[row.distance] = 25;
        EXPECT_EQ(row.fix->GetRawDistance(), 25);
    }
    // InitialiseFix copies every raw value of the other fix, distance too; a
    // distance beyond the byte is kept at its largest value.
    CRadioRemoteFix copy;
    // The source is the base fix as the loop left it, including the 25 written into its hundredths
    // byte.
    copy.InitialiseFix(base);
    EXPECT_EQ(copy.GetRawLatitude(), 0x01020304);
    EXPECT_EQ(copy.GetRawLongitude(), -2);
    EXPECT_EQ(copy.GetRawPDOP(), 0x0506);
    EXPECT_EQ(copy.GetRawHDOP(), 0x0708);
    EXPECT_EQ(copy.GetRawSpeed(), 0x090A);
    EXPECT_EQ(copy.GetRawCourse(), 0x0B0C);
    EXPECT_EQ(copy.GetRawDistance(), 25);
    copy.SetRawDistance(300);
    // Cut to a byte, 300 would have become 44, a believable but wrong value.
    EXPECT_EQ(copy.GetRawDistance(), 255);
}

// Splits a sentence "$--TTM,f1,...*hh\r\n" into its comma fields (after the
// name) and checks its checksum with the NMEA helpers.
std::vector<std::string> TrackTargetFields(const std::string& sentence) {
    EXPECT_EQ(sentence.rfind("$--TTM,", 0), 0u) << sentence;
    EXPECT_GE(sentence.size(), 5u);
    // A sentence ends in "*", two checksum digits, carriage return and line feed, so the star is
    // the fifth character from the end.
    EXPECT_EQ(sentence.substr(sentence.size() - 5, 1), "*");
    EXPECT_EQ(sentence.substr(sentence.size() - 2), "\r\n");
    const std::string body = sentence.substr(0, sentence.size() - 2);
    // Room for two digits and the terminating null.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", CNmeaSentence::CheckSum(body.c_str()));
    EXPECT_EQ(body.substr(body.size() - 2), expected);
    // Setting the checksum of a sentence that already carries the right one must leave it
    // unchanged.
    EXPECT_EQ(CNmeaSentence::SetCheckSum(body.c_str()), body);
    std::vector<std::string> fields;
    // Drops the seven characters of "$--TTM," in front and the three of "*hh" behind. Empty fields
    // between two commas are kept by getline, so the positions stay countable.
    std::stringstream in(body.substr(7, body.size() - 7 - 3));
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

TEST_F(RadioMessages, TrackedTargetSentenceOfARemoteFix) {
    // The remote unit one nautical mile due east of the base on the equator,
    // heading east at 10 m/s.
    constexpr double kKmPerNauticalMile = 1.1507575757575759 * 1.609344;
    CRadioBaseFix base;
    base.SetLatitude(0.0);
    base.SetLongitude(0.0);
    CRadioRemoteFix remote;
    remote.SetUnitId(7);
    remote.SetLatitude(0.0);
    // Distance divided by the earth's radius of 6371 km gives the angle in radians. On the equator
    // a step in longitude runs along a great circle, so the distance is exactly this arc and the
    // bearing is 90 degrees.
    remote.SetLongitude(NOrbelMetrics::RadiansToDegrees(kKmPerNauticalMile / 6371.0));
    remote.SetSpeedFromMs(10.0);
    // Set as a raw value: SetCourse(90) would truncate to 1570, which is 89.95 degrees.
    remote.SetRawCourse(1571);  // 90.01 degrees

    const std::string sentence = remote.FormatForTrackTargetMessageNMEA(base);
    const std::vector<std::string> fields = TrackTargetFields(sentence);
    // Thirteen fields, two of which carry their ",T".
    ASSERT_EQ(fields.size(), 15u) << sentence;
    EXPECT_EQ(fields[0], "07");
    // Compared as a number, because the longitude was truncated to a raw value and the digits need
    // not come out as exactly 1.000000.
    EXPECT_NEAR(std::atof(fields[1].c_str()), 1.0, 2e-3);
    // The point and six decimals make seven characters.
    EXPECT_EQ(fields[1].substr(fields[1].find('.')).size(), 7u);  // six decimals
    EXPECT_EQ(fields[2], "90.000000");
    EXPECT_EQ(fields[3], "T");
    // 10 m/s is 19.4384 knots, matching the N for nautical units further on in the sentence.
    EXPECT_NEAR(std::atof(fields[4].c_str()), 19.4384, 1e-3);  // knots
    EXPECT_EQ(fields[4].substr(fields[4].find('.')).size(), 7u);
    const std::vector<std::string> tail(fields.begin() + 5, fields.end());
    // The second "T" in this list belongs to field 11, the target status, where a lost unit has
    // "L". The first one marks the course as true.
    EXPECT_EQ(tail, (std::vector<std::string>{"090.0", "T", "0.0", "0.0", "N", "--", "T", "", "000000.00", "A"}));
}

TEST_F(RadioMessages, TrackedTargetSentenceOfALostRemote) {
    CRadioRemoteNoFix remote = RemoteNoFix();
    // A record without a fix needs no base position: distance, bearing, speed and course are
    // written as 0.0 and the status as "L".
    const std::string sentence = remote.FormatForTrackTargetMessageNMEA();
    std::string expected = "$--TTM,12,0.0,0.0,T,0.0,0.0,T,0.0,0.0,N,--,L,,000000.00,A*00";
    // The "00" in the expected text only holds the place of the checksum. Both sides are cut right
    // after the star: four characters off the sentence, for two digits and the line end, and two
    // off the expected text.
    EXPECT_EQ(sentence.substr(0, sentence.size() - 4), expected.substr(0, expected.size() - 2));
    // Called for the checks inside it, which cover the checksum left out above; the fields it
    // returns are not needed.
    TrackTargetFields(sentence);
    remote.SetUnitId(3);
    // The unit number is padded to two digits and is read when the sentence is made, so the new
    // number appears at once.
    EXPECT_EQ(remote.FormatForTrackTargetMessageNMEA().substr(0, 10), "$--TTM,03,");
}

}  // namespace

}  // namespace radio_messages_cases
}  // namespace
