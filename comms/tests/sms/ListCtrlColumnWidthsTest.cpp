/*
 * Checks the column widths computed from a list's cell texts, and the padding derived from them,
 * using a small in-memory list in place of a window control.
 */
#include "comms/sms/ListCtrlColumnWidths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of rows of cell texts, answering as a list control does.
struct TextList {
    // Kept apart from the rows, so a case can have rows shorter or longer than the column count.
    int columns = 0;
    std::vector<std::vector<std::string>> rows;

    int GetItemCount() const { return static_cast<int>(rows.size()); }
    int GetColumnCount() const { return columns; }
    // A row too short for the column gives an empty text, which counts as width 0. The item index
    // is not checked and must be in range.
    std::string GetItemText(int item, int column) const
    {
        const auto& row = rows[static_cast<std::size_t>(item)];
        return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : std::string();
    }
};

TEST(ListCtrlColumnWidthsTest, WidestCellOfEachColumnCappedAt200)
{
    const std::string longCell(250, 'x');
    const struct {
        const char* name;
        TextList list;
        int items;
        std::vector<int> widths;
    } cases[] = {
        {"no columns", {0, {{"a"}, {"b"}}}, 2, {}},
        {"no items", {3, {}}, 0, {0, 0, 0}},
        {"widest wins", {2, {{"Van 1", "COM1"}, {"Van 12", ""}, {"", "COM10"}}}, 3, {6, 5}},
        {"short rows", {3, {{"a"}, {"bb", "ccc"}}}, 2, {2, 3, 0}},
        {"long cell", {2, {{longCell, "y"}, {"z", std::string(200, 'y')}}}, 2, {200, 200}},
    };
    for (const auto& c : cases) {
        const CListCtrlColumnWidths widths(c.list);
        EXPECT_EQ(widths.m_nItems, c.items) << c.name;
        // The expected column count is the length of the expected widths, so "no columns" wants 0
        // although it has two rows.
        EXPECT_EQ(widths.m_nColumns, static_cast<int>(c.widths.size())) << c.name;
        EXPECT_EQ(widths.m_pWidths, c.widths) << c.name;
    }
}

TEST(ListCtrlColumnWidthsTest, PaddingIsNeverNegative)
{
    const std::string longCell(250, 'x');
    const CListCtrlColumnWidths widths(TextList{1, {{longCell}, {"abc"}}});
    // The 250-character cell caps the width at 200, so "abc" needs 200 - 3 = 197, while the long
    // cell itself would give -50 and gets 0.
    EXPECT_EQ(CListCtrlColumnWidths::PaddingFor("abc", widths.m_pWidths[0]), 197);
    EXPECT_EQ(CListCtrlColumnWidths::PaddingFor(longCell, widths.m_pWidths[0]), 0);
    EXPECT_EQ(CListCtrlColumnWidths::PaddingFor("", 0), 0);
}

}  // namespace
