// The whole tool through its facade: a store fed by the host, the main
// dialog run modally offscreen and driven from inside its loop, the host
// recording every message it is asked to send.
#include "pallast/tool/MptpPallast.h"
#include "pallast/tool/dialogs/MptpBenefonDialog.h"
#include "pallast/tool/dialogs/MptpSendDialog.h"

#include "pallast/messages/MptpMessageCreation.h"
#include "pallast/tests/PallastTestSupport.h"
#include "pallast/tests/pages/PagesTestSupport.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Settings = CMptpBenefonSettings;
using platform::ui::FromQt;

// The host-supplied state is reset through a static call, so it outlives any one tool. It is reset
// both before and after each test so that units fed here do not put a later test into host mode.
class StartDlgTest : public pallast_test::StoreFolderTest, public uitest::WithApp {
protected:
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        CMptpBenefonDialogModel::ResetHostSupplied();
    }
    void TearDown() override
    {
        CMptpBenefonDialogModel::ResetHostSupplied();
        StoreFolderTest::TearDown();
    }

    // Two units of the host, each taken as sent.
    static void Feed(CMptpPallast& tool)
    {
        // The digit at index 4 of the name completes the number: "Van 1" gets "071" and "Van 2"
        // gets "072". The send test relies on "071" to tell that a message went to Van 1.
        for (const char* name : {"Van 1", "Van 2"}) {
            EXPECT_EQ(tool.AddUnit("Units", name, std::string("07") + name[4], Settings::eDudorOdo, Cint64()),
                      Settings::eNoError);
        }
        CMptpBenefonDialogModel& model = tool.GetModel();
        // Marking as sent and then committing leaves the working and saved units in step. Without
        // this the send list would offer both vans, where the test expects only the one it edited.
        for (CMptpBenefonUnit* unit : model.WorkingUnits().GetUnits()) {
            unit->MarkSent();
            model.CommitUnit(unit->GetKey());
        }
    }
    static std::uint32_t KeyOf(CMptpUnitCollection& units, const std::string& name)
    {
        for (CMptpBenefonUnit* unit : units.GetUnits())
            if (unit->GetName() == name) return unit->GetKey();
        // 0 doubles as "not found", since the model gives that key to a group or to no selection.
        return 0;
    }
    // Runs the tool with the action inside its loop.
    int Run(CMptpPallast& tool, std::function<void(CMptpBenefonDialog&)> action)
    {
        // The action has to be registered before StartDlg, which does not return until the dialog
        // ends. The action must therefore end the dialog itself, or Run never comes back.
        uitest::WhenModal([action](QWidget* modal) {
            auto* dialog = dynamic_cast<CMptpBenefonDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
        return tool.StartDlg();
    }
    // The next send dialog's rows, then Send.
    void SendWhenAsked(std::vector<std::string>* listed)
    {
        // The names go out through a pointer because the callback runs later, inside
        // OnSendUpdates. The vector must still exist then.
        uitest::WhenModal([listed](QWidget* modal) {
            auto* send = dynamic_cast<CMptpSendDialog*>(modal);
            ASSERT_NE(send, nullptr);
            // Column 2 of the send list holds the unit name, after the tick and the group.
            for (int item = 0; item < send->List().GetItemCount(); ++item)
                listed->push_back(send->List().GetItemText(item, 2));
            // The rows start ticked, so accepting at once sends to every unit listed.
            send->accept();
        });
    }
    static QLineEdit& Edit(CMptpBenefonDialog& dialog, std::string_view page, int id)
    {
        // The page is brought to the front before its control is handed out. The id must belong to
        // a line edit on that page.
        dialog.ShowPage(dialog.Pages().Page(page));
        return *dynamic_cast<QLineEdit*>(dialog.Pages().Page(page)->Control(id));
    }

    pages_test::RecordedServices m_services;
    // Tools take this by pointer. They are locals of the test bodies, so the host outlives them.
    pallast_test::RecordingHost m_host;
};

TEST_F(StartDlgTest, APageEditIsSentAsTheComposersMessagesAndAnInvalidOrRefusedUnitIsTold)
{
    CMptpPallast tool(m_storePath, &m_host);
    Feed(tool);
    CMptpBenefonDialogModel& model = tool.GetModel();
    const std::uint32_t van1 = KeyOf(model.WorkingUnits(), "Van 1");
    const std::uint32_t van2 = KeyOf(model.WorkingUnits(), "Van 2");
    // The edit is made on a copy, so the model still sees Van 1 as unchanged. Composing from the
    // copy gives the very texts the tool should send once the same value is typed on the page.
    CMptpBenefonUnit expected(*model.WorkingUnits().GetUnit(van1));
    expected.GetInfo().m_Feature0061.SetValue("4401");
    std::vector<std::string> expectedTexts;
    const CMptpMessageCreation composer(expected, &m_host);
    for (const CMptpMessageInfo& message : composer.GetMessages())
        expectedTexts.push_back(message.GetText());
    // With no expected texts, the later comparison would also pass for a tool that sent nothing.
    ASSERT_FALSE(expectedTexts.empty());

    const int result = Run(tool, [&](CMptpBenefonDialog& dialog) {
        EXPECT_EQ(FromQt(dialog.CloseButton().text()), "Close");
        // The page writes into the selected unit, so Van 1 is selected before its field is edited.
        dialog.UnitTree().setCurrentItem(dialog.UnitItem(van1));
        Edit(dialog, MptpPage::kUser, 6021).setText("4401");
        std::vector<std::string> listed;
        // Registered first, because OnSendUpdates opens the send dialog and waits for it.
        SendWhenAsked(&listed);
        dialog.OnSendUpdates();
        EXPECT_EQ(listed, std::vector<std::string>{"Van 1"});
        std::vector<std::string> sent;
        for (const pallast_test::SentMessage& message : m_host.sent) {
            sent.push_back(message.text);
            EXPECT_EQ(message.phone, "071");
        }
        EXPECT_EQ(sent, expectedTexts);
        // A message that was sent moves the value into the saved unit, which is why the next send
        // finds no difference.
        EXPECT_EQ(model.SavedUnits().GetUnit(van1)->GetInfo().m_Feature0061.GetValue(), "4401");

        // Nothing new: nothing to send.
        m_services.Recorder().Clear();
        dialog.OnSendUpdates();
        EXPECT_EQ(m_services.Messages(), std::vector<std::string>{"Sending not required, no changes"});

        // One invalid unit, one the host refuses.
        model.WorkingUnits().GetUnit(van2)->GetInfo().m_Feature0075[0].SetValues("a_b", "+", 0);
        Edit(dialog, MptpPage::kUser, 6021).setText("4402");
        // Puts the user page in front, so that finding the service security page there later shows
        // that the send itself switched to the page with the bad value.
        dialog.ShowPage(dialog.Pages().Page(MptpPage::kUser));
        m_host.refusedUnit = "Van 1";
        m_services.Recorder().Clear();
        listed.clear();
        SendWhenAsked(&listed);
        dialog.OnSendUpdates();
        // Van 2 failed its check and never reached the list.
        EXPECT_EQ(listed, std::vector<std::string>{"Van 1"});
        const std::vector<std::string> messages = m_services.Messages();
        ASSERT_EQ(messages.size(), 2u);
        // rfind with position 0 is a prefix test; the details after the line break are left open.
        EXPECT_EQ(messages[0].rfind("Error: Unit 'Van 2'\n", 0), 0u) << messages[0];
        EXPECT_EQ(messages[1], "There was an error sending to 'Van 1', Message was not sent");
        EXPECT_EQ(dialog.GetCurrentPage(), dialog.Pages().Page(MptpPage::kServiceSecurity));
        // A refused message leaves 4402 marked as changed in the working unit, while the saved
        // unit keeps 4401, the last value that was sent.
        EXPECT_TRUE(model.WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0061.IsChanged());
        EXPECT_EQ(model.SavedUnits().GetUnit(van1)->GetInfo().m_Feature0061.GetValue(), "4401");

        // Two units with changes not sent: No keeps the tool open.
        m_services.Recorder().Clear();
        // Only the first question gets No. The second reject finds no queued answer, gets the
        // recorder's Yes and ends the loop, which gives the two identical messages below.
        m_services.Recorder().QueueMessageAnswer(platform::MessageAnswer::No);
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
        EXPECT_EQ(m_services.Messages(),
                  std::vector<std::string>(2, "Changes not sent to 2 unit(s) will be lost.\nClose anyway?"));
    });
    EXPECT_EQ(result, QDialog::Rejected);
    CMptpUnitCollection stored;
    ASSERT_TRUE(stored.Load(m_storePath));
    // The store gives keys afresh when it is read: the unit is found by name.
    const CMptpBenefonUnit* storedVan1 = stored.GetUnit(KeyOf(stored, "Van 1"));
    ASSERT_NE(storedVan1, nullptr);
    // 4402 was never sent, so the store holds 4401.
    EXPECT_EQ(storedVan1->GetInfo().m_Feature0061.GetValue(), "4401");
}

// However the dialog ends, the store is written; the saved values come
// back when the tool opens again.
TEST_F(StartDlgTest, TheStoreIsWrittenHoweverTheDialogEnds)
{
    // done() ends the loop without passing through reject(), so the last case covers a dialog that
    // closes without asking anything.
    const std::vector<std::pair<const char*, std::function<void(CMptpBenefonDialog&)>>> endings{
        {"Close", [](CMptpBenefonDialog& d) { d.CloseButton().click(); }},
        {"File, Exit", [](CMptpBenefonDialog& d) { d.RunCommand(CMptpBenefonDialog::eExit); }},
        {"close box", [](CMptpBenefonDialog& d) { d.close(); }},
        {"ended by the program", [](CMptpBenefonDialog& d) { d.done(QDialog::Accepted); }},
    };
    for (const auto& [what, end] : endings) {
        std::filesystem::remove(m_storePath);
        {
            CMptpPallast tool(m_storePath, &m_host);
            Feed(tool);
            // Feeding the tool may already write the file. Removing it here means that a file
            // found after the block was written by the run or by the end of the tool.
            std::filesystem::remove(m_storePath);
            Run(tool, [&end](CMptpBenefonDialog& dialog) { end(dialog); });
        }
        EXPECT_TRUE(std::filesystem::exists(m_storePath)) << what;
    }
    CMptpPallast again(m_storePath, &m_host);
    // The file is removed at the start of every round, so these are the two units of the last
    // round and not a sum over four.
    EXPECT_EQ(again.GetModel().SavedUnits().GetCount(), 2u);
}

TEST_F(StartDlgTest, ADamagedStoreIsMovedAsideAndAFailedWriteIsShown)
{
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the tool reads it.
        std::ofstream(m_storePath) << "not a unit store";
        CMptpPallast tool(m_storePath, &m_host);
        ASSERT_EQ(m_services.Messages().size(), 1u);
        EXPECT_NE(m_services.Messages()[0].find("is damaged"), std::string::npos);
    }
    m_services.Recorder().Clear();
    // The folder "missing" is not created, so there is nowhere to write the store.
    const std::filesystem::path nowhere = m_dir / "missing" / "BenefonStore.dat";
    CMptpPallast tool(nowhere, &m_host);
    Run(tool, [](CMptpBenefonDialog& dialog) { dialog.reject(); });
    ASSERT_FALSE(m_services.Messages().empty());
    // Just the last message is looked at, so others may come before it when the tool starts on
    // this path.
    EXPECT_NE(m_services.Messages().back().find("could not be written"), std::string::npos);
}

}  // namespace
