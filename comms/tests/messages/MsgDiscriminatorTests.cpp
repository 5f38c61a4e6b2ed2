#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "TestSupport.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/PadRecords.h"

using namespace messages_test;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class GsmLineCodec : public ::testing::Test {
protected:
    void SetUp() override { UsePrivateLog(); }
};

TEST_F(GsmLineCodec, TenByteRecordOfWireTypeFour) {
    CTenByteRecord record;
    record.GetRaw().value = 0xBEEF;
    record.UpdateCheckSum();
    const std::vector<std::uint8_t> line = record.EncodeMessageForCommOutput();
    ASSERT_EQ(line.size(), 16u);
    EXPECT_EQ(std::string(line.begin(), line.begin() + 14), "$$0400EFBE" + [&] {
        char checksum[5];
        std::snprintf(checksum, sizeof checksum, "%02X%02X", record.GetMessagePointer()[6],
                      record.GetMessagePointer()[7]);
        return std::string(checksum);
    }());
    EXPECT_EQ(line[14], 0x0A);
    EXPECT_EQ(line[15], 0x0D);

    const std::vector<std::uint8_t> frame = CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size());
    ASSERT_EQ(frame.size(), 10u);
    EXPECT_EQ(std::memcmp(frame.data(), record.GetMessagePointer(), 10), 0);
}

TEST_F(GsmLineCodec, RefusedLines) {
    const std::string good = "$$0400EFBE0000\n\r";
    ASSERT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(good).data(), good.size()).size(), 10u);
    struct Case {
        const char* why;
        std::string line;
    };
    const std::string longest = "$$" + std::string(304, 'A') + "\n\r";
    const Case cases[] = {
        {"lower-case letter", "$$0400efBE0000\n\r"},
        {"non-hexadecimal high", "$$0400GFBE0000\n\r"},
        {"non-hexadecimal low", "$$0400E BE0000\n\r"},
        {"no terminator", "$$0400EFBE0000"},
        {"terminator at an odd offset", "$$0400EFBE000\n\r"},
        {"too short", "$$\n"},
        {"empty", ""},
        {"longer than the longest frame", "$$" + std::string(306, 'A') + "\n\r"},
        {"line longer than the longest line", longest + "xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::uint8_t> line = Bytes(c.line);
        EXPECT_TRUE(CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size()).empty());
    }
    // The longest line still decodes, to the longest frame.
    EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(longest).data(), longest.size()).size(), 156u);
    // Bytes behind the terminator are not part of the frame.
    const std::string trailing = good + "junk";
    EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(trailing).data(), trailing.size()).size(), 10u);
}

class FrameFactory : public ::testing::Test {
protected:
    void SetUp() override {
        UsePrivateLog();
        // The test stands in for the logged record class 650 when no real
        // class holds that id yet.
        m_registered = MessageRegistry::Register({CCoreRecord::kClassId, "CCoreRecord", [](void* where) -> CMessage* {
                                                      return where ? new (where) CCoreRecord()
                                                                   : new (std::nothrow) CCoreRecord();
                                                  }});
    }
    void TearDown() override {
        if (m_registered) {
            MessageRegistry::Unregister(CCoreRecord::kClassId);
        }
        CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker(nullptr);
    }
    static std::vector<std::uint8_t> Frame(const CMessage& record) {
        return {record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize()};
    }
    bool m_registered = false;
};

TEST_F(FrameFactory, ChecksumInBuffer) {
    CCoreRecord record;
    record.UpdateCheckSum();
    std::vector<std::uint8_t> frame = Frame(record);
    EXPECT_TRUE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), frame.size()));
    std::vector<std::uint8_t> swapped = frame;
    std::swap(swapped[46], swapped[47]);  // ends 0x0D 0x0A
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(swapped.data(), swapped.size()));
    for (std::size_t i = 0; i < 44; ++i) {
        std::vector<std::uint8_t> changed = frame;
        changed[i] ^= 0x40;
        EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(changed.data(), changed.size())) << i;
    }
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(nullptr, 48));
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), 0));
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), 3));
}

TEST_F(FrameFactory, FrameSizesByWireType) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {13, 0}, {97, 0}, {99, 0}, {200, 0}, {323, 0}, {500, 0}, {322, 156}, {1, 32}, {4, 10}, {11, 48}, {300, 42},
    };
    for (const auto& [wireType, size] : cases) {
        const std::uint8_t head[] = {'$', '$', static_cast<std::uint8_t>(wireType & 0xFF),
                                     static_cast<std::uint8_t>(wireType >> 8)};
        std::uint16_t type = 0;
        EXPECT_EQ(CMsgDiscriminator::GetGsmMsgSizeFromBuffer(head, sizeof head, type), size) << wireType;
        EXPECT_EQ(type, wireType);
    }
    std::uint16_t type = 0;
    EXPECT_EQ(CMsgDiscriminator::GetGsmMsgSizeFromBuffer(Bytes("$$").data(), 2, type), 0);
}

// The frame factory reads exactly these wire types; every other one (office
// records, pads, log-file records, SMS records, uploads only sent) is garbage.
TEST_F(FrameFactory, ExactlyTheFramedWireTypesHaveASize) {
    const std::pair<int, int> ranges[] = {{1, 12},    {20, 20},   {30, 34},   {40, 41},   {90, 92},
                                          {98, 98},   {100, 107}, {300, 302}, {320, 322}, {350, 350},
                                          {400, 404}, {410, 410}, {420, 422}};
    std::set<int> framed;
    for (const auto& [first, last] : ranges) {
        for (int t = first; t <= last; ++t) {
            framed.insert(t);
        }
    }
    for (int wireType = 0; wireType <= 0xFFFF; ++wireType) {
        const std::uint8_t head[] = {'$', '$', static_cast<std::uint8_t>(wireType & 0xFF),
                                     static_cast<std::uint8_t>(wireType >> 8)};
        std::uint16_t type = 0;
        const bool sized = CMsgDiscriminator::GetGsmMsgSizeFromBuffer(head, sizeof head, type) != 0;
        EXPECT_EQ(sized, framed.count(wireType) == 1) << wireType;
    }
}

