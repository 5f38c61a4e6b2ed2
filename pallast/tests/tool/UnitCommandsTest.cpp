// The Unit menu's commands and the tree selection of the main dialog's
// model, run without a window: the unit settings and load dialogs answer
// from queues, confirmations from the user services' recorder, and the
// tree is a record of what the model asked of it.
#include "pallast/tool/MptpBenefonDialogModel.h"

#include "pallast/tests/PallastTestSupport.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Settings = CMptpBenefonSettings;
using Request = CMptpBenefonDialogModel::UnitDialogRequest;
using Selection = CMptpBenefonDialogModel::Selection;

// Each hook the model calls writes into a member of this fixture. The tests drive the model
// directly and then compare these records, so the order of the entries matters as much as their
// content.
class UnitCommandsTest : public pallast_test::StoreFolderTest {
protected:
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        // The recorder is installed before the model exists, so nothing the model asks can open a
        // real message box.
        platform::SetUserServices(&m_services);
        CMptpBenefonDialogModel::ResetHostSupplied();
        m_model = std::make_unique<CMptpBenefonDialogModel>(m_storePath, &m_host, Hooks());
    }
    void TearDown() override
    {
        // The model goes first, while the recorder and the hooks' targets still exist. The
        // services are then set back to null because the recorder dies with the fixture.
        m_model.reset();
        CMptpBenefonDialogModel::ResetHostSupplied();
        platform::SetUserServices(nullptr);
        StoreFolderTest::TearDown();
    }

    CMptpBenefonDialogModel::Hooks Hooks()
    {
        CMptpBenefonDialogModel::Hooks hooks;
        // m_pageEdit plays the part of what the user typed on the pages. The model calls this hook
        // when it wants the page values put into a unit; with no edit set, the unit stays as it
        // is.
        hooks.storePages = [this](CMptpBenefonUnit& unit) {
            if (m_pageEdit) m_pageEdit(unit);
        };
        // Stores a copy, so later changes to the unit do not alter the record of what was shown.
        hooks.loadPages = [this](const CMptpBenefonUnit& unit) { m_loaded.push_back(unit); };
        hooks.showPage = [this](std::string_view page) { m_tree.emplace_back("page " + std::string(page)); };
        // Written as selected, then type: "1,3" is a selected unit of type eZir and "0,0" means
        // that the pages are off.
        hooks.enablePages = [this](bool selected, int type) {
            m_enabled.emplace_back(std::to_string(selected) + "," + std::to_string(type));
        };
        hooks.runUnitDialog = [this](Request& request) {
            // Recorded before the answer changes it, so the tests see what the dialog would have
            // opened with.
            m_requests.push_back(request);
            // An empty queue acts as Cancel. A test therefore ends a series of reopened dialogs
            // simply by queueing no further answer.
            if (m_answers.empty()) return false;
            const std::function<bool(Request&)> answer = m_answers.front();
            m_answers.pop_front();
            return answer(request);
        };
        hooks.runLoadDialog = [this](std::vector<CUnitDialogSettings>& rows) -> std::optional<std::uint32_t> {
            m_loadRows = rows.size();
            // No value stands for Cancel, while a queued 0 stands for OK without a unit chosen.
            // The model treats the two differently.
            if (m_loadAnswers.empty()) return std::nullopt;
            const auto answer = m_loadAnswers.front();
            m_loadAnswers.pop_front();
            return answer;
        };
        hooks.fillTree = [this] { m_tree.emplace_back("fill"); };
        hooks.insertUnitItem = [this](const CMptpBenefonUnit& unit) {
            // A unit without a group gives nothing before the slash, as in "insert /Lone" followed
            // by the key.
            m_tree.push_back("insert " + unit.GetGroup() + "/" + unit.GetName() + " " + std::to_string(unit.GetKey()));
        };
        hooks.relabelSelected = [this](const std::string& label) { m_tree.push_back("relabel " + label); };
        hooks.deleteSelected = [this] { m_tree.emplace_back("delete"); };
        return hooks;
    }

    // The unit settings dialog's next OK with these entries (an empty
    // field keeps what the dialog showed).
    void AnswerOk(std::string group, std::string name, std::string phone, int type = Settings::eDudorOdo)
    {
        // The entries are captured by copy, since the answer runs later, when the model opens its
        // dialog.
        m_answers.push_back([=](Request& r) {
            // Unlike name and phone, the group is always taken over, so an empty one really means
            // no group. The type is always replaced too.
            r.group = group;
            if (!name.empty()) r.name = name;
            if (!phone.empty()) r.phone = phone;
            r.typeIndex = type;
            return true;
        });
    }

    std::uint32_t Add(const std::string& group, const std::string& name, const std::string& phone)
    {
        // This is the way in for units entered by the user. AddUnit would mark them as supplied by
        // a host and make them view-only.
        EXPECT_EQ(m_model->AddEnteredUnit(group, name, phone, Settings::eDudorOdo), Settings::eNoError);
        return KeyOf(name);
    }
    std::uint32_t KeyOf(const std::string& name) const
    {
        for (CMptpBenefonUnit* unit : m_model->WorkingUnits().GetUnits())
            if (unit->GetName() == name) return unit->GetKey();
        return 0;
    }
    // SelectionChanging comes first, while the old unit is still selected, so that its pages can
    // be stored. SelectionChanged then moves on to the new unit. The key must exist in the working
    // units.
    void SelectUnit(std::uint32_t key)
    {
        m_model->SelectionChanging();
        m_model->SelectionChanged({true, key, m_model->WorkingUnits().GetUnit(key)->GetName()});
    }
    void SelectGroup(const std::string& group)
    {
        m_model->SelectionChanging();
        // A group counts as selected but has key 0, which sets it apart from both a unit and an
        // empty selection.
        m_model->SelectionChanged({true, 0, group});
    }
    std::vector<std::string> Messages() const
    {
        return m_services.MessageBoxTexts();
    }
    // Forgets what was recorded so far, typically after the setup of a test. The queued dialog
    // answers and m_pageEdit are left alone.
    void Clear()
    {
        m_services.Clear();
        m_tree.clear();
        m_loaded.clear();
        m_enabled.clear();
        m_requests.clear();
    }
    std::unique_ptr<CMptpUnitCollection> Stored() const
    {
        // Reads the file afresh, so it shows what is on disk and not what the model holds in
        // memory.
        auto stored = std::make_unique<CMptpUnitCollection>();
        stored->Load(m_storePath);
        return stored;
    }

    platform::RecordingUserServices m_services;
    pallast_test::RecordingHost m_host;
    std::unique_ptr<CMptpBenefonDialogModel> m_model;
    std::function<void(CMptpBenefonUnit&)> m_pageEdit;
    std::vector<CMptpBenefonUnit> m_loaded;
    std::vector<std::string> m_enabled;
    std::vector<std::string> m_tree;
    std::vector<Request> m_requests;
    std::deque<std::function<bool(Request&)>> m_answers;
    std::deque<std::uint32_t> m_loadAnswers;
    std::size_t m_loadRows = 0;
};

