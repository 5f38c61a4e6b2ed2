// Sorting a list control's rows by one column.
//
// CListCtrlSort orders the rows by the texts of one column with a comparison
// its subclass supplies; the list shows the arrow of the sort it was given.
// ListSortState is the header-click rule the sortable windows share: the
// sort column's header reverses the direction, another column becomes the
// sort column in the direction the arrow shows.
//
// Invariants:
// - The sort is stable: rows whose texts compare equal keep their order.
// - Compare must be a strict weak ordering (a negative, zero or positive
//   answer, consistent and 0 for equal texts); descending order uses the
//   same comparison with the operands swapped, never a negated answer.
#pragma once

#include "platform/ui/ListCtrl.h"

#include <string>

namespace platform::ui {

class CListCtrlSort {
public:
    virtual ~CListCtrlSort();

    // Sorts the rows by the column's texts and shows the arrow; a column
    // outside the list sorts nothing (false). The mode is handed to Compare.
    bool Sort(CListCtrl& list, int column, bool ascending, int mode = 0) const;

    // Negative when a comes before b in ascending order, 0 when they are
    // equal, positive when a comes after b.
    virtual int Compare(const std::string& a, const std::string& b, int mode) const = 0;
};

struct ListSortState {
    int column = 0;
    bool ascending = true;

    // A click on a column header of the list.
    void HeaderClicked(int clicked, const CListCtrl& list);
};

}  // namespace platform::ui
