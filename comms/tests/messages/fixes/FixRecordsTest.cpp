/*
 * Checks the GSM fix records, classes 411, 412, 420 and 423, against their byte layout and against
 * one another. A hand-filled download fix is the reference: its bytes go through the
 * discriminator, the hexadecimal line form, the stored form and the archive form, and its values
 * appear in the export and debug texts. Positions pass from class to class through InitialiseFix,
 * which shows where the layouts differ. Values written through GetRaw need an UpdateCheckSum
 * before the bytes are decoded, as the factory refuses a frame whose content was changed
 * afterwards.
 */
#include "comms/messages/FixRecords.h"

#include "comms/messages/MsgDiscriminator.h"
#include "comms/tests/messages/TestSupport.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class FixRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }

    // Copies GetSize() bytes out of the record, so a test can alter the copy without touching the
    // record itself.
    static std::vector<std::uint8_t> Bytes(const CMessage& message)
    {
        return {message.GetMessagePointer(), message.GetMessagePointer() + message.GetSize()};
    }
};

// A download fix as a unit sends it, built by hand from the record layout:
// sequence 1234, 51.5 N 0.125 W, 27.78 m/s, course 1.570 rad, PDOP 1.5,
// HDOP 0.9, depth 2.5 m, 1.61 km, 1 June 2006 00:05:09, CSQ 21/0.
CGsmDownloadFix SampleDownloadFix()
{
    CGsmDownloadFix fix(CSeqNumber(1234, eSeqNumberRadix0), COleDateTime(2006, 6, 1, 0, 5, 9));
    SGsmFixRaw& raw = fix.GetRaw();
    // Angles are held in units of 1e-8 radian: 51.5 degrees is 0.898844564 rad, hence 89884456.
    // Speed is in cm/s, course in milliradians, the dilutions in hundredths, depth in units of 100
    // mm and distance in units of 10 m, so 161 is 1.61 km.
    raw.latitude = 89884456;
    raw.longitude = -218166;
    raw.speed = 2778;
    raw.course = 1570;
    raw.pdop = 150;
    raw.hdop = 90;
    raw.depth = 25;
    raw.distance = 161;
    raw.signalQuality = 21;
    // Has to follow the last raw write: GetRaw hands out the structure itself, and a checksum
    // taken earlier would not cover the values above.
    fix.UpdateCheckSum();
    return fix;
}

TEST_F(FixRecords, TemplatesCarryFramingAndNoSequenceNumber)
{
    const struct {
        MessagePtr record;
        std::uint16_t classId, wireType, size;
    } cases[] = {
        {MakeMessage<CGsmDownloadFix>(), 411, 2, 48},
        {MakeMessage<CGsmDownloadNoFix>(), 412, 3, 26},
        {MakeMessage<CGsmRealTimeFix>(), 420, 11, 48},
        {MakeMessage<CGsmDownloadQuickFix>(), 423, 12, 34},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = Bytes(*c.record);
        // An assertion that stops the test, because the fixed offsets and the tail below index
        // into these bytes.
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(c.record->GetThisMessageType(), c.classId);
        EXPECT_EQ(bytes[0], '$');
        EXPECT_EQ(bytes[1], '$');
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), c.wireType);
        // 0xFFFF at offsets 6 and 7 stands for "no sequence number", which is why
        // GetSequenceNumber is not valid for a template further down.
        EXPECT_EQ(bytes[6] | (bytes[7] << 8), 0xFFFF);
        const std::vector<std::uint8_t> tail(bytes.end() - 4, bytes.end());
        // The last byte is 0x0D plus the radix. A template has radix 0, so it stays 0x0D.
        EXPECT_EQ(tail, (std::vector<std::uint8_t>{0xFF, 0xFF, 0x0A, 0x0D}));
        for (std::size_t i = 8; i < bytes.size() - 4; ++i) {
            EXPECT_EQ(bytes[i], 0) << c.classId << " offset " << i;
        }
        EXPECT_EQ(c.record->GetSequencingRadix(), eSeqNumberRadix0);
        EXPECT_FALSE(c.record->GetSequenceNumber().IsValid());
    }
}

