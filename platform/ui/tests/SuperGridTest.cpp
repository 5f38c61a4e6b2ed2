// The tree-structured grid: its rows without a window (search in tree
// order, visible indexes, moves that never make a cycle, copies, sorting)
// and the control drawing them (expansion both ways, ticks and drops asked
// of the owner).
#include "platform/ui/SuperGridCtrl.h"
#include "platform/ui/SuperGridTree.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ui::CItemInfo;
using platform::ui::CSuperGridCtrl;
using platform::ui::CSuperGridTree;
using platform::ui::CTreeItem;

CItemInfo Row(const std::string& label, bool group = false)
{
    CItemInfo info;
    info.label = label;
    info.group = group;
    return info;
}

// root: A: (x, B: (y)), C: (x)
struct Sample {
    CSuperGridTree tree;
    CTreeItem* root = tree.InsertRootItem(Row("root:", true));
    CTreeItem* a = tree.InsertItem(root, Row("A:", true), true);
    CTreeItem* ax = tree.InsertItem(a, Row("x"), true);
    CTreeItem* b = tree.InsertItem(a, Row("B:", true), true);
    CTreeItem* by = tree.InsertItem(b, Row("y"), true);
    CTreeItem* c = tree.InsertItem(root, Row("C:", true), true);
    CTreeItem* cx = tree.InsertItem(c, Row("x"), true);
};

TEST(SuperGridTreeTest, SearchFindsTheFirstInTreeOrderAfterEveryChange)
{
    Sample s;
    EXPECT_EQ(s.tree.Search("x"), s.ax);
    s.tree.SetCellText(s.ax, 0, "z");
    EXPECT_EQ(s.tree.Search("x"), s.cx);
    EXPECT_EQ(s.tree.Search("z"), s.ax);
    s.tree.MoveItem(s.cx, s.root);  // now the root's last child, still after A:'s rows
    EXPECT_EQ(s.tree.Search("x"), s.cx);
    s.tree.SetCellText(s.ax, 0, "x");
    EXPECT_EQ(s.tree.Search("x"), s.ax);
    s.tree.DeleteItem(s.a);  // with x, B: and y
    EXPECT_EQ(s.tree.Search("x"), s.cx);
    EXPECT_EQ(s.tree.Search("y"), nullptr);
    s.cx->Data().label = "w";  // changed behind the tree's back: still found
    EXPECT_EQ(s.tree.Search("w"), s.cx);
    EXPECT_EQ(s.tree.Search("x"), nullptr);
}

// The walk in tree order steps from a node to its next sibling by the place
// it remembers; every change of the siblings must leave the walk exact.
TEST(SuperGridTreeTest, TheTreeOrderWalkFollowsEveryChange)
{
    Sample s;
    auto walk = [&s] {
        std::string order;
        s.tree.Visit([&order](CTreeItem& node) { order += node.Data().label + " "; });
        return order;
    };
    EXPECT_EQ(walk(), "root: A: x B: y C: x ");
    s.tree.InsertItem(s.root, Row("d"), true);
    EXPECT_EQ(walk(), "root: A: x B: y C: x d ");
    s.tree.MoveItem(s.ax, s.c);
    EXPECT_EQ(walk(), "root: A: B: y C: x x d ");
    s.tree.DeleteItem(s.b);
    EXPECT_EQ(walk(), "root: A: C: x x d ");
    s.tree.SetCellText(s.cx, 0, "a");
    s.tree.SortData();
    EXPECT_EQ(walk(), "root: A: C: a x d ");
    std::vector<std::string> below;
    for (CTreeItem* node = CSuperGridTree::GetNext(s.c, s.c); node != nullptr;
         node = CSuperGridTree::GetNext(s.c, node)) {
        below.push_back(node->Data().label);
    }
    EXPECT_EQ(below, (std::vector<std::string> {"a", "x"}));  // a walk below a node stays below it
}

TEST(SuperGridTreeTest, VisibleIndexesFollowCollapse)
{
    Sample s;
    EXPECT_EQ(s.tree.VisibleCount(), 7);
    EXPECT_EQ(s.tree.NodeToIndex(s.c), 5);
    s.tree.Collapse(s.a);
    EXPECT_EQ(s.tree.NodeToIndex(s.by), -1);
    EXPECT_EQ(s.tree.NodeToIndex(s.c), 2);
    EXPECT_EQ(s.tree.IndexToNode(3), s.cx);
    EXPECT_EQ(s.tree.IndexToNode(7), nullptr);
    EXPECT_FALSE(CSuperGridTree::IsVisible(s.ax));
}

TEST(SuperGridTreeTest, MovesNeverMakeACycleAndCopiesKeepTheSubtree)
{
    Sample s;
    EXPECT_FALSE(s.tree.MoveItem(s.a, s.a));
    EXPECT_FALSE(s.tree.MoveItem(s.a, s.by));
    EXPECT_FALSE(s.tree.MoveItem(s.root, s.c));
    EXPECT_EQ(s.tree.CopyItem(s.a, s.b), nullptr);
    CTreeItem* copy = s.tree.CopyItem(s.b, s.c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Children().front()->Data().label, "y");
    EXPECT_EQ(s.tree.Search("y"), s.by);  // the original comes first
}

