// The tote grid's group paths, group handling, drags and tick rule, with
// the messages they send to the back end.
#include "ToteTestSupport.h"

#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

namespace tote::test {
namespace {

using platform::MessageAnswer;
using Paths = std::vector<std::pair<std::string, std::string>>;

// The default fixture holds just the root group Fleet: and no units, so each test builds its own
// tree. `grid` and `host` refer into `fleet`, which must therefore be declared first.
class ToteGridTest : public ::testing::Test {
protected:
    ToteFixture fleet;
    CToteSuperGrid& grid = fleet.view.Grid();
    RecordingHost& host = fleet.host;

    std::string ParentOf(const std::string& label)
    {
        const auto* item = grid.FindVehicleInList(label);
        return item != nullptr && item->Parent() != nullptr ? item->Parent()->Data().label : "<none>";
    }
    void Select(const std::string& label) { grid.Tree().SelectNode(grid.FindVehicleInList(label)); }
    std::vector<platform::RecordingUserServices::Call> Boxes() { return fleet.ui.Calls(); }
};

TEST_F(ToteGridTest, GroupPathsPlaceUnitsAndReportTheirPath)
{
    struct Case {
        const char* path;
        const char* parent;
        const char* grandParent;
        const char* sentPath;  // null: the unit's path was already its group's, nothing is sent
    };
    // The cases share one tree and build on each other: the first creates Vans: and North:, the
    // last finds them there. A text without the slashes is no path and puts the unit under the
    // root. Anything after the last slash is dropped. In both cases the unit's new path differs
    // from the one given, so it is sent.
    const Case cases[] = {
        {"/Fleet:/Vans:/North:/", "North:", "Vans:", nullptr},
        {"", "Fleet:", "<none>", "/Fleet:/"},
        {"Vans", "Fleet:", "<none>", "/Fleet:/"},
        {"/Fleet:/Vans:/North:/ignored", "North:", "Vans:", "/Fleet:/Vans:/North:/"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string unit = "T" + std::to_string(n++);
        // Cleared for each case so that only the messages of this one insertion are compared.
        host.backEnd.clear();
        grid.InsertVehicle(unit, c.path);
        EXPECT_EQ(ParentOf(unit), c.parent);
        EXPECT_EQ(ParentOf(c.parent), c.grandParent);
        EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_UNIT_FLEET>(),
                  (c.sentPath != nullptr ? Paths {{unit, c.sentPath}} : Paths {}));
        EXPECT_TRUE(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>().empty());
    }
    // Existing groups are reused, not created twice.
    EXPECT_EQ(grid.GetAllVehiclesInFleet("Vans:"), (std::vector<std::string> {"T0", "T3"}));
    EXPECT_EQ(grid.Tree().Root()->Children().size(), 3u);  // Vans:, T1, T2
}

TEST_F(ToteGridTest, ARootNameInThePathRenamesTheRoot)
{
    // There is only one root, so a different first name in a path renames it instead of adding a
    // second tree beside it. Everything already below then has a new path, which the single rename
    // message covers.
    grid.InsertVehicle("T1", "/Depot:/Vans:/");
    EXPECT_EQ(grid.Tree().Root()->Data().label, "Depot:");
    EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>(), (Paths {{"/Fleet:/", "/Depot:/"}}));
    // The unit's own path names its group: no change of group to tell.
    EXPECT_TRUE(host.Paths<platform::WM_APP_CHANGE_UNIT_FLEET>().empty());
}

TEST_F(ToteGridTest, NewGroupsGoUnderTheSelectedGroupAndNamesInUseAreRefused)
{
    grid.InsertVehicle("T1", "/Fleet:/");
    // A unit cannot hold a group, so with a unit selected the new group goes beside it, under the
    // unit's parent.
    Select("T1");
    grid.InsertFleet(grid.GetSelectedIndex(), "Vans");
    EXPECT_EQ(ParentOf("Vans:"), "Fleet:");
    EXPECT_TRUE(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>().empty());

    // The colon is added only when it is missing. "Vans" above and "Vans:" here are therefore the
    // same name, and the second is refused.
    grid.InsertFleet(grid.GetSelectedIndex(), "Vans:");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].texts[1], "The fleet name: 'Vans:' is already in use.");
    EXPECT_EQ(grid.GetAllVehicleNames(), (std::vector<std::string> {"T1"}));
    grid.InsertFleet(-1, ":");  // the colon alone: dropped silently
    // T1 and the one Vans: group; neither refused name has left a row behind.
    EXPECT_EQ(grid.Tree().Root()->Children().size(), 2u);
}

