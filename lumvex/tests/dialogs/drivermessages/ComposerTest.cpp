// The in-cab composer: its two modes, the preset list, the refusals of
// Send, what it posts, the serial source, and the edit's counter.
#include "DriverMessagesTestSupport.h"

#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/PendingUploads.h"
#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"
#include "lumvex/dialogs/drivermessages/common/PresetText.h"
#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"
#include "lumvex/dialogs/drivermessages/composer/SerialSource.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/ChoiceWindowBtn.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/time/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace drivermessages::test {
namespace {

using platform::MessageAnswer;

// A time on one fixed day, which makes expected serials predictable: 10:00:00 gives the leading
// digits 261217100000.
COleDateTime At(int hour, int minute, int second)
{
    return COleDateTime(2026, 12, 17, hour, minute, second);
}

// Drives a composer over a fake document, a recording host and a clock the test sets by hand. The
// preset slots have gaps, and slot 1 is a report, so a reply's position in the list differs from
// its slot number. No widgets are involved until ComposerDialogTest.
class ComposerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.AddUnit("A1", "/Fleet:/");
        document.AddUnit("A2", "/Fleet:/");
        document.AddUnit("S1", "/Fleet:/", CVehicle::eSecondary);
        document.SetDriverPreset(0, "Yes");
        document.SetDriverPreset(1, "On break", true);
        document.SetDriverPreset(3, "No");
        document.SetDriverPreset(5, "Later");
    }
    // Each call builds a new composer over the same document, host and serial source, so serials
    // continue from one composer to the next within a test.
    CInCabComposer Composer(EDialogType type)
    {
        return CInCabComposer(type, &document, prefs, host, serials);
    }
    RecordedUi ui;
    FakeDocument document;
    COrbelPrefs prefs;
    RecordingComposerHost host;
    COleDateTime now = At(10, 0, 0);
    // The lambda reads now at each call, so a test moves the clock simply by assigning to it;
    // until then time stands still.
    CSerialSource serials {[this] { return now; }};
};

TEST_F(ComposerTest, TitlesAndMaximumsOfBothModes)
{
    EXPECT_EQ(Composer(EDialogType::InCabMessage).Title(), "Send In-Cab Message");
    EXPECT_EQ(Composer(EDialogType::InCabMessage).MaxChars(), 110);
    EXPECT_EQ(Composer(EDialogType::FreeTextSms).Title(), "Send Free Text-SMS");
    EXPECT_EQ(Composer(EDialogType::FreeTextSms).MaxChars(), 160);
    // A value outside the enumeration must still give a title.
    EXPECT_EQ(Composer(static_cast<EDialogType>(7)).Title(), "???????");
    EXPECT_TRUE(Composer(EDialogType::FreeTextSms).ReplyChoices().empty()) << "an SMS offers no replies";
    EXPECT_TRUE(Composer(EDialogType::FreeTextSms).DefaultDeliverBySms());
}

TEST_F(ComposerTest, PresetListShowsLineFeedsAndKeepsTheBlankSelected)
{
    document.presets.GetTexts() = {"zulu", "Call\r\nbase", std::string(200, 'x')};
    prefs.PresetMessagesSortType = 1;  // manual
    // Manual sorting keeps the stored order and puts the blank entry after the three texts, at row
    // 3.
    auto manual = Composer(EDialogType::InCabMessage).PresetEntries();
    ASSERT_EQ(manual.size(), 4u);
    EXPECT_EQ(manual[1].shown, std::string("Call") + kShownLineFeed + "base");
    EXPECT_EQ(manual[3].shown, "< BLANK >");
    EXPECT_EQ(CInCabComposer::BlankRow(manual), 3);

    prefs.PresetMessagesSortType = 0;  // alphabetical
    auto sorted = Composer(EDialogType::InCabMessage).PresetEntries();
    // Sorting may move the blank row, so it is looked up by its index and not by a fixed position.
    EXPECT_EQ(sorted[CInCabComposer::BlankRow(sorted)].index, CInCabComposer::kBlankEntry);
    EXPECT_EQ(sorted.back().shown, "zulu");

    // TextForEntry takes the stored index, not the row: entry 1 is still the "Call" text although
    // the list is now sorted alphabetically. The 200 characters of entry 2 are cut to each mode's
    // maximum, 110 or 160.
    EXPECT_EQ(Composer(EDialogType::InCabMessage).TextForEntry(1), "Call\r\nbase") << "the full text, line break kept";
    EXPECT_EQ(Composer(EDialogType::InCabMessage).TextForEntry(2).size(), 110u);
    EXPECT_EQ(Composer(EDialogType::FreeTextSms).TextForEntry(2).size(), 160u);
    EXPECT_EQ(Composer(EDialogType::InCabMessage).TextForEntry(CInCabComposer::kBlankEntry), "");
}

