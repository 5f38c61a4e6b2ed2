/*
 * Measures the longest cell of each column by asking the callback once for every cell, and works
 * out the blanks that fill a text to a width.
 */
#include "comms/sms/ListCtrlColumnWidths.h"

#include <algorithm>

CListCtrlColumnWidths::CListCtrlColumnWidths(int items, int columns, const CellText& cellText)
    : m_nItems(std::max(items, 0)), m_nColumns(std::max(columns, 0)), m_pWidths(static_cast<std::size_t>(m_nColumns), 0)
{
    for (int column = 0; column < m_nColumns; ++column) {
        int& width = m_pWidths[static_cast<std::size_t>(column)];
        for (int item = 0; item < m_nItems; ++item) {
            const int length = static_cast<int>(std::min<std::size_t>(cellText(item, column).size(), s_nMaxCellText));
            width = std::max(width, length);
        }
    }
}

int CListCtrlColumnWidths::PaddingFor(const std::string& text, int width)
{
    // Signed, so that a negative width is not compared as a huge unsigned number; 7 characters in
    // width 10 give 3.
    const auto length = static_cast<long long>(text.size());
    return length >= width ? 0 : static_cast<int>(width - length);
}