TEST_F(FrameFactory, BuildsTheRecordOfTheWireType) {
    if (!m_registered) {
        GTEST_SKIP() << "class 650 is registered by its own record class";
    }
    CCoreRecord record;
    record.SetStamp(2006, 3, 3, 12, 30, 0);
    record.GetRaw().sequence = 1234;
    record.UpdateCheckSum();
    std::vector<std::uint8_t> frame = Frame(record);
    bool bad = true;
    MessagePtr made = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    ASSERT_TRUE(made);
    EXPECT_FALSE(bad);
    EXPECT_EQ(made->GetThisMessageType(), 650);
    EXPECT_TRUE(made->IsIdenticalMessage(&record));

    // A frame shorter than its class is refused, not read past its end.
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), 47, bad));
    EXPECT_TRUE(bad);
    // A wrong checksum is a bad frame.
    frame[10] ^= 1;
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad));
    EXPECT_TRUE(bad);
    // So is an unknown wire type.
    const std::uint8_t unknown[] = {'$', '$', 13, 0, 0, 0, 0, 0, 0x0A, 0x0D};
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(unknown, sizeof unknown, bad));
    EXPECT_TRUE(bad);
}

TEST_F(FrameFactory, ImpossibleTimeStampBecomesThePlaceholder) {
    if (!m_registered) {
        GTEST_SKIP() << "class 650 is registered by its own record class";
    }
    static CSeqNumber s_seenSequence;
    CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker([](const CSeqNumber& sequence, const COleDateTime&) {
        s_seenSequence = sequence;
        return MakeMessage<CGsmDownloadUnknownPad>();  // stands in for the placeholder class
    });
    CCoreRecord record;
    record.SetStamp(1996, 6, 1, 0, 0, 0);
    record.GetRaw().sequence = 77;
    record.UpdateCheckSum();
    std::vector<std::uint8_t> frame = Frame(record);
    bool bad = true;
    MessagePtr made = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    ASSERT_TRUE(made);
    EXPECT_FALSE(bad);
    EXPECT_EQ(made->GetThisMessageType(), 472);
    EXPECT_EQ(s_seenSequence.Extract(), 77);

    frame[10] ^= 1;
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad));
    EXPECT_TRUE(bad);
}

TEST_F(FrameFactory, StoredRecordFactoryByClassId) {
    const std::pair<std::uint16_t, const char*> pads[] = {
        {456, "CGsmDownloadCannedMessagePad"}, {465, "CGsmDownloadNotPermittedPad"},
        {471, "CGsmInvalidDateTimePad"},       {472, "CGsmDownloadUnknownPad"},
    };
    for (const auto& [classId, name] : pads) {
        MessagePtr heap = CMsgDiscriminator::CreateNewMsgFromClassId(classId, nullptr);
        ASSERT_TRUE(heap);
        EXPECT_EQ(heap->FormatDebugData(), name);
        CMessagePlacement placement;
        MessagePtr placed = CMsgDiscriminator::CreateNewMsgFromClassId(classId, &placement);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->FormatDebugData(), name);
        EXPECT_EQ(static_cast<void*>(placed.get()), static_cast<void*>(placement.bytes));
    }
    EXPECT_FALSE(CMsgDiscriminator::CreateNewMsgFromClassId(803, nullptr));
    EXPECT_FALSE(CMsgDiscriminator::CreateNewMsgFromClassId(1, nullptr));
}

// Every class that exists writes its stored record and reads it back as an
// object of the same class with the same bytes, on the heap and in place.
TEST_F(FrameFactory, EveryRegisteredClassRoundTripsItsStoredRecord) {
    const std::vector<std::uint16_t> ids = MessageRegistry::RegisteredClassIds();
    ASSERT_FALSE(ids.empty());
    for (std::uint16_t classId : ids) {
        SCOPED_TRACE(classId);
        const MessageClassInfo* info = MessageClassTable::FindByClassId(classId);
        ASSERT_NE(info, nullptr);
        MessagePtr original = MessageRegistry::Create(classId, nullptr);
        ASSERT_TRUE(original);
        EXPECT_EQ(original->GetThisMessageType(), classId);
        EXPECT_EQ(original->GetSize(), info->size);
        // Vary the bytes so a reader that kept the template would show.
        for (std::size_t i = 4; i + 4 < original->GetSize(); ++i) {
            original->GetMessagePointer()[i] = static_cast<std::uint8_t>(i * 7 + classId);
        }
        original->UpdateCheckSum();
        const std::vector<std::uint8_t> stored = original->GetStoredForm();
        if (!info->storedForm) {
            const std::uint8_t* cursor = stored.data();
            EXPECT_FALSE(CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size()));
            continue;
        }
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetThisMessageType(), classId);
        EXPECT_TRUE(back->IsIdenticalMessage(original.get()));
        EXPECT_EQ(typeid(*back), typeid(*original));

        CMessagePlacement placement;
        cursor = stored.data();
        MessagePtr placed = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size(), &placement);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->IsIdenticalMessage(original.get()));
        EXPECT_EQ(typeid(*placed), typeid(*original));
    }
}

}  // namespace
