/*
 * Checks a bitmap of bad message numbers and a week header that maps hours to file offsets, first
 * in memory and then through a file. The map tests mostly set a radix and a window with
 * InitialiseMap, flag numbers and read them back in log order, which differs from numeric order
 * where the numbers wrap. The header searches share one header with two filled hours. The last
 * test writes header and map in turn and must read them in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "comms/messages/BadMessageMap.h"
#include "comms/messages/PersistentLogHdr.h"
#include "platform/files/ExclusiveFile.h"

namespace {
namespace log_file_records_cases {

using namespace messages_test;

namespace {

CSeqNumber N(std::uint16_t value, eSeqNumberRadix radix = eSeqNumberRadix0) { return CSeqNumber(value, radix); }

std::vector<std::uint16_t> Values(const std::vector<CSeqNumber>& numbers) {
    std::vector<std::uint16_t> values;
    for (const CSeqNumber& n : numbers) {
        values.push_back(n.Extract());
    }
    return values;
}

class LogFileRecords : public ::testing::Test {
protected:
    void SetUp() override { UsePrivateLog(); }
};

TEST_F(LogFileRecords, EmptyMap) {
    CGsmBadMessageMap map;
    EXPECT_EQ(map.GetSize(), 8220);
    EXPECT_EQ(map.GetRaw().tail.radix, 0x0D);
    EXPECT_FALSE(map.ReportFirstBadMessageInMap().IsValid());
    // 0xFFFF is what Extract gives for a number that is not valid, here and for the first number
    // of a map not yet initialised.
    EXPECT_EQ(map.ReportFirstBadMessageInMap().Extract(), 0xFFFF);
    EXPECT_TRUE(map.ConvertBitMapToSeqNumMap().empty());
    EXPECT_EQ(map.ReportBadMessageCount(), 0);
    EXPECT_EQ(map.GetFirstSequenceNumber().Extract(), 0xFFFF);
}

TEST_F(LogFileRecords, BadNumbersInLogOrder) {
    // bad holds the numbers to flag and inLogOrder the order expected back. Numeric order gives
    // way at the wrap, as in 64750 before 3, and across a wide gap: 100 and 32100 keep their
    // order, 100 and 32200 swap.
    struct Case {
        eSeqNumberRadix radix;
        std::vector<std::uint16_t> bad;
        std::vector<std::uint16_t> inLogOrder;
    };
    const Case cases[] = {
        {eSeqNumberRadix0, {10, 20}, {10, 20}},
        {eSeqNumberRadix0, {64750, 3}, {64750, 3}},  // round the wrap point
        {eSeqNumberRadix2, {63999, 0, 1, 30000}, {63999, 0, 1, 30000}},
        {eSeqNumberRadix2, {100, 32100}, {100, 32100}},
        {eSeqNumberRadix2, {100, 32200}, {32200, 100}},  // a safe gap apart: 32200 comes first
        {eSeqNumberRadix0, {32000}, {32000}},
        {eSeqNumberRadix0, {0, 7, 8}, {0, 7, 8}},
        // Radix 5: extent 65500, so its last bitmap byte is used in part.
        {static_cast<eSeqNumberRadix>(5), {65496, 65499}, {65496, 65499}},
        {static_cast<eSeqNumberRadix>(5), {65499, 40}, {65499, 40}},  // round the wrap point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad.front());
        CGsmBadMessageMap map;
        // Gives the map its radix from the first bad number before a flag is set; the reports need
        // it to know where the numbers wrap.
        map.InitialiseMap(COleDateTime(2006, 3, 3, 10, 0, 0), N(c.bad.front(), c.radix));
        for (std::uint16_t n : c.bad) {
            map.SetMsgFlagAsBad(N(n, c.radix));
        }
        EXPECT_EQ(map.ReportBadMessageCount(), c.bad.size());
        EXPECT_EQ(map.ReportFirstBadMessageInMap().Extract(), c.inLogOrder.front());
        EXPECT_EQ(Values(map.ConvertBitMapToSeqNumMap()), c.inLogOrder);
    }
}

TEST_F(LogFileRecords, MapWindowAndFlags) {
    CGsmBadMessageMap map;
    const COleDateTime start(2006, 3, 3, 10, 0, 0);
    // Both ends of the window begin at number 100, and radix 2 is stored as 13 + 2 = 15.
    map.InitialiseMap(start, N(100, eSeqNumberRadix2));
    EXPECT_EQ(map.GetRaw().tail.radix, 15);
    EXPECT_EQ(map.GetFirstTimeStamp(), start);
    EXPECT_EQ(map.GetLastSequenceNumber(), N(100, eSeqNumberRadix2));

    map.SetLastSequenceNumber(N(90, eSeqNumberRadix2));  // earlier: kept
    EXPECT_EQ(map.GetLastSequenceNumber().Extract(), 100);
    map.SetLastSequenceNumber(N(5, eSeqNumberRadix2));  // one lap on, past the wrap
    EXPECT_EQ(map.GetLastSequenceNumber().Extract(), 100);
    map.SetLastSequenceNumber(N(150, eSeqNumberRadix2));
    EXPECT_EQ(map.GetLastSequenceNumber().Extract(), 150);
    // An offered number is compared round the map's own circle, whatever
    // radix it carries: 1200 is later than 150 in a log of radix 2.
    map.SetLastSequenceNumber(N(1200, eSeqNumberRadix0));
    EXPECT_EQ(map.GetLastSequenceNumber().Extract(), 1200);

    CGsmBadMessageMap fresh;
    // With no InitialiseMap call before it, the map takes the offered 63000 as its last number.
    fresh.SetLastSequenceNumber(N(63000));
    EXPECT_EQ(fresh.GetLastSequenceNumber().Extract(), 63000);

    map.SetLastTimeStamp(COleDateTime(2006, 3, 3, 9, 0, 0));
    EXPECT_EQ(map.GetLastTimeStamp(), start);
    map.UpdateMap(COleDateTime(2006, 3, 2, 0, 0, 0), COleDateTime(2006, 3, 4, 0, 0, 0), CSeqNumber(),
                  N(170, eSeqNumberRadix2));
    EXPECT_EQ(map.GetFirstTimeStamp(), COleDateTime(2006, 3, 2, 0, 0, 0));
    EXPECT_EQ(map.GetFirstSequenceNumber().Extract(), 100);  // the invalid number changes nothing
    EXPECT_EQ(map.GetLastSequenceNumber().Extract(), 170);

    // Flags are not tied to the window: 7, and 9 further down, lie outside 100 to 170 and are
    // still recorded.
    map.SetMsgFlagAsBad(N(7, eSeqNumberRadix2));
    EXPECT_TRUE(map.IsMsgFlaggedAsBad(N(7, eSeqNumberRadix2)));
    map.SetMsgFlagAsGood(N(7, eSeqNumberRadix2));
    EXPECT_EQ(map.ReportBadMessageCount(), 0);
    map.SetMsgFlagAsBad(CSeqNumber());  // outside the bitmap: ignored
    EXPECT_EQ(map.ReportBadMessageCount(), 0);
    map.SetMsgFlagAsBad(N(9, eSeqNumberRadix2));
    EXPECT_NE(map.FormatDebugData().find("BadMsgCnt=00001, FirstSeqNum=00100, LastSeqNum=00170, BadMsgs: 00009, 2000"),
              std::string::npos)
        << map.FormatDebugData();
    map.CleanUpBadMsgFlags();
    EXPECT_EQ(map.ReportBadMessageCount(), 0);
}

// Bits at or past the extent share the last used byte but are no number of
// the log: the reports skip them.
TEST_F(LogFileRecords, BitsPastTheExtentAreIgnored) {
    const auto radix5 = static_cast<eSeqNumberRadix>(5);
    CGsmBadMessageMap map;
    map.InitialiseMap(COleDateTime(2006, 3, 3, 10, 0, 0), N(65490, radix5));
    // The division rounds down to byte 8187, whose lowest bit stands for 8187 * 8 = 65496. The
    // high half of the byte, 0xF0, is then 65500 to 65503.
    map.GetRaw().bitmap[65500 / 8] = 0xFF;  // 65496-65503; only 65496-65499 lie inside
    EXPECT_EQ(map.ReportBadMessageCount(), 4);
    EXPECT_EQ(Values(map.ConvertBitMapToSeqNumMap()), (std::vector<std::uint16_t>{65496, 65497, 65498, 65499}));
    map.GetRaw().bitmap[65500 / 8] = 0xF0;  // 65500-65503 only
    EXPECT_EQ(map.ReportBadMessageCount(), 0);
    EXPECT_FALSE(map.ReportFirstBadMessageInMap().IsValid());
}

// Every radix byte a stored map can hold keeps the walks inside the bitmap.
TEST_F(LogFileRecords, AnyStoredRadixStaysInsideTheMap) {
    CGsmBadMessageMap map;
    // With the whole bitmap set, no clear bit can hide a walk that goes too far or stops too soon.
    std::memset(map.GetRaw().bitmap, 0xFF, sizeof map.GetRaw().bitmap);
    for (std::uint8_t byte : {0, 12, 13, 14, 15, 16, 17, 18, 100, 254, 255}) {
        // Written past the setter to get bytes below 13, which read as negative radixes, and 255,
        // which means none. The count and the list must then agree on how many numbers there are.
        map.GetRaw().tail.radix = byte;
        const std::uint16_t count = map.ReportBadMessageCount();
        EXPECT_EQ(map.ConvertBitMapToSeqNumMap().size(), count);
    }
}

class LogHeader : public LogFileRecords {
protected:
    // Week 0 of 2006 starts on Sunday 2006-01-01 00:00.
    CPersistentLogHdr Header() {
        CPersistentLogHdr header(COleDateTime(2006, 1, 1, 5, 0, 0), COleDateTime(2006, 1, 2, 6, 0, 0),
                                 CYearWeekPeriod(2006, 0), 2);
        // Hours are counted from the start of the week as day * 24 + hour: 5 is day 0 at 05:00,
        // and 30 is day 1 at 06:00. The two offsets are one 258-byte slot apart.
        header.SetHourIndex(5, 1218);
        header.SetHourIndex(30, 1218 + 258);
        return header;
    }
};

TEST_F(LogHeader, TextsAndDefaults) {
    CPersistentLogHdr header;
    EXPECT_EQ(header.GetSize(), 1218);
    EXPECT_EQ(header.GetVehicleId(), "No Vehicle Id Defined");
    EXPECT_EQ(header.GetCommsId(), "No Comms Method Defined");
    EXPECT_EQ(header.GetSequencingRadix(), eSeqNumberNoRadix);
    // The longest text accepted is 254 characters, in a field of 256 bytes. A text that is too
    // long or empty is refused and the old one stays.
    EXPECT_FALSE(header.SetVehicleId(std::string(255, 'x')));
    EXPECT_FALSE(header.SetVehicleId(""));
    EXPECT_EQ(header.GetVehicleId(), "No Vehicle Id Defined");
    EXPECT_TRUE(header.SetVehicleId(std::string(254, 'x')));
    EXPECT_EQ(header.GetVehicleId(), std::string(254, 'x'));
    EXPECT_TRUE(header.SetCommsId("GSM"));
    EXPECT_EQ(header.GetCommsId(), "GSM");
    // A stored field without a terminator reads to the field's end.
    std::memset(header.GetRaw().vehicleId, 'y', sizeof header.GetRaw().vehicleId);
    EXPECT_EQ(header.GetVehicleId(), std::string(256, 'y'));
}

TEST_F(LogHeader, HourSearches) {
    const CPersistentLogHdr header = Header();
    const COleDateTime day0hour2(2006, 1, 1, 2, 30, 0), day0hour6(2006, 1, 1, 6, 0, 0);
    // Looks from the given hour to the end of its day: 02:30 starts at hour 2 and finds 5.
    EXPECT_EQ(header.GetDateHourStartIndex(day0hour2), 5);
    EXPECT_EQ(header.GetDateHourStartIndex(day0hour6), -1);  // 30 is on day 1
    // Goes on past the end of the day, so hour 6 of day 0 finds 30.
    EXPECT_EQ(header.GetFirstMessageIndex(day0hour6), 30);
    // Ignores the hour and starts from the top of the day: 23:00 on day 1 still finds the entry
    // for 06:00, index 30.
    EXPECT_EQ(header.GetDayStartIndex(COleDateTime(2006, 1, 2, 23, 0, 0)), 30);
    EXPECT_EQ(header.GetDayStartFileOffset(day0hour6), 1218u);
    EXPECT_EQ(header.GetDateHourStartFileOffset(day0hour6), CPersistentLogHdr::kNoOffset);
    // 8 January 00:00 is 168 hours into the week, one past the last index, 167.
    EXPECT_EQ(header.GetFirstMessageFileOffset(COleDateTime(2006, 1, 8, 0, 0, 0)), CPersistentLogHdr::kNoOffset);
    // Gives the file offset stored for the last filled hour, 1218 + 258 = 1476, and not its index,
    // 30.
    EXPECT_EQ(header.GetIndexOfLastHourWithData(), 1218u + 258u);
    EXPECT_EQ(CPersistentLogHdr().GetIndexOfLastHourWithData(), CPersistentLogHdr::kNoOffset);

    // A damaged header (no real week) or a time that is not a number finds nothing.
    CPersistentLogHdr damaged = Header();
    damaged.GetRaw().week = 0xFFFF;
    EXPECT_EQ(damaged.GetFirstMessageIndex(day0hour2), -1);
    EXPECT_EQ(header.GetDayStartIndex(COleDateTime(std::nan(""))), -1);
    EXPECT_EQ(header.GetFirstMessageIndex(COleDateTime(std::nan(""))), -1);

    CPersistentLogHdr cleared = Header();
    // StartingAfter spares the hour it is given, so 5 stays and 30 goes; StartingAt clears the
    // given hour too.
    cleared.ClearIndexingStartingAfter(5);
    EXPECT_TRUE(cleared.IsIndexSet(5));
    EXPECT_FALSE(cleared.IsIndexSet(30));
    cleared.ClearIndexingStartingAt(5);
    EXPECT_FALSE(cleared.IsIndexSet(5));
    cleared.SetHourIndex(168, 1);  // outside the week: ignored
    EXPECT_FALSE(cleared.IsIndexSet(168));
}

TEST_F(LogHeader, WrittenAndReadBack) {
    TempFolder folder;
    CPersistentLogHdr header = Header();
    header.SetVehicleId("Van 12");
    // Comes after the last change to the header, since a later one would leave the stored checksum
    // out of date. The map below follows the same order.
    header.UpdateCheckSum();
    CGsmBadMessageMap map;
    map.InitialiseMap(COleDateTime(2006, 1, 1, 5, 0, 0), N(64750));
    map.SetMsgFlagAsBad(N(64750));
    map.SetMsgFlagAsBad(N(3));
    map.UpdateCheckSum();

    platform::ExclusiveFile file;
    ASSERT_EQ(file.Open(folder.Path() / "Yr-2006-Wk-00", platform::ExclusiveFile::Access::ReadWrite,
                        platform::ExclusiveFile::Disposition::CreateAlways),
              platform::ExclusiveFile::OpenResult::Opened);
    ASSERT_TRUE(header.WriteToFile(file));
    ASSERT_TRUE(map.WriteToFile(file));
    file.Seek(0);
    // The numbers are the class ids asked for, 491 for the header and 490 for the map. A record of
    // another class is consumed and not returned, so the reads must follow the order of the
    // writes.
    MessagePtr readHeader = CMessage::GetNextMessageFromFile(file, 491);
    MessagePtr readMap = CMessage::GetNextMessageFromFile(file, 490);
    ASSERT_TRUE(readHeader && readMap);
    auto& backHeader = dynamic_cast<CPersistentLogHdr&>(*readHeader);
    auto& backMap = dynamic_cast<CGsmBadMessageMap&>(*readMap);
    EXPECT_TRUE(backHeader.VerifyCheckSum());
    EXPECT_EQ(backHeader.GetVehicleId(), "Van 12");
    EXPECT_EQ(backHeader.GetYearWeekPeriod(), CYearWeekPeriod(2006, 0));
    EXPECT_EQ(backHeader.GetMessageCount(), 2u);
    EXPECT_EQ(backHeader.GetFirstMessageIndex(COleDateTime(2006, 1, 1, 0, 0, 0)), 5);
    EXPECT_EQ(backHeader.FormatDebugData(), "CPersistentLogHdr: 'Van 12' 01/01/2006 05:00:00 ~ 02/01/2006 06:00:00, MsgCnt=00002");
    EXPECT_TRUE(backMap.VerifyCheckSum());
    EXPECT_EQ(Values(backMap.ConvertBitMapToSeqNumMap()), (std::vector<std::uint16_t>{64750, 3}));
}

}  // namespace

}  // namespace log_file_records_cases
}  // namespace
