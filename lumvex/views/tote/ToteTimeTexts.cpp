/*
 * Finds the unit's row, creating it on first use, and scans its few cells for the column,
 * formatting only when needed.
 */
#include "lumvex/views/tote/ToteTimeTexts.h"

#include <algorithm>

const std::string& CToteTimeTexts::Text(const std::string& unit, int column, const COleDateTime& time,
                                        const char* format)
{
    std::vector<Shown>& row = m_rows[unit];
    auto shown = std::find_if(row.begin(), row.end(), [column](const Shown& cell) { return cell.column == column; });
    if (shown == row.end()) {
        // Growing the row can move its cells, which ends earlier returned references.
        shown = row.insert(row.end(), Shown {column, time, format, time.Format(format)});
    } else if (!(shown->time == time) || shown->format != format) {
        *shown = Shown {column, time, format, time.Format(format)};
    }
    return shown->text;
}
