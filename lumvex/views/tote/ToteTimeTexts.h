// The texts of the tote's date-time cells, formatted once per value. Each
// row keeps, per date-time column, the time it last showed with its text:
// a report that brings the same time again (a scheduler pass re-announcing
// every unit's next call, a rebuild of the rows) costs a comparison rather
// than a formatting, and the unchanged cell is not drawn again.
//
// Invariants:
// - A kept text is always the given format applied to the time kept beside
//   it; a different time or format is formatted afresh and replaces it.
// - Rows are kept by unit id until forgotten; Clear() forgets them all.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <string>
#include <unordered_map>
#include <vector>

class CToteTimeTexts {
public:
    // The time in the format, as the unit's cell in that column shows it;
    // valid until the next call.
    const std::string& Text(const std::string& unit, int column, const COleDateTime& time, const char* format);
    void Clear() { m_rows.clear(); }

private:
    struct Shown {
        int column;
        COleDateTime time;
        std::string format;
        std::string text;
    };
    std::unordered_map<std::string, std::vector<Shown>> m_rows;  // a few columns a row
};
