// The window-free part of the tool's main dialog: the host's units, Send
// Updates with its check and send passes, the check before sending and the
// store writes. Messages are read from the user services' recorder.
#include "pallast/tool/MptpBenefonDialogModel.h"
#include "pallast/tool/MptpPallast.h"

#include "pallast/tests/PallastTestSupport.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pallast_test::RecordingHost;
using Settings = CMptpBenefonSettings;

// Message boxes go to a recorder and messages for units to a recording host, so nothing is shown
// or sent. The hooks made by MakeModel stand for the pages and the send dialog, and the members
// below steer them and keep what they were given.
class DialogModelTest : public pallast_test::StoreFolderTest {
protected:
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        // The recorder is set before a test builds a model, because loading the store in the
        // constructor can already show a box. TearDown takes it out again, as the services would
        // otherwise point to a member of a destroyed fixture.
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        platform::SetUserServices(nullptr);
        StoreFolderTest::TearDown();
    }

    // The hooks hold this and read the members when they are called, so a test can change
    // m_pageEdit or m_confirmSend after the model is built. The model must not outlive the
    // fixture.
    std::unique_ptr<CMptpBenefonDialogModel> MakeModel()
    {
        CMptpBenefonDialogModel::Hooks hooks;
        hooks.storePages = [this](CMptpBenefonUnit& unit) {
            if (m_pageEdit) m_pageEdit(unit);
        };
        hooks.loadPages = [this](const CMptpBenefonUnit& unit) { m_loaded.push_back(unit.GetName()); };
        hooks.showPage = [this](std::string_view page) { m_pages.emplace_back(page); };
        hooks.runSendDialog = [this](std::vector<CUnitDialogSettings>& rows) {
            // Clearing at the start means that m_offered describes the last dialog only, and that
            // a value left in it proves the dialog did not run.
            m_offered.clear();
            for (CUnitDialogSettings& row : rows) {
                // Rows without messages are neither noted nor selected; the remaining ones are all
                // ticked, as if the user accepted everything offered.
                if (row.GetMessageCount() == 0) continue;
                m_offered.push_back(row.GetName());
                row.SetSelected(true);
            }
            return m_confirmSend;
        };
        return std::make_unique<CMptpBenefonDialogModel>(m_storePath, &m_host, hooks);
    }

    // A unit of the host, taken as sent (nothing pending), selected.
    std::uint32_t AddQuietUnit(CMptpBenefonDialogModel& model, const std::string& name, const std::string& phone)
    {
        EXPECT_EQ(model.AddUnit("Units", name, phone, Settings::eDudorOdo, Cint64()), Settings::eNoError);
        std::uint32_t key = 0;
        // AddUnit answers with a code, not the key, so the unit is looked up by name. The last
        // match wins, so names have to be unique within a test.
        for (CMptpBenefonUnit* unit : model.WorkingUnits().GetUnits())
            if (unit->GetName() == name) key = unit->GetKey();
        // A new unit has pending values. Marking it sent before the commit gives the working and
        // the saved copy the same quiet state, so whatever a test finds pending later is its own
        // change. The unit added last ends up selected.
        model.WorkingUnits().GetUnit(key)->MarkSent();
        model.CommitUnit(key);
        model.SetSelectedKey(key);
        return key;
    }

    std::vector<std::string> Messages() const
    {
        return m_services.MessageBoxTexts();
    }

    // Reads the file into a separate collection, so a test sees what was really written and not
    // what the model holds in memory. Loading issues new keys, so units are looked up by name. A
    // pointer obtained through the result dies with it and must be used in the same expression.
    std::unique_ptr<CMptpUnitCollection> StoredUnits() const
    {
        auto stored = std::make_unique<CMptpUnitCollection>();
        EXPECT_TRUE(stored->Load(m_storePath));
        return stored;
    }

    platform::RecordingUserServices m_services;
    RecordingHost m_host;
    // Stands for the values a user has typed on the pages but not yet handed over. While empty,
    // the pages change nothing.
    std::function<void(CMptpBenefonUnit&)> m_pageEdit;
    std::vector<std::string> m_loaded;
    std::vector<std::string> m_pages;
    std::vector<std::string> m_offered;
    bool m_confirmSend = true;
};

// Answers null when no unit has the name. The pointer belongs to the collection and is valid only
// as long as that is.
CMptpBenefonUnit* Named(const CMptpUnitCollection& units, const std::string& name)
{
    for (CMptpBenefonUnit* unit : units.GetUnits())
        if (unit->GetName() == name) return unit;
    return nullptr;
}

