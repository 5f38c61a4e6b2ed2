// The tree combo's path operations and where its pop-up tree opens.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "lumvex/views/replay/treecombo/TreeCombo.h"
#include "lumvex/views/replay/treecombo/TreePaths.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"

#include <QTest>
#include "platform/ui/tests/UiTestSupport.h"

namespace tree_paths_cases {

using treecombo::CTreePaths;

// The base classes are constructed before the members, which matters here because Qt needs its
// application object before any widget is made. Within the members, `tree` must stay ahead of
// `paths`, which is built on a reference to it.
class TreePathsTest : public ::testing::Test, public uitest::WithApp {
protected:
    QTreeWidget tree;
    CTreePaths paths{tree};
};

TEST_F(TreePathsTest, AddFindAndNamePaths)
{
    QTreeWidgetItem* v12 = paths.AddPath("North/Vans/V12");
    ASSERT_NE(v12, nullptr);
    EXPECT_EQ(v12->text(0), "V12");
    EXPECT_EQ(paths.GetItemPath(v12), "North/Vans/V12");
    // Adding a path that already exists gives null, not the existing item, and so does an empty
    // path. A caller that wants the item either way has to use FindPath as well.
    EXPECT_EQ(paths.AddPath("North/Vans/V12"), nullptr);
    EXPECT_EQ(paths.AddPath(""), nullptr);
    QTreeWidgetItem* v14 = paths.AddPath("North/Vans/V14");
    ASSERT_NE(v14, nullptr);
    // The second path reuses North and Vans and creates only its last part, so there is still one
    // top-level item and Vans has two children.
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(v14->parent(), v12->parent());
    EXPECT_EQ(v12->parent()->childCount(), 2);
    paths.AddPath("South");

    struct Case {
        const char* path;
        const char* found;  // path of the item found; "" none
    } cases[] = {
        {"North/Vans", "North/Vans"}, {"Vans", ""}, {"North/vans", ""}, {"North/Vans/V13", ""},
        {"South", "South"}, {"", ""}, {"North/Vans/V12/X", ""},
    };
    // A failed FindPath hands null to GetItemPath, which answers with an empty string, so one
    // comparison covers hits and misses. A path must start at the top level, match in case and
    // match to its end: "North/Vans/V12/X" does not fall back to V12.
    for (const Case& c : cases) EXPECT_EQ(paths.GetItemPath(paths.FindPath(c.path)), c.found) << c.path;

    EXPECT_EQ(paths.SelectPath("North/Vans/V14"), v14);
    EXPECT_EQ(paths.GetSelectedPath(), "North/Vans/V14");
    // The delimiter is applied when a path is built or split, so items added under the old one are
    // named and found with the new one at once.
    paths.SetPathDelimiter('\\');
    EXPECT_EQ(paths.GetItemPath(v14), "North\\Vans\\V14");
    EXPECT_EQ(paths.FindPath("North\\Vans\\V14"), v14);
}

TEST(TreeComboDrop, OpensBelowAboveOrRightAligned)
{
    const QSize screen(1024, 768), dropped(200, 200);
    struct Case {
        const char* what;
        QRect combo, expected;
    } cases[] = {
        {"below", QRect(100, 100, 150, 20), QRect(100, 120, 200, 200)},
        {"above near the bottom", QRect(100, 700, 150, 20), QRect(100, 500, 200, 200)},
        {"right-aligned near the right", QRect(900, 100, 100, 20), QRect(800, 120, 200, 200)},
    };
    // Below, the top is 100 + 20 = 120. Near the bottom, 720 + 200 would pass 768, so the top
    // becomes 700 - 200 = 500. Near the right, 900 + 200 would pass 1024, so the right edges are
    // lined up: 900 + 100 - 200 = 800.
    for (const Case& c : cases) EXPECT_EQ(treecombo::CalculateDroppedRect(c.combo, dropped, screen), c.expected) << c.what;
}

class TreeComboTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        combo.notify = [this](int code) { codes.push_back(code); };
        combo.Paths().AddPath("North:/V12");
        combo.Paths().AddPath("North:/V14");
        combo.resize(150, 22);
        combo.show();
    }
    // Keys go to the pop-up tree, not to the combo, as they would while it is dropped.
    void Key(int key) { QTest::keyClick(&combo.GetTree(), static_cast<Qt::Key>(key)); }

    treecombo::CTreeCombo combo;
    std::vector<int> codes;
};

TEST_F(TreeComboTest, EnterAcceptsEscapeAndClickElsewhereRestore)
{
    using C = treecombo::CTreeCombo;
    combo.ShowDropDown(true);
    EXPECT_TRUE(combo.IsDropped());
    EXPECT_EQ(codes.back(), C::eDropDown);
    combo.Paths().SelectPath("North:/V14");
    Key(Qt::Key_Return);
    // The text takes the item's own label, not its path.
    EXPECT_EQ(combo.GetWindowText(), "V14");
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(codes.back(), C::eSelEndOk);

    // Escape: the item selected at opening comes back, the text stays.
    combo.ShowDropDown(true);
    combo.Paths().SelectPath("North:/V12");
    Key(Qt::Key_Escape);
    EXPECT_EQ(codes.back(), C::eSelEndCancel);
    // The tree's selection and the combo's text are separate: a cancel puts back the first and
    // leaves the second alone.
    EXPECT_EQ(combo.Paths().GetSelectedPath(), "North:");
    EXPECT_EQ(combo.GetWindowText(), "V14");

    // Closed by a click elsewhere (the pop-up hides itself).
    combo.ShowDropDown(true);
    combo.Paths().SelectPath("North:/V12");
    // Hiding the tree directly goes round ShowDropDown, so the combo has to notice the hide by
    // itself. It reports this as eKillFocus, where Escape gives eSelEndCancel.
    combo.GetTree().hide();
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(combo.Paths().GetSelectedPath(), "North:");
    EXPECT_EQ(codes.back(), C::eKillFocus);

    // Selecting by path works with the tree closed and also sets the text.
    EXPECT_NE(combo.SelectString("North:/V12"), nullptr);
    EXPECT_EQ(combo.GetWindowText(), "V12");
    EXPECT_EQ(codes.back(), C::eSelChange);
}

}  // namespace tree_paths_cases
