// The list of a call monitor window: a persistent list control with the
// call columns, striped rows, a sort arrow, and the header-click rule (the
// sort column reverses, another column takes the arrow's direction).
//
// A window hands over all its rows at every refresh, but the list changes
// only what differs from what it shows: a row is known by its number
// ("No.", column 0), so a refresh deletes the rows whose number is gone,
// rewrites the cells that changed, and inserts new rows at their sorted
// places. The rows already shown keep their items, their selection and the
// scroll position; a refresh changing most rows refills the list instead,
// which is then the cheaper way.
//
// Invariants:
// - After Show the rows are those given, in the order a refill gives: by the
//   sort column's comparison in the sort direction, rows that compare equal
//   by increasing number. A header click orders them the same way.
// - Each row's item data is its number, and m_shown holds the texts of
//   every row the list shows, by number.
#pragma once

#include "lumvex/dialogs/monitors/CallColumns.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListCtrlSort.h"

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace monitors {

class CCallListView {
public:
    CCallListView(const std::string& layoutKey, std::span<const CallColumn> columns, QWidget* parent);

    platform::ui::CPersistentListCtrl& List() { return *m_list; }
    // Shows these rows, numbered in column 0 by increasing unique numbers.
    void Show(const std::vector<RowTexts>& rows);
    // A click on a column's header.
    void HeaderClicked(int column);
    void ScrollToEnd();
    // The rows as shown, for export.
    std::vector<RowTexts> ShownRows() const;
    std::vector<std::string> Headings() const;
    const platform::ui::ListSortState& SortState() const { return m_sort; }

private:
    // Whether the row of number `a` (texts `ta`) comes before that of `b`.
    bool Before(const RowTexts& ta, int a, const RowTexts& tb, int b) const;
    int NumberAt(int item) const;
    // Changes the list to the rows; false (nothing changed) when so many
    // rows differ that a refill is cheaper.
    bool Update(const std::vector<RowTexts>& rows, const std::vector<int>& numbers);
    void Refill(const std::vector<RowTexts>& rows, const std::vector<int>& numbers);
    void InsertSorted(const RowTexts& row, int number);
    void Insert(int item, const RowTexts& row, int number);
    void Sort();

    std::span<const CallColumn> m_columns;
    platform::ui::CPersistentListCtrl* m_list;
    platform::ui::ListSortState m_sort;
    std::unordered_map<int, RowTexts> m_shown;
};

}  // namespace monitors
