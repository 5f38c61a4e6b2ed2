// Every record class of the session, call-control, placeholder, call-back,
// ignition, parameter, vehicle-bus and temperature sets: its line form, the
// frame factory, the stored-record factory, its pad and the name its debug
// text opens with.
#include <gtest/gtest.h>

#include <cstring>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MsgDiscriminator.h"

namespace {

struct SClassCase {
    std::uint16_t classId;
    int timeOffset;  // where its date-time block starts; -1 for none
};

// clang-format off
constexpr SClassCase kClasses[] = {
    {401, 8}, {402, 8}, {409, -1}, {410, 12}, {413, -1}, {414, -1}, {415, -1}, {416, -1}, {417, -1},
    {418, -1}, {419, -1}, {421, -1}, {422, -1}, {424, 8}, {425, 8}, {440, 8}, {441, -1}, {442, -1},
    {443, -1}, {444, 8}, {445, 8}, {450, -1}, {600, 48}, {601, 24}, {602, 36}, {603, 36}, {605, 8},
    {650, 8}, {651, 8}, {800, 12}, {806, -1},
};
// clang-format on

// A record of the class with every field byte varied and, where it has one,
// a sound time stamp (2006-03-15 13:05:09).
MessagePtr VariedRecord(const SClassCase& c) {
    MessagePtr record = MessageRegistry::Create(c.classId, nullptr);
    if (!record) {
        return record;
    }
    std::uint8_t* bytes = record->GetMessagePointer();
    for (std::size_t i = 4; i + 4 < record->GetSize(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + c.classId);
    }
    if (c.timeOffset >= 0) {
        const std::uint8_t time[] = {15, 3, 2006 & 0xFF, 2006 >> 8, 13, 5, 9};
        std::memcpy(bytes + c.timeOffset, time, sizeof time);
    }
    return record;
}

class RecordFraming : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(RecordFraming, EveryClassTravelsAndIsStoredWhole) {
    for (const SClassCase& c : kClasses) {
        SCOPED_TRACE(c.classId);
        const MessageClassInfo* info = MessageClassTable::FindByClassId(c.classId);
        ASSERT_NE(info, nullptr);
        MessagePtr record = VariedRecord(c);
        ASSERT_TRUE(record) << "class not registered";
        EXPECT_EQ(record->GetSize(), info->size);
        EXPECT_EQ(record->FormatDebugData().rfind(std::string(info->name) + ":", 0), 0u) << record->FormatDebugData();

        // The line form: "$$", hexadecimal, 0x0A 0x0D; 2n - 4 characters.
        const std::vector<std::uint8_t> frame = records_test::FrameOf(*record);
        const std::vector<std::uint8_t> line = record->EncodeMessageForCommOutput();
        ASSERT_EQ(line.size(), 2u * record->GetSize() - 4);
        if (record->GetSize() <= MessageClassTable::kLongestGsmFrame) {  // the bad record only lives in files
            EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size()), frame);
        }

        bool bad = true;
        MessagePtr received = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
        if (info->frames == EFrameFactory::Gsm) {
            ASSERT_TRUE(received);
            EXPECT_FALSE(bad);
            EXPECT_EQ(received->GetThisMessageType(), c.classId);
            EXPECT_TRUE(received->IsIdenticalMessage(record.get()));
        } else {
            EXPECT_FALSE(received);  // made in the office only
        }

        const std::vector<std::uint8_t> stored = record->GetStoredForm();
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->IsIdenticalMessage(record.get()));

        // A logged record and its pad fill one log slot.
        if (auto* core = dynamic_cast<CGsmCoreMessage*>(record.get())) {
            core->SetSequencingRadix(eSeqNumberRadix2);
            MessagePtr pad = core->CreatePadMessage();
            ASSERT_TRUE(pad);
            EXPECT_EQ(pad->GetThisMessageType(), info->padClassId);
            EXPECT_EQ(record->GetStoredForm().size() + pad->GetStoredForm().size(), MessageClassTable::kLogSlotSize);
            EXPECT_EQ(pad->GetSequencingRadix(), 2);
        }
    }
}

// A fresh record of each class carries its framing and no checksum yet.
TEST_F(RecordFraming, TemplatesCarryTheirFraming) {
    for (const SClassCase& c : kClasses) {
        SCOPED_TRACE(c.classId);
        MessagePtr record = MessageRegistry::Create(c.classId, nullptr);
        ASSERT_TRUE(record);
        const std::uint8_t* bytes = record->GetMessagePointer();
        const std::size_t size = record->GetSize();
        const MessageClassInfo* info = MessageClassTable::FindByClassId(c.classId);
        EXPECT_EQ(bytes[0], '$');
        EXPECT_EQ(bytes[1], '$');
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), info->wireType);
        EXPECT_EQ(bytes[size - 4], 0xFF);
        EXPECT_EQ(bytes[size - 3], 0xFF);
        EXPECT_EQ(bytes[size - 2], 0x0A);
        EXPECT_EQ(bytes[size - 1], 0x0D);
        EXPECT_FALSE(record->VerifyCheckSum());
    }
}

}  // namespace
