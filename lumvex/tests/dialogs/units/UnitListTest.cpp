/*
 * Drives CUnitList without a window, against a real vehicle collection and fakes for what
 * surrounds it: a back end that logs its calls, an editor that runs scripted changes, and user
 * services that record questions and messages. A test selects a unit, gives a command, then checks
 * the log, the messages, the collection and the number of refreshes. Edits travel from the list
 * through the editor to the back end, which stores them in the collection. A new unit reaches the
 * collection without an update call. The last test checks the messages that the list's helpers
 * post and send.
 */
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "lumvex/dialogs/units/list/ListMessages.h"
#include "lumvex/dialogs/units/list/UnitList.h"

#include <gtest/gtest.h>

#include <deque>

namespace unit_list_cases {

using namespace unitslist;

namespace {

// Records the notifications; an edit stores the unit as the engine's
// resource collection does, unless an outcome is scripted.
struct FakeBackEnd : IUnitListBackEnd {
    explicit FakeBackEnd(CVehicleCollection& units) : units(units) {}
    EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) override
    {
        // The call is logged before the outcome is looked at, so a refused edit still leaves its
        // "updated" entry.
        log.push_back("updated " + unit->GetUniqueId());
        // A scripted refusal returns before the collection is touched, and the caller's unit is
        // left in place.
        if (outcome != EditOutcome::Done) return outcome;
        units.UpdateVehicle(unit);
        unit.reset();
        return EditOutcome::Done;
    }
    void NotifyVehicleCollectionChanged(bool reload) override { log.push_back(reload ? "changed 1" : "changed 0"); }
    bool NotifySingleVehicleDeleted(const std::string& id) override
    {
        log.push_back("deleted " + id);
        // The list gets the collection's own answer, so deleting an unknown id reports whatever
        // RemoveVehicle does.
        return units.RemoveVehicle(id);
    }
    void UpdateOrbelUnits(const std::string& id) override { log.push_back("orbel " + id); }
    void CallUnitNow(const std::string& id) override { log.push_back("call " + id); }
    void SetSpecialConditions(unsigned mode) override { log.push_back("special " + std::to_string(mode)); }

