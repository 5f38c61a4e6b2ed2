#include "lumvex/views/ListCtrlSortCompare.h"

#include "comms/sms/ListCtrlColumnWidths.h"
#include "platform/ui/ItemModelTexts.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CompareCase {
    const platform::ui::CListCtrlSort* order;
    const char* a;
    const char* b;
    int expected;
};

const CListCtrlSortString kText;
const CListCtrlSortInt kInt;
const CListCtrlSortDate kDate;

TEST(ListCtrlSortCompareTest, TextIntegerAndDateOrders)
{
    const CompareCase cases[] = {
        {&kText, "10", "9", -1},  // counts as text: 10 before 9
        {&kText, "COM2", "COM2", 0},
        {&kText, "a", "B", 1},  // case-sensitive
        {&kText, "\xA3", "z", 1},  // bytes above 0x7F come after ASCII
        {&kText, "", "a", -1},
        {&kInt, "2", "10", -1},
        {&kInt, "0x10", "15", 1},  // hexadecimal
        {&kInt, "010", "9", -1},   // octal 8
        {&kInt, "abc", "0", 0},    // not a number reads as 0
        {&kInt, "-3", "2", -1},
        {&kInt, "7", "7", 0},
        {&kDate, "No Connect", "01/02/2024 10:00:00", -1},
        {&kDate, "01/02/2024 10:00:00", "No Connect", 1},
        {&kDate, "No Connect", "", 0},
        {&kDate, "01/02/2024 10:00:00", "01/02/2024 10:00:01", -1},
        {&kDate, "02/01/2024 10:00:00", "01/02/2024 09:00:00", -1},  // day first
        {&kDate, "10:00:00", "09:59:59", 1},
        {&kDate, "01/02/2024 10:00:00", "01/02/2024 10:00:00", 0},  // equal is 0, not 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.order->Compare(c.a, c.b, 0), c.expected) << c.a << " vs " << c.b;
    }
}

// Sorting many equal date-times and unreadable texts needs a sound order
// (std::sort over an order answering 1 for equals is undefined behaviour).
TEST(ListCtrlSortCompareTest, ManyEqualDatesSortCleanly)
{
    uitest::App();
    platform::ui::CListCtrl list;
    list.InsertColumn(0, "Connect@");
    for (int i = 0; i < 200; ++i) {
        list.InsertItem(i, i % 3 == 0 ? "No Connect" : (i % 3 == 1 ? "01/02/2024 10:00:00" : "31/01/2024 23:00:00"));
        list.SetItemData(i, i);
    }
    ASSERT_TRUE(kDate.Sort(list, 0, true));
    for (int i = 0; i < 200; ++i) {
        const char* expected = i < 67 ? "No Connect" : (i < 133 ? "31/01/2024 23:00:00" : "01/02/2024 10:00:00");
        ASSERT_EQ(list.GetItemText(i, 0), expected) << i;
    }
    EXPECT_LT(list.GetItemData(0), list.GetItemData(1));  // equal rows keep their order
}

TEST(ListCtrlSortCompareTest, ColumnWidthsOverAQtItemModel)
{
    uitest::App();
    QStandardItemModel model(3, 2);
    model.setItem(0, 0, new QStandardItem("Van 1"));
    model.setItem(1, 0, new QStandardItem(QString(230, u'x')));
    model.setItem(2, 1, new QStandardItem(QString::fromUtf8("\u00a3\u00a3")));  // two bytes once converted
    const CListCtrlColumnWidths widths{platform::ui::ItemModelTexts(model)};
    EXPECT_EQ(widths.m_nItems, 3);
    EXPECT_EQ(widths.m_nColumns, 2);
    EXPECT_EQ(widths.m_pWidths, (std::vector<int>{200, 2}));

    platform::ui::CListCtrl list;  // a list control measures the same way
    list.InsertColumn(0, "Unit");
    list.InsertItem(0, "Lorry 12");
    EXPECT_EQ(CListCtrlColumnWidths(list).m_pWidths, (std::vector<int>{8}));
}

}  // namespace
