// The tote's commands: the unit menu per unit kind, the group menu, calling
// a group through the chooser, the unit requests by SMS, Goto's answers,
// group names and the scheduling switches.
#include "ToteTestSupport.h"

#include "drevant/facade/handler/HandlerPayloads.h"
#include "lumvex/views/tote/ToteCommands.h"
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

namespace tote::test {
namespace {

using platform::MessageAnswer;

// Plays the user's part in the dialogs. A test sets the answers before it runs a command, then
// reads what the command offered. The expectations inside also check the arguments of each call to
// the chooser and the tracking dialog.
class ScriptedDialogs : public IToteDialogs {
public:
    bool ChooseStrings(std::vector<std::string>& labels, bool tickAll, const std::string&, const std::string& prompt,
                       const std::string&) override
    {
        // Copied before anything is unticked, so `offered` keeps the full list while `labels` is
        // cut down for the caller.
        offered = labels;
        lastPrompt = prompt;
        EXPECT_TRUE(tickAll);
        // On a cancel the labels are still all there, so the caller must go by the return value
        // and not by the list.
        if (!chooserOk) {
            return false;
        }
        std::erase_if(labels, [this](const std::string& l) { return l == untick; });
        return true;
    }
    std::optional<TrackingChoice> Tracking(int maxMessages) override
    {
        EXPECT_EQ(maxMessages, 100);
        return tracking;
    }
    std::optional<GeofenceChoice> ChooseGeofence(CGeofenceUpload&, CGeofenceUpload&) override { return {}; }

    bool chooserOk = true;
    std::string untick;
    std::vector<std::string> offered;
    std::string lastPrompt;
    std::optional<TrackingChoice> tracking;
};

class ToteCommandsTest : public ::testing::Test {
protected:
    // The members depend on each other in this order: `commands` is built on the fleet's view and
    // on `dialogs`, and `host` refers into `fleet`. BEN and TBX sit directly in Vans:, TRV one
    // level deeper in North:, and the two units with an empty path hang under the root.
    ToteFixture fleet {{{"BEN", "/Fleet:/Vans:/", CVehicle::eBenefonPhone},
                        {"TBX", "/Fleet:/Vans:/", CVehicle::eTrackBox},
                        {"TRV", "/Fleet:/Vans:/North:/", CVehicle::eTrovexUnit},
                        {"STP", "", CVehicle::eFalcomStepp},
                        {"OFF", "", CVehicle::eNoDataComms}}};
    ScriptedDialogs dialogs;
    CToteCommands commands {fleet.view, dialogs};
    RecordingHost& host = fleet.host;

    void SetUp() override { fleet.view.OnToteNotifyResourcesUpdate(true); }
    // Finds groups as well as units, a group's label ending in a colon. A label that is not in the
    // tree gives null, which clears the selection instead of failing, so a misspelt label shows up
    // only in later checks.
    void Select(const std::string& label) { fleet.view.Grid().Tree().SelectNode(fleet.view.Grid().FindVehicleInList(label)); }
    // Keeps the order and the 0 entries between the blocks, so a comparison also catches an item
    // that has moved to another block.
    std::vector<unsigned> Commands(const ToteMenu& menu)
    {
        std::vector<unsigned> ids;
        for (const auto& item : menu.items) {
            ids.push_back(item.command);
        }
        return ids;
    }
    // Picks out the message boxes among the recorded calls and takes the second text of each,
    // which is the message itself.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : fleet.ui.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox) {
                texts.push_back(call.texts.at(1));
            }
        }
        return texts;
    }
};

