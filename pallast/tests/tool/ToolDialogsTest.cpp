// The phone tool's windows offscreen: the unit settings dialog, the send
// and load dialogs, and the main dialog over a model (unit tree, pages
// enabled by the selection, the menu of a host's units). Screenshots are
// taken of each; with $KOVRA_TEST_ARTIFACTS set they are saved for a person.
#include "pallast/tool/dialogs/LoadDialog.h"
#include "pallast/tool/dialogs/MptpAddUnitDlg.h"
#include "pallast/tool/dialogs/MptpBenefonDialog.h"
#include "pallast/tool/dialogs/MptpSendDialog.h"

#include "pallast/tests/PallastTestSupport.h"
#include "pallast/tests/pages/PagesTestSupport.h"
#include "platform/ui/Edits.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Settings = CMptpBenefonSettings;
using platform::ui::FromQt;
using platform::ui::ToQt;

// A null item gives "(none)", so failure messages can name a case where nothing is selected.
std::string Text(const QTreeWidgetItem* item)
{
    return item != nullptr ? FromQt(item->text(0)) : "(none)";
}

class UnitSettingsDialogTest : public ::testing::Test, public uitest::WithApp {
protected:
    // Validation, editability and the type index are static in the dialog class and carry over
    // from one test to the next. Each test starts from a new editable unit of type 0, and TearDown
    // restores the same state for whoever comes next.
    void SetUp() override
    {
        CMptpAddUnitDlg::SetValidation(true);
        CMptpAddUnitDlg::SetEditable(true);
        CMptpAddUnitDlg::SetTypeIndex(0);
    }
    void TearDown() override { SetUp(); }

    pages_test::RecordedServices m_services;
    CMptpAddUnitDlg m_dialog;
};

TEST_F(UnitSettingsDialogTest, ANewUnitShowsDudorOdoAndAnEditedUnitItsOwnModel)
{
    // The position in the list, the item's data and the type number must agree. Other code here
    // picks a type by using its enum value as the list index.
    ASSERT_EQ(m_dialog.TypeList().count(), 8);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(FromQt(m_dialog.TypeList().itemText(n)), CMptpAddUnitDlg::kTypeNames[n]);
        EXPECT_EQ(m_dialog.TypeList().itemData(n).toInt(), n);
    }
    m_dialog.show();  // the first time in the process, the type index still 0
    EXPECT_EQ(FromQt(m_dialog.TypeList().currentText()), "Dudor Odo");
    m_dialog.hide();

    // The type index and the fields are set while the window is hidden, and the next show must
    // present all of them.
    CMptpAddUnitDlg::SetTypeIndex(Settings::eVuvozOzizaz);
    m_dialog.SetGroup("Vans");
    m_dialog.SetName("Van 1");
    m_dialog.SetPhone("0701");
    m_dialog.show();
    EXPECT_EQ(FromQt(m_dialog.TypeList().currentText()), "Vuvoz Ozizaz");
    EXPECT_EQ(FromQt(m_dialog.GroupEdit().text()), "Vans");
    EXPECT_EQ(m_dialog.PhoneEdit().GetText(), "0701");
    uitest::Shot(m_dialog, "phonetool-unit-settings");
}

TEST_F(UnitSettingsDialogTest, OkChecksNameThenPhoneAndTakesTheModelChosen)
{
    struct Case {
        std::string name, phone, message;
    };
    // With both fields empty only the name is complained about, so the name is checked first and
    // the check stops there. The last case passes with an empty group.
    const std::vector<Case> cases{
        {"", "", "ERROR: Please enter unit"},
        {"Van 1", "", "ERROR: Please enter phone number"},
        {"Van 1", "0701", ""},
    };
    for (const Case& c : cases) {
        m_services.Recorder().Clear();
        m_dialog.show();
        m_dialog.GroupEdit().clear();  // the group is never required
        m_dialog.NameEdit().setText(ToQt(c.name));
        m_dialog.PhoneEdit().setText(ToQt(c.phone));
        m_dialog.TypeList().setCurrentIndex(Settings::eZir);
        m_dialog.accept();
        // An accepted entry must give no message at all, so the expected list is then empty rather
        // than holding an empty text.
        EXPECT_EQ(m_services.Messages(), c.message.empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.message});
        // A refused OK leaves the window open for the user to mend the entry.
        EXPECT_EQ(m_dialog.isVisible(), !c.message.empty()) << c.name << "/" << c.phone;
    }
    // The last case is the accepted one, so these are its values. The type is read through the
    // class because it is static.
    EXPECT_EQ(m_dialog.GetName(), "Van 1");
    EXPECT_EQ(m_dialog.GetPhone(), "0701");
    EXPECT_EQ(CMptpAddUnitDlg::GetType(), Settings::eZir);
}