TEST_F(DialogModelTest, SendUpdatesWithoutAUnitSelectedOrWithoutChanges)
{
    auto model = MakeModel();
    // No unit has been selected yet, and this is reported in the same way as a selected group,
    // before any look at pending changes.
    EXPECT_FALSE(model->SendUpdates());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot send to a Group"});

    m_services.Clear();
    AddQuietUnit(*model, "Van 1", "0701");
    EXPECT_FALSE(model->SendUpdates());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Sending not required, no changes"});
    EXPECT_TRUE(m_offered.empty());
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(DialogModelTest, ValuesOnThePagesAreSentAndTheSentUnitIsCommittedAndStored)
{
    auto model = MakeModel();
    const std::uint32_t key = AddQuietUnit(*model, "Van 1", "0701");
    // The value is set only when the model calls the storePages hook. It would go unnoticed if
    // SendUpdates looked for changes before collecting the pages.
    m_pageEdit = [](CMptpBenefonUnit& unit) { unit.GetInfo().m_Feature0041.SetValue(1); };

    EXPECT_TRUE(model->SendUpdates());
    EXPECT_EQ(m_offered, std::vector<std::string>{"Van 1"});
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].text, "?CNF_01/01_0041_1");
    EXPECT_EQ(m_host.sent[0].phone, "0701");
    EXPECT_EQ(m_loaded, std::vector<std::string>{"Van 1"});
    // After a successful send three places must agree: the working unit has nothing pending, the
    // saved unit has the value, and so has the file.
    EXPECT_FALSE(model->WorkingUnits().GetUnit(key)->GetInfo().m_Feature0041.IsChanged());
    EXPECT_EQ(model->SavedUnits().GetUnit(key)->GetInfo().m_Feature0041.GetValue(), 1);
    EXPECT_EQ(Named(*StoredUnits(), "Van 1")->GetInfo().m_Feature0041.GetValue(), 1);

    // With the page edit gone, a second call finds nothing to send, which shows that the first one
    // cleared the change.
    m_pageEdit = nullptr;
    m_services.Clear();
    EXPECT_FALSE(model->SendUpdates());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Sending not required, no changes"});
}

TEST_F(DialogModelTest, ARefusedUnitKeepsItsChangesAndTheOthersAreSent)
{
    auto model = MakeModel();
    const std::uint32_t first = AddQuietUnit(*model, "Van 1", "0701");
    const std::uint32_t second = AddQuietUnit(*model, "Van 2", "0702");
    // Both changes are made in the working units directly, so a unit need not be the selected one
    // to be sent.
    model->WorkingUnits().GetUnit(first)->GetInfo().m_Feature0041.SetValue(1);
    model->WorkingUnits().GetUnit(second)->GetInfo().m_Feature0042.SetValue(1);
    m_host.refusedUnit = "Van 2";
    EXPECT_TRUE(model->SendUpdates());
    EXPECT_EQ(Messages(), std::vector<std::string>{"There was an error sending to 'Van 2', Message was not sent"});
    // The host records the refused message too, so this counts attempts, not deliveries.
    EXPECT_EQ(m_host.sent.size(), 2u);
    EXPECT_EQ(Named(*StoredUnits(), "Van 1")->GetInfo().m_Feature0041.GetValue(), 1);
    // The refused change stays pending in the working unit and out of the saved one; committing it
    // would lose the only sign that the phone does not have the value.
    EXPECT_TRUE(model->WorkingUnits().GetUnit(second)->GetInfo().m_Feature0042.IsChanged());
    EXPECT_NE(model->SavedUnits().GetUnit(second)->GetInfo().m_Feature0042.GetValue(), 1);

    // Offered again next time.
    m_host.refusedUnit.clear();
    m_host.sent.clear();
    EXPECT_TRUE(model->SendUpdates());
    // Only the second unit is left, because the first was committed when its message was accepted.
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].name, "Van 2");
}

TEST_F(DialogModelTest, CancelInTheSendDialogSendsAndWritesNothing)
{
    auto model = MakeModel();
    AddQuietUnit(*model, "Van 1", "0701");
    // Taken after the unit was added, since adding writes the store itself; from here on the bytes
    // must not change.
    const std::string storedBefore = platform::ReadWholeFile(m_storePath).value_or("");
    m_pageEdit = [](CMptpBenefonUnit& unit) { unit.GetInfo().m_Feature0041.SetValue(1); };
    m_confirmSend = false;
    EXPECT_FALSE(model->SendUpdates());
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_EQ(platform::ReadWholeFile(m_storePath).value_or(""), storedBefore);
}

