// The pending messages: the trees and placeholders, cancelling per message
// and per unit by the message's identifier, and calls in progress.
#include "DriverMessagesTestSupport.h"

#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/PendingUploads.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/dialogs/drivermessages/pending/PendingMessagesDialog.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace drivermessages::test {
namespace {

using platform::MessageAnswer;
using Units = std::vector<std::string>;

// Each test queues uploads straight into the resource collection and then drives the dialog or its
// model over it, with RecordedUi supplying the answers to questions and keeping their texts. Where
// a test queues no answer the question is accepted, which is why most cancellations below go
// through without any preparation.
class PendingMessagesTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        for (const char* id : {"A1", "A2", "A3"}) document.AddUnit(id, "/Fleet:/");
        resources.AssignVehicleCollection(&document.vehicles);
    }
    // Two messages of the same second and text, as two operators might send.
    std::string Queue(const Units& units, const std::string& text = "Call the office", int number = 0)
    {
        // The number goes into the pending message beside the text, so that two uploads with equal
        // text can be queued as separate messages.
        auto pending = std::make_unique<CPendingUploadMessage>(
            CGsmUploadInCabFreeText(text, false, std::uint32_t {1}, false, 0).Clone(), number);
        // Taken before the send: the unique_ptr is passed by reference below, so it may no longer
        // hold the message afterwards.
        const std::string id = pending->PeekId();
        resources.SendUploadMessage(pending, units);
        return id;
    }
    // Lists the texts still queued for one unit, or an empty list when nothing waits. The cast is
    // to a reference, so a message of any other kind would throw std::bad_cast and fail the test
    // instead of being skipped.
    Units Waiting(const std::string& unit)
    {
        std::vector<MessagePtr> messages;
        resources.GetPendingUploadMessagesForResource(unit, messages);
        Units texts;
        for (const auto& message : messages) {
            texts.push_back(dynamic_cast<const CGsmUploadInCabFreeText&>(*message).GetText());
        }
        return texts;
    }
    RecordedUi ui;
    FakeDocument document;
    // Declared after the document whose vehicles it points to, so it is destroyed first and does
    // not outlive them.
    CResourceCollection resources;
};

TEST_F(PendingMessagesTest, NothingPendingShowsThePlaceholders)
{
    CPendingMessagesDialog dialog(&resources);
    // The placeholder is itself a top-level row, so a count of 1 does not by itself mean that a
    // message is pending.
    ASSERT_EQ(dialog.MessageTree().topLevelItemCount(), 1);
    EXPECT_EQ(dialog.MessageTree().topLevelItem(0)->text(0), "No Pending Messages");
    EXPECT_EQ(dialog.UnitTree().topLevelItem(0)->text(0), "No Vehicle Selected");
    EXPECT_FALSE(dialog.CancelButton().isEnabled());
}

TEST_F(PendingMessagesTest, CancelOneUnitKeepsTheOthers)
{
    Queue({"A1", "A2", "A3"});
    CPendingMessagesDialog dialog(&resources);
    QTreeWidgetItem* message = dialog.MessageTree().topLevelItem(0);
    ASSERT_EQ(message->childCount(), 3);
    // Selecting a child instead of the message row narrows the cancellation to that single unit.
    dialog.MessageTree().setCurrentItem(message->child(1));  // A2
    EXPECT_EQ(dialog.UnitTree().topLevelItem(0)->text(0), "A2");
    EXPECT_EQ(dialog.UnitTree().topLevelItem(0)->childCount(), 1);

    dialog.OnCancelMessage();
    const std::string question = ui.Texts().at(0);
    EXPECT_NE(question.find("for the following vehicles?\n\n\tA2\n"), std::string::npos) << question;
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // question starts with this text.
    EXPECT_EQ(question.rfind("Are you sure you wish to cancel the message:\n\n\t'", 0), 0u);
    EXPECT_EQ(Waiting("A2"), Units {});
    EXPECT_EQ(Waiting("A1"), Units {"Call the office"});
    // The same dialog object is read again: its row went from three units to two without the test
    // asking for a refresh.
    EXPECT_EQ(dialog.MessageTree().topLevelItem(0)->childCount(), 2) << "refreshed";
}

