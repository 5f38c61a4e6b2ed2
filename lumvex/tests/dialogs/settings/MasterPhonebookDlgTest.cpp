/*
 * Tests the master phonebook dialog through its controls: sorting, adding, duplicate numbers,
 * update, undo, delete and writing the vCard file on closing. The fixture holds the phonebook, a
 * modifier that records changed and deleted ids, and a file path in a temporary folder; Open
 * builds a shown dialog on them. The dialog edits the fixture's phonebook directly, so tests look
 * there for results, and a change made in one dialog is still there for the next one in the same
 * test.
 */
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Edits.h"
#include "platform/ui/EnablingGroupBox.h"
#include "platform/ui/ListCtrl.h"
#include "shared/phonebook/MasterPhonebook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>


using settingstest::RecordingModifier;

namespace {

// The three entries are added out of order and with mixed case, and Anna's full name starts with
// Zed, so sorting by short name and by full name give different rows. The numbers differ in
// spacing for the duplicate test.
class MasterPhonebookDlgTest : public ::testing::Test, public uitest::WithApp {
protected:
    MasterPhonebookDlgTest()
    {
        phonebook.AddEntry("bob", "+44 7700 900123", "Bob Example", CPhonebookEntryAttributes());
        phonebook.AddEntry("Anna", "0163 2960 001", "Zed Anna", CPhonebookEntryAttributes());
        phonebook.AddEntry("Carl", "01632960002", "Carl Example", CPhonebookEntryAttributes());
    }

    // Shows the dialog at once, because Qt reports the controls of a hidden window as not visible.
    std::unique_ptr<CMasterPhonebookDlg> Open()
    {
        auto dialog = std::make_unique<CMasterPhonebookDlg>(phonebook, &modifier, path);
        dialog->show();
        return dialog;
    }
    // setText emits textChanged but not textEdited, so a dialog that listened only for textEdited
    // would miss these texts.
    static void Type(QLineEdit* edit, const char* text) { edit->setText(text); }
    // Reads the cells from the top row down, so comparing the result checks the order as well as
    // the content.
    static std::vector<std::string> Column(const platform::ui::CListCtrl& list, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column));
        return texts;
    }

    uitest::TempConfig config;
    settingstest::TempFolder folder;
    settingstest::RecordedMessages messages;
    // Built from `folder`, which must therefore stay declared before it.
    std::filesystem::path path = folder / "MasterPhonebook.vcf";
    CMasterPhonebook phonebook;
    RecordingModifier modifier;
};

TEST_F(MasterPhonebookDlgTest, OpensCollapsedWithRowsSortedByShortNameAndEntryButtonsIdle)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    EXPECT_EQ(dialog->windowTitle(), "Master Phonebook");
    // Case is ignored: by character codes bob would come after Carl.
    EXPECT_EQ(Column(*ui.list, 0), (std::vector<std::string> {"Anna", "bob", "Carl"}));
    EXPECT_EQ(ui.list->GetColumnTitle(2), "Full Name");
    EXPECT_EQ(ui.applicationGroup->title(), "KOVRA Attributes");
    EXPECT_FALSE(dialog->IsExpanded());
    EXPECT_FALSE(ui.marker->isVisible());
    for (QPushButton* b : {ui.add, ui.update, ui.remove, ui.undo, ui.submit}) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(ui.submit->isVisible());
    // Checked and enabled are separate: the box already shows the default for a new entry, but
    // cannot be changed until Add is possible.
    EXPECT_TRUE(ui.attribute[0]->isChecked()) << "a new entry allows voice calls";
    EXPECT_FALSE(ui.attribute[0]->isEnabled()) << "groups follow Add";
}