TEST_F(UnitCommandsTest, AChangeOfSelectionStoresThePagesIntoTheUnitLeftAndShowsTheOneChosen)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    const std::uint32_t van2 = Add("Vans", "Van 2", "0702");
    m_model->WorkingUnits().GetUnit(van2)->SetType(Settings::eZir);
    SelectUnit(van1);
    // This edit is applied when the next call leaves Van 1, not here.
    m_pageEdit = [](CMptpBenefonUnit& unit) { unit.GetInfo().m_Feature0041.SetValue(2); };
    SelectUnit(van2);
    m_pageEdit = nullptr;
    EXPECT_EQ(m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0041.GetValue(), 2);
    // Storing the pages touches the working unit alone. The saved unit keeps its old value, and
    // the difference is what makes a change to be sent.
    EXPECT_NE(m_model->SavedUnits().GetUnit(van1)->GetInfo().m_Feature0041.GetValue(), 2);
    ASSERT_EQ(m_loaded.size(), 2u);
    EXPECT_EQ(m_loaded.back().GetName(), "Van 2");
    EXPECT_EQ(m_enabled.back(), "1,3");

    // A group: the pages are disabled and nothing is stored on leaving it.
    m_pageEdit = [](CMptpBenefonUnit& unit) { unit.GetInfo().m_Feature0041.SetValue(1); };
    SelectGroup("Vans");
    EXPECT_EQ(m_model->GetSelectedKey(), 0u);
    EXPECT_EQ(m_enabled.back(), "0,0");
    SelectUnit(van1);
    EXPECT_EQ(m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0041.GetValue(), 2);
    EXPECT_EQ(m_model->WorkingUnits().GetUnit(van2)->GetInfo().m_Feature0041.GetValue(), 1);
}