TEST_F(ToteCommandsTest, UnitMenuPerKind)
{
    struct Case {
        const char* unit;
        CVehicle::E_MultipleBasestationMode mode;
        std::vector<unsigned> items;
        // Null for a unit that has no call item. The loop then skips the lookups of the call and
        // unread items, which are absent from that menu.
        const char* callText;
        unsigned defaultCommand;
    };
    // The lists differ in a few places: 48182 is there only for TRV in primary mode, 48026 for BEN
    // and TBX, 48027 for TBX and TRV. OFF has no data link and loses 48180, so its default moves
    // on to 48181.
    const Case cases[] = {
        {"BEN", CVehicle::ePrimary, {48180, 48181, 0, 48183, 48029, 0, 48050, 48051, 0, 48028, 48026, 0, 48024, 48025},
         "Request Position Now\tAlt+C", 48180},
        {"TBX", CVehicle::ePrimary,
         {48180, 48181, 0, 48183, 48029, 0, 48050, 48051, 0, 48027, 48028, 48026, 0, 48024, 48025},
         "Request Download Now\tAlt+C", 48180},
        {"TRV", CVehicle::ePrimary,
         {48180, 48181, 0, 48182, 48183, 48029, 0, 48050, 48051, 0, 48027, 48028, 0, 48024, 48025},
         "&Call Unit Now\tAlt+C", 48180},
        {"TRV", CVehicle::eSecondary,
         {48180, 48181, 0, 48183, 48029, 0, 48050, 48051, 0, 48027, 48028, 0, 48024, 48025}, "&Call Unit Now\tAlt+C",
         48180},
        {"STP", CVehicle::ePrimary, {48180, 48181, 0, 48029, 0, 48050, 48051, 0, 48024, 48025}, "&Call Unit Now\tAlt+C",
         48180},
        {"OFF", CVehicle::ePrimary, {48181, 0, 48050, 48051, 0, 48024, 48025}, nullptr, 48181},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + static_cast<char>(c.mode));
        // The mode must be set before the menu is asked for. TRV is run twice, and the mode alone
        // accounts for the difference between its two menus.
        fleet.document.vehicles.GetVehicleWithId(c.unit)->SetMultipleBaseStationMode(c.mode);
        Select(c.unit);
        const auto menu = commands.ContextMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(Commands(*menu), c.items);
        EXPECT_EQ(menu->defaultCommand, c.defaultCommand);
        if (c.callText != nullptr) {
            EXPECT_EQ(menu->Find(kCmdCallUnitNow)->text, c.callText);
            EXPECT_FALSE(menu->Find(kCmdViewUnreadMessage)->enabled);  // no unread messages
        }
        EXPECT_EQ(menu->Find(kCmdHideUnitOnMap)->text, "Hide Unit On Map");
    }
}

TEST_F(ToteCommandsTest, UnreadAndHiddenAdjustTheUnitMenu)
{
    // Both states have to be in place before ContextMenu(), which works out the enabled flags and
    // the texts as it builds the menu.
    fleet.scheduler.unread["TBX"] = 2;
    fleet.Resource("TBX").SetHideUnitOnMap(true);
    Select("TBX");
    const auto menu = commands.ContextMenu();
    EXPECT_TRUE(menu->Find(kCmdViewUnreadMessage)->enabled);
    ASSERT_TRUE(commands.Run(kCmdViewUnreadMessage));  // the main window is asked to show the unit's message
    ASSERT_FALSE(host.mainWindow.empty());
    const std::string* unit = platform::PayloadIn<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE>(host.mainWindow.back());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(*unit, "TBX");
    EXPECT_EQ(menu->Find(kCmdHideUnitOnMap)->text, "Show Unit On Map");
    commands.Run(kCmdHideUnitOnMap);
    EXPECT_EQ(fleet.scheduler.hidden, (std::vector<std::string> {"TBX"}));
}

TEST_F(ToteCommandsTest, GroupMenuGreysDeleteOnTheRoot)
{
    Select("Fleet:");
    auto menu = commands.ContextMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->defaultCommand, kCmdCallAllInGroup);
    EXPECT_FALSE(menu->Find(kCmdDeleteGroup)->enabled);
    // The command's own state must agree with the greyed item, since a command can be run without
    // opening the menu.
    EXPECT_FALSE(commands.IsEnabled(kCmdDeleteGroup));
    Select("Vans:");
    EXPECT_TRUE(commands.ContextMenu()->Find(kCmdDeleteGroup)->enabled);
    // With nothing selected there is no menu at all, rather than an empty one.
    fleet.view.Grid().Tree().SelectNode(nullptr);
    EXPECT_FALSE(commands.ContextMenu());
}

