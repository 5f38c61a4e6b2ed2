// The detail dialogs: titles and colours per incoming kind, and what an
// outgoing message shows of its replies, units and permitted replies.
#include "DriverMessagesTestSupport.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsPayloads.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"
#include "lumvex/dialogs/drivermessages/details/MessageMoreInfoDialogs.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <functional>

namespace drivermessages::test {
namespace {

// Builds a canned message whose kind is the last character of its 16-character serial: '2' for a
// reply, '3' for a report. The flag after the time is set for a reply only.
CGsmDownloadCannedMessage Canned(char type)
{
    return CGsmDownloadCannedMessage(std::string("261217100000001") + type, 1, "On my way",
                                     COleDateTime(2026, 12, 17, 10, 5, 0), type == '2', false);
}

TEST(MessageDetailsTest, IncomingTitlesAndColoursFollowTheKind)
{
    struct Case {
        const char* title;
        // A function and not a ready message, so each record is built only when its case runs.
        std::function<COnScreenMessage()> make;
        std::optional<std::pair<COLORREF, COLORREF>> colours;  // background, text
    };
    const Case cases[] = {
        {"Incoming Report Message", [] { return COnScreenMessage(Canned('3'), "VAN1"); },
         std::pair {RGB(0, 0, 255), RGB(255, 255, 255)}},
        {"Incoming Reply Message", [] { return COnScreenMessage(Canned('2'), "VAN1"); },
         std::pair {RGB(255, 255, 0), RGB(0, 0, 0)}},
        {"Benefon Status Message",
         [] { return COnScreenMessage(CSmsBenefonStatusFix(CVehiclePos(), 80, "1", "OK", "data"), "PH1"); },
         std::pair {RGB(0, 0, 255), RGB(255, 255, 255)}},
        {"Incoming Unclassified Message", [] { return COnScreenMessage(CSmsUnclassifiedIncoming(""), "PH1"); },
         std::pair {RGB(0, 0, 128), RGB(255, 255, 255)}},
        {"Incoming Message", [] { return COnScreenMessage(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        const IncomingDetails details = DescribeIncoming(c.make());
        EXPECT_EQ(details.title, c.title);
        // Stops the test on a mismatch, because the checks below read the optional colours, which
        // may be empty. The default message is the case that must have none.
        ASSERT_EQ(details.colours.has_value(), c.colours.has_value()) << c.title;
        if (c.colours) {
            EXPECT_EQ(details.colours->background, c.colours->first) << c.title;
            EXPECT_EQ(details.colours->text, c.colours->second) << c.title;
        }
    }
    const IncomingDetails reply = DescribeIncoming(COnScreenMessage(Canned('2'), "VAN1"));
    EXPECT_EQ(reply.unit, "VAN1");
    EXPECT_EQ(reply.delivery, "Data Call");
}

TEST(MessageDetailsTest, OutgoingShowsPendingRepliesUnitsAndPermittedReplies)
{
    FakeDocument document;
    document.SetDriverPreset(0, "Yes");
    document.SetDriverPreset(1, "Arrived", true);  // a report: never a permitted reply
    document.SetDriverPreset(2, "No");
    document.SetDriverPreset(3, "Later");
    // The mask 0b1011 permits slots 0, 1 and 3. Slot 1 is a report and is dropped, and slot 2 is
    // not in the mask, which leaves Yes and Later, listed alphabetically.
    CGsmUploadInCabFreeText record("Where are you?", false, std::uint32_t {0b1011}, false, 0);
    COnScreenMessage message(record, {"VAN3", "VAN1", "VAN2"});
    // Two responses from three units leave one reply pending.
    message.NotifyResponseReceived();
    message.NotifyResponseReceived();
    const OutgoingDetails details = DescribeOutgoing(message, &document.driverPresets);
    EXPECT_EQ(details.repliesPending, "1");
    EXPECT_EQ(details.units, (std::vector<std::string> {"VAN1", "VAN2", "VAN3"}));
    EXPECT_EQ(details.permittedReplies, (std::vector<std::string> {"Later", "Yes"}));
    EXPECT_EQ(details.repliesSentBy, "Data Call");

    // An outgoing SMS lists no permitted replies even though the preset collection is at hand.
    const OutgoingDetails sms = DescribeOutgoing(COnScreenMessage(CSmsUnclassifiedOutgoing("Call me"), {"VAN1"}),
                                                 &document.driverPresets);
    EXPECT_TRUE(sms.permittedReplies.empty());
    EXPECT_EQ(sms.repliesSentBy, "Data Call");
    // With neither units nor a preset collection the field shows a dash, where the same kind of
    // message with both gave "Data Call".
    EXPECT_EQ(DescribeOutgoing(COnScreenMessage(CSmsUnclassifiedOutgoing("x"), {}), nullptr).repliesSentBy, "-");
}

// The main window's answer to a reply record asking for its preset's text.
class PresetWindow : public platform::IDispatcher {
public:
    // Registers itself as the main window's dispatcher for as long as it lives, so it has to be
    // constructed before a dialog that needs preset texts, and the destructor clears the
    // registration for the next test.
    PresetWindow() { platform::SetMainWindowDispatcher(this); }
    ~PresetWindow() override { platform::SetMainWindowDispatcher(nullptr); }
    void Post(platform::AppMessage) override {}
    intptr_t Send(platform::AppMessage message) override
    {
        // The payload holds a pointer to the asker's own collection, hence the double dereference:
        // the presets are copied straight into it before Send returns. Other messages are ignored
        // and also get 0.
        if (const auto* presets = platform::PayloadIn<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(message)) {
            **presets = document.driverPresets;
        }
        return 0;
    }
    FakeDocument document;
};

TEST(MessageDetailsTest, IncomingReplyDialogIsBlackOnYellow)
{
    uitest::App();
    PresetWindow window;
    // Slot 1 matches the number 1 that Canned passes, so this text belongs to the reply being
    // shown.
    window.document.SetDriverPreset(1, "On my way");
    COnScreenMessage message(Canned('2'), "VAN1");
    CInMessageMoreInfoDialog dialog(message);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Incoming Reply Message");
    const QImage shot = uitest::Shot(dialog, "incomingreply");
    QPlainTextEdit& text = dialog.Text();
    // Ten pixels in from the bottom right corner, where only background is expected; the words are
    // looked for at the top left.
    const QPoint corner = text.mapTo(&dialog, text.rect().bottomRight() - QPoint(10, 10));
    EXPECT_EQ(shot.pixelColor(corner), QColor(255, 255, 0));
    const QRect words(text.mapTo(&dialog, QPoint(4, 4)), QSize(120, 24));
    // Counts pixels that differ from the yellow, so a blank field would fail even with the right
    // background.
    EXPECT_GT(uitest::InkIn(shot, words, QColor(255, 255, 0)), 20) << "the text drawn on the yellow";
    EXPECT_TRUE(dialog.Unit().font().bold());
}

// A fresh installation holds no text for the driver's preset: the window
// shows the words the unit sent (its first seven characters).
TEST(MessageDetailsTest, AReplyWhosePresetHasNoTextShowsTheUnitsWords)
{
    uitest::App();
    PresetWindow window;
    // The message is a temporary that is gone after this statement, so the dialog must have taken
    // what it shows by then. No preset text was set on the window's document, which is the
    // condition under test.
    CInMessageMoreInfoDialog dialog(COnScreenMessage(Canned('2'), "VAN1"));
    EXPECT_EQ(dialog.Text().toPlainText(), "On my w");
}

}  // namespace
}  // namespace drivermessages::test