TEST_F(UnitCommandsTest, AddPresetsTheGroupFromTheSelectionAndStoresTheUnitAtOnce)
{
    struct Case {
        const char* what;
        std::function<void()> select;
        std::string group;
    };
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    // With a unit selected, the label of the tree item is taken as the group. The preset is
    // therefore "Van 1" and not "Vans", the group the unit belongs to.
    const std::vector<Case> cases{
        {"nothing selected", [this] { m_model->SelectionChanged({}); }, ""},
        {"a group", [this] { SelectGroup("Vans"); }, "Vans"},
        {"a unit: its name", [this, van1] { SelectUnit(van1); }, "Van 1"},
    };
    for (const Case& c : cases) {
        c.select();
        // Requests of the previous case are dropped, so that index 0 is the dialog of this case.
        m_requests.clear();
        m_model->AddUnitCommand();  // cancelled
        ASSERT_EQ(m_requests.size(), 1u) << c.what;
        EXPECT_EQ(m_requests[0].group, c.group) << c.what;
        EXPECT_TRUE(m_requests[0].name.empty() && m_requests[0].phone.empty()) << c.what;
        EXPECT_TRUE(m_requests[0].editable && m_requests[0].validation) << c.what;
    }
    Clear();
    m_model->SelectionChanged({});
    AnswerOk("", "Lone", "0799", Settings::eZir);
    m_model->AddUnitCommand();
    const std::uint32_t lone = KeyOf("Lone");
    ASSERT_NE(lone, 0u);
    EXPECT_EQ(m_tree, std::vector<std::string>{"insert /Lone " + std::to_string(lone)});
    // The unit is in the saved collection and in the file without SaveOnClose having been called.
    EXPECT_EQ(m_model->SavedUnits().GetUnit(lone)->GetType(), Settings::eZir);
    ASSERT_NE(Stored()->GetUnit(lone), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UnitCommandsTest, AddRefusesAUsedNameInTheGroupOrAUsedNumberEvenOfADeletedUnit)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    Add("Vans", "Van 2", "0702");
    // Van 1 is deleted to leave an inactive unit behind, whose number 0701 must still count as
    // used in the second case.
    SelectUnit(van1);
    m_model->DeleteUnit();  // the recorder answers Yes
    struct Case {
        std::string group, name, phone;
        std::vector<std::string> messages;
    };
    // A name has to be unique within its group, a number across all units. "Van 2" is refused in
    // Vans although 0799 is free, and accepted in Cars with the free number 0798.
    const std::vector<Case> cases{
        {"Vans", "Van 2", "0799", {"Name already used with this Group"}},
        {"Cars", "Van 9", "0701", {"Phone Number already used"}},
        {"Cars", "Van 2", "0798", {}},
    };
    for (const Case& c : cases) {
        Clear();
        AnswerOk(c.group, c.name, c.phone);
        m_model->AddUnitCommand();
        EXPECT_EQ(Messages(), c.messages) << c.group << "/" << c.name;
        // A refused unit leaves the tree alone; an accepted one gives exactly one insert.
        EXPECT_EQ(m_tree.size(), c.messages.empty() ? 1u : 0u);
    }
    // Neither a refusal nor an addition may leave a unit in one collection and not in the other.
    EXPECT_EQ(m_model->SavedUnits().GetCount(), m_model->WorkingUnits().GetCount());
}