// The first failing parameter in the order of the check names the unit and
// brings up the page that edits it; the unit is not offered for sending.
TEST_F(DialogModelTest, AnInvalidUnitIsReportedWithItsPageAndOnlyValidUnitsAreOffered)
{
    // One spoiled parameter with the exact text expected for it. An empty page means that the
    // fault is reported without bringing up a page.
    struct Case {
        const char* what;
        std::function<void(CMptpBenefonInfo&)> spoil;
        std::string fault;
        std::string page;
    };
    // The underscore separates the fields of a message such as "?CNF_01/01_0041_1", and the cases
    // "1_2" and "a_b" show it refused inside a number. Waypoints are counted from 1 in the text,
    // so index 4 is reported as 005.
    const std::vector<Case> cases{
        {"an integer out of range", [](CMptpBenefonInfo& i) { i.m_Feature0041.SetValue(7); },
         "Invalid value entered for 'Primary use of Emergency button'", ""},
        {"an emergency centre number", [](CMptpBenefonInfo& i) { i.m_Feature0044[2].SetValues("1_2", "+", 0, 0); },
         "Invalid or missing value in 'Emergency centre numbers'", "Emergency settings"},
        {"digital pins are checked before analogue ones",
         [](CMptpBenefonInfo& i) {
             i.m_Feature0074A[0].SetValues("", "1_2", "Hot");
             i.m_Feature0074D[8].SetValues("", "1_2", "Door");
         },
         "Invalid or missing value in 'Digital input pins'", "Status message"},
        {"a mobile group number", [](CMptpBenefonInfo& i) { i.m_Feature0075[0].SetValues("a_b", "+", 0); },
         "Invalid or missing value in 'Mobile group numbers'", "Service and security"},
        {"the first analogue input pin",
         [](CMptpBenefonInfo& i) {
             i.m_Feature0112[0].SetStatus(1);
             i.m_Feature0112[0].SetValues(-5, 1, 2.0, 1.0, 1);
         },
         "Invalid or missing value in 'Analogue input pins configuration'", "Analogue pins"},
        {"a waypoint radius", [](CMptpBenefonInfo& i) { i.m_WayPoints[4].SetRadius(10); },
         "Invalid or missing value entered in 'Waypoint 005 Radius'", "Waypoint Tracking settings"},
    };
    for (const Case& c : cases) {
        // Removing the store and building a new model keeps the units of one case out of the next,
        // where "Bad" would otherwise be found again with its old key.
        fs::remove(m_storePath);
        m_services.Clear();
        m_pages.clear();
        auto model = MakeModel();
        const std::uint32_t bad = AddQuietUnit(*model, "Bad", "0701");
        const std::uint32_t good = AddQuietUnit(*model, "Good", "0702");
        c.spoil(model->WorkingUnits().GetUnit(bad)->GetInfo());
        // The good unit needs a change of its own, since a row without messages would not be
        // offered.
        model->WorkingUnits().GetUnit(good)->GetInfo().m_Feature0043.SetValue(1);

        EXPECT_TRUE(model->SendUpdates()) << c.what;
        // Exactly one box is expected: the check of a unit ends at its first fault, even where a
        // case spoils two parameters.
        EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Unit 'Bad'\n" + c.fault}) << c.what;
        EXPECT_EQ(m_pages, c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page}) << c.what;
        EXPECT_EQ(m_offered, std::vector<std::string>{"Good"}) << c.what;
    }
}

TEST_F(DialogModelTest, OnlyInvalidUnitsGiveOneErrorEachAndNoSendDialog)
{
    auto model = MakeModel();
    for (const char* name : {"A", "B"}) {
        // The name also serves as the number, because a second unit with the same number would
        // update the first instead of being added.
        const std::uint32_t key = AddQuietUnit(*model, name, name);
        model->WorkingUnits().GetUnit(key)->GetInfo().m_Feature0042.SetValue(9);
    }
    // The dialog hook empties this list when it runs, so the mark survives only if the dialog was
    // never opened.
    m_offered = {"not run"};
    EXPECT_FALSE(model->SendUpdates());
    // The check goes on after the first bad unit, and no further box about missing changes follows
    // the two errors.
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(m_offered, std::vector<std::string>{"not run"});
}

