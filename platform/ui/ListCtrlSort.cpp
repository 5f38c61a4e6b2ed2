/*
 * Copies one column's texts out of the list, sorts row indexes by them and hands the resulting
 * permutation back for the list to move its rows. The header-click rule only updates its own state
 * and leaves the sorting to its caller.
 */
#include "platform/ui/ListCtrlSort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace platform::ui {

CListCtrlSort::~CListCtrlSort() = default;

bool CListCtrlSort::Sort(CListCtrl& list, int column, bool ascending, int mode) const
{
    if (column < 0 || column >= list.GetColumnCount()) {
        return false;
    }
    const int count = list.GetItemCount();
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int item = 0; item < count; ++item) {
        texts.push_back(list.GetItemText(item, column));
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // With an alphabetical Compare, rows b, a, c give the order 1, 0, 2 ascending and 2, 0, 1
    // descending.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return ascending ? Compare(texts[left], texts[right], mode) < 0
                         : Compare(texts[right], texts[left], mode) < 0;
    });
    list.SetSortArrow(column, ascending);
    return list.ReorderItems(order);
}

void ListSortState::HeaderClicked(int clicked, const CListCtrl& list)
{
    if (clicked == column) {
        ascending = !ascending;
        return;
    }
    column = clicked;
    // With no arrow shown, the present direction stays.
    if (list.GetSortArrowColumn() >= 0) {
        ascending = list.IsSortArrowAscending();
    }
}

}  // namespace platform::ui