// A unit added again after being deleted comes back under its own key, with
// its parameters, once in both collections and the tree.
TEST_F(UnitCommandsTest, AddingADeletedUnitAgainBringsItBackUnderItsOwnKey)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    // A value other than the default is committed before the delete. Finding 2 again at the end
    // shows that the old unit came back and that no new one was made in its place.
    m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0041.SetValue(2);
    m_model->CommitUnit(van1);
    SelectUnit(van1);
    m_model->DeleteUnit();
    Clear();

    // Group, name and number are all those of the deleted unit. That is what separates this from
    // the clashes above, where a used number under another name is refused.
    EXPECT_EQ(m_model->AddEnteredUnit("Vans", "Van 1", "0701", Settings::eDudorOdo), Settings::eNoError);
    EXPECT_EQ(m_tree, std::vector<std::string>{"insert Vans/Van 1 " + std::to_string(van1)});
    // Kept in a variable because the loop uses a plain pointer to the collection.
    const auto stored = Stored();
    for (CMptpUnitCollection* units : {&m_model->WorkingUnits(), &m_model->SavedUnits(), stored.get()}) {
        // Exactly one unit in each collection: the deleted one was made active again and not
        // joined by a second.
        ASSERT_EQ(units->GetCount(), 1u);
        const CMptpBenefonUnit* unit = units->GetUnit(van1);
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->IsActive());
        EXPECT_EQ(unit->GetInfo().m_Feature0041.GetValue(), 2);
    }
}

TEST_F(UnitCommandsTest, EditingAUnitRelabelsOrMovesItsItemAndChangesBothCollections)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    SelectUnit(van1);
    Clear();
    // The empty phone keeps 0701. As the group stays "Vans", the item can remain where it is and
    // only needs a new label.
    AnswerOk("Vans", "Van One", "");
    m_model->EditViewUnit();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].name, "Van 1");
    EXPECT_EQ(m_requests[0].phone, "0701");
    EXPECT_EQ(m_requests[0].typeIndex, Settings::eDudorOdo);
    EXPECT_EQ(m_tree, std::vector<std::string>{"relabel Van One"});

    Clear();
    // A changed group means another parent in the tree, so the item is deleted and inserted again
    // under the same key. The empty name keeps "Van One".
    AnswerOk("Cars", "", "0711", Settings::eVuvozOzizaz);
    m_model->EditViewUnit();
    // The new type enables the pages before anything else.
    EXPECT_EQ(m_enabled, std::vector<std::string>{"1,2"});
    EXPECT_EQ(m_tree, (std::vector<std::string>{"page User settings", "delete",
                                                "insert Cars/Van One " + std::to_string(van1)}));
    // Group, name, number and type go to the saved unit at once, whereas parameters wait until
    // they are sent.
    for (CMptpUnitCollection* units : {&m_model->WorkingUnits(), &m_model->SavedUnits()}) {
        const CMptpBenefonUnit* unit = units->GetUnit(van1);
        EXPECT_EQ(unit->GetGroup() + "/" + unit->GetName() + "/" + unit->GetPhone(), "Cars/Van One/0711");
        EXPECT_EQ(unit->GetType(), Settings::eVuvozOzizaz);
    }
}