TEST_F(ComposerTest, RefusalsPostNothing)
{
    // The first two cases have a unit but no modem, the last two a modem but no unit, so each
    // refusal is met for one reason only. The sentence about calling the vehicles belongs to the
    // in-cab mode without a modem.
    struct Case {
        EDialogType type;
        bool modem;
        std::vector<std::string> units;
        bool endsWithCallSentence;
        const char* start;
    };
    const Case cases[] = {
        {EDialogType::InCabMessage, false, {"A1"}, true, "Warning: No messages can be sent back"},
        {EDialogType::FreeTextSms, false, {"A1"}, false, "Warning: No messages can be sent back"},
        {EDialogType::InCabMessage, true, {}, false, "No vehicles are selected"},
        {EDialogType::FreeTextSms, true, {}, false, "No vehicles are selected"},
    };
    for (const Case& c : cases) {
        // Cleared on each turn so that exactly one message box can be expected per case.
        ui.recorder.Clear();
        host.modem = c.modem;
        EXPECT_FALSE(Composer(c.type).Send("hello", c.units, true, false, 0));
        ASSERT_EQ(ui.Texts().size(), 1u);
        const std::string text = ui.Texts()[0];
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        const std::string callSentence = "You will then have to call all vehicles to complete the setup.";
        EXPECT_EQ(text.find(callSentence) != std::string::npos, c.endsWithCallSentence) << text;
    }
    // The host is not cleared between cases, so this one check covers all four.
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(ComposerTest, PostsOneRecordWithTheTickedUnits)
{
    auto composer = Composer(EDialogType::InCabMessage);
    // Ticks go by position in ReplyChoices, but the mask goes by preset slot. Positions 0 and 2
    // are Yes in slot 0 and Later in slot 5, giving bits 0 and 5, which is 1 + 32 = 33. The report
    // in slot 1 is not offered as a reply.
    const std::uint32_t mask = composer.PermittedReplyMask({true, false, true});  // Yes, No ticked; Later not
    EXPECT_EQ(composer.ReplyChoices(), (std::vector<std::string> {"Yes", "No", "Later"}));
    EXPECT_EQ(mask, (1u << 0) | (1u << 5));

    // Three sends with the clock standing still: an urgent in-cab message, an ordinary one and an
    // SMS. Each must post one record under its own message id, however many units it names.
    ASSERT_TRUE(composer.Send("Go\r\nnow", {"A1", "A2", "S1"}, true, true, mask));
    ASSERT_TRUE(composer.Send("Later", {"A2"}, false, false, 0));
    ASSERT_TRUE(Composer(EDialogType::FreeTextSms).Send("Plain", {"A1"}, true, false, 0));
    ASSERT_EQ(host.posted.size(), 3u);

    EXPECT_EQ(host.posted[0].id, platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE);
    const auto* urgent = platform::PayloadIn<platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE>(host.posted[0]);
    ASSERT_NE(urgent, nullptr);
    EXPECT_EQ(urgent->unitIds, (UnitIds {"A1", "A2", "S1"}));
    EXPECT_EQ(urgent->message->GetSerial(), "2612171000000000") << "serial second, counter 000, class digit 0";
    EXPECT_EQ(urgent->message->GetResponseMask(), mask);
    EXPECT_TRUE(urgent->message->IsResponseUrgent());
    EXPECT_TRUE(urgent->message->DeliveredBySMS());
    EXPECT_EQ(urgent->message->GetText(), "Go\r\nnow");

    EXPECT_EQ(host.posted[1].id, platform::WM_APP_SEND_UPLOAD_MESSAGE);
    const auto* upload = platform::PayloadIn<platform::WM_APP_SEND_UPLOAD_MESSAGE>(host.posted[1]);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->unitIds, (UnitIds {"A2"}));
    // The upload carries its message through a wrapper, so the cast also proves which kind of
    // message is inside.
    const auto* wrapped = dynamic_cast<const CGsmUploadInCabFreeText*>(upload->message->PeekMessage());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetSerial(), "2612171000010000") << "the next free second, no wait";
    EXPECT_FALSE(wrapped->DeliveredBySMS());
    EXPECT_EQ(upload->message->PeekId().substr(12), "000003220001") << "class id, and the serial's lead as number";

    EXPECT_EQ(host.posted[2].id, platform::WM_APP_SEND_FREE_TEXT_SMS);
    const auto* sms = platform::PayloadIn<platform::WM_APP_SEND_FREE_TEXT_SMS>(host.posted[2]);
    ASSERT_NE(sms, nullptr);
    EXPECT_EQ(sms->record->GetText(), "Plain");
    // The last digit of the serial tells the kinds apart: 7 for this SMS, 0 for the in-cab
    // messages above.
    EXPECT_EQ(sms->record->GetSerial().back(), '7');
}

// With the clock held at 10:00:00 the second serial moves on to 10:00:01 and carries pending
// number 1, the one second it runs ahead. Once the clock reads 10:00:05 it has overtaken the last
// serial, so the clock's time is used and the number returns to 0.
TEST_F(ComposerTest, SerialSourceNeverGivesASecondTwice)
{
    EXPECT_EQ(serials.Next().serialTime, At(10, 0, 0));
    const auto second = serials.Next();
    EXPECT_EQ(second.serialTime, At(10, 0, 1));
    EXPECT_EQ(second.pendingNumber, 1);
    now = At(10, 0, 5);
    const auto later = serials.Next();
    EXPECT_EQ(later.serialTime, At(10, 0, 5)) << "the clock again once it has passed the last";
    EXPECT_EQ(later.pendingNumber, 0);
}

