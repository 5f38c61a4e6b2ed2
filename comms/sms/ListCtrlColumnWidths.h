// The widest cell text of each column of a list, for padding a text export.
//
// Built over anything that shows rows of cell texts and answers
// GetItemCount(), GetColumnCount() and GetItemText(item, column): a list
// control or the texts of a Qt item model. It measures at once and keeps
// the three values the export reads.
//
// Invariants:
// - m_nColumns is the number of columns and m_pWidths holds one width per
//   column, each 0 or more; a list without columns gives 0 and no widths, a
//   list without items widths of 0.
// - A cell counts with at most s_nMaxCellText characters: a longer cell is
//   measured as its first 200, so a caller padding to the width must expect
//   cells longer than their column's width and pad those by nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CListCtrlColumnWidths {
public:
    static constexpr int s_nMaxCellText = 200;

    using CellText = std::function<std::string(int item, int column)>;

    CListCtrlColumnWidths(int items, int columns, const CellText& cellText);

    template <typename List>
    explicit CListCtrlColumnWidths(const List& list)
        : CListCtrlColumnWidths(list.GetItemCount(), list.GetColumnCount(),
                                [&list](int item, int column) { return list.GetItemText(item, column); })
    {
    }

    // The blanks that pad a text to `width` characters; 0 when the text is
    // as long or longer.
    static int PaddingFor(const std::string& text, int width);

    int m_nItems = 0;
    int m_nColumns = 0;
    std::vector<int> m_pWidths;
};