TEST(SuperGridTreeTest, SortPutsGroupsFirstThenLabelsIgnoringCase)
{
    CSuperGridTree tree;
    CTreeItem* root = tree.InsertRootItem(Row("root:", true));
    for (const char* label : {"b", "Z:", "a", "Depot 10:", "C", "Depot 1:"}) {
        const std::string text(label);
        tree.InsertItem(root, Row(text, text.back() == ':'));
    }
    tree.SortData();
    std::vector<std::string> order;
    for (const auto& child : root->Children()) {
        order.push_back(child->Data().label);
    }
    EXPECT_EQ(order, (std::vector<std::string> {"Depot 1:", "Depot 10:", "Z:", "a", "b", "C"}));
}

// Only a change is reported to the drawing control: setting a cell to what
// it holds draws nothing again, every real change still does.
TEST(SuperGridTreeTest, OnlyChangedCellsAreReported)
{
    struct Recorder : platform::ui::ISuperGridListener {
        std::vector<int> columns;
        void StructureChanged() override {}
        void CellChanged(CTreeItem*, int column) override { columns.push_back(column); }
    } recorder;
    Sample s;
    s.tree.SetListener(&recorder);
    s.tree.SetCellText(s.ax, 2, "text");
    s.tree.SetCellText(s.ax, 2, "text");
    s.tree.SetCellText(s.ax, 3, "");  // an empty cell set empty
    s.tree.SetCellText(s.ax, 0, "x");
    s.tree.SetCellText(s.ax, 2, "other");
    s.tree.SetCellColour(s.ax, 2, 0);  // no colour removed
    s.tree.SetCellColour(s.ax, 2, 0xFF);
    s.tree.SetCellColour(s.ax, 2, 0xFF);
    s.tree.SetCellColour(s.ax, 2, 0);
    EXPECT_EQ(recorder.columns, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(s.ax->Data().SubItem(2), "other");
    EXPECT_EQ(s.tree.Search("x"), s.ax);
    s.tree.SetListener(nullptr);
}

class SuperGridCtrlTest : public uitest::WithApp, public ::testing::Test {
protected:
    uitest::TempConfig config;
    Sample s;
    CSuperGridCtrl ctrl {s.tree, "Layout\\Test\\Grid"};
    void SetUp() override { ctrl.SetColumns({{"Name", 100}, {"Value", 60}}); }
};

TEST_F(SuperGridCtrlTest, ExpansionIsTheTreesBothWays)
{
    QAbstractItemModel* model = ctrl.model();
    const QModelIndex a = model->index(0, 0, model->index(0, 0));
    EXPECT_TRUE(ctrl.isExpanded(a));
    ctrl.collapse(a);
    EXPECT_TRUE(s.a->IsCollapsed());
    s.tree.Expand(s.a);
    EXPECT_TRUE(ctrl.isExpanded(model->index(0, 0, model->index(0, 0))));
}

TEST_F(SuperGridCtrlTest, TicksAndDropsAreTheOwnersToDecide)
{
    std::vector<std::pair<CTreeItem*, bool>> ticks;
    ctrl.SetTickHandler([&](CTreeItem* item, bool ticked) { ticks.emplace_back(item, ticked); });
    QAbstractItemModel* model = ctrl.model();
    const QModelIndex a = model->index(0, 0, model->index(0, 0));
    model->setData(a, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(ticks, (std::vector<std::pair<CTreeItem*, bool>> {{s.a, true}}));
    EXPECT_FALSE(s.a->Data().checked);

    bool allow = false;
    int asked = 0;
    ctrl.SetDropHandler([&](CTreeItem*, CTreeItem*) { return ++asked, allow; });
    EXPECT_FALSE(ctrl.DropRow(s.c, s.b));
    EXPECT_EQ(s.b->Parent(), s.a);
    allow = true;
    EXPECT_TRUE(ctrl.DropRow(s.c, s.b));
    EXPECT_EQ(s.b->Parent(), s.c);
    EXPECT_FALSE(ctrl.DropRow(s.by, s.c));  // below itself: not even asked
    EXPECT_EQ(asked, 2);
}

TEST_F(SuperGridCtrlTest, ColumnLayoutIsKept)
{
    ctrl.setColumnWidth(1, 123);
    EXPECT_TRUE(ctrl.SaveLayout());
    CSuperGridTree other;
    CSuperGridCtrl again(other, "Layout\\Test\\Grid");
    again.SetColumns({{"Name", 100}, {"Value", 60}});
    EXPECT_TRUE(again.RestoreLayout());
    EXPECT_EQ(again.columnWidth(1), 123);
}

}  // namespace