TEST_F(UnitSettingsDialogTest, ThePhoneNumberTakesAtMostTwentyPhoneCharacters)
{
    m_dialog.show();
    platform::ui::CValidatingAlphanumericEdit& phone = m_dialog.PhoneEdit();
    // Plus, space, hash and star are all allowed, and at 17 characters the text is within the
    // limit.
    EXPECT_TRUE(phone.TrySetText("+44 7700 900123#*"));
    // The boundary: 20 characters are taken and 21 are refused.
    EXPECT_TRUE(phone.TrySetText(std::string(20, '1')));
    EXPECT_FALSE(phone.TrySetText(std::string(21, '1')));
    // Each of these has five characters, so it is the colon, letter, question mark or backslash
    // that is refused and not the length.
    for (const char* refused : {"07:01", "0701a", "07?01", "07\\01"}) EXPECT_FALSE(phone.TrySetText(refused)) << refused;
    EXPECT_EQ(m_dialog.GroupEdit().maxLength(), 50);
    EXPECT_EQ(m_dialog.NameEdit().maxLength(), 50);
}

TEST_F(UnitSettingsDialogTest, AGroupRenameChangesOnlyTheGroupAndAViewChangesNothing)
{
    // Switching validation off is what makes this a group rename: the group alone can be edited,
    // and OK asks for neither name nor phone.
    CMptpAddUnitDlg::SetValidation(false);
    m_dialog.SetGroup("Vans");
    m_dialog.show();
    EXPECT_TRUE(m_dialog.GroupEdit().isEnabled());
    EXPECT_FALSE(m_dialog.NameEdit().isEnabled());
    EXPECT_FALSE(m_dialog.TypeList().isEnabled());
    EXPECT_FALSE(m_dialog.PhoneEdit().isEnabled());
    m_dialog.GroupEdit().setText("Lorries");
    m_dialog.accept();
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.GetGroup(), "Lorries");
    // No name or phone was set on this dialog, yet OK went through without a complaint.
    EXPECT_TRUE(m_services.Messages().empty());

    CMptpAddUnitDlg::SetValidation(true);
    // Validation is on again, so the dialog is about a unit, and switching editing off turns it
    // into a view.
    CMptpAddUnitDlg::SetEditable(false);
    m_dialog.SetName("Van 1");
    m_dialog.SetPhone("0701");
    m_dialog.show();
    // In a view the phone number is hidden altogether, where the other fields are merely disabled.
    EXPECT_FALSE(m_dialog.PhoneEdit().isVisible());
    EXPECT_FALSE(m_dialog.GroupEdit().isEnabled());
    EXPECT_FALSE(m_dialog.NameEdit().isEnabled());
    EXPECT_FALSE(m_dialog.TypeList().isEnabled());
    uitest::Shot(m_dialog, "phonetool-unit-settings-view");
    // setText works on a disabled edit too, so this puts a changed text on screen that OK must not
    // take over.
    m_dialog.NameEdit().setText("Van 9");
    m_dialog.accept();
    EXPECT_EQ(m_dialog.GetName(), "Van 1");
    // Still the group from the rename above, as the view took nothing from its fields.
    EXPECT_EQ(m_dialog.GetGroup(), "Lorries");
}

