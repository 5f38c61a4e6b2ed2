/*
 * Checks messages that wait for upload until the units they are addressed to have finished with
 * them. A pending message hands out its id once per unit and counts those handouts; finish notices
 * count them down, and a separate clean-up removes messages whose count has reached zero. The
 * collection owns its messages, finds them by id and goes through an archive in both directions.
 * The clock is fixed because the ids contain the time.
 */
#include <gtest/gtest.h>

#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/PendingUploads.h"
#include "comms/tests/sms/SmsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"

namespace {
namespace pending_uploads_cases {

namespace {

using sms_test::Bytes;

const COleDateTime kChristmas(2006, 12, 25, 15, 30, 0);

// The same number goes to the message and to its pending wrapper, where it becomes the end of the
// id. The reference count is still zero, as no id has been obtained yet.
std::unique_ptr<CPendingUploadMessage> Pending(const std::string& text, int number) {
    return std::make_unique<CPendingUploadMessage>(
        MakeMessage<CGsmUploadInCabFreeText>(text, false, std::uint32_t{0x3}, false, number), number);
}

class PendingUploads : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
    // The test framework builds a new fixture for each test, so the fixed time is in place before
    // the body runs and goes away with it.
    sms_test::FixedClock m_clock{kChristmas};
};

TEST_F(PendingUploads, IdsAreTimeClassAndNumber) {
    // The id is 251206 for the day, 153000 for the time, 00000322 for message type 802 in hex,
    // then the number padded to four digits.
    EXPECT_EQ(Pending("a", 7)->PeekId(), "251206153000000003220007");
    EXPECT_EQ(Pending("a", 8)->PeekId(), "251206153000000003220008");
    // Four digits are a minimum: 12345 is written in full, which makes this id 25 characters long
    // instead of 24.
    EXPECT_EQ(Pending("a", 12345)->PeekId(), "2512061530000000032212345");

    const CPendingUploadMessage none;
    EXPECT_EQ(none.PeekId(), "");
    EXPECT_EQ(none.GetTypeOfMessage(), 0xFFFF);
    EXPECT_EQ(none.ObtainCloneOfMessage(), nullptr);
    // A wrapper without a message has the count -1, which keeps it apart from a message with no
    // units, whose count is 0.
    EXPECT_TRUE(none.ConfirmReferenceCount(-1));
}

TEST_F(PendingUploads, CopiesCloneTheMessage) {
    auto original = Pending("Call the office", 7);
    // Obtaining the id raises the count to 1, whereas PeekId leaves it alone; the copy is expected
    // to take over that 1.
    original->ObtainIdForResource();
    const CPendingUploadMessage copy(*original);
    // The pointers must differ while the stored bytes agree, otherwise two owners would share one
    // message.
    EXPECT_NE(copy.PeekMessage(), original->PeekMessage());
    EXPECT_EQ(copy.PeekMessage()->GetStoredForm(), original->PeekMessage()->GetStoredForm());
    EXPECT_EQ(copy.PeekId(), original->PeekId());
    EXPECT_TRUE(copy.ConfirmReferenceCount(1));
    EXPECT_EQ(copy.GetTypeOfMessage(), 802);
    MessagePtr clone = copy.ObtainCloneOfMessage();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(dynamic_cast<CGsmUploadInCabFreeText&>(*clone).GetText(), "Call the office");
}

TEST_F(PendingUploads, MessageLeavesAfterTheLastAddressedUnitFinished) {
    CPendingUploadMessageCollection pending;
    auto message = Pending("For two vans", 1);
    const std::string idA = message->ObtainIdForResource();
    const std::string idB = message->ObtainIdForResource();
    ASSERT_EQ(idA, idB);
    pending.AddPendingMessage(message);
    // The collection takes ownership through the caller's own pointer and leaves it null, so the
    // message must be reached by its id from here on.
    EXPECT_EQ(message, nullptr);

    pending.NotifyIdsFinishedWith({"unknown id"});
    EXPECT_TRUE(pending.GetUploadMessage(idA)->ConfirmReferenceCount(2));

    pending.NotifyIdsFinishedWith({idA});
    pending.CleanUpRedundantMessages();
    // Two units less one notice leaves a count of 1, so the clean-up has to keep the message.
    ASSERT_NE(pending.GetUploadMessage(idA), nullptr);

    pending.NotifyIdFinishedWith(idB);
    pending.CleanUpRedundantMessages();
    EXPECT_EQ(pending.GetUploadMessage(idA), nullptr);
    EXPECT_EQ(pending.GetCount(), 0u);

    // More finish notices than units: the message stays.
    auto over = Pending("Over-counted", 2);
    const std::string id = over->ObtainIdForResource();
    pending.AddPendingMessage(over);
    // Repeated ids in one call count separately: one unit less two notices gives -1, and the
    // clean-up removes at zero, not below it.
    pending.NotifyIdsFinishedWith({id, id});
    pending.CleanUpRedundantMessages();
    EXPECT_NE(pending.GetUploadMessage(id), nullptr);
}

TEST_F(PendingUploads, SameIdReplaces) {
    CPendingUploadMessageCollection pending;
    auto first = Pending("first", 3);
    // With the clock fixed, the same type and the same number 3 give both messages the same id.
    auto second = Pending("second", 3);
    const std::string id = first->PeekId();
    pending.AddPendingMessage(first);
    pending.AddPendingMessage(second);
    EXPECT_EQ(pending.GetCount(), 1u);
    MessagePtr held = pending.GetUploadMessage(id)->ObtainCloneOfMessage();
    EXPECT_EQ(dynamic_cast<CGsmUploadInCabFreeText&>(*held).GetText(), "second");
}

TEST_F(PendingUploads, CollectionArchivesStoredRecordsAndReadsBackEqual) {
    CPendingUploadMessageCollection pending;
    for (int number : {1, 2}) {
        auto message = Pending("Text " + std::to_string(number), number);
        message->ObtainIdForResource();
        pending.AddPendingMessage(message);
    }
    CArchive out;
    pending.Serialize(out);

    // Count, then the first message: class record, stored record, count, id.
    const CPendingUploadMessage& first = *pending.GetUploadMessage("251206153000000003220001");
    Bytes expected;
    sms_test::AppendDword(expected, 2);
    // The class record is the word 0xFFFF, the word 1, the length of the name and the name without
    // a terminator.
    sms_test::AppendWord(expected, 0xFFFF);
    sms_test::AppendWord(expected, 1);
    const std::string name = "CPendingUploadMessage";
    sms_test::AppendWord(expected, static_cast<std::uint16_t>(name.size()));
    expected.insert(expected.end(), name.begin(), name.end());
    const std::vector<std::uint8_t> stored = first.PeekMessage()->GetStoredForm();
    expected.insert(expected.end(), stored.begin(), stored.end());
    // This is the reference count, 1 because the id was obtained once for each message.
    sms_test::AppendDword(expected, 1);
    sms_test::AppendString(expected, first.PeekId());
    // The second message follows the compared part, so the archive is longer. This check must come
    // first, as the range below would otherwise run past the end.
    ASSERT_GE(out.GetBytes().size(), expected.size());
    EXPECT_EQ(Bytes(out.GetBytes().begin(), out.GetBytes().begin() + expected.size()), expected);

    CArchive in(out.GetBytes());
    CPendingUploadMessageCollection read;
    // The same Serialize writes or reads depending on how the archive was opened.
    read.Serialize(in);
    EXPECT_EQ(read.GetCount(), 2u);
    for (const char* id : {"251206153000000003220001", "251206153000000003220002"}) {
        const CPendingUploadMessage* a = pending.GetUploadMessage(id);
        const CPendingUploadMessage* b = read.GetUploadMessage(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->PeekMessage()->GetStoredForm(), a->PeekMessage()->GetStoredForm());
        EXPECT_TRUE(b->ConfirmReferenceCount(1));
    }
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // the prefix.
    EXPECT_EQ(read.GetDebugString().rfind("CPendingUploadMessageCollection:\n\t", 0), 0u);

    const CPendingUploadMessageCollection copy(read);
    EXPECT_NE(copy.GetUploadMessage("251206153000000003220001")->PeekMessage(),
              read.GetUploadMessage("251206153000000003220001")->PeekMessage());
}

TEST_F(PendingUploads, EmptyCollectionIsOneZeroDword) {
    CPendingUploadMessageCollection empty;
    CArchive out;
    empty.Serialize(out);
    EXPECT_EQ(out.GetBytes(), (Bytes{0, 0, 0, 0}));
    CArchive in(out.GetBytes());
    CPendingUploadMessageCollection read;
    read.Serialize(in);
    EXPECT_EQ(read.GetCount(), 0u);
    EXPECT_EQ(read.GetDebugString(), "CPendingUploadMessageCollection: *** EMPTY ***\n");
}

TEST_F(PendingUploads, DamagedArchivesRaiseAndKeepTheCollection) {
    CPendingUploadMessageCollection pending;
    auto message = Pending("kept", 1);
    pending.AddPendingMessage(message);
    CArchive out;
    pending.Serialize(out);
    const Bytes whole = out.GetBytes();

    Bytes unknownClass = whole;
    // The offset skips the count (4), three words (2 each) and the 21 characters of the name,
    // which gives 31, the first byte of the stored record.
    const std::size_t recordAt = 4 + 2 + 2 + 2 + std::string("CPendingUploadMessage").size();
    unknownClass[recordAt] = 0x39;  // class id 0x0339 does not exist
    unknownClass[recordAt + 1] = 0x03;
    Bytes hugeCount = whole;
    // Numbers are stored low byte first, so this changes the highest byte and turns the count 1
    // into 0x7F000001.
    hugeCount[3] = 0x7F;

    // The id string comes last in the archive, so cutting two bytes ends the data inside it.
    for (const Bytes& bytes : {Bytes(whole.begin(), whole.end() - 2), unknownClass, hugeCount}) {
        CPendingUploadMessageCollection target;
        auto before = Pending("before", 9);
        target.AddPendingMessage(before);
        CArchive in(bytes);
        EXPECT_THROW(target.Serialize(in), CArchiveException);
        // The target already holds a message, so a failed read that had cleared or extended the
        // collection would show up here.
        EXPECT_EQ(target.GetCount(), 1u);
    }

    // A message without a record cannot be written.
    CArchive refused;
    EXPECT_THROW(CPendingUploadMessage().Serialize(refused), CArchiveException);
}

TEST_F(PendingUploads, PendingIdLists) {
    CPendingIdStringArray ids({"A", "B", "C"});
    EXPECT_TRUE(ids.RemoveIdString("A"));
    // The last entry moves into the gap, so removing A from A, B, C leaves C, B. Callers must not
    // rely on the order after a removal.
    EXPECT_EQ(ids.GetTexts(), (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(ids.RemoveIdString("a"));
    EXPECT_TRUE(ids.RemoveIdString("B"));
    EXPECT_TRUE(ids.RemoveIdString("C"));
    EXPECT_FALSE(ids.RemoveIdString("C"));

    CPendingIdStringArray stored({"251206153000000003220001"});
    CArchive out;
    stored.Serialize(out);
    CArchive in(out.GetBytes());
    CPendingIdStringArray read;
    read.Serialize(in);
    EXPECT_EQ(read.GetTexts(), stored.GetTexts());
}

}  // namespace

}  // namespace pending_uploads_cases
}  // namespace