TEST_F(ComposerTest, SecondaryWarningAndNewPreset)
{
    auto composer = Composer(EDialogType::InCabMessage);
    EXPECT_TRUE(composer.ShowSecondaryWarning({"A1", "S1"}));
    EXPECT_FALSE(composer.ShowSecondaryWarning({"A1"}));
    EXPECT_FALSE(Composer(EDialogType::FreeTextSms).ShowSecondaryWarning({"S1"}));

    EXPECT_EQ(composer.AddPreset(""), CInCabComposer::kBlankEntry);
    // Queued after the empty text has been refused, so the Cancel answers the question about "Fuel
    // up". The next attempt has no queued answer and goes through, landing at index 0 because the
    // cancelled one stored nothing.
    ui.recorder.QueueMessageAnswer(MessageAnswer::Cancel);
    EXPECT_EQ(composer.AddPreset("Fuel up"), CInCabComposer::kBlankEntry);
    EXPECT_EQ(composer.AddPreset("Fuel up"), 0);
    EXPECT_EQ(document.presets.GetTexts(), (std::vector<std::string> {"Fuel up"}));
    EXPECT_EQ(ui.Texts()[0], "You cannot add an empty message to the list of presets.");
    EXPECT_EQ(ui.Texts()[1], "Add customised message to list of presets?");
}

// Adds the Qt application, without which no widget can be constructed.
class ComposerDialogTest : public ComposerTest, public uitest::WithApp {};

TEST_F(ComposerDialogTest, EditCountsDownToZeroAndStopsAtTheMaximum)
{
    CSendInCabMessageDialog dialog(&document, EDialogType::InCabMessage, prefs, host, nullptr, &serials);
    // The preselection is made before Initialise, and the secondary warning must already show when
    // the dialog first appears.
    dialog.SetPreselectedVehicles({"S1"});
    dialog.Initialise();
    dialog.resize(760, 460);
    dialog.show();
    EXPECT_EQ(dialog.Counter().text(), "Available:  110");
    EXPECT_FALSE(dialog.SecondaryWarning().isHidden()) << "a preselected secondary unit";
    EXPECT_EQ(dialog.Responses().GetItemCount(), 3);
    EXPECT_TRUE(dialog.Responses().GetCheck(2));

    // 108 characters plus a line break stored as two make 110, so nothing is left. The text is set
    // directly, while the typing below goes through key events, where the limit is enforced.
    dialog.Edit().setPlainText(QString(108, QLatin1Char('m')) + "\n");
    EXPECT_EQ(dialog.Counter().text(), "Available:  000") << "a line break counts two";
    QTest::keyClicks(&dialog.Edit(), "more");
    EXPECT_EQ(dialog.Edit().StoredText(), std::string(108, 'm') + "\r\n") << "typing past the limit is refused";

    const QImage shot = uitest::Shot(dialog, "composer");
    // A point just inside the bottom right corner, away from the text, which starts at the top
    // left where the ink is counted below.
    const QPoint inEdit = dialog.Edit().mapTo(&dialog, dialog.Edit().rect().bottomRight() - QPoint(8, 8));
    EXPECT_EQ(shot.pixelColor(inEdit), QColor(0, 0, 0)) << "the in-cab background";
    EXPECT_GT(uitest::InkIn(shot, QRect(dialog.Edit().mapTo(&dialog, QPoint(4, 4)), QSize(200, 20)), QColor(0, 0, 0)), 0);

    // Clears the preselected S1 as well, so Send finds no unit and must refuse.
    dialog.Tree().SetAllCheckMarks(false);
    dialog.OnSend();
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(ui.Texts().back(), "No vehicles are selected");
}

TEST_F(ComposerDialogTest, SmsModeHidesRepliesAndChoosesPresets)
{
    document.presets.GetTexts() = {"Two\r\nlines"};
    CSendInCabMessageDialog dialog(&document, EDialogType::FreeTextSms, prefs, host, nullptr, &serials);
    dialog.Initialise();
    EXPECT_EQ(dialog.windowTitle(), "Send Free Text-SMS");
    EXPECT_TRUE(dialog.ResponseGroup().isHidden());
    EXPECT_FALSE(dialog.DeliverBySms().isEnabled());
    EXPECT_EQ(dialog.Presets().currentText(), "< BLANK >");
    // The row is found by the preset index stored as its data, since the blank entry shares the
    // list.
    const int row = dialog.Presets().findData(0);
    // Qt emits activated only for a user's choice, not when the index is set in code, so the test
    // emits it itself.
    emit dialog.Presets().activated(row);
    EXPECT_EQ(dialog.Edit().toPlainText(), "Two\nlines");
    // Three letters, a line break counted as two and five letters make 10, and 160 - 10 = 150,
    // although the edit's plain text shows the break as a single character.
    EXPECT_EQ(dialog.Counter().text(), "Available:  150");
}

}  // namespace
}  // namespace drivermessages::test