class SmallDialogsTest : public ::testing::Test, public uitest::WithApp {
protected:
    static std::vector<CUnitDialogSettings> Rows()
    {
        // The rows are deliberately unsorted and hold both "Vans" and "vans", so the tests can
        // tell kept order from sorted order and exact group names from names compared without
        // case.
        std::vector<CUnitDialogSettings> rows{{"Vans", "Van 2", 12}, {"Vans", "Van 1", 11}, {"", "Lone", 30},
                                              {"Cars", "Car 1", 21}, {"vans", "Van 3", 13}};
        // Matched to the rows by position: Van 2 has 2 messages, Van 1 none, Lone 1, Car 1 3 and
        // Van 3 none. Three rows are therefore left for the send list.
        const int counts[] = {2, 0, 1, 3, 0};
        for (std::size_t n = 0; n < rows.size(); ++n) rows[n].SetMessageCount(counts[n]);
        return rows;
    }
    // The names come in the order of the rows, whatever order they were ticked in.
    static std::vector<std::string> Selected(const std::vector<CUnitDialogSettings>& rows)
    {
        std::vector<std::string> names;
        for (const CUnitDialogSettings& row : rows)
            if (row.IsSelected()) names.push_back(row.GetName());
        return names;
    }

    uitest::TempConfig m_config;
    pages_test::RecordedServices m_services;
};

TEST_F(SmallDialogsTest, TheSendListShowsUnitsWithMessagesTickedAndSendsThePicked)
{
    std::vector<CUnitDialogSettings> rows = Rows();
    // The dialog gets a pointer to the rows and marks the picked ones in place, so they must
    // outlive it. The test reads the result from them afterwards.
    CMptpSendDialog dialog(&rows);
    platform::ui::CPersistentListCtrl& list = dialog.List();
    ASSERT_EQ(list.GetItemCount(), 3);
    // The order is that of the rows without the two that have no messages. Unlike the load tree,
    // this list is not sorted by label.
    const std::vector<std::vector<std::string>> expected{
        {" ", "Vans", "Van 2", "2"}, {" ", "", "Lone", "1"}, {" ", "Cars", "Car 1", "3"}};
    for (int item = 0; item < 3; ++item) {
        for (int column = 0; column < 4; ++column) EXPECT_EQ(list.GetItemText(item, column), expected[item][column]);
        EXPECT_TRUE(list.GetCheck(item));
    }
    EXPECT_EQ(list.GetColumnTitle(3), "Message Number");
    dialog.show();
    const QImage shot = uitest::Shot(dialog, "phonetool-send");
    EXPECT_FALSE(shot.isNull());

    // Selecting all before clearing makes sure that the clear has ticks to remove.
    dialog.OnSelectAll();
    dialog.OnClearAll();
    dialog.accept();
    // OK with nothing ticked is refused and the dialog stays open, so the same dialog can be used
    // for the second try.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_services.Messages(), std::vector<std::string>{"No unit selected to send"});
    EXPECT_TRUE(Selected(rows).empty());

    // Items 2 and 1 are Car 1 and Lone. They are ticked in reverse, yet the result below lists
    // Lone first because the rows decide the order. Van 2, item 0, stays unpicked.
    list.SetCheck(2, true);
    list.SetCheck(1, true);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Selected(rows), (std::vector<std::string>{"Lone", "Car 1"}));
}

TEST_F(SmallDialogsTest, CancelPicksNothingAndRowsWithoutMessagesGiveAnEmptyList)
{
    std::vector<CUnitDialogSettings> rows = Rows();
    {
        CMptpSendDialog dialog(&rows);
        dialog.show();
        // The list opened with three ticks, but these reach the rows on OK and not on Cancel.
        dialog.reject();
    }
    EXPECT_TRUE(Selected(rows).empty());
    // The same five rows are used again without messages, so the empty list comes from the counts
    // alone.
    for (CUnitDialogSettings& row : rows) row.SetMessageCount(0);
    CMptpSendDialog dialog(&rows);
    EXPECT_EQ(dialog.List().GetItemCount(), 0);
}

