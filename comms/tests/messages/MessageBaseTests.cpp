/*
 * Pins down the bytes of the message base: framing, checksum, radix byte and remote unit mask,
 * then copying and storage. Small test records serve for the first part, and pad records for the
 * stored form, which is a two-byte class id followed by the record. The buffer calls take a cursor
 * that moves on success and stays put on failure. The file tests build on the same fixture, put
 * chosen bytes in a file and read records back in turn.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/PadRecords.h"
#include "platform/files/ExclusiveFile.h"

namespace {
namespace message_base_cases {

using namespace messages_test;

namespace {

class MessageBase : public ::testing::Test {
protected:
    void SetUp() override { UsePrivateLog(); }
};

TEST_F(MessageBase, NewGsmRecordCarriesItsFraming) {
    const CTenByteRecord record;
    // In order: the '$$' mark, wire type 4 with its low byte first, a zero value, the unset
    // checksum word 0xFFFF, then 0x0A and the radix byte 0x0D.
    const std::uint8_t expected[] = {'$', '$', 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x0A, 0x0D};
    ASSERT_EQ(record.GetSize(), sizeof expected);
    EXPECT_EQ(std::memcmp(record.GetMessagePointer(), expected, sizeof expected), 0);
    EXPECT_EQ(record.GetWireType(), 4);
    EXPECT_FALSE(record.VerifyCheckSum());  // a template's checksum is never valid
}

TEST_F(MessageBase, ChecksumCoversEverythingBeforeItsWord) {
    CTenByteRecord record;
    record.GetRaw().value = 0x1234;
    record.UpdateCheckSum();
    EXPECT_TRUE(record.VerifyCheckSum());
    // The sum runs over 16-bit words: '$$' is 0x2424, the type is 4 and the value 0x1234, which
    // gives 0x365C.
    EXPECT_EQ(record.GetRaw().tail.checksum, static_cast<std::uint16_t>(0x2424 + 4 + 0x1234));

    record.CorruptCheckSum();
    EXPECT_FALSE(record.VerifyCheckSum());
    record.UpdateCheckSum();

    // The terminator bytes lie behind the checksum word and do not count.
    record.GetMessagePointer()[8] = 0x00;
    record.GetMessagePointer()[9] = 0x33;
    EXPECT_TRUE(record.VerifyCheckSum());
    for (int i = 0; i < 6; ++i) {
        // A fresh copy takes the single changed bit, so changes do not add up or cancel out. The
        // flip shifts the word sum by 1 or by 0x100, and the check must notice.
        CTenByteRecord changed(record);
        changed.GetMessagePointer()[i] ^= 0x01;
        EXPECT_FALSE(changed.VerifyCheckSum()) << "byte " << i;
    }
}

TEST_F(MessageBase, RadixByte) {
    CTenByteRecord unsequenced;  // directly under CGSMMessage: no radix byte
    unsequenced.SetSequencingRadix(eSeqNumberRadix3);
    EXPECT_EQ(unsequenced.GetSequencingRadix(), eSeqNumberNoRadix);
    EXPECT_EQ(unsequenced.GetRaw().tail.radix, 0x0D);

    CCoreRecord logged;
    EXPECT_EQ(logged.GetSequencingRadix(), eSeqNumberRadix0);  // 0x0D reads as radix 0
    logged.SetSequencingRadix(eSeqNumberRadix3);
    // The byte is the radix plus 13: 3 + 13 = 16.
    EXPECT_EQ(logged.GetRaw().tail.radix, 16);
    EXPECT_EQ(logged.GetSequencingRadix(), eSeqNumberRadix3);
    logged.SetSequencingRadix(eSeqNumberNoRadix);
    EXPECT_EQ(logged.GetRaw().tail.radix, 16);
    // 241 is the largest radix the byte can hold; larger ones change nothing.
    logged.SetSequencingRadix(static_cast<eSeqNumberRadix>(241));
    EXPECT_EQ(logged.GetRaw().tail.radix, 254);
    // 242 + 13 would be 255, the byte that means no radix, so the setter leaves 254 in place.
    logged.SetSequencingRadix(static_cast<eSeqNumberRadix>(242));
    EXPECT_EQ(logged.GetRaw().tail.radix, 254);
    // Only 255 means no radix; a byte below 13 reads as a negative radix.
    logged.GetRaw().tail.radix = 12;
    EXPECT_EQ(logged.GetSequencingRadix(), -1);
    logged.GetRaw().tail.radix = 0;
    EXPECT_EQ(logged.GetSequencingRadix(), -13);
    // Whatever radix a byte reads as is stored back as that byte.
    CCoreRecord copy;
    // -13 + 13 = 0 fits the byte; -14 below would need -1, so that call changes nothing.
    copy.SetSequencingRadix(logged.GetSequencingRadix());
    EXPECT_EQ(copy.GetRaw().tail.radix, 0);
    copy.SetSequencingRadix(static_cast<eSeqNumberRadix>(-14));
    EXPECT_EQ(copy.GetRaw().tail.radix, 0);
}

TEST_F(MessageBase, RemoteUnitMask) {
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    // Units 0 to 31 sit in the low mask and 32 to 47 in the high one: 47 - 32 = 15 gives 0x8000,
    // and unit 3 gives 0x8.
    EXPECT_TRUE(CMessage::AddToRemoteUnitMask(47, low, high));
    EXPECT_TRUE(CMessage::AddToRemoteUnitMask(3, low, high));
    EXPECT_EQ(high, 0x8000);
    EXPECT_EQ(low, 0x8u);
    // 48 is one past the last unit, so both calls refuse it and leave the masks as they are.
    EXPECT_FALSE(CMessage::AddToRemoteUnitMask(48, low, high));
    EXPECT_FALSE(CMessage::RemoveFromRemoteUnitMask(48, low, high));
    EXPECT_EQ(high, 0x8000);
    EXPECT_TRUE(CMessage::RemoveFromRemoteUnitMask(47, low, high));
    EXPECT_EQ(high, 0);
}

TEST_F(MessageBase, TimeStampValidation) {
    CCoreRecord record;
    // The last second of 1996 fails and the first of 1997 passes, so the lower limit is the start
    // of 1997.
    record.SetStamp(1996, 12, 31, 23, 59, 59);
    EXPECT_FALSE(record.ValidateTimeStamp());
    record.SetStamp(1997, 1, 1, 0, 0, 0);
    EXPECT_TRUE(record.ValidateTimeStamp());
    record.SetStamp(2006, 13, 1, 0, 0, 0);  // invalid date-time
    EXPECT_FALSE(record.ValidateTimeStamp());
}

TEST_F(MessageBase, CopyCloneAndAssign) {
    CCoreRecord record;
    record.SetStamp(2006, 3, 3, 12, 0, 0);
    record.UpdateCheckSum();
    const MessagePtr clone = record.Clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsIdenticalMessage(&record));
    // Makes a new record of the same class in its template state, without the stamp; it therefore
    // equals a fresh CCoreRecord.
    const MessagePtr similar = record.CreateSimilar();
    EXPECT_FALSE(similar->IsIdenticalMessage(&record));
    EXPECT_TRUE(similar->IsIdenticalMessage(CCoreRecord().Clone().get()));

    // Assignment through the base takes records of one class only.
    CMessage& base = *similar;
    base = record;
    EXPECT_TRUE(similar->IsIdenticalMessage(&record));
    CTenByteRecord other;
    EXPECT_FALSE(other.AssignFrom(record));
    EXPECT_FALSE(other.IsIdenticalMessage(&record));
    EXPECT_FALSE(other.IsIdenticalMessage(nullptr));
}

// --- stored records ---

TEST_F(MessageBase, FileCacheRoundTripAdvancesBothCursorsAlike) {
    CGsmDownloadFixPad pad;
    pad.SetSequencingRadix(eSeqNumberRadix2);
    // Room for one stored record of 208 bytes but not for two: 92 bytes are left after the first.
    std::uint8_t cache[300] = {};
    std::uint8_t* write = cache;
    ASSERT_TRUE(pad.WriteToFileCache(write, cache + sizeof cache));
    EXPECT_EQ(write - cache, 2 + 206);
    // The class id goes first, low byte first: 451 is 0x01C3, stored as C3 01.
    EXPECT_EQ(cache[0], 451 & 0xFF);
    EXPECT_EQ(cache[1], 451 >> 8);
    // No room for a second record: nothing is written.
    EXPECT_FALSE(pad.WriteToFileCache(write, cache + sizeof cache));

    const std::uint8_t* read = cache;
    const MessagePtr back = CMessage::CreateMessageFromBuffer(read, cache + sizeof cache);
    ASSERT_TRUE(back);
    EXPECT_EQ(read - cache, 2 + 206);
    EXPECT_TRUE(back->IsIdenticalMessage(&pad));

    // A record cut short and an unknown class id leave the cursor.
    const std::uint8_t* cut = cache;
    // Ends the buffer after 100 of the 208 stored bytes, in the middle of the record.
    EXPECT_FALSE(CMessage::CreateMessageFromBuffer(cut, cache + 100));
    EXPECT_EQ(cut, cache);
    const std::uint8_t unknown[] = {0x01, 0x00, 0x00};
    const std::uint8_t* at = unknown;
    EXPECT_FALSE(CMessage::CreateMessageFromBuffer(at, unknown + sizeof unknown));
    EXPECT_EQ(at, unknown);
}

class StoredFile : public MessageBase {
protected:
    // A file holding the given bytes, opened for reading.
    platform::ExclusiveFile Holding(const std::vector<std::uint8_t>& bytes) {
        // The counter gives each call its own file name, so one test can hold several files.
        const auto path = m_folder.Path() / ("f" + std::to_string(m_count++));
        platform::ExclusiveFile file;
        EXPECT_EQ(file.Open(path, platform::ExclusiveFile::Access::ReadWrite,
                            platform::ExclusiveFile::Disposition::CreateAlways),
                  platform::ExclusiveFile::OpenResult::Opened);
        EXPECT_TRUE(file.Write(bytes.data(), bytes.size()));
        file.Seek(0);
        return file;
    }
    TempFolder m_folder;
    int m_count = 0;
};

TEST_F(StoredFile, ReadsRecordsInTurnAndFilters) {
    CGsmDownloadFixPad first;
    CGsmDownloadNoFixPad second;
    second.SetSequencingRadix(eSeqNumberRadix1);
    std::vector<std::uint8_t> bytes = first.GetStoredForm();
    const std::vector<std::uint8_t> more = second.GetStoredForm();
    bytes.insert(bytes.end(), more.begin(), more.end());
    // The second record goes in twice: the filtered read for 451 uses up the first copy, and the
    // read for 452 gets the other.
    bytes.insert(bytes.end(), more.begin(), more.end());

    platform::ExclusiveFile file = Holding(bytes);
    MessagePtr one = CMessage::GetNextMessageFromFile(file);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->IsIdenticalMessage(&first));
    // Filtering: a record of another class is consumed and not given.
    EXPECT_FALSE(CMessage::GetNextMessageFromFile(file, 451));
    // The record is built inside this storage, so the placement has to outlive it; declared first,
    // it is destroyed after the record.
    CMessagePlacement placement;
    MessagePtr three = CMessage::GetNextMessageFromFile(file, 452, &placement);
    ASSERT_TRUE(three);
    EXPECT_EQ(static_cast<void*>(three.get()), static_cast<void*>(placement.bytes));
    EXPECT_TRUE(three->IsIdenticalMessage(&second));
    EXPECT_FALSE(CMessage::GetNextMessageFromFile(file));  // end of file
}

TEST_F(StoredFile, ShortFilesGiveNothing) {
    const std::vector<std::uint8_t> stored = CGsmDownloadFixPad().GetStoredForm();
    {
        // One byte is half a class id.
        platform::ExclusiveFile file = Holding({stored[0]});
        EXPECT_FALSE(CMessage::GetNextMessageFromFile(file));
    }
    {
        // Here the class id is complete but the record stops after 98 of its 206 bytes.
        platform::ExclusiveFile file = Holding(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 100));
        CMessagePlacement placement;
        EXPECT_FALSE(CMessage::GetNextMessageFromFile(file, &placement));
    }
}

TEST_F(StoredFile, WritesTheStoredForm) {
    CGsmDownloadIgnitionPad pad;
    const auto path = m_folder.Path() / "written";
    platform::ExclusiveFile file;
    ASSERT_EQ(file.Open(path, platform::ExclusiveFile::Access::ReadWrite,
                        platform::ExclusiveFile::Disposition::CreateAlways),
              platform::ExclusiveFile::OpenResult::Opened);
    ASSERT_TRUE(pad.WriteToFile(file));
    file.Seek(0);
    // Read without a class filter, so the stored id alone picks the class.
    const MessagePtr back = CMessage::GetNextMessageFromFile(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsIdenticalMessage(&pad));
}

}  // namespace

}  // namespace message_base_cases
}  // namespace