// A clash is told and the dialog opens again with what the user entered.
TEST_F(UnitCommandsTest, AnEditThatClashesIsToldAndTheDialogOpensAgainWithTheUsersValues)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    Add("Vans", "Van 2", "0702");
    struct Case {
        std::string name, phone, message;
    };
    const std::vector<Case> cases{
        {"Van 1", "0702", "Phone Number already used"},
        {"Van 2", "0701", "Name already used with this Group"},
        {"Van 2", "0702", "Name already used with this Group"},  // both
    };
    for (const Case& c : cases) {
        // The unit is selected again for each case, and Clear follows because selecting records
        // loaded and enabled pages.
        SelectUnit(van1);
        Clear();
        // One answer for two dialogs: the first gives the clash, the second finds the queue empty
        // and is cancelled. This makes the two requests checked below.
        AnswerOk("Vans", c.name, c.phone);  // then Cancel
        m_model->EditViewUnit();
        // The third case clashes in both name and number and still gives one message, the one
        // about the name.
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        ASSERT_EQ(m_requests.size(), 2u);
        // The second dialog starts from what was entered, not from the values of the unit, so the
        // user does not have to type it all again.
        EXPECT_EQ(m_requests[1].name, c.name);
        EXPECT_EQ(m_requests[1].phone, c.phone);
        EXPECT_TRUE(m_tree.empty());
        EXPECT_EQ(m_model->WorkingUnits().GetUnit(van1)->GetPhone(), "0701");
    }
    // Mended on the second try.
    Clear();
    // The same double clash as before, now followed by a second answer that is free in both name
    // and number.
    AnswerOk("Vans", "Van 2", "0702");
    AnswerOk("Vans", "Van 3", "0703");
    m_model->EditViewUnit();
    EXPECT_EQ(m_model->SavedUnits().GetUnit(van1)->GetName(), "Van 3");
}

TEST_F(UnitCommandsTest, RenamingAGroupRelabelsItOrMergesItWithAnotherAndTheStoreKeepsIt)
{
    Add("Vans", "Van 1", "0701");
    Add("Cars", "Car 1", "0801");
    SelectGroup("Vans");
    Clear();
    AnswerOk("Lorries", "", "");
    m_model->EditViewUnit();
    ASSERT_EQ(m_requests.size(), 1u);
    // Validation is off for a group, which tells the dialog to let the group alone be edited.
    EXPECT_FALSE(m_requests[0].validation);
    EXPECT_EQ(m_requests[0].group, "Vans");
    EXPECT_EQ(m_tree, std::vector<std::string>{"relabel Lorries"});

    Clear();
    // "Cars" exists already, so a new label would give two items of the same name. The whole tree
    // is filled again instead. The group was not selected again, so the model must have followed
    // it from "Vans" to "Lorries".
    AnswerOk("Cars", "", "");
    m_model->EditViewUnit();
    EXPECT_EQ(m_tree, std::vector<std::string>{"fill"});
    m_model->SaveOnClose();
    for (CMptpBenefonUnit* unit : Stored()->GetUnits()) EXPECT_EQ(unit->GetGroup(), "Cars");
}

