/*
 * Checks two list sort orders, collated text that ignores case and the base 10 number a text
 * starts with, from one table of string pairs.
 */
#include "lumvex/dialogs/settings/SettingsListSorts.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Cuts a comparison result down to -1, 0 or 1, so the table fixes the order alone and not the size
// of the number Compare returns.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(SettingsListSortsTest, CollatedTextWithoutCaseAndLeadingNumbers)
{
    const CListCtrlSortStringCollateNoCase text;
    const CListCtrlSortUintBase10 number;
    struct Case {
        const platform::ui::CListCtrlSort* order;
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {&text, "alpha", "ALPHA", 0},
        {&text, "alpha", "Bravo", -1},
        {&text, "Zulu", "bravo", 1},
        {&number, "050 m", "100 m", -1},
        {&number, "1000 m", "999 m", 1},
        {&number, "007 m", "7", 0},
        {&number, "m", "0 m", 0},  // no number counts as 0
        {&number, "99999999999999999999999 m", "1 m", 1},  // saturates, never wraps
    };
    uitest::App();
    for (const Case& c : cases) EXPECT_EQ(Sign(c.order->Compare(c.a, c.b, 0)), c.expected) << c.a << " vs " << c.b;
}

}  // namespace