    CVehicleCollection& units;
    EditOutcome outcome = EditOutcome::Done;
    std::vector<std::string> log;
};

// An editor that applies one scripted change per run and answers OK, or
// Cancel once the script is spent; it records each title and start page.
struct ScriptedEditor {
    struct Run {
        std::string title;
        int page;
    };
    std::deque<std::function<void(CVehicle&)>> script;
    std::vector<Run> runs;
    // The returned function holds a pointer to this editor, so the editor must outlive the list
    // that uses it.
    UnitEditorRun Function()
    {
        return [this](CVehicle& unit, const std::string& title, int page) {
            // The run is recorded before the script is consulted, so a cancelled run counts too.
            // That is why a test with one scripted change can expect two runs.
            runs.push_back({title, page});
            if (script.empty()) return false;
            script.front()(unit);
            script.pop_front();
            return true;
        };
    }
};

void AddUnit(CVehicleCollection& units, const std::string& id, CVehicle::E_DataCommsMethod method,
             const std::string& data, const std::string& voice = "")
{
    auto unit = std::make_unique<CVehicle>(id, data);
    unit->SetDataCommsMethod(method);
    unit->SetVoicePhoneNumber(voice);
    // ASSERT_TRUE leaves just this helper, not the test that called it.
    ASSERT_TRUE(units.AddVehicle(unit));
}

struct UnitListTest : ::testing::Test {
    // One unit of each kind the list treats differently: three that can be called, each with its
    // own menu text, and a radio unit that cannot.
    UnitListTest()
    {
        AddUnit(units, "Van 1", CVehicle::eTrovexUnit, "07700900001");
        AddUnit(units, "Phone 2", CVehicle::eBenefonPhone, "07700900002", "07700900012");
        AddUnit(units, "Box 3", CVehicle::eTrackBox, "07700900003");
        AddUnit(units, "Radio 4", CVehicle::eNoDataComms, "");
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        // The first text of a call is the title and the second the message itself.
        for (const auto& call : ui.Calls()) texts.push_back(call.texts.at(1));
        return texts;
    }
    // Keep this above the back end, which holds a reference to it: members are built in order of
    // declaration and destroyed in reverse.
    CVehicleCollection units;
    FakeBackEnd backEnd{units};
    ScriptedEditor editor;
    platform::RecordingUserServices ui;
    int refreshes = 0;
    std::unique_ptr<CUnitList> MakeList()
    {
        auto list = std::make_unique<CUnitList>(units, backEnd, editor.Function(), ui);
        list->SetRefresh([this] { ++refreshes; });
        return list;
    }
};

TEST_F(UnitListTest, RowsShowColumnsNotSetAndTheDialledNumberInGreen)
{
    units.GetVehicleWithId("Van 1")->SetLogScheduleName("Night");
    units.GetVehicleWithId("Box 3")->SetLogScheduleName("");
    const auto rows = BuildUnitRows(units);
    ASSERT_EQ(rows.size(), 4u);
    std::map<std::string, UnitRow> byId;
    // The rows are looked up by unit id so that the test does not depend on their order.
    for (const auto& row : rows) byId[row.texts[eUnitIdColumn]] = row;
    EXPECT_EQ(byId["Van 1"].texts[eScheduleColumn], "Night");
    EXPECT_EQ(byId["Box 3"].texts[eScheduleColumn], "Not Set");
    EXPECT_EQ(byId["Phone 2"].texts[eVoiceNumberColumn], "07700900012");
    // A Trovex unit dials its data number; a Benefon unit its voice number.
    EXPECT_EQ(byId["Van 1"].dataColour, kDialNumberColour);
    // The number that is not dialled takes the row's own colour, so green marks one number per
    // unit.
    EXPECT_EQ(byId["Van 1"].voiceColour, byId["Van 1"].rowColour);
    EXPECT_EQ(byId["Phone 2"].voiceColour, kDialNumberColour);
    EXPECT_EQ(byId["Phone 2"].dataColour, byId["Phone 2"].rowColour);
    EXPECT_EQ(byId["Van 1"].rowColour, units.GetVehicleWithId("Van 1")->GetTextColourForUnitType());
}

TEST_F(UnitListTest, ButtonsAndMenuFollowSelectionAndCallability)
{
    auto list = MakeList();
    const ButtonStates none = list->Buttons();
    EXPECT_FALSE(none.edit || none.remove || none.call);
    struct Case {
        const char* id;
        bool callable;
        const char* callText;
    };
    for (const Case& c : {Case{"Van 1", true, "&Call Unit Now\tAlt+C"},
                          Case{"Phone 2", true, "Request Position Now\tAlt+C"},
                          Case{"Box 3", true, "Request Download Now\tAlt+C"}, Case{"Radio 4", false, ""}}) {
        list->SetSelectedId(c.id);
        EXPECT_TRUE(list->Buttons().edit && list->Buttons().remove) << c.id;
        EXPECT_EQ(list->Buttons().call, c.callable) << c.id;
        EXPECT_EQ(list->Menu().callItem, c.callable) << c.id;
        EXPECT_EQ(list->Menu().callText, c.callText) << c.id;
    }
}

TEST_F(UnitListTest, CallOnlyACallableUnitThatExists)
{
    auto list = MakeList();
    // Three units are tried and one call is logged: "Radio 4" exists but cannot be called, and
    // "Gone" does not exist.
    for (const char* id : {"Van 1", "Radio 4", "Gone"}) {
        list->SetSelectedId(id);
        list->CallUnit();
    }
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"call Van 1"}));
}

TEST(UnitListPages, ErrorCodesChooseTheEditorsPage)
{
    // Several errors share a page, so the codes cannot be read back from the page: 1, 5 and 9 all
    // open page 0.
    const std::vector<std::pair<int, int>> cases{{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 0},
                                                 {6, 1}, {7, 5}, {8, 1}, {9, 0}};
    for (const auto& [code, page] : cases) EXPECT_EQ(StartPageForError(code), page) << code;
}