TEST_F(FixRecords, ConstructorKeepsSequenceRadixAndTime)
{
    const COleDateTime when(2006, 6, 1, 0, 5, 9);
    CGsmDownloadNoFix noFix(CSeqNumber(300, eSeqNumberRadix2), when);
    EXPECT_EQ(noFix.GetSequenceNumber(), CSeqNumber(300, eSeqNumberRadix2));
    // Offset 25 is the last byte of this 26-byte record: radix 2 added to 0x0D (13) gives 15.
    EXPECT_EQ(noFix.GetMessagePointer()[25], 2 + 13);
    EXPECT_EQ(noFix.GetTimeStamp(), when);
    EXPECT_TRUE(noFix.ValidateTimeStamp());

    CGsmRealTimeFix realTime(CSeqNumber(7, eSeqNumberNoRadix), when);  // no radix: byte stays 0x0D
    EXPECT_EQ(realTime.GetMessagePointer()[47], 0x0D);
    EXPECT_EQ(realTime.GetSequenceNumber().Extract(), 7);

    realTime.SetTimeStamp(2007, 12, 31, 23, 59, 58);
    // Set through the six-number form and read through the position interface, so both have to
    // reach the same time fields of the record.
    EXPECT_EQ(realTime.GetFixTimeStamp(), COleDateTime(2007, 12, 31, 23, 59, 58));
    realTime.SetSequenceNumber(CSeqNumber(9, eSeqNumberRadix1));
    EXPECT_EQ(realTime.GetSequenceNumber().Extract(), 9);
}

TEST_F(FixRecords, FramesDecodeIntoTheirClasses)
{
    const CGsmDownloadFix sample = SampleDownloadFix();
    std::vector<std::uint8_t> frame = Bytes(sample);
    // Starts as true so that the check for false proves the factory cleared it.
    bool bad = true;
    MessagePtr decoded = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(bad);
    auto* fix = dynamic_cast<CGsmDownloadFix*>(decoded.get());
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->GetSequenceNumber().Extract(), 1234);
    // One raw unit, 1e-8 rad, is about 5.7e-7 degrees. Truncation to a raw value loses less than
    // that, so 1e-6 is a sufficient tolerance.
    EXPECT_NEAR(fix->GetLatitude(), 51.5, 1e-6);
    EXPECT_NEAR(fix->GetLongitude(), -0.125, 1e-6);
    // 1.570 rad is 89.95 degrees, and whole degrees are cut off, not rounded.
    EXPECT_EQ(fix->GetCourse(), 89);
    EXPECT_DOUBLE_EQ(fix->GetHDOP(), 0.9);
    EXPECT_EQ(fix->GetTimeStamp(), COleDateTime(2006, 6, 1, 0, 5, 9));

    // Line-mode modems hand over the hexadecimal line form of the same frame.
    const std::vector<std::uint8_t> line = sample.EncodeMessageForCommOutput();
    // 92 characters for 48 bytes, four fewer than two hexadecimal digits for each byte would need.
    EXPECT_EQ(line.size(), 2u * 48 - 4);
    EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size()), frame);

    // One changed byte: refused as a bad frame.
    frame[20] ^= 1;
    EXPECT_EQ(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad), nullptr);
    EXPECT_TRUE(bad);

    const struct {
        MessagePtr record;
        std::uint16_t classId;
    } kinds[] = {
        {MakeMessage<CGsmDownloadNoFix>(CSeqNumber(1, eSeqNumberRadix0), COleDateTime(2006, 6, 1, 0, 0, 0)), 412},
        {MakeMessage<CGsmRealTimeFix>(CSeqNumber(1, eSeqNumberRadix0), COleDateTime(2006, 6, 1, 0, 0, 0)), 420},
        {MakeMessage<CGsmDownloadQuickFix>(CSeqNumber(1, eSeqNumberRadix0), COleDateTime(2006, 6, 1, 0, 0, 0)),
         423},
    };
    for (const auto& k : kinds) {
        // The checksum is brought up to date before the bytes are copied, since the factory
        // compares it when it builds the record.
        k.record->UpdateCheckSum();
        const std::vector<std::uint8_t> bytes = Bytes(*k.record);
        MessagePtr built = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(bytes.data(), bytes.size(), bad);
        ASSERT_NE(built, nullptr) << k.classId;
        EXPECT_EQ(built->GetThisMessageType(), k.classId);
        EXPECT_TRUE(built->IsIdenticalMessage(k.record.get()));
        // A frame cut short is never read past its end.
        EXPECT_EQ(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(bytes.data(), bytes.size() - 1, bad), nullptr);
    }
}