TEST_F(SmallDialogsTest, TheLoadTreeGroupsUnitsByExactNameAndAGroupGivesKeyZero)
{
    std::vector<CUnitDialogSettings> rows = Rows();
    CLoadDialog dialog(&rows);
    QTreeWidget& tree = dialog.Tree();
    // Sorted labels; "vans" and "Vans" differ.
    ASSERT_EQ(tree.topLevelItemCount(), 4);
    EXPECT_EQ(Text(tree.topLevelItem(0)), "Cars");
    EXPECT_EQ(Text(tree.topLevelItem(1)), "Lone");
    // Vans is looked up by exact text because its place relative to "vans" is not fixed by this
    // test. value(0) gives null for an empty result, which the next check catches.
    QTreeWidgetItem* vans = tree.findItems("Vans", Qt::MatchExactly | Qt::MatchCaseSensitive).value(0);
    ASSERT_NE(vans, nullptr);
    EXPECT_EQ(tree.findItems("vans", Qt::MatchExactly | Qt::MatchCaseSensitive).size(), 1);
    // The children are sorted although the rows had Van 2 first, so child 0 is Van 1 and child 1
    // is Van 2 with key 12.
    ASSERT_EQ(vans->childCount(), 2);
    EXPECT_EQ(Text(vans->child(0)), "Van 1");
    EXPECT_TRUE(vans->isExpanded());
    dialog.show();
    uitest::Shot(dialog, "phonetool-load");

    struct Case {
        QTreeWidgetItem* item;
        std::uint32_t key;
    };
    // No selection and a group both give key 0, while a unit gives its own key, whether it sits in
    // a group or at the top level.
    for (const Case& c : {Case{nullptr, 0}, Case{vans, 0}, Case{vans->child(1), 12}, Case{tree.topLevelItem(1), 30}}) {
        // Each accept hides the dialog, so it is shown again for the next case.
        dialog.show();
        tree.setCurrentItem(c.item);
        dialog.accept();
        // OK is accepted even without a unit. Whoever runs the dialog has to treat key 0 as
        // "nothing chosen" and ask again.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetSelectedKey(), c.key) << Text(c.item);
    }
}

class MainDialogTest : public pallast_test::StoreFolderTest, public uitest::WithApp {
protected:
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        CMptpBenefonDialogModel::ResetHostSupplied();
        CMptpUnitCollection units;
        // Three groups' worth of cases in four units: two in "Vans", one in "vans" and one without
        // a group.
        for (const auto& [group, name, phone] : std::vector<std::array<std::string, 3>>{
                 {"Vans", "Van 2", "0702"}, {"Vans", "Van 1", "0701"}, {"", "Lone", "0799"}, {"vans", "Van 3", "0703"}}) {
            CMptpBenefonUnit unit(group, name, phone, name == "Van 2" ? Settings::eZir : Settings::eDudorOdo);
            // Marked as sent before saving, so the tests start with no changes waiting.
            unit.MarkSent();
            units.Add(unit, false, true);
        }
        units.Save(m_storePath);
        // The model reads the store when it is constructed, so the file has to be saved first.
        m_model = std::make_unique<CMptpBenefonDialogModel>(m_storePath, &m_host);
    }
    void TearDown() override
    {
        // The dialog works on a reference to the model and must go first.
        m_dialog.reset();
        m_model.reset();
        CMptpBenefonDialogModel::ResetHostSupplied();
        StoreFolderTest::TearDown();
    }
    void Open()
    {
        // Opening is left to each test so that a test can change the model beforehand, as the one
        // for a host's units does.
        m_dialog = std::make_unique<CMptpBenefonDialog>(*m_model);
        m_dialog->show();
    }
    std::uint32_t KeyOf(const std::string& name) const
    {
        for (CMptpBenefonUnit* unit : m_model->WorkingUnits().GetUnits())
            if (unit->GetName() == name) return unit->GetKey();
        return 0;
    }
    QLineEdit& Edit(std::string_view page, int id)
    {
        // As the page is shown first, the caller always gets the control of the page in front. The
        // id must belong to a line edit.
        m_dialog->ShowPage(m_dialog->Pages().Page(page));
        return *dynamic_cast<QLineEdit*>(m_dialog->Pages().Page(page)->Control(id));
    }
    std::vector<std::string> MenuTexts(bool prompts = false) const
    {
        std::vector<std::string> texts;
        // Walks the menus from left to right and joins their entries into one list, so the
        // expected texts also fix the order across menus. Every entry of the bar must carry a
        // menu.
        for (QAction* menu : m_dialog->MenuBar().actions())
            for (QAction* action : menu->menu()->actions())
                texts.push_back(FromQt(prompts ? action->statusTip() : action->text()));
        return texts;
    }

    uitest::TempConfig m_config;
    pages_test::RecordedServices m_services;
    pallast_test::RecordingHost m_host;
    std::unique_ptr<CMptpBenefonDialogModel> m_model;
    std::unique_ptr<CMptpBenefonDialog> m_dialog;
};