TEST_F(ToteCommandsTest, CallAllGoesThroughTheChooser)
{
    Select("Vans:");
    dialogs.untick = "TBX";
    commands.Run(kCmdCallAllInGroup);
    // TRV is offered although it belongs to North:, because a call to a group takes in the groups
    // below it.
    EXPECT_EQ(dialogs.offered, (std::vector<std::string> {"TRV", "BEN", "TBX"}));  // tree order, groups first
    EXPECT_EQ(dialogs.lastPrompt, "Select units in group:\n\t'Vans:' to be called");
    ASSERT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(host.posted[0].id, platform::WM_APP_CALL_UNIT_NOW);
    const auto* call = platform::PayloadIn<platform::WM_APP_CALL_UNIT_NOW>(host.posted[0]);
    ASSERT_NE(call, nullptr);
    // The units left ticked travel in one message and keep the order in which they were offered.
    EXPECT_EQ(call->units, (std::vector<std::string> {"TRV", "BEN"}));

    host.posted.clear();
    dialogs.chooserOk = false;
    commands.Run(kCmdCallAllInGroup);
    fleet.view.Grid().InsertFleet(-1, "Empty:");
    Select("Empty:");
    dialogs.chooserOk = true;
    commands.Run(kCmdCallAllInGroup);
    // The cancelled run before this one left three labels in `offered`. Finding it empty now shows
    // that the chooser was opened for the empty group too, with no labels, and that accepting it
    // still posts no call.
    EXPECT_TRUE(dialogs.offered.empty());
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(ToteCommandsTest, TrackingRequestsCarryTheirValues)
{
    Select("BEN");
    struct Case {
        TrackingChoice choice;
        const char* text;
    };
    // The second value of the choice becomes the third number of the request and the first value
    // becomes the last: {5, 90} gives 1_1_90_0_5. With the flag set both values are dropped, so
    // the 7 does not appear in "?TRG_1_0".
    const Case cases[] = {
        {{1, 1, false}, "?TRG_1_1_1_0_1"},
        {{5, 90, false}, "?TRG_1_1_90_0_5"},
        {{7, 0, true}, "?TRG_1_0"},
    };
    for (const auto& c : cases) {
        dialogs.tracking = c.choice;
        // Cleared on each round so that the count of one below speaks for this request alone.
        host.smsTexts.clear();
        commands.Run(kCmdSendTracking);
        ASSERT_EQ(host.smsTexts.size(), 1u);
        EXPECT_NE(host.smsTexts[0].find(c.text), std::string::npos) << host.smsTexts[0];
    }
    dialogs.tracking.reset();  // cancelled
    host.smsTexts.clear();
    commands.Run(kCmdSendTracking);
    EXPECT_TRUE(host.smsTexts.empty());
}

TEST_F(ToteCommandsTest, ARefusedSmsIsReportedNotSent)
{
    Select("TBX");
    host.smsQueueFull = true;
    commands.Run(kCmdSendPositionRequest);
    EXPECT_TRUE(host.smsTexts.empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("was not sent"), std::string::npos);

    host.smsQueueFull = false;
    commands.Run(kCmdSendPositionRequest);
    // Exactly one text after the retry: the refused request was dropped, not kept back to be sent
    // later.
    EXPECT_EQ(host.smsTexts.size(), 1u);
}

TEST_F(ToteCommandsTest, GeofenceNeedsASetAndSendsNothingWithout)
{
    Select("BEN");
    commands.Run(kCmdSendGeofence);
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"No GeofenceSet has been chosen for this unit"}));
    // With a set id the unit passes the first check, so the command gets as far as looking for the
    // collection and fails there with a different message.
    fleet.document.vehicles.GetVehicleWithId("BEN")->SetGeofenceSetId(Cint64(7), false);
    commands.Run(kCmdSendGeofence);  // the document has no set collection
    EXPECT_EQ(Boxes().back(), "Error getting Geofence Set Collection  for this unit");
    Select("TRV");
    commands.Run(kCmdSendGeofence);  // neither Benefon nor TrackBox: logged only
    // Still the two boxes from BEN: a unit of another kind adds none.
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_TRUE(host.smsTexts.empty());
}

