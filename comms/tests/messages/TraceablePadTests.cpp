/*
 * Checks who owns a record inside its traceable wrapper, and how a pad record completes a log
 * slot. One record is followed through copying, cloning, extraction and return. The pad tests then
 * walk the message class table, build pads through the registry or from a record, and read one
 * back from its stored bytes.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/PadRecords.h"
#include "comms/messages/TraceableMessage.h"

namespace {
namespace traceable_pad_cases {

using namespace messages_test;

namespace {

TEST(TraceableMessage, OwnsItsCopy) {
    CCoreRecord record;
    record.SetStamp(2006, 3, 3, 12, 0, 0);
    CTraceableMessage wrapper(&record, "Van 12");
    ASSERT_NE(wrapper.PeekMessage(), nullptr);
    EXPECT_NE(wrapper.PeekMessage(), &record);
    EXPECT_TRUE(wrapper.PeekMessage()->IsIdenticalMessage(&record));
    EXPECT_EQ(wrapper.GetOriginator(), "Van 12");

    // The clone is taken before the extraction, so it holds a record of its own that outlasts what
    // happens to the wrapper.
    std::unique_ptr<CTraceableMessage> clone = wrapper.Clone();
    MessagePtr extracted = wrapper.ExtractMessage();
    EXPECT_EQ(wrapper.PeekMessage(), nullptr);
    ASSERT_TRUE(extracted);
    EXPECT_TRUE(clone->PeekMessage()->IsIdenticalMessage(extracted.get()));
    EXPECT_NE(clone->PeekMessage(), extracted.get());
    // Cloning an emptied wrapper is allowed and gives another empty one.
    EXPECT_EQ(wrapper.Clone()->PeekMessage(), nullptr);  // nothing to copy

    // The address is kept because the smart pointer is about to give up its record. The undo must
    // put back this same object, not a copy.
    CMessage* raw = extracted.get();
    wrapper.UndoExtractMessage(std::move(extracted));
    EXPECT_EQ(wrapper.PeekMessage(), raw);
}

// Every record with a pad fills exactly one log slot with it.
TEST(PadRecords, RecordAndPadFillOneSlot) {
    for (const MessageClassInfo& row : MessageClassTable::kRows) {
        // A pad class of 0 marks a class without a pad.
        if (row.padClassId == 0) {
            continue;
        }
        SCOPED_TRACE(row.classId);
        MessagePtr pad = MessageRegistry::Create(row.padClassId, nullptr);
        ASSERT_TRUE(pad);
        // Record and pad each take two bytes beyond their own size when stored. The sum must hit
        // the slot size exactly, so changing a record's size means changing its pad too.
        EXPECT_EQ(2u + row.size + 2u + pad->GetSize(), MessageClassTable::kLogSlotSize);
        // Template: "$$", wire type, 0xFFFF, zeros, checksum placeholder, 0x0A 0x0D.
        const std::uint8_t* bytes = pad->GetMessagePointer();
        const std::size_t size = pad->GetSize();
        EXPECT_EQ(bytes[0], '$');
        // The wire type is stored with its low byte first.
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), MessageClassTable::FindByClassId(row.padClassId)->wireType);
        EXPECT_EQ(bytes[4], 0xFF);
        EXPECT_EQ(bytes[5], 0xFF);
        EXPECT_EQ(bytes[6], 0);
        EXPECT_EQ(bytes[size - 4], 0xFF);
        EXPECT_EQ(bytes[size - 2], 0x0A);
        EXPECT_EQ(bytes[size - 1], 0x0D);
    }
    EXPECT_EQ(MessageClassTable::FindByClassId(500)->padClassId, 453);  // login and logout share a pad
    EXPECT_EQ(MessageClassTable::FindByClassId(503)->padClassId, 453);
}

TEST(PadRecords, PadCarriesTheRecordsRadix) {
    UsePrivateLog();
    CCoreRecord record;  // class 650: its pad is 470
    MessagePtr fresh = record.CreatePadMessage();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetThisMessageType(), 470);
    EXPECT_EQ(fresh->GetMessagePointer()[fresh->GetSize() - 1], 0x0D);

    // The radix changes only the last byte, from 0x0D to 0x0F; the 0x0A before it stays.
    record.SetSequencingRadix(eSeqNumberRadix2);
    MessagePtr pad = record.CreatePadMessage();
    EXPECT_EQ(pad->GetMessagePointer()[pad->GetSize() - 2], 0x0A);
    EXPECT_EQ(pad->GetMessagePointer()[pad->GetSize() - 1], 0x0F);

    record.GetRaw().tail.radix = 255;  // reads as no radix: the pad keeps its template byte
    pad = record.CreatePadMessage();
    EXPECT_EQ(pad->GetMessagePointer()[pad->GetSize() - 1], 0x0D);

    // A slot written as record then pad reads back as the two.
    std::vector<std::uint8_t> slot = CGsmDownloadCannedMessagePad().GetStoredForm();
    EXPECT_EQ(slot.size(), 2u + 206);
    const std::uint8_t* cursor = slot.data();
    // The reader finds the class from the stored bytes alone. The cursor has to be a variable of
    // its own, and the end pointer bounds the read.
    MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, slot.data() + slot.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetThisMessageType(), 456);
    EXPECT_EQ(back->GetSize(), 206);
    EXPECT_EQ(back->FormatDebugData(), "CGsmDownloadCannedMessagePad");
}

}  // namespace

}  // namespace traceable_pad_cases
}  // namespace