TEST_F(MainDialogTest, TheTreeShowsGroupsByExactNameWithUnitsWithoutAGroupAtTheTop)
{
    Open();
    QTreeWidget& tree = m_dialog->UnitTree();
    // Lone, "Vans" and "vans": groups whose names differ in case are kept apart.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(Text(tree.topLevelItem(0)), "Lone");
    ASSERT_NE(m_dialog->GroupItem("vans"), nullptr);
    QTreeWidgetItem* vans = m_dialog->GroupItem("Vans");
    ASSERT_NE(vans, nullptr);
    // A group item carries key 0 and a unit item the unit's key. The selection is told apart by
    // this number.
    EXPECT_EQ(vans->data(0, Qt::UserRole).toULongLong(), 0u);
    ASSERT_EQ(vans->childCount(), 2);
    EXPECT_EQ(Text(vans->child(0)), "Van 1");
    EXPECT_EQ(vans->child(0)->data(0, Qt::UserRole).toULongLong(), KeyOf("Van 1"));
    // Units read from the store do not count as supplied by a host, so the button reads "Exit" and
    // the menu has all eight commands.
    EXPECT_EQ(FromQt(m_dialog->CloseButton().text()), "Exit");
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"E&xit", "&Unit Settings", "&Add", "&Delete", "Edi&t",
                                                     "&Copy Settings", "&Clear All Settings", "&Undo Changes"}));
    EXPECT_EQ(MenuTexts(true),
              (std::vector<std::string>{"Close the application", "Unit Group, Name, Number and Type",
                                        "Add a new Unit to  the system", "Delete a Unit from the system",
                                        "Change the Unit information", "Load settings from another unit",
                                        "Reset all the Unit settings sent", "Undo the recent changes not already sent"}));
    std::vector<std::string> pages;
    for (const auto& page : m_dialog->Pages().Pages()) pages.emplace_back(page->Caption());
    EXPECT_EQ(pages.front(), "User settings");
    EXPECT_EQ(pages.back(), "Waypoint Tracking settings");
    tree.setCurrentItem(vans->child(0));
    EXPECT_FALSE(uitest::Shot(*m_dialog, "phonetool-main").isNull());
}