TEST_F(ToteCommandsTest, GotoShowsTheMapOnlyWhenTheUnitHasAPosition)
{
    Select("TBX");
    // A negative answer from the main window means that it has no position for the unit. The
    // command then neither moves the map nor switches to the map screen.
    host.mainWindowAnswer = -1;
    commands.Run(kCmdGotoUnitOnMap);
    EXPECT_TRUE(host.gotos.empty());
    EXPECT_TRUE(host.commands.empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"No current location available for unit:  TBX"}));

    // Zero counts as success here, so the answer must be tested for being negative and not for
    // being non-zero.
    host.mainWindowAnswer = 0;
    commands.Run(kCmdGotoUnitOnMap);
    EXPECT_EQ(host.gotos, (std::vector<std::pair<std::string, bool>> {{"TBX", false}}));
    EXPECT_EQ(host.commands, (std::vector<unsigned> {kCmdMapScreen}));
}

TEST_F(ToteCommandsTest, GroupNamesMustBeLegal)
{
    Select("Fleet:");
    const std::string illegal = "Invalid Group Name:\nYou may not use the following symbols\n \\ / : * ? < > \"";
    // The three names are used up in this order, one for each run below. The first is refused for
    // its length and the second for the slash, which separates groups in a path. Both get the same
    // message.
    fleet.ui.QueueString(std::string(256, 'a'));
    fleet.ui.QueueString(std::string("a/b"));
    fleet.ui.QueueString(std::string("Lorries"));
    for (int i = 0; i < 3; ++i) {
        commands.Run(kCmdNewGroup);
    }
    // The group made is said at once to last only while it holds a unit.
    const std::string notKept =
        "The group \"Lorries:\" is kept only while it holds a unit. Drag a unit's row onto it to keep it: an empty "
        "group is gone when the program next starts.";
    EXPECT_EQ(Boxes(), (std::vector<std::string> {illegal, illegal, notKept}));
    EXPECT_NE(fleet.view.Grid().FindVehicleInList("Lorries:"), nullptr);
    EXPECT_EQ(fleet.view.Grid().Tree().Root()->Children().size(), 4u);  // Vans:, STP, OFF and Lorries:

    Select("Fleet:");
    // Run checks the enabled state itself and returns false, so the root is protected even when
    // the menu is not involved.
    EXPECT_FALSE(commands.Run(kCmdDeleteGroup));  // greyed for the root
}

TEST_F(ToteCommandsTest, SchedulingSwitches)
{
    Select("Vans:");
    commands.Run(kCmdEnableGroupScheduling);
    commands.Run(kCmdDisableGroupScheduling);  // asks nothing despite its label
    EXPECT_TRUE(fleet.ui.Calls().empty());
    // Vans: holds three units, counting TRV in North:, and each gets one tick message per command:
    // 3 + 3 = 6.
    EXPECT_EQ(host.Ticks().size(), 6u);

    host.backEnd.clear();
    // The answer must be queued before the command runs, because the question is asked inside it.
    fleet.ui.QueueMessageAnswer(MessageAnswer::Cancel);
    commands.Run(kCmdDisableAllScheduling);
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"Are you sure you wish to disable scheduled calling for all vehicles?"}));
    EXPECT_TRUE(host.backEnd.empty());
    commands.Run(kCmdEnableAllScheduling);
    // One message for each of the five units, including those directly under the root.
    EXPECT_EQ(host.Ticks().size(), 5u);
}

}  // namespace
}  // namespace tote::test