TEST_F(FixRecords, StoredRecordsRoundTripWithIdenticalBytes)
{
    std::vector<MessagePtr> records;
    // Clone yields an owned record that outlives the temporary sample. The four records together
    // use the radices 0 to 3, so the byte comparison below covers each value of the last byte.
    records.push_back(SampleDownloadFix().Clone());
    records.push_back(MakeMessage<CGsmDownloadNoFix>(CSeqNumber(5, eSeqNumberRadix3), COleDateTime(2006, 1, 2, 3, 4, 5)));
    records.push_back(MakeMessage<CGsmRealTimeFix>(CSeqNumber(6, eSeqNumberRadix1), COleDateTime(2006, 1, 2, 3, 4, 5)));
    records.push_back(MakeMessage<CGsmDownloadQuickFix>(CSeqNumber(7, eSeqNumberRadix2), COleDateTime(2006, 1, 2, 3, 4, 5)));
    for (const MessagePtr& record : records) {
        const std::vector<std::uint8_t> stored = record->GetStoredForm();
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_NE(back, nullptr) << record->GetThisMessageType();
        EXPECT_EQ(back->GetThisMessageType(), record->GetThisMessageType());
        EXPECT_EQ(Bytes(*back), Bytes(*record));
        // Reading moves the cursor past the record it has built. A reader walking several stored
        // records depends on it stopping exactly at the end.
        EXPECT_EQ(cursor, stored.data() + stored.size());
        EXPECT_EQ(back->GetSequenceNumber(), record->GetSequenceNumber());

        CMessagePlacement placement;
        // The first read left the cursor at the end of the buffer, so it is set back before the
        // same bytes are read with a placement.
        cursor = stored.data();
        MessagePtr placed = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size(), &placement);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(Bytes(*placed), Bytes(*record));
    }
}

TEST_F(FixRecords, PadsFillTheLogSlotAndCarryTheRadix)
{
    const struct {
        MessagePtr record;
        std::uint16_t padClassId;
    } cases[] = {
        {MakeMessage<CGsmDownloadFix>(CSeqNumber(1, eSeqNumberRadix2), COleDateTime(2006, 1, 1, 0, 0, 0)), 451},
        {MakeMessage<CGsmDownloadNoFix>(CSeqNumber(1, eSeqNumberRadix2), COleDateTime(2006, 1, 1, 0, 0, 0)), 452},
        {MakeMessage<CGsmDownloadQuickFix>(CSeqNumber(1, eSeqNumberRadix2), COleDateTime(2006, 1, 1, 0, 0, 0)), 459},
    };
    for (const auto& c : cases) {
        // CreatePadMessage belongs to CGsmCoreMessage, not to the general record pointer, hence
        // the cast.
        auto* core = dynamic_cast<CGsmCoreMessage*>(c.record.get());
        ASSERT_NE(core, nullptr);
        MessagePtr pad = core->CreatePadMessage();
        ASSERT_NE(pad, nullptr) << c.padClassId;
        EXPECT_EQ(pad->GetThisMessageType(), c.padClassId);
        // Record and pad together take 258 stored bytes, whatever the record's own length: a
        // shorter record gets a longer pad.
        EXPECT_EQ(c.record->GetStoredForm().size() + pad->GetStoredForm().size(), 258u);
        EXPECT_EQ(pad->GetMessagePointer()[pad->GetSize() - 2], 0x0A);
        // 0x0D plus 2: the pad takes over the radix of the record it follows.
        EXPECT_EQ(pad->GetMessagePointer()[pad->GetSize() - 1], 0x0F);
    }
}

TEST_F(FixRecords, ExportLine)
{
    const CGsmDownloadFix fix = SampleDownloadFix();
    // The latitude prints just under 51.5 because the raw value was truncated. 27.78 m/s appears
    // twice, as 062 mph and as 27.78 m/s.
    EXPECT_EQ(fix.FormatDataForASCIIExport(0),
              "01/06/2006\t00:05:09\t51.4999997262934883\t-0.1249999103325112\t062\t27.78\t089\t1.50\t0.90");
    EXPECT_EQ(CGsmDownloadNoFix().FormatDataForASCIIExport(0), "No Comprehensive Info");

    // A time stamp that makes no date is shown as the record holds it.
    CGsmDownloadQuickFix quick;
    quick.SetTimeStamp(2006, 13, 1, 0, 5, 9);
    EXPECT_EQ(quick.GetTimeStamp().GetStatus(), COleDateTime::invalid);
    // Ten characters of date, a tab, eight of time and a tab make the 20 compared. Month 13 is
    // printed from the raw fields although no valid date results.
    EXPECT_EQ(quick.FormatDataForASCIIExport(1).substr(0, 20), "01/13/2006\t00:05:09\t");
}