TEST_F(MainDialogTest, PagesFollowTheSelectionAndKeepEditsAcrossIt)
{
    Open();
    QTreeWidget& tree = m_dialog->UnitTree();
    QTreeWidgetItem* van1 = m_dialog->UnitItem(KeyOf("Van 1"));
    QTreeWidgetItem* van2 = m_dialog->UnitItem(KeyOf("Van 2"));
    ASSERT_TRUE(van1 != nullptr && van2 != nullptr);
    tree.setCurrentItem(van1);
    EXPECT_TRUE(Edit(MptpPage::kUser, 6021).isEnabled());
    // The text exists just on the page at this point. It reaches the working unit when the
    // selection moves to Van 2.
    Edit(MptpPage::kUser, 6021).setText("4402");
    tree.setCurrentItem(van2);
    // Van 2 shows its own stored value and not the 4402 typed for Van 1.
    EXPECT_EQ(FromQt(Edit(MptpPage::kUser, 6021).text()),
              m_model->SavedUnits().GetUnit(KeyOf("Van 2"))->GetInfo().m_Feature0061.GetValue());
    tree.setCurrentItem(van1);
    EXPECT_EQ(FromQt(Edit(MptpPage::kUser, 6021).text()), "4402");

    // Moving to a group stores the page into Van 1 one last time and then leaves no unit selected,
    // which disables the fields.
    tree.setCurrentItem(m_dialog->GroupItem("Vans"));
    EXPECT_EQ(m_model->GetSelectedKey(), 0u);
    EXPECT_FALSE(Edit(MptpPage::kUser, 6021).isEnabled());
    EXPECT_FALSE(uitest::Shot(*m_dialog, "phonetool-main-group").isNull());
    // The value is read from the model, since the disabled page no longer stands for Van 1.
    EXPECT_EQ(m_model->WorkingUnits().GetUnit(KeyOf("Van 1"))->GetInfo().m_Feature0061.GetValue(), "4402");
}

TEST_F(MainDialogTest, CommandsChangeTheTree)
{
    Open();
    QTreeWidget& tree = m_dialog->UnitTree();
    // The selected group is preset in the dialog. The callback leaves the group field alone, and
    // the new unit ends up under "Vans".
    tree.setCurrentItem(m_dialog->GroupItem("Vans"));
    uitest::WhenModal([](QWidget* modal) {
        auto* unitDialog = dynamic_cast<CMptpAddUnitDlg*>(modal);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->NameEdit().setText("Van 4");
        unitDialog->PhoneEdit().setText("0704");
        unitDialog->accept();
    });
    ASSERT_TRUE(m_dialog->RunCommand(CMptpBenefonDialog::eAdd));
    QTreeWidgetItem* van4 = m_dialog->UnitItem(KeyOf("Van 4"));
    ASSERT_NE(van4, nullptr);
    EXPECT_EQ(Text(van4->parent()), "Vans");

    tree.setCurrentItem(van4);
    m_dialog->RunCommand(CMptpBenefonDialog::eDelete);  // the recorder answers Yes
    // A deleted unit may stay in the collection as inactive, so the tree item is what shows the
    // deletion here.
    EXPECT_EQ(m_dialog->UnitItem(KeyOf("Van 4")), nullptr);
    EXPECT_EQ(m_dialog->GroupItem("Vans")->childCount(), 2);

    // Renaming "vans" to the existing "Vans" merges the two: the old group item disappears and Van
    // 3 joins Van 1 and Van 2, which makes three children.
    tree.setCurrentItem(m_dialog->GroupItem("vans"));
    uitest::WhenModal([](QWidget* modal) {
        auto* unitDialog = dynamic_cast<CMptpAddUnitDlg*>(modal);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->GroupEdit().setText("Vans");
        unitDialog->accept();
    });
    m_dialog->RunCommand(CMptpBenefonDialog::eUnitSettings);
    EXPECT_EQ(m_dialog->GroupItem("vans"), nullptr);
    EXPECT_EQ(m_dialog->GroupItem("Vans")->childCount(), 3);
}

TEST_F(MainDialogTest, AHostsUnitsLeaveOutAddDeleteAndEditAndTheButtonReadsClose)
{
    // AddUnit is the host's way in, and it is called before the window opens so that the dialog is
    // built over a model already fed by a host.
    m_model->AddUnit("Units", "Truck", "0900", Settings::eDudorOdo, Cint64());
    Open();
    EXPECT_EQ(FromQt(m_dialog->CloseButton().text()), "Close");
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"E&xit", "&Unit Settings", "&Copy Settings",
                                                     "&Clear All Settings", "&Undo Changes"}));
    // A command left out of the menu is refused as well when it is run directly, so no unit dialog
    // opens here.
    EXPECT_FALSE(m_dialog->RunCommand(CMptpBenefonDialog::eAdd));
    EXPECT_NE(m_dialog->GroupItem("Units"), nullptr);
}

}  // namespace