TEST_F(ToteGridTest, RenamingAGroupReportsBothPaths)
{
    grid.InsertVehicle("T1", "/Fleet:/Vans:/");
    // Taken once and used again after the rename, which changes the label but leaves the row where
    // it is. The refusals below therefore fail because of the name and not because of a stale
    // index.
    const int index = grid.Tree().NodeToIndex(grid.FindVehicleInList("Vans:"));
    grid.RenameFleet(index, "Lorries");
    EXPECT_EQ(ParentOf("T1"), "Lorries:");
    EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>(), (Paths {{"/Fleet:/Vans:/", "/Fleet:/Lorries:/"}}));

    host.backEnd.clear();
    // A refused rename must send nothing, or the back end would store a path that the tree does
    // not have.
    grid.RenameFleet(index, "Fleet");  // in use
    grid.RenameFleet(index, "L");      // too short
    grid.RenameFleet(-1, "Other");
    EXPECT_TRUE(host.backEnd.empty());
}

TEST_F(ToteGridTest, DeletingAGroupMovesItsContentsUpOneLevel)
{
    grid.InsertVehicle("T1", "/Fleet:/Vans:/");
    grid.InsertVehicle("T2", "/Fleet:/Vans:/North:/");
    host.backEnd.clear();
    Select("Vans:");
    grid.DeleteSelectedFleet();
    EXPECT_EQ(grid.FindVehicleInList("Vans:"), nullptr);
    EXPECT_EQ(ParentOf("T1"), "Fleet:");
    EXPECT_EQ(ParentOf("North:"), "Fleet:");
    EXPECT_EQ(ParentOf("T2"), "North:");
    // Deleting is reported as a rename of the group's path to its parent's path. That one message
    // covers T1, North: and T2, whose paths all began with the old one.
    EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>(), (Paths {{"/Fleet:/Vans:/", "/Fleet:/"}}));

    host.backEnd.clear();
    Select("Fleet:");
    grid.DeleteSelectedFleet();  // the root stays
    Select("T1");
    grid.DeleteSelectedFleet();  // a unit is no group
    EXPECT_NE(grid.FindVehicleInList("T1"), nullptr);
    EXPECT_TRUE(host.backEnd.empty());
}

TEST_F(ToteGridTest, DragsReportTheNewPathAndNeverMakeACycle)
{
    grid.InsertVehicle("T1", "/Fleet:/");
    grid.InsertVehicle("T2", "/Fleet:/Vans:/North:/");
    auto* root = grid.FindVehicleInList("Fleet:");
    auto* vans = grid.FindVehicleInList("Vans:");
    auto* north = grid.FindVehicleInList("North:");
    host.backEnd.clear();

    // The first argument is the row dropped on, the second the row being dragged. The new path is
    // the target's path, with the label added when a group is dragged. A unit's message carries
    // its new group only, a group's message the old and the new path.
    EXPECT_TRUE(grid.NotifyDragOperationCompleting(vans, grid.FindVehicleInList("T1")));
    EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_UNIT_FLEET>(), (Paths {{"T1", "/Fleet:/Vans:/"}}));
    EXPECT_TRUE(grid.NotifyDragOperationCompleting(root, north));
    EXPECT_EQ(host.Paths<platform::WM_APP_CHANGE_FLEET_NAME>(), (Paths {{"/Fleet:/Vans:/North:/", "/Fleet:/North:/"}}));

    host.backEnd.clear();
    EXPECT_FALSE(grid.NotifyDragOperationCompleting(vans, vans));    // onto itself
    // The call above reported a move of North: but did not carry it out. North: is still below
    // Vans:, which is why this drop would make a cycle.
    EXPECT_FALSE(grid.NotifyDragOperationCompleting(north, vans));   // below itself
    EXPECT_FALSE(grid.NotifyDragOperationCompleting(grid.FindVehicleInList("T2"), vans));  // onto a unit
    // The tree refuses the cycle by itself as well, so a move that does not pass through the
    // grid's check is covered. Here the row to move comes first.
    EXPECT_FALSE(grid.Tree().MoveItem(vans, north));
    EXPECT_TRUE(host.backEnd.empty());
}