TEST_F(UnitCommandsTest, UnitsOfAHostAreOnlyViewed)
{
    // The host's way in, which makes the units view-only.
    m_model->AddUnit("Units", "Van 1", "0701", Settings::eDudorOdo, Cint64());
    SelectUnit(KeyOf("Van 1"));
    SelectGroup("Units");
    Clear();
    // The dialog answers OK with another group on purpose. The model has to ignore the entries of
    // a view even then.
    AnswerOk("Other", "", "");
    m_model->EditViewUnit();
    SelectUnit(KeyOf("Van 1"));
    AnswerOk("Other", "Van 9", "0799");
    m_model->EditViewUnit();
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_FALSE(m_requests[0].editable);
    EXPECT_FALSE(m_requests[1].editable);
    EXPECT_TRUE(m_tree.empty());
    const CMptpBenefonUnit* unit = m_model->SavedUnits().GetUnit(KeyOf("Van 1"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetGroup() + "/" + unit->GetPhone(), "Units/0701");
}

TEST_F(UnitCommandsTest, CommandsWithoutASuitableSelectionSayWhy)
{
    Add("Vans", "Van 1", "0701");
    struct Case {
        const char* what;
        // Pointers to members let one table run commands that share nothing but their signature.
        void (CMptpBenefonDialogModel::*command)();
        bool groupSelected;
        std::string message;
    };
    // Edit and delete also work on a group, so they are refused just when nothing is selected.
    // Reset, undo and copy need a unit, so for them a selected group is already unsuitable.
    const std::vector<Case> cases{
        {"edit", &CMptpBenefonDialogModel::EditViewUnit, false, "No item selected to edit"},
        {"delete", &CMptpBenefonDialogModel::DeleteUnit, false, "No item selected to delete"},
        {"reset", &CMptpBenefonDialogModel::ResetUnit, true, "No item selected to reset"},
        {"undo", &CMptpBenefonDialogModel::UndoChanges, true, "No item selected to undo"},
        {"copy", &CMptpBenefonDialogModel::CopySettings, true, "No item selected to load new settings to"},
    };
    for (const Case& c : cases) {
        if (c.groupSelected) {
            SelectGroup("Vans");
        } else {
            m_model->SelectionChanged({});
        }
        // Done after selecting, because the selection itself can leave records that the last check
        // would take for the command's doing.
        Clear();
        (m_model.get()->*c.command)();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(m_tree.empty() && m_requests.empty() && m_loaded.empty()) << c.what;
    }
}

TEST_F(UnitCommandsTest, DeleteAsksAndMarksTheUnitOrTheWholeGroupInactiveInBothCollections)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    const std::uint32_t van2 = Add("Vans", "Van 2", "0702");
    const std::uint32_t car = Add("Cars", "Car 1", "0801");
    SelectUnit(van1);
    Clear();
    // Answers the first question with No; the later delete finds no queued answer and gets Yes.
    m_services.QueueMessageAnswer(platform::MessageAnswer::No);
    m_model->DeleteUnit();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Delete unit 'Van 1'?"});
    EXPECT_EQ(m_services.Calls()[0].texts[0], "Confirmation Required");
    EXPECT_TRUE(m_tree.empty());

    SelectGroup("Vans");
    Clear();
    m_model->DeleteUnit();
    // The wording is the same for a group, with the group's name in place of the unit's.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Delete unit 'Vans'?"});
    // One delete takes the group item away together with its units, so there is no entry for each
    // unit.
    EXPECT_EQ(m_tree, std::vector<std::string>{"delete"});
    for (CMptpUnitCollection* units : {&m_model->WorkingUnits(), &m_model->SavedUnits()}) {
        EXPECT_FALSE(units->GetUnit(van1)->IsActive());
        EXPECT_FALSE(units->GetUnit(van2)->IsActive());
        EXPECT_TRUE(units->GetUnit(car)->IsActive());
    }
    m_model->SaveOnClose();
    // Deleting marks units as inactive and does not remove them, so the store still has all three.
    // This is what lets a deleted unit be added again under its key.
    EXPECT_EQ(Stored()->GetCount(), 3u);
}

TEST_F(UnitCommandsTest, ResetGivesTheUnitDefaultsUnderItsKeyAndUndoShowsTheSavedValues)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0041.SetValue(2);
    m_model->CommitUnit(van1);
    // Left uncommitted on purpose: m_Feature0041 is 2 in both collections, while m_Feature0042 is
    // 1 in the working unit alone. Undo must keep the first and drop the second.
    m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0042.SetValue(1);
    SelectUnit(van1);

    Clear();
    m_model->UndoChanges();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Undo recent changes to unit 'Van 1'?"});
    // One load brings the saved values back onto the pages.
    ASSERT_EQ(m_loaded.size(), 1u);
    EXPECT_EQ(m_loaded[0].GetInfo().m_Feature0041.GetValue(), 2);
    EXPECT_NE(m_loaded[0].GetInfo().m_Feature0042.GetValue(), 1);
    EXPECT_EQ(m_tree, std::vector<std::string>{"page User settings"});

    Clear();
    m_services.QueueMessageAnswer(platform::MessageAnswer::No);
    m_model->ResetUnit();
    // The first reset was answered No, so nothing was shown again. The second call asks once more
    // and goes ahead, which accounts for the two messages.
    EXPECT_TRUE(m_loaded.empty());
    m_model->ResetUnit();
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Reset all settings on unit 'Van 1'?"));
    // A new unit of the same type supplies the defaults, so the test does not depend on their
    // actual values.
    const CMptpBenefonUnit defaults("Vans", "Van 1", "0701", Settings::eDudorOdo);
    // Reset reaches the saved unit too, so the committed 2 is gone from both collections.
    for (CMptpUnitCollection* units : {&m_model->WorkingUnits(), &m_model->SavedUnits()}) {
        const CMptpBenefonUnit* unit = units->GetUnit(van1);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetGroup() + "/" + unit->GetName() + "/" + unit->GetPhone(), "Vans/Van 1/0701");
        EXPECT_EQ(unit->GetInfo().m_Feature0041.GetValue(), defaults.GetInfo().m_Feature0041.GetValue());
        EXPECT_EQ(unit->GetInfo().m_Feature0042.GetValue(), defaults.GetInfo().m_Feature0042.GetValue());
    }
    ASSERT_EQ(m_loaded.size(), 1u);
    EXPECT_EQ(m_loaded[0].GetKey(), van1);
}

