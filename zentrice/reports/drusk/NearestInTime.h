// Records by time stamp (whole seconds since 1970) with a cursor that finds
// the record nearest a run of rising times, moving forward only.
//
// From the cursor the walk stops at the first entry farther from t than the
// entry before it and takes that one; equal distances walk on, so a tie
// goes to the later entry; past the end the last entry is taken. The
// cursor stays on the entry taken, so a whole report walks the map once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>

template <class Value>
class CNearestInTime {
public:
    // A later record with the same second replaces the earlier one.
    void Put(std::int64_t seconds, const Value& value)
    {
        m_Entries.insert_or_assign(seconds, value);
        m_Cursor = m_Entries.begin();
    }
    bool Empty() const { return m_Entries.empty(); }

    // The nearest entry to t; the map must not be empty.
    const std::pair<const std::int64_t, Value>& Nearest(std::int64_t t)
    {
        auto next = std::next(m_Cursor);
        while (next != m_Entries.end() && Distance(next->first, t) <= Distance(m_Cursor->first, t)) {
            m_Cursor = next++;
        }
        return *m_Cursor;
    }

    static std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

private:
    std::map<std::int64_t, Value> m_Entries;
    typename std::map<std::int64_t, Value>::const_iterator m_Cursor = m_Entries.end();
};
