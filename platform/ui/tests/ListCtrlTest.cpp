/*
 * Checks a list control's cells, check boxes, colours and sorting, and the column layout it keeps
 * in the settings store. Fill gives each row its starting index as item data, so after a sort the
 * data tells where a row came from. The layout cases destroy one persistent list and build another
 * under the same key, making the columns before the restore. The colour cases render the list and
 * read single background pixels.
 */
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListCtrlSort.h"
#include "platform/ui/LayoutStore.h"

#include "UiTestSupport.h"

#include <QHeaderView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

using namespace platform::ui;

class ListCtrlTest : public ::testing::Test {
protected:
    // Runs before each test body, so the application exists before the body builds its first
    // widget.
    void SetUp() override { uitest::App(); }

    // Three columns, rows "a".."c" with their index as item data.
    static void Fill(CListCtrl& list, std::initializer_list<const char*> rows)
    {
        list.InsertColumn(0, "Unit", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "Count", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Port", LVCFMT_LEFT, 90);
        int item = 0;
        for (const char* text : rows) {
            list.InsertItem(item, text);
            list.SetItemData(item, item);
            ++item;
        }
    }

    // A pixel inside the cell, away from its text.
    static QColor CellPixel(CListCtrl& list, const QImage& shot, int item, int column)
    {
        // The cell's rectangle is relative to the viewport, while the picture covers the whole
        // list with its header, so the point is mapped. Three pixels in from the right edge it
        // misses the short texts of column 0 and shows the background.
        const QRect cell = list.visualRect(list.model()->index(item, column));
        const QPoint inside = list.viewport()->mapTo(&list, QPoint(cell.right() - 3, cell.center().y()));
        return shot.pixelColor(inside);
    }
};

TEST_F(ListCtrlTest, ItemsTextsAndDataByIndexRefusingBadOnes)
{
    CListCtrl list;
    Fill(list, {"a", "b"});
    EXPECT_EQ(list.InsertItem(99, "end"), 2);  // clamped to the end
    // The old columns 1 and 2 move up by one. The list now has three rows and four columns, which
    // sets the limits tried below.
    EXPECT_EQ(list.InsertColumn(1, "Inserted"), 1);
    EXPECT_EQ(list.GetColumnTitle(2), "Count");

    struct Case {
        int item;
        int sub;
        bool set;
    };
    // Item 2 with sub-item 3 is the last cell there is; the refused cases lie one step outside, on
    // either side of each index.
    for (const Case c : {Case{0, 0, true}, Case{2, 3, true}, Case{3, 0, false}, Case{-1, 0, false},
                         Case{0, 4, false}, Case{0, -1, false}}) {
        // A lone byte 0xA3 is not valid UTF-8, so this also shows that eight-bit text comes back
        // byte for byte.
        EXPECT_EQ(list.SetItemText(c.item, c.sub, "\xA3x"), c.set) << c.item << "," << c.sub;
        EXPECT_EQ(list.GetItemText(c.item, c.sub), c.set ? "\xA3x" : "");
    }
    EXPECT_EQ(list.GetItemData(1), 1);
    // A bad row gives 0, which is also the data of row 0: the value alone does not tell the two
    // apart.
    EXPECT_EQ(list.GetItemData(7), 0);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemText(0, 0), "b");
    EXPECT_EQ(list.GetItemCount(), 2);
}