TEST_F(MasterPhonebookDlgTest, ExpanderChangesTheWidthOnly)
{
    auto dialog = Open();
    const QSize collapsed = dialog->size();
    dialog->GetControls().expander->click();
    EXPECT_EQ(dialog->GetControls().expander->text(), "<<");
    EXPECT_GT(dialog->width(), collapsed.width());
    EXPECT_EQ(dialog->height(), collapsed.height());
    EXPECT_TRUE(dialog->GetControls().marker->isVisible());
    uitest::Shot(*dialog, "phonebook-expanded");
    dialog->GetControls().expander->click();
    EXPECT_EQ(dialog->GetControls().expander->text(), ">>");
    // The second click must bring back the exact size, not just a narrower one.
    EXPECT_EQ(dialog->size(), collapsed);
    uitest::Shot(*dialog, "phonebook-collapsed");
}

TEST_F(MasterPhonebookDlgTest, AddEntersTheRowSelectsItAndEmptiesTheFields)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    Type(ui.shortName, "Dora");
    // A short name alone is not enough; Add also needs a number.
    EXPECT_FALSE(ui.add->isEnabled());
    Type(ui.number, "+44 1632 960003");
    ASSERT_TRUE(ui.add->isEnabled());
    EXPECT_TRUE(ui.attribute[1]->isEnabled());
    // click() has no effect on a disabled box, so this works only now that Add is enabled. The box
    // is read back below as GetAllowTrack.
    ui.attribute[2]->click();
    ui.add->click();

    EXPECT_TRUE(messages.Take().empty());
    EXPECT_EQ(Column(*ui.list, 0), (std::vector<std::string> {"Anna", "bob", "Carl", "Dora"}));
    // Dora sorts after Carl, which makes the new row number 3.
    EXPECT_EQ(ui.list->GetSelectedItem(), 3);
    EXPECT_EQ(ui.shortName->text(), "");
    EXPECT_EQ(ui.number->text(), "");
    const Cint64 id = phonebook.FindEntryByNick("Dora", Cint64());
    // An ASSERT, because the next line dereferences the entry found by this id.
    ASSERT_NE(id, Cint64());
    EXPECT_TRUE(phonebook.GetEntry(id)->GetAttributes().GetAllowTrack());
}

TEST_F(MasterPhonebookDlgTest, DuplicateNumberFocusesNumberAndSelectsOnlyAnExactTextMatch)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    Type(ui.shortName, "Dora");
    Type(ui.number, "01632960002");  // Carl's number as stored
    ui.add->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"This phone number already exists"});
    EXPECT_EQ(ui.list->GetItemText(ui.list->GetSelectedItem(), 0), "Carl");
    EXPECT_EQ(ui.shortName->text(), "Dora") << "the fields keep what was typed";
    // focusWidget() gives the child that last took the focus within the dialog, even when the
    // window itself is not active.
    EXPECT_EQ(dialog->focusWidget(), ui.number);

    // Carl's row is still selected from the first try and would hide the result checked at the
    // end. Both fields are typed again so that the second try does not depend on what clearing the
    // selection does to them.
    ui.list->clearSelection();
    Type(ui.shortName, "Dora");
    // Without spaces this and the stored `0163 2960 001` are both 01632960001, so the number is
    // refused, while the row search compares the text with its spaces.
    Type(ui.number, "01632 960001");  // Anna's, spaced differently
    ui.add->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"This phone number already exists"});
    EXPECT_EQ(ui.list->GetSelectedItem(), -1) << "no row shows that text exactly";
}

