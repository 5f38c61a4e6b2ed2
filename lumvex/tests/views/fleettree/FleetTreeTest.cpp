// The fleet tree: building from aliases, the downward tick cascade, finding
// and collecting, and the control's clicks, keys and images.
#include "lumvex/views/fleettree/FleetTreeCtrl.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace fleettree {
namespace {

using Labels = std::vector<std::string>;

// "label" for each item in pre-order, indented by depth with "-".
std::string Outline(const CFleetTreeModel& model)
{
    std::string text;
    for (int item = 0; item < model.Size(); ++item) {
        // The walk goes up the parents until the root marker, which is no item itself. A top-level
        // item thus gets depth 0, and A1 below V: below Top: gets 2.
        int depth = 0;
        for (int up = model.Node(item).parent; up != CFleetTreeModel::kRoot; up = model.Node(up).parent) ++depth;
        text += std::string(static_cast<std::size_t>(depth), '-') + model.Node(item).label + " ";
    }
    return text;
}

TEST(FleetTreeModelTest, BuildsGroupsFromSortedAliases)
{
    struct Case {
        const char* what;
        Labels aliases;
        const char* outline;
    };
    // Each alias is a path whose parts ending in a colon are groups and whose last part is the
    // unit. Groups are shared with the alias before only as far as both paths agree from the top,
    // so equal names under different parents stay separate items.
    const Case cases[] = {
        {"two groups under one top group", {"/Top:/V:/A1", "/Top:/V:/A2", "/Top:/W:/B1"}, "Top: -V: --A1 --A2 -W: --B1 "},
        {"a unit in two groups shows twice", {"/Top:/V:/A1", "/Top:/W:/A1"}, "Top: -V: --A1 -W: --A1 "},
        {"a group inside a group of its name", {"/G:/G:/A1"}, "G: -G: --A1 "},
        {"same name nested after an existing group", {"/G:/A0", "/G:/G:/A1"}, "G: -A0 -G: --A1 "},
        {"a new group makes every deeper group new", {"/T:/V:/X:/A1", "/T:/W:/X:/A2"}, "T: -V: --X: ---A1 -W: --X: ---A2 "},
        {"a unit at the top level", {"/A1", "/T:/A2"}, "A1 T: -A2 "},
        {"no aliases", {}, ""},
    };
    for (const Case& c : cases) {
        CFleetTreeModel model;
        model.Populate(c.aliases);
        EXPECT_EQ(Outline(model), c.outline) << c.what;
    }
}

// The items stand in the order Top:, V:, A1, A2, W:, B1, B1x. Collected labels come back in this
// order.
class FleetTreeTickTest : public ::testing::Test {
protected:
    void SetUp() override { model.Populate({"/Top:/V:/A1", "/Top:/V:/A2", "/Top:/W:/B1", "/Top:/W:/B1x"}); }
    int Item(const std::string& label) { return model.FindItem(label); }
    CFleetTreeModel model;
};

TEST_F(FleetTreeTickTest, TicksTravelDownOnlyAndGroupsAreNeverCollected)
{
    // The toggle ticks V: and both units below it, while Top: above stays as it was.
    model.ToggleWithCascade(Item("V:"));
    EXPECT_TRUE(model.Node(Item("V:")).ticked);
    EXPECT_EQ(model.GetTickedItems(), (Labels {"A1", "A2"}));
    EXPECT_FALSE(model.Node(Item("Top:")).ticked);

    model.ToggleWithCascade(Item("V:"));
    EXPECT_TRUE(model.GetTickedItems().empty());

    model.ToggleWithCascade(Item("B1"));
    EXPECT_FALSE(model.Node(Item("W:")).ticked) << "a unit's tick leaves its group as it was";

    CFleetTreeModel groupOnly;
    groupOnly.Populate({"/Top:/V:/A1"});
    // Ticking V: also ticks A1, so A1 is then cleared on its own. Because that doesn't travel up,
    // V: is left ticked with no ticked unit below it.
    groupOnly.SetSiblingCheckMarks(groupOnly.FindItem("V:"), true);
    groupOnly.SetSiblingCheckMarks(groupOnly.FindItem("A1"), false);
    EXPECT_TRUE(groupOnly.GetTickedItems().empty()) << "a ticked group alone gives nothing";
}

TEST_F(FleetTreeTickTest, SetTickedItemsTicksGroupsWholeAndSkipsUnknownLabels)
{
    // The items found are returned in the order asked for, with the unknown label left out. W:
    // brings in B1 and B1x, yet GetTickedItems lists A2 first because it follows the tree.
    const std::vector<int> found = model.SetTickedItems({"W:", "nobody", "A2"});
    EXPECT_EQ(found, (std::vector<int> {Item("W:"), Item("A2")}));
    EXPECT_EQ(model.GetTickedItems(), (Labels {"A2", "B1", "B1x"}));

    // The call sets the given item and everything below it, so clearing the top group clears the
    // whole tree.
    model.SetSiblingCheckMarks(Item("Top:"), false);
    EXPECT_TRUE(model.GetTickedItems().empty());
}

TEST(FleetTreeModelTest, FindsTheFirstOfEqualLabelsInPreOrderAndExactly)
{
    CFleetTreeModel model;
    model.Populate({"/T:/V:/A1", "/T:/W:/A1"});
    // A1 is in the tree twice, and the one under V: comes first.
    const int first = model.FindItem("A1");
    EXPECT_EQ(model.Node(model.Node(first).parent).label, "V:");
    EXPECT_EQ(model.FindItem("a1"), CFleetTreeModel::kNone);
    model.SetTickedItems({"A1"});
    EXPECT_EQ(model.GetTickedItems(), (Labels {"A1"})) << "only the first of two equal labels";
    // The colon at the end makes a label a group; an empty label is not one.
    EXPECT_TRUE(CFleetTreeModel::IsFleet("V:"));
    EXPECT_FALSE(CFleetTreeModel::IsFleet(""));
    EXPECT_FALSE(CFleetTreeModel::IsFleet("A1"));
}

// The control over a real unit collection.
class TestTree : public CFleetTreeCtrl {
public:
    using CFleetTreeCtrl::CFleetTreeCtrl;
    // Works out where the style draws an item's check box, by filling in an option much as the
    // view does for painting. It sits in a subclass because initViewItemOption is protected. The
    // item has to be visible, or its rectangle is empty.
    QPoint CheckBoxCentre(QTreeWidgetItem* item)
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        // The style lays out the row from these flags: the check box has a place only if the
        // option says there is one.
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        option.index = indexFromItem(item);
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).center();
    }
};