TEST_F(ListCtrlTest, CheckBoxRowsOnlyWithTheirStyle)
{
    CListCtrl list;
    Fill(list, {"a", "b"});
    EXPECT_FALSE(list.SetCheck(0, true));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list.SetCheck(1, true));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    // A row inserted after the style was set gets its box too, unchecked.
    list.InsertItem(2, "c");
    EXPECT_FALSE(list.GetCheck(2));
    EXPECT_TRUE(list.topLevelItem(2)->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(ListCtrlTest, ColumnWidthsAndOrderSurviveAStoreReload)
{
    // Declared before the lists so that it outlives them: a persistent list may still write its
    // layout while it is being destroyed.
    uitest::TempConfig config;
    {
        CPersistentListCtrl list("Layout\\Test\\MainList");
        Fill(list, {"a"});
        // Nothing is stored yet, hence false. The call still matters, because width changes made
        // before it count as part of making the list and are not written, as the next case shows.
        EXPECT_FALSE(list.RestoreLayout());
        list.header()->resizeSection(0, 133);
        // Moves the third column to the front, so the restored list must show logical column 2 at
        // visual place 0.
        list.header()->moveSection(2, 0);
    }  // destroyed with an unsaved change: written now
    platform::RegistryStore::Instance().Reload();

    CPersistentListCtrl again("Layout\\Test\\MainList");
    Fill(again, {"a"});
    ASSERT_TRUE(again.RestoreLayout());
    EXPECT_EQ(again.header()->sectionSize(0), 133);
    EXPECT_EQ(again.header()->logicalIndex(0), 2);

    CPersistentListCtrl other("Layout\\Test\\OtherList");
    Fill(other, {"a"});
    EXPECT_FALSE(other.RestoreLayout());
}

// Only the user's changes are written, and only when they differ from
// what is stored: the widths the columns were made with are no change,
// and neither is a saved layout put back or saved again as it stands.
TEST_F(ListCtrlTest, ALayoutIsWrittenOnlyWhenTheUserChangedIt)
{
    uitest::TempConfig config;
    const std::filesystem::path settings = std::filesystem::path(std::getenv("KOVRA_CONFIG_DIR")) / "user.reg";
    // The inode number identifies the file: it changes when a save puts a new file in its place. 0
    // stands for no file.
    const auto fileIdentity = [&settings] {
        struct stat status {};
        return ::stat(settings.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto stored = [] {
        return LoadLayout("Layout\\Test\\Unchanged", "Columns").has_value();
    };
    {
        CPersistentListCtrl list("Layout\\Test\\Unchanged");
        Fill(list, {"a"});
        list.header()->resizeSection(0, 90);  // made so, before the restore
        EXPECT_FALSE(list.RestoreLayout());
    }
    EXPECT_FALSE(stored()) << "the columns as made were written";
    {
        CPersistentListCtrl list("Layout\\Test\\Unchanged");
        Fill(list, {"a"});
        list.RestoreLayout();
        list.header()->resizeSection(0, 120);  // the user's
    }
    ASSERT_TRUE(stored());
    const auto written = fileIdentity();
    {
        CPersistentListCtrl list("Layout\\Test\\Unchanged");
        Fill(list, {"a"});
        ASSERT_TRUE(list.RestoreLayout());
        EXPECT_EQ(list.header()->sectionSize(0), 120);
        // Saving an unchanged layout still reports success, and neither this call nor the
        // destructor that follows may replace the file.
        EXPECT_TRUE(list.SaveLayout());
    }
    EXPECT_EQ(fileIdentity(), written) << "the stored layout written again";
}

TEST_F(ListCtrlTest, ALayoutOfOtherColumnsIsNotApplied)
{
    uitest::TempConfig config;
    {
        CPersistentListCtrl list("Layout\\Test\\Changed");
        Fill(list, {});
        list.header()->resizeSection(1, 150);
        ASSERT_TRUE(list.SaveLayout());
    }
    CPersistentListCtrl fewer("Layout\\Test\\Changed");
    // One column against the three stored: the layout is refused as a whole, and the column keeps
    // the width it was made with.
    fewer.InsertColumn(0, "Only", LVCFMT_LEFT, 70);
    EXPECT_FALSE(fewer.RestoreLayout());
    EXPECT_EQ(fewer.header()->count(), 1);
    EXPECT_EQ(fewer.header()->sectionSize(0), 70);
}

TEST_F(ListCtrlTest, AColumnIsNeverNarrowerThanItsTitle)
{
    CListCtrl list;
    list.InsertColumn(0, "No. of Items", LVCFMT_LEFT, 20);
    list.InsertColumn(1, "Id", LVCFMT_LEFT, 90);
    EXPECT_GT(list.header()->sectionSize(0), list.header()->fontMetrics().horizontalAdvance("No. of Items"));
    EXPECT_EQ(list.header()->sectionSize(1), 90) << "a wide enough column keeps its width";
}

TEST_F(ListCtrlTest, StripesRowAndCellColoursAreDrawnAndRemoved)
{
    CListCtrl list;
    Fill(list, {"a", "b", "c", "d"});
    list.resize(300, 160);
    list.EnableStripedBackground(true);
    list.SetRowColor(2, RGB(0, 0, 0), RGB(255, 0, 0));
    // The last colour is the background, as the pixels below show; the text is left at its
    // default. Blue lies over the red row and green over a striped row, so each order of
    // precedence is tried.
    list.SetItemColor(2, 1, CLR_DEFAULT, RGB(0, 0, 255));
    list.SetItemColor(3, 2, CLR_DEFAULT, RGB(0, 255, 0));

    QImage shot = uitest::Shot(list, "list-colours");
    const QColor base = list.palette().color(QPalette::Base);
    EXPECT_EQ(CellPixel(list, shot, 0, 2), base);
    // The stripes fall on the odd rows, 1 and 3; rows 0 and 2 keep the base colour unless coloured
    // themselves.
    EXPECT_EQ(CellPixel(list, shot, 1, 2), ColorFromColorRef(CListCtrl::kStripeColor));
    EXPECT_EQ(CellPixel(list, shot, 2, 0), QColor(255, 0, 0));   // row colour
    EXPECT_EQ(CellPixel(list, shot, 2, 1), QColor(0, 0, 255));   // cell beats row
    EXPECT_EQ(CellPixel(list, shot, 3, 2), QColor(0, 255, 0));   // cell beats stripe
    EXPECT_EQ(CellPixel(list, shot, 3, 1), ColorFromColorRef(CListCtrl::kStripeColor));

    EXPECT_TRUE(list.RemoveItemColor(2, 1));
    // Column -1 means the row's own colour, not all its cells: the green of cell 2 in this row is
    // still drawn below.
    EXPECT_TRUE(list.RemoveItemColor(3, -1));  // the row had none: harmless
    shot = uitest::Shot(list, "list-colours-removed");
    // With the cell's blue gone, the row's red shows through.
    EXPECT_EQ(CellPixel(list, shot, 2, 1), QColor(255, 0, 0));
    EXPECT_EQ(CellPixel(list, shot, 3, 2), QColor(0, 255, 0));

    list.EnableUserItemColor(false);
    list.EnableStripedBackground(false);
    shot = uitest::Shot(list, "list-plain");
    EXPECT_EQ(CellPixel(list, shot, 2, 0), base);
    EXPECT_EQ(CellPixel(list, shot, 1, 2), base);
}

// Orders numbers written as text by their value.
class ByNumber : public CListCtrlSort {
public:
    // Text that does not begin with a number counts as 0. The values are compared rather than
    // subtracted, as a difference of two longs could overflow.
    int Compare(const std::string& a, const std::string& b, int) const override
    {
        const long x = std::strtol(a.c_str(), nullptr, 10);
        const long y = std::strtol(b.c_str(), nullptr, 10);
        return x < y ? -1 : x > y ? 1 : 0;
    }
};

TEST_F(ListCtrlTest, SortsBySubclassComparisonStablyInBothDirections)
{
    CListCtrl list;
    Fill(list, {"10", "9", "10", "100", "9"});
    list.SelectItem(3);
    ByNumber sorter;

    ASSERT_TRUE(sorter.Sort(list, 0, true));
    std::vector<std::intptr_t> order;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        order.push_back(list.GetItemData(i));
    }
    // The two 9s came from rows 1 and 4, the two 10s from rows 0 and 2, and 100 from row 3. Ties
    // stay in their earlier order, and the selected 100 ends at row 4.
    EXPECT_EQ(order, (std::vector<std::intptr_t>{1, 4, 0, 2, 3}));
    EXPECT_EQ(list.GetSelectedItem(), 4);  // the selection moves with its row
    EXPECT_EQ(list.GetSortArrowColumn(), 0);
    EXPECT_TRUE(list.IsSortArrowAscending());

    ASSERT_TRUE(sorter.Sort(list, 0, false));
    order.clear();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        order.push_back(list.GetItemData(i));
    }
    // Not the ascending order read backwards, which would be 3, 2, 0, 4, 1: only the comparison is
    // turned round, so ties are left alone.
    EXPECT_EQ(order, (std::vector<std::intptr_t>{3, 0, 2, 1, 4}));  // equal rows keep their order
    EXPECT_FALSE(list.IsSortArrowAscending());
    // The columns are 0 to 2, so there is no column 3 to sort by.
    EXPECT_FALSE(sorter.Sort(list, 3, true));
}

TEST_F(ListCtrlTest, HeaderClicksReverseTheSortColumnAndCarryTheArrowToANewOne)
{
    CListCtrl list;
    Fill(list, {});
    ListSortState state;  // column 0, ascending
    list.SetSortArrow(state.column, state.ascending);

    // A click changes only the state; the caller then sets the arrow. That must happen before the
    // next click, since a new column takes its direction from the arrow the list shows.
    state.HeaderClicked(0, list);
    EXPECT_FALSE(state.ascending);
    list.SetSortArrow(state.column, state.ascending);

    state.HeaderClicked(2, list);
    EXPECT_EQ(state.column, 2);
    EXPECT_FALSE(state.ascending);  // as the arrow showed
    list.SetSortArrow(state.column, state.ascending);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ListCtrlTest, ReorderRefusesWhatIsNotAPermutation)
{
    CListCtrl list;
    Fill(list, {"a", "b", "c"});
    // Too short, a row given twice, and a row past the end.
    for (const auto& order : {std::vector<int>{0, 1}, std::vector<int>{0, 0, 1}, std::vector<int>{0, 1, 3}}) {
        EXPECT_FALSE(list.ReorderItems(order));
    }
    // Each entry names the old row that comes to that place: 2, 0, 1 turns a, b, c into c, a, b.
    EXPECT_TRUE(list.ReorderItems({2, 0, 1}));
    EXPECT_EQ(list.GetItemText(0, 0), "c");
}

}  // namespace