TEST_F(MasterPhonebookDlgTest, UpdateAndDeleteActOnTheSelectedRow)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    ui.list->SelectItem(1);  // bob
    EXPECT_EQ(ui.shortName->text(), "bob");
    EXPECT_FALSE(ui.undo->isEnabled());
    Type(ui.fullName, "Robert");
    EXPECT_TRUE(ui.undo->isEnabled());
    ui.update->click();
    // The list is sorted by short name, so a new full name leaves bob in row 1.
    EXPECT_EQ(ui.list->GetItemText(1, 2), "Robert");
    EXPECT_FALSE(ui.undo->isEnabled());
    // The id is taken before the delete, while the short name can still be found.
    const Cint64 bob = phonebook.FindEntryByNick("bob", Cint64());
    EXPECT_EQ(modifier.modified, std::vector<Cint64> {bob});

    Type(ui.fullName, "typed");
    ui.undo->click();
    // Undo returns to the last update, not to the name the dialog opened with.
    EXPECT_EQ(ui.fullName->text(), "Robert");

    ui.remove->click();
    EXPECT_EQ(phonebook.GetEntry(bob), nullptr);
    EXPECT_EQ(modifier.deleted, std::vector<Cint64> {bob});
    EXPECT_EQ(Column(*ui.list, 0), (std::vector<std::string> {"Anna", "Carl"}));
}

TEST_F(MasterPhonebookDlgTest, HeaderClicksSortByColumnAndReverse)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    ui.list->SelectItem(0);  // Anna
    // The first sort by a new column keeps the direction in force, here ascending; sorting by the
    // same column again reverses it.
    dialog->SortByColumn(CMasterPhonebookDlg::kFullNameColumn);
    EXPECT_EQ(Column(*ui.list, 2), (std::vector<std::string> {"Bob Example", "Carl Example", "Zed Anna"}));
    EXPECT_EQ(ui.list->GetItemText(ui.list->GetSelectedItem(), 0), "Anna") << "selection follows the entry";
    dialog->SortByColumn(CMasterPhonebookDlg::kFullNameColumn);
    EXPECT_EQ(Column(*ui.list, 2), (std::vector<std::string> {"Zed Anna", "Carl Example", "Bob Example"}));
    dialog->SortByColumn(CMasterPhonebookDlg::kVoiceNumberColumn);
    // The order agrees with character codes from high to low: after 0163 a 2 is above a space, and
    // 0 is above +.
    EXPECT_EQ(Column(*ui.list, 1), (std::vector<std::string> {"01632960002", "0163 2960 001", "+44 7700 900123"}))
        << "another column takes the direction the header shows: descending";
}

TEST_F(MasterPhonebookDlgTest, EveryWayOutWritesTheFileWhenSomethingChanged)
{
    {
        // Each dialog lives in its own block, so it is destroyed before the file is looked for.
        auto dialog = Open();
        dialog->reject();  // Escape without a change
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        auto dialog = Open();
        dialog->GetControls().list->SelectItem(0);
        dialog->GetControls().remove->click();
        dialog->reject();  // Escape or the close box after a delete
    }
    CMasterPhonebook read;
    ASSERT_TRUE(read.ReadFromVCards(path));
    // Anna was deleted from three entries, so the file must hold the two that remain.
    EXPECT_EQ(read.GetNumEntries(), 2);
    // Otherwise the file from the delete would satisfy the last check even if Close wrote nothing.
    std::filesystem::remove(path);
    {
        auto dialog = Open();
        dialog->GetControls().close->click();  // Close always writes
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(messages.Take().empty());
}

TEST_F(MasterPhonebookDlgTest, FailedWriteIsReportedAndTheDialogStillCloses)
{
    std::filesystem::create_directory(path);  // nothing can replace a folder
    // A file inside shows afterwards that the failed write did not empty or replace the folder.
    ASSERT_TRUE(platform::WriteFileAtomically(path / "kept", "old"));
    auto dialog = Open();
    dialog->GetControls().close->click();
    const auto texts = messages.Take();
    ASSERT_EQ(texts.size(), 1u);
    // Only the start is compared; rfind from position 0 matches nowhere but at the beginning, and
    // the rest of the message is left open.
    EXPECT_EQ(texts[0].rfind("VCard could not be written:\n", 0), 0u) << texts[0];
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // value_or turns an unreadable file into a failed comparison.
    EXPECT_EQ(platform::ReadWholeFile(path / "kept").value_or(""), "old");
}

}  // namespace
