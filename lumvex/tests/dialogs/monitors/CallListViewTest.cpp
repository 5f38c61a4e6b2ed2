// The call list's refresh, offscreen: whatever changed between two refreshes
// (entries added, one changed, the oldest dropped, every row renumbered),
// the list ends as a list filled afresh with the same rows in the same sort,
// and while few rows change the rows already shown keep their items and
// their selection, and nothing is reset.
#include "lumvex/dialogs/monitors/CallListView.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace call_list_view_cases {

namespace {

using monitors::CCallListView;
using monitors::RowTexts;
using Rows = std::vector<RowTexts>;

// A request row numbered n; the priorities repeat, so a sort by them has ties.
RowTexts Row(int n, int tries = 0, int priority = -1)
{
    if (priority < 0)
        priority = n % 4;
    return {std::to_string(n), "VAN" + std::to_string(100 + n), "01/02/2024 10:" + std::to_string(10 + n % 50) + ":00",
            "077009" + std::to_string(n), std::to_string(tries), std::to_string(priority)};
}

Rows Numbered(int first, int last)
{
    Rows rows;
    for (int n = first; n <= last; ++n)
        rows.push_back(Row(n));
    return rows;
}

// The header clicks giving a sort, from the initial "No." ascending.
struct SortCase {
    const char* name;
    std::vector<int> clicks;
};

const SortCase kSorts[] = {
    {"No. ascending", {}},
    {"No. descending", {0}},
    {"Priority descending", {5, 5}},
    {"Unit ascending", {1}},
};

struct ChangeCase {
    const char* name;
    Rows before;
    Rows after;
    bool keepsItems;  // few rows change: the others keep their items
};

std::vector<ChangeCase> Changes()
{
    Rows changedTries = Numbered(1, 40);
    changedTries[4] = Row(5, 2);
    Rows changedPriority = Numbered(1, 40);
    changedPriority[6] = Row(7, 0, 9);
    Rows trimmed = Numbered(3, 41);
    Rows renumbered;  // the head of a queue handed out: every row moves up
    for (int n = 1; n <= 39; ++n)
        renumbered.push_back({std::to_string(n), "VAN" + std::to_string(101 + n)});
    Rows queue;
    for (int n = 1; n <= 40; ++n)
        queue.push_back({std::to_string(n), "VAN" + std::to_string(100 + n)});
    return {
        {"ten new entries", Numbered(1, 40), Numbered(1, 50), true},
        {"a changed entry, same place", Numbered(1, 40), changedTries, true},
        {"a changed entry moving in the sort", Numbered(1, 40), changedPriority, true},
        {"oldest dropped as the history trims", Numbered(1, 40), trimmed, true},
        {"nothing new", Numbered(1, 40), Numbered(1, 40), true},
        {"every row renumbered", queue, renumbered, false},
        {"emptied", Numbered(1, 40), {}, false},
    };
}

class CallListViewTest : public ::testing::Test, public uitest::WithApp {
protected:
    std::unique_ptr<CCallListView> View(const SortCase& sort)
    {
        auto view = std::make_unique<CCallListView>("Layout\\CallListViewTest", monitors::RequestColumns::History(),
                                                    nullptr);
        for (const int column : sort.clicks)
            view->HeaderClicked(column);
        return view;
    }

    uitest::TempConfig config;
};

// The rows shown by number, with their items.
std::map<std::string, QTreeWidgetItem*> ItemsByNumber(platform::ui::CListCtrl& list)
{
    std::map<std::string, QTreeWidgetItem*> items;
    for (int item = 0; item < list.GetItemCount(); ++item)
        items[list.GetItemText(item, 0)] = list.topLevelItem(item);
    return items;
}

bool Contains(const Rows& rows, const RowTexts& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST_F(CallListViewTest, RefreshEndsAsAFreshFillAndTouchesOnlyWhatChanged)
{
    const std::string kSelected = "20";  // unchanged wherever rows keep their items
    for (const SortCase& sort : kSorts) {
        for (const ChangeCase& change : Changes()) {
            SCOPED_TRACE(std::string(sort.name) + ", " + change.name);
            auto fresh = View(sort);
            fresh->Show(change.after);
            auto refreshed = View(sort);
            refreshed->Show(change.before);
            auto& list = refreshed->List();
            const auto before = ItemsByNumber(list);
            list.setCurrentItem(before.at(kSelected));
            QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
            QSignalSpy inserts(list.model(), &QAbstractItemModel::rowsInserted);

            refreshed->Show(change.after);

            EXPECT_EQ(refreshed->ShownRows(), fresh->ShownRows());
            if (!change.keepsItems)
                continue;
            EXPECT_EQ(resets.count(), 0);
            const auto after = ItemsByNumber(list);
            int added = 0;
            for (const RowTexts& row : change.after) {
                if (!before.contains(row[0])) {
                    ++added;
                } else if (Contains(change.before, row)) {
                    EXPECT_EQ(after.at(row[0]), before.at(row[0])) << "row " << row[0] << " was made again";
                }
            }
            EXPECT_LE(inserts.count(), added + 1) << "only new rows and a moved one go in";
            ASSERT_GE(list.GetSelectedItem(), 0);
            EXPECT_EQ(list.GetItemText(list.GetSelectedItem(), 0), kSelected);
        }
    }
}

TEST_F(CallListViewTest, ARowShowingOtherTextsLosesTheSelection)
{
    auto view = View(kSorts[0]);
    view->Show(Numbered(1, 40));
    view->List().SelectItem(4);
    Rows changed = Numbered(1, 40);
    changed[4] = Row(5, 1);
    view->Show(changed);
    EXPECT_EQ(view->List().GetSelectedItem(), -1) << "it may be another call now";
}

}  // namespace

}  // namespace call_list_view_cases
