// The list of a call monitor window: a persistent list control with the
// call columns, striped rows, a sort arrow, and the header-click rule (the
// sort column reverses, another column takes the arrow's direction). Rows
// are replaced as a whole and stay sorted by the user's choice.
//
// Invariants: after Show the rows are those given, sorted by the sort
// column in the sort direction; the list itself never reorders.
#pragma once

#include "lumvex/dialogs/monitors/CallColumns.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListCtrlSort.h"

#include <span>
#include <string>
#include <vector>

namespace monitors {

class CCallListView {
public:
    CCallListView(const std::string& layoutKey, std::span<const CallColumn> columns, QWidget* parent);

    platform::ui::CPersistentListCtrl& List() { return *m_list; }
    void Show(const std::vector<RowTexts>& rows);
    // A click on a column's header.
    void HeaderClicked(int column);
    void ScrollToEnd();
    // The rows as shown, for export.
    std::vector<RowTexts> ShownRows() const;
    std::vector<std::string> Headings() const;
    const platform::ui::ListSortState& SortState() const { return m_sort; }

private:
    void Sort();

    std::span<const CallColumn> m_columns;
    platform::ui::CPersistentListCtrl* m_list;
    platform::ui::ListSortState m_sort;
};

}  // namespace monitors