TEST_F(ToteGridTest, UntickingAsksFirstAndCancelTicksAgain)
{
    grid.InsertVehicle("T1", "/Fleet:/Vans:/");
    grid.InsertVehicle("T2", "/Fleet:/Vans:/");
    grid.SetResourceChecksOnAllRows(true, true, nullptr);  // bulk: asks nothing
    EXPECT_TRUE(Boxes().empty());
    // Only units are reported; the rows of the groups send nothing.
    EXPECT_EQ(host.Ticks(), (std::vector<std::pair<std::string, bool>> {{"T1", true}, {"T2", true}}));

    host.backEnd.clear();
    fleet.ui.QueueMessageAnswer(MessageAnswer::Cancel);
    // The second argument is the state the user has just asked for, so false is the one that
    // brings up the question.
    grid.OnTickClicked(grid.FindVehicleInList("T1"), false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].texts[1], "Are you sure you wish to disable call scheduling for vehicle: T1?");
    EXPECT_TRUE(fleet.Row("T1")->checked);
    // After a cancel the tick is set again and sent again, so the back end hears the state that
    // stands even though nothing changed in the end.
    EXPECT_EQ(host.Ticks(), (std::vector<std::pair<std::string, bool>> {{"T1", true}}));
    // Asking uses up the block: the first call after a question answers no and the next one yes.
    // Calling it an extra time would therefore let the drag through.
    EXPECT_FALSE(grid.MayStartDrag());  // the one drag after a question
    EXPECT_TRUE(grid.MayStartDrag());

    host.backEnd.clear();
    // Removes the earlier question from the record, so that the count below is that of the group's
    // click alone.
    fleet.ui.Clear();
    grid.OnTickClicked(grid.FindVehicleInList("Vans:"), false);  // answered OK
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].texts[1], "Are you sure you wish to disable call scheduling for all vehicles in fleet: Vans:?");
    // One question for the whole group, then one message for each unit in it.
    EXPECT_EQ(host.Ticks(), (std::vector<std::pair<std::string, bool>> {{"T1", false}, {"T2", false}}));
}

TEST_F(ToteGridTest, CellSettersFindRowsByLabelAndClearColours)
{
    grid.InsertVehicle("T1", "");
    EXPECT_TRUE(grid.SetVehicleTextItem("T1", s_iLastCallCompletionColumn, "x", s_CallQueuedColour));
    EXPECT_EQ(fleet.CellColour("T1", s_iLastCallCompletionColumn), s_CallQueuedColour);
    // A colour of 0 takes the earlier colour away; it does not mean "leave as it is".
    EXPECT_TRUE(grid.SetVehicleTextItem("T1", s_iLastCallCompletionColumn, "y", 0));
    EXPECT_EQ(fleet.CellColour("T1", s_iLastCallCompletionColumn), 0u);
    // An unknown label is answered with false, or with -1 when selecting, and no row is added for
    // it.
    EXPECT_FALSE(grid.SetVehicleTextItem("T9", s_iLastCallCompletionColumn, "x", 0));
    EXPECT_EQ(grid.SelectVehicle("T9"), -1);
    // A column that nobody has filled shows a dash from the moment the row is inserted.
    EXPECT_EQ(fleet.Cell("T1", s_iNextCallColumn), "-");
}

}  // namespace
}  // namespace tote::test