TEST_F(PendingMessagesTest, UnitTreeCancelsOneOfTheUnitsMessages)
{
    Queue({"A1"}, "First", 0);
    Queue({"A1", "A2"}, "Second", 1);
    CPendingMessagesDialog dialog(&resources);
    // A1 is the first unit of both messages, so it does not matter which of them the tree shows on
    // top.
    dialog.MessageTree().setCurrentItem(dialog.MessageTree().topLevelItem(0)->child(0));  // A1 under a message
    QTreeWidgetItem* unit = dialog.UnitTree().topLevelItem(0);
    ASSERT_EQ(unit->childCount(), 2);
    // The order of the unit's messages is not assumed; the end of the row's text picks out the
    // wanted one.
    QTreeWidgetItem* second = unit->child(0)->text(0).endsWith("Second") ? unit->child(0) : unit->child(1);
    dialog.UnitTree().setCurrentItem(second);
    dialog.OnCancelMessage();
    EXPECT_EQ(Waiting("A1"), Units {"First"});
    EXPECT_EQ(Waiting("A2"), Units {"Second"}) << "only the vehicle of the unit tree";
}

TEST_F(PendingMessagesTest, TwoMessagesOfOneSecondAndTextAreCancelledEachAsItself)
{
    Queue({"A1"}, "Same", 0);
    Queue({"A1"}, "Same", 1);
    // Guards the premise: had the second message replaced the first, the checks below would prove
    // nothing about telling them apart.
    ASSERT_EQ(Waiting("A1").size(), 2u);
    CPendingMessages pending(&resources);
    pending.Refresh();
    ASSERT_EQ(pending.Entries().size(), 2u);
    // Removing by text and time could hit the first message twice and leave the second waiting;
    // the identifier is what lets both go.
    EXPECT_TRUE(pending.CancelForUnit("A1", {}));
    EXPECT_EQ(Waiting("A1"), Units {}) << "both went, not the first one twice";
    EXPECT_EQ(ui.Texts().at(0).rfind("Are you sure you wish to cancel the messages:\n\n\t", 0), 0u);
    EXPECT_NE(ui.Texts().at(0).find("\n\nfor the vehicle: A1 ?\n\n"), std::string::npos);
}

TEST_F(PendingMessagesTest, UnitInACallKeepsItsMessage)
{
    Queue({"A1", "A2"});
    // With its transit call object taken out, A2 counts as being in a call. The object is held
    // here and handed back at the end of the test.
    auto inCall = resources.GetResourceWithName("A2")->ExtractTransitCallRequestObject();
    CPendingMessages pending(&resources);
    pending.Refresh();
    ui.recorder.QueueMessageAnswer(MessageAnswer::No);
    // The result is true although the user said No, so it must not be read as "something was
    // cancelled".
    EXPECT_TRUE(pending.CancelMessage(0, {}));
    EXPECT_EQ(Waiting("A1").size(), 1u) << "No cancels nothing";

    // Index 0 is still valid because the refusal changed nothing. This time the question is
    // accepted: A1 loses the message, A2 keeps it, and the last text shown tells the user about
    // the call.
    EXPECT_TRUE(pending.CancelMessage(0, {}));
    EXPECT_EQ(ui.Texts().back(), CPendingMessages::kCallsInProgress);
    EXPECT_EQ(Waiting("A1"), Units {});
    EXPECT_EQ(Waiting("A2").size(), 1u);
    // The entry survives as long as one unit still holds the message, and then lists that unit
    // alone.
    ASSERT_EQ(pending.Entries().size(), 1u);
    EXPECT_EQ(pending.Entries()[0].units, Units {"A2"});
    resources.GetResourceWithName("A2")->ReplaceTransitCallRequestObject(inCall);
}

}  // namespace
}  // namespace drivermessages::test