TEST_F(UnitCommandsTest, CopySettingsAsksAgainUntilAUnitIsChosenAndCopiesItsParameters)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    const std::uint32_t van2 = Add("Vans", "Van 2", "0702");
    // Set in the working unit and not committed, so finding 2 in Van 1 later shows that copying
    // reads the working values.
    m_model->WorkingUnits().GetUnit(van2)->GetInfo().m_Feature0041.SetValue(2);
    SelectUnit(van1);
    Clear();
    // The 0 is an OK without a unit, which brings the message and opens the dialog again. The
    // second answer then picks Van 2.
    m_loadAnswers = {0, van2};
    m_model->CopySettings();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No item selected to load new settings from"});
    EXPECT_EQ(m_loadRows, 2u);
    const CMptpBenefonUnit* unit = m_model->WorkingUnits().GetUnit(van1);
    EXPECT_EQ(unit->GetInfo().m_Feature0041.GetValue(), 2);
    // The copied value counts as a change of Van 1, still to be sent, which is why the saved unit
    // below does not have it yet.
    EXPECT_TRUE(unit->GetInfo().m_Feature0041.IsChanged());
    // Only the parameters are copied; Van 1 keeps its own name and number.
    EXPECT_EQ(unit->GetName() + "/" + unit->GetPhone(), "Van 1/0701");
    EXPECT_NE(m_model->SavedUnits().GetUnit(van1)->GetInfo().m_Feature0041.GetValue(), 2);
    ASSERT_EQ(m_loaded.size(), 1u);
    EXPECT_EQ(m_tree, std::vector<std::string>{"page User settings"});

    // Cancel copies nothing.
    m_model->WorkingUnits().GetUnit(van2)->GetInfo().m_Feature0041.SetValue(1);
    Clear();
    m_model->CopySettings();
    EXPECT_EQ(m_model->WorkingUnits().GetUnit(van1)->GetInfo().m_Feature0041.GetValue(), 2);
    EXPECT_TRUE(m_loaded.empty());
}

TEST_F(UnitCommandsTest, ClosingAsksOnlyWhenChangesWereNotSent)
{
    const std::uint32_t van1 = Add("Vans", "Van 1", "0701");
    Add("Vans", "Van 2", "0702");
    // New units count as not sent. Without this the first ConfirmClose would already ask.
    for (CMptpBenefonUnit* unit : m_model->WorkingUnits().GetUnits()) unit->MarkSent();
    SelectUnit(van1);
    Clear();
    EXPECT_TRUE(m_model->ConfirmClose());
    EXPECT_TRUE(Messages().empty());

    // A value on the pages counts.
    m_pageEdit = [](CMptpBenefonUnit& unit) { unit.GetInfo().m_Feature0041.SetValue(2); };
    // The first call gets No and returns false, the second gets the recorder's Yes and returns
    // true. Both name 1 unit, as Van 2 has no changes.
    m_services.QueueMessageAnswer(platform::MessageAnswer::No);
    EXPECT_FALSE(m_model->ConfirmClose());
    EXPECT_TRUE(m_model->ConfirmClose());
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "Changes not sent to 1 unit(s) will be lost.\nClose anyway?"));
}

}  // namespace