TEST_F(UnitListTest, NewUnitRefusedReopensOnThePageWithTheEditsThenIsAdded)
{
    auto list = MakeList();
    editor.script.push_back([](CVehicle& unit) {
        unit.SetUniqueId("Van 9");
        unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
        unit.SetDataPhoneNumber("07700900001");  // Van 1's
    });
    editor.script.push_back([](CVehicle& unit) {
        EXPECT_EQ(unit.GetUniqueId(), "Van 9");  // the user's edits are kept
        unit.SetDataPhoneNumber("07700900009");
    });
    list->NewUnit();
    ASSERT_EQ(editor.runs.size(), 2u);
    EXPECT_EQ(editor.runs[0].title, "New Unit: ");
    // The first run opens on page 0. The refusal for a number in use then sends the second run to
    // page 1, where the user can change it.
    EXPECT_EQ(editor.runs[0].page, 0);
    EXPECT_EQ(editor.runs[1].title, "New Unit: Van 9");
    EXPECT_EQ(editor.runs[1].page, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{CVehicleCollection::GetErrorText(
                              CVehicleCollection::eDataNumberInUse)}));
    ASSERT_NE(units.GetVehicleWithId("Van 9"), nullptr);
    // An added unit is reported as a changed collection without a reload, not as an updated unit,
    // and the refused first attempt leaves no trace in the log.
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"changed 0", "orbel Van 9"}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(UnitListTest, CancelAfterARefusalLeavesTheFleetAsItWas)
{
    auto list = MakeList();
    list->SetSelectedId("Phone 2");
    editor.script.push_back([](CVehicle& unit) { unit.SetVoicePhoneNumber(""); });  // Benefon needs one
    list->EditUnit();
    // The script holds one change, so the second run, opened after the refusal, is answered with
    // Cancel.
    ASSERT_EQ(editor.runs.size(), 2u);
    EXPECT_EQ(editor.runs[0].title, "Edit Unit: Phone 2");
    EXPECT_EQ(editor.runs[1].page, 1);
    // The editor's change never reached the stored unit: the list hands the editor a separate
    // unit, not the one in the collection.
    EXPECT_EQ(units.GetVehicleWithId("Phone 2")->GetVoicePhoneNumber(), "07700900012");
    EXPECT_TRUE(backEnd.log.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(UnitListTest, EditGoesToTheBackEndOnceAndRefreshesOnlyWhenDone)
{
    struct Case {
        EditOutcome outcome;
        std::vector<std::string> log;
        const char* stored;
        int refreshes;
    };
    const std::vector<Case> cases{
        {EditOutcome::Done, {"updated Van 1", "orbel Van 1"}, "Night", 1},
        {EditOutcome::CallStillInProgress, {"updated Van 1"}, "", 0},
        {EditOutcome::UnknownUnit, {"updated Van 1"}, "", 0},
    };
    for (const Case& c : cases) {
        // The Done case stores "Night", so the schedule is emptied before each case. Otherwise a
        // refused edit would seem to have been stored.
        units.GetVehicleWithId("Van 1")->SetLogScheduleName("");
        backEnd.log.clear();
        backEnd.outcome = c.outcome;
        refreshes = 0;
        // Each case gets its own list, and the one before is already destroyed, which gives back
        // its claim on the collection (see TheEditorClaimIsHeldForTheListsLife).
        auto list = MakeList();
        list->SetSelectedId("Van 1");
        editor.script.push_back([](CVehicle& unit) { unit.SetLogScheduleName("Night"); });
        list->EditUnit();
        EXPECT_EQ(backEnd.log, c.log);
        EXPECT_EQ(units.GetVehicleWithId("Van 1")->GetLogScheduleName(), c.stored);
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

TEST_F(UnitListTest, EditOfAMissingUnitOpensNothing)
{
    auto list = MakeList();
    list->SetSelectedId("Gone");
    list->EditUnit();
    EXPECT_TRUE(editor.runs.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unit 'Gone' not found"}));
}

TEST_F(UnitListTest, DoubleClickWithoutSelectionMakesANewUnit)
{
    auto list = MakeList();
    list->OpenSelectedOrNew();
    // The script is empty, so the editor is cancelled at once: one run and no new unit.
    ASSERT_EQ(editor.runs.size(), 1u);
    EXPECT_EQ(editor.runs[0].title, "New Unit: ");
}

TEST_F(UnitListTest, DeleteAsksThenNotifiesAndClearsTheSelection)
{
    auto list = MakeList();
    list->SetSelectedId("Van 1");
    // Just the No is queued. The second question finds the queue empty and is answered Yes.
    ui.QueueMessageAnswer(platform::MessageAnswer::No);
    list->DeleteUnit();
    EXPECT_NE(units.GetVehicleWithId("Van 1"), nullptr);
    EXPECT_EQ(list->GetSelectedId(), "Van 1");
    list->DeleteUnit();  // Yes
    const auto calls = ui.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"Confirmation Required", "Delete unit 'Van 1'?"}));
    EXPECT_EQ(calls[1].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(units.GetVehicleWithId("Van 1"), nullptr);
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"deleted Van 1", "orbel Van 1"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(list->GetSelectedId().empty());
    EXPECT_FALSE(list->Buttons().remove);
}

TEST_F(UnitListTest, ANewSpecialUnitOffersToDeleteEveryOtherSpecialUnit)
{
    AddUnit(units, "___IgnitionReset", CVehicle::eTrovexUnit, "07700900021");
    AddUnit(units, "___FactoryReset", CVehicle::eTrovexUnit, "07700900022");
    auto list = MakeList();
    editor.script.push_back([](CVehicle& unit) {
        unit.SetUniqueId("___SpotLocation");
        unit.SetDataCommsMethod(CVehicle::eTrovexUnit);
        unit.SetDataPhoneNumber("07700900023");
    });
    // One Yes and one No: either special unit may be asked about first, so the test sorts the
    // questions and counts the units instead of naming the deleted one.
    ui.QueueMessageAnswer(platform::MessageAnswer::Yes);
    ui.QueueMessageAnswer(platform::MessageAnswer::No);
    list->NewUnit();
    std::vector<std::string> questions = Messages();
    std::sort(questions.begin(), questions.end());
    EXPECT_EQ(questions, (std::vector<std::string>{"Delete unit '___FactoryReset'?",
                                                   "Delete unit '___IgnitionReset'?"}));
    // Entries 0 and 1 are the changed collection and the Orbel update for the new unit, so the
    // special mode follows the adding.
    EXPECT_EQ(backEnd.log.at(2), "special 4");
    // Four units from the fixture, two special ones and the new one make 7, less the one deleted.
    EXPECT_EQ(units.GetVehicleCount(), 6);  // one of the two deleted
    EXPECT_NE(units.GetVehicleWithId("___SpotLocation"), nullptr);
    EXPECT_TRUE(list->GetSelectedId().empty());
}

TEST_F(UnitListTest, TheEditorClaimIsHeldForTheListsLife)
{
    {
        // The list holds the exclusive claim from its creation, so a second request fails. The
        // inner block destroys the list, and the request after it succeeds.
        auto list = MakeList();
        EXPECT_FALSE(units.RequestExclusiveOwnership());
    }
    EXPECT_TRUE(units.RequestExclusiveOwnership());
}

}  // namespace

namespace {

struct RecordingDispatcher : platform::IDispatcher {
    void Post(platform::AppMessage message) override { posted.push_back(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        sent.push_back(std::move(message));
        return 0;
    }
    std::vector<platform::AppMessage> posted, sent;
};

TEST(ListMessages, CallPostsACopyOfTheIdAndDeletionSendsTheName)
{
    RecordingDispatcher relay;
    {
        std::string id = "Van 1";
        unitslist::PostCallUnitNow(relay, id);
        // Overwrites the caller's string after the post. A posted message may be handled later, so
        // its payload must hold a copy of the id, not refer to this one.
        id.assign("XXXXX");
    }
    unitslist::SendScheduleDeleted(relay, "Night");
    ASSERT_EQ(relay.posted.size(), 1u);
    EXPECT_EQ(relay.posted[0].id, 0x8200u);
    const auto* call = platform::PayloadIn<platform::WM_APP_CALL_UNIT_NOW>(relay.posted[0]);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->unit, "Van 1");
    ASSERT_EQ(relay.sent.size(), 1u);
    EXPECT_EQ(relay.sent[0].id, 0x820Eu);
    const auto* rename = platform::PayloadIn<platform::WM_APP_SCHEDULE_DELETED>(relay.sent[0]);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->oldName, "Night");
    // A deleted schedule is sent as a rename to an empty name.
    EXPECT_EQ(rename->newName, "");
}

}  // namespace

}  // namespace unit_list_cases