TEST_F(FixRecords, DebugTexts)
{
    CGsmDownloadFix fix = SampleDownloadFix();
    EXPECT_EQ(fix.FormatDebugData(),
              "CGsmDownloadFix:          01234 01/06/2006 00:05:09 Speed=100kph Distance=1.61km Course=089 "
              "Lat=51.500000 Long=-0.125000 Depth=2500mm CSQ=21dB-0bit Rx=1704");

    CGsmRealTimeFix realTime;
    // InitialiseFix carries the position over but neither the sequence number nor the time, so the
    // text shows 65535 and a bad time stamp.
    realTime.InitialiseFix(fix);
    realTime.SetSignalQuality(0xFF, 0);
    EXPECT_EQ(realTime.FormatDebugData(),
              "CGsmRealTimeFix:          65535 Bad TimeStamp: 0/0/0 0:0:0 (DD/MM/YYYY HH:MM:SS) Lat=51.500000 "
              "Long=-0.125000 CSQ=CSQ-Off-InCall(0xFF) Rx=1704");

    CGsmDownloadQuickFix quick(CSeqNumber(3, eSeqNumberRadix1), COleDateTime(2006, 6, 1, 0, 5, 9));
    // The signal quality is not copied either: the source holds 21, the quick fix still 0, which
    // prints as modem sleep.
    quick.InitialiseFix(fix);
    EXPECT_EQ(quick.FormatDebugData(),
              "CGsmDownloadQuickFix:     00003 01/06/2006 00:05:09 Speed=100kph Distance=1.61km Course=089 "
              "Lat=51.500000 Long=-0.125000 CSQ=CSQ-ModemSleep(0x00) Rx=1712");

    CGsmDownloadNoFix noFix(CSeqNumber(4, eSeqNumberNoRadix), COleDateTime(2006, 6, 1, 0, 5, 9));
    noFix.SetSignalQuality(5, 3);
    EXPECT_EQ(noFix.FormatDebugData(), "CGsmDownloadNoFix:        00004 01/06/2006 00:05:09 CSQ=05dB-3bit Rx=1704");
}

TEST_F(FixRecords, LayoutDifferences)
{
    CGsmDownloadFix fix = SampleDownloadFix();
    EXPECT_EQ(fix.GetDepthInMillimetres(), 2500u);
    EXPECT_DOUBLE_EQ(fix.GetDepthInMetres(), 2.5);
    fix.GetRaw().depth = 0;
    EXPECT_EQ(fix.GetDepthInMillimetres(), 0u);
    // A raw depth of 0 means that no depth is known: millimetres give 0, metres give -1.0.
    EXPECT_EQ(fix.GetDepthInMetres(), -1.0);

    // The real-time fix keeps its distance at 43, the download fix at 4.
    CGsmRealTimeFix realTime;
    realTime.InitialiseFix(fix);
    EXPECT_EQ(realTime.GetMessagePointer()[43], 161);
    // The field at the download fix's place stays empty in a real-time fix. InitialiseFix goes
    // through the accessors, so each class writes the distance to its own field.
    EXPECT_EQ(realTime.GetRaw().distance, 0);
    EXPECT_EQ(realTime.GetRawPDOP(), 150);
    realTime.GetRaw().shortDistance = 200;
    CGsmDownloadFix fromRealTime;
    fromRealTime.InitialiseFix(realTime);
    EXPECT_EQ(fromRealTime.GetRawDistance(), 200);

    // The quick fix has no dilutions and no depth.
    CGsmDownloadQuickFix quick;
    quick.InitialiseFix(fix);
    // The quick fix has no place for the dilutions: the copied 150 and 90 are dropped and read
    // back as 0.
    EXPECT_EQ(quick.GetRawPDOP(), 0);
    EXPECT_EQ(quick.GetRawHDOP(), 0);
    EXPECT_EQ(quick.GetDepthInMetres(), -1.0);
    EXPECT_EQ(quick.GetRawDistance(), 161);
    EXPECT_EQ(quick.GetRawSpeed(), 2778);
}

TEST_F(FixRecords, ArchiveFormFieldByField)
{
    const CGsmDownloadFix fix = SampleDownloadFix();
    CArchive out;
    // Serialize both stores and loads and is therefore not const. A default-constructed archive
    // stores, one built from bytes loads.
    const_cast<CGsmDownloadFix&>(fix).Serialize(out);
    const std::vector<std::uint8_t>& bytes = out.GetBytes();
    ASSERT_EQ(bytes.size(), 48u);
    const std::vector<std::uint8_t> record = Bytes(fix);
    // uint16 16, then PDOP (26) and HDOP (28) before the CSQ bytes at 18.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16),
              std::vector<std::uint8_t>(record.begin(), record.begin() + 16));
    // From here the archive order departs from the record: PDOP and HDOP move ahead, so what sits
    // at 18 in the record lands at 22.
    EXPECT_EQ(bytes[18], record[26]);
    EXPECT_EQ(bytes[20], record[28]);
    EXPECT_EQ(bytes[22], record[18]);

    CArchive in(bytes);
    CGsmDownloadFix copy;
    copy.Serialize(in);
    EXPECT_TRUE(copy.IsIdenticalMessage(&fix));

    // A short archive leaves the record as it was.
    CArchive shortIn(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    CGsmDownloadFix untouched;
    // The missing last byte is noticed only at the end of the read, so a load may not change the
    // record before all fields have arrived.
    EXPECT_THROW(untouched.Serialize(shortIn), CArchiveException);
    EXPECT_TRUE(untouched.IsIdenticalMessage(MakeMessage<CGsmDownloadFix>().get()));
}

}  // namespace