// The application must exist before the tree member is built, which the WithApp base takes care of
// by coming first.
class FleetTreeCtrlTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        AddUnit("A1", {"/Top:/V:/"});
        AddUnit("A2", {"/Top:/V:/"});
        // B1 is in two groups and so has two items. Below Top: the tree shows V: with A1, A2, B1
        // and then W: with B1.
        AddUnit("B1", {"/Top:/W:/", "/Top:/V:/"});
        tree.resize(300, 400);
        tree.show();
        // The tree is filled from the collection by this call, so it comes after the units are
        // added.
        tree.PopulateFleetTree();
    }
    void AddUnit(const std::string& id, const Labels& fleets)
    {
        auto unit = std::make_unique<CVehicle>(id, "07700900" + std::to_string(++m_count));
        for (const std::string& fleet : fleets) unit->AddFleetName(fleet);
        units.AddVehicle(unit);
    }
    int m_count = 0;
    CVehicleCollection units;
    // The tree keeps a pointer to units, so it is declared after it: members are destroyed in
    // reverse order, and the collection outlives the tree.
    TestTree tree {nullptr, &units};
};

TEST_F(FleetTreeCtrlTest, OneNotificationPerClickNoneForTheSpaceBar)
{
    QSignalSpy clicks(&tree, &CFleetTreeCtrl::TickClicked);
    QTreeWidgetItem* v = tree.FindItem("V:");
    // V: must be on screen before its check box can be located and clicked.
    tree.expandAll();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.CheckBoxCentre(v));
    EXPECT_EQ(clicks.count(), 1);
    // The B1 listed here is the one below V:; its other item below W: stays unticked.
    EXPECT_EQ(tree.GetTickedItems(), (Labels {"A1", "A2", "B1"}));
    EXPECT_EQ(tree.FindItem("A1")->checkState(0), Qt::Checked);

    // The key acts on the current item. V: is ticked from the click, so the space bar clears it
    // and its units.
    tree.setCurrentItem(v);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1) << "the space bar posts nothing";
    EXPECT_TRUE(tree.GetTickedItems().empty());
    EXPECT_EQ(tree.FindItem("A2")->checkState(0), Qt::Unchecked);

    tree.SetAllCheckMarks(true);
    EXPECT_EQ(clicks.count(), 1) << "ticks from code post nothing";
    // Every ticked item is listed, so B1 appears once for each of its groups.
    EXPECT_EQ(tree.GetTickedItems(), (Labels {"A1", "A2", "B1", "B1"}));
}

TEST_F(FleetTreeCtrlTest, ImagesFollowTheItemKindAndExpansion)
{
    QTreeWidgetItem* top = tree.FindItem("Top:");
    QTreeWidgetItem* w = tree.FindItem("W:");
    EXPECT_TRUE(top->isExpanded()) << "the first top-level item opens after filling";
    EXPECT_EQ(tree.ImageOf(top), CFleetTreeCtrl::kTopLevelImage);
    EXPECT_EQ(tree.ImageOf(w), CFleetTreeCtrl::kClosedFolderImage);
    w->setExpanded(true);
    EXPECT_EQ(tree.ImageOf(w), CFleetTreeCtrl::kOpenFolderImage);
    // Unit symbols start at this index, so the test accepts any of them and doesn't fix which one
    // A1 gets.
    EXPECT_GE(tree.ImageOf(tree.FindItem("A1")), CFleetTreeCtrl::kFirstUnitSymbolImage);
    EXPECT_TRUE(tree.FindItem("V:")->font(0).bold());
    EXPECT_EQ(tree.FindItem("V:")->foreground(0).color(), QColor(0, 0, 255));
}

TEST_F(FleetTreeCtrlTest, SetTickedItemsExpandsAGroupAndRefillingClearsTicks)
{
    tree.SetTickedItems({"W:"});
    EXPECT_TRUE(tree.FindItem("W:")->isExpanded());
    // Only the B1 below W: is ticked, so it is listed once although the tree shows it twice.
    EXPECT_EQ(tree.GetTickedItems(), (Labels {"B1"}));

    units.RemoveVehicle("A2");
    tree.PopulateFleetTree();
    EXPECT_EQ(tree.FindItem("A2"), nullptr);
    // W: and B1 are still in the tree after the refill, but their ticks are not carried over.
    EXPECT_TRUE(tree.GetTickedItems().empty()) << "refilling clears the ticks";
}

}  // namespace
}  // namespace fleettree