TEST_F(DialogModelTest, HostUnitsAreAddedOrUpdatedAndStoredAtOnce)
{
    auto model = MakeModel();
    EXPECT_EQ(model->AddUnit("Units", "A1", "0000", Settings::eDudorOdo, Cint64()), Settings::eNoError);
    EXPECT_TRUE(CMptpBenefonDialogModel::IsHostSupplied());
    // A host may announce the same unit repeatedly; the repeat succeeds and adds nothing.
    EXPECT_EQ(model->AddUnit("Units", "A1", "0000", Settings::eDudorOdo, Cint64()), Settings::eNoError);
    EXPECT_EQ(model->WorkingUnits().GetCount(), 1u);
    EXPECT_EQ(StoredUnits()->GetCount(), 1u);

    CMptpBenefonUnit* a1 = Named(model->WorkingUnits(), "A1");
    a1->GetInfo().m_Feature0041.SetValue(1);
    const std::uint32_t key = a1->GetKey();
    // Group and name match, so the unit gets the new number. In the next call the number matches,
    // so it gets the new group and name. The pointer a1 and the key stay valid through both, as
    // the unit is updated in place.
    EXPECT_EQ(model->AddUnit("Units", "A1", "0001", Settings::eDudorOdo, Cint64()), Settings::eNoError);
    EXPECT_EQ(a1->GetPhone(), "0001");
    EXPECT_EQ(a1->GetInfo().m_Feature0041.GetValue(), 1);
    EXPECT_EQ(model->AddUnit("Other", "B7", "0001", Settings::eZir, Cint64()), Settings::eNoError);
    EXPECT_EQ(a1->GetName(), "B7");
    EXPECT_EQ(a1->GetKey(), key);
    EXPECT_EQ(model->SavedUnits().GetUnit(key)->GetName(), "B7");
    EXPECT_EQ(Named(*StoredUnits(), "B7")->GetGroup(), "Other");

    // An id from the host is kept, and its low part becomes the key: 0x1 and 0xABCDEF give key
    // 0xABCDEF. The empty id used elsewhere leaves the key to the collection.
    EXPECT_EQ(model->AddUnit("Units", "C", "0002", Settings::eDudorOdo, Cint64(0x1, 0xABCDEF)), Settings::eNoError);
    ASSERT_NE(model->WorkingUnits().GetUnit(0xABCDEF), nullptr);
    EXPECT_EQ(model->SavedUnits().GetUnit(0xABCDEF)->GetId(), Cint64(0x1, 0xABCDEF));

    // Two host units without a number: the second is refused, the first
    // keeps its name.
    EXPECT_EQ(model->AddUnit("Units", "D", "", Settings::eDudorOdo, Cint64()), Settings::eNoError);
    EXPECT_EQ(model->AddUnit("Units", "E", "", Settings::eDudorOdo, Cint64()), Settings::ePhoneUsed);
    EXPECT_NE(Named(model->SavedUnits(), "D"), nullptr);
    EXPECT_EQ(Named(model->SavedUnits(), "E"), nullptr);
}

TEST_F(DialogModelTest, TheFacadeLoadsTheStoreAndPassesHostUnitsOn)
{
    {
        // The inner scope ends the first tool before the second reads the store, so the unit can
        // reach the second one only through the file.
        CMptpPallast tool(m_storePath, &m_host);
        EXPECT_EQ(tool.AddUnit("Units", "A1", "0000", Settings::eDudorOdo, Cint64()), Settings::eNoError);
    }
    CMptpPallast again(m_storePath, &m_host);
    // Loading fills the working and the saved units alike, so a freshly started tool has both
    // sides to compare.
    EXPECT_NE(Named(again.GetModel().WorkingUnits(), "A1"), nullptr);
    EXPECT_NE(Named(again.GetModel().SavedUnits(), "A1"), nullptr);
}

TEST_F(DialogModelTest, StoreProblemsAreShown)
{
    // A single byte is shorter than the four-byte unit count, so the load fails at once and the
    // box appears while the model is being built.
    ASSERT_TRUE(platform::WriteFileAtomically(m_storePath, "\x01"));
    auto model = MakeModel();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("is damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_storePath));

    m_services.Clear();
    // This model gets no hooks and must work without them. A missing store is no error, so the
    // only box comes from AddUnit, which writes at once.
    CMptpBenefonDialogModel unwritable(m_dir / "missing-folder" / "BenefonStore.dat", &m_host);
    unwritable.AddUnit("Units", "A1", "0000", Settings::eDudorOdo, Cint64());
    ASSERT_EQ(Messages().size(), 1u);
    // The box names the reason, so the user knows what to mend.
    EXPECT_EQ(Messages()[0], "The unit store '" + (m_dir / "missing-folder" / "BenefonStore.dat").string() +
                                 "' could not be written (no new file can be made in " +
                                 (m_dir / "missing-folder").string() +
                                 ": No such file or directory); the changes since it was last written are not kept.");
}

TEST_F(DialogModelTest, ClosingWritesTheSavedUnitsOnly)
{
    auto model = MakeModel();
    const std::uint32_t key = AddQuietUnit(*model, "Van 1", "0701");
    model->WorkingUnits().GetUnit(key)->GetInfo().m_Feature0041.SetValue(1);
    // With the file gone, whatever is read back below must have been written by SaveOnClose and
    // not by the earlier commit.
    fs::remove(m_storePath);
    model->SaveOnClose();
    EXPECT_EQ(model->GetSelectedKey(), 0u);
    // The change was made in the working units and never committed, so closing discards it.
    EXPECT_NE(Named(*StoredUnits(), "Van 1")->GetInfo().m_Feature0041.GetValue(), 1);
}

}  // namespace
