// What a call history window shows: the call history's log as rows with a
// running number. A load (the history's own update) renumbers from 1; each
// item logged afterwards takes the next number; when the history drops its
// oldest entry the row of that entry goes, wherever the user's sort has put
// it, so the list keeps mirroring the log.
//
// Invariants:
// - Entries are kept oldest first; the numbers increase along them.
// - The next number is 1 after construction, a load or a clear.
#pragma once

#include "lumvex/dialogs/monitors/CallColumns.h"

#include <deque>
#include <memory>
#include <vector>

namespace monitors {

template <class T>
class THistoryList {
public:
    using Log = std::vector<std::shared_ptr<const T>>;

    void Load(const Log& log)
    {
        Clear();
        for (const auto& entry : log)
            Add(entry);
    }

    void Add(std::shared_ptr<const T> entry)
    {
        if (entry)
            m_entries.push_back({m_next++, std::move(entry)});
    }

    // Removes the oldest entry; false when there is none.
    bool DropOldest()
    {
        if (m_entries.empty())
            return false;
        m_entries.pop_front();
        return true;
    }

    void Clear()
    {
        m_entries.clear();
        m_next = 1;
    }

    std::size_t Size() const { return m_entries.size(); }

    template <class Columns>
    std::vector<RowTexts> Rows() const
    {
        std::vector<RowTexts> rows;
        rows.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            rows.push_back(Columns::Texts(entry.number, *entry.item));
        return rows;
    }

private:
    struct Entry {
        int number;
        std::shared_ptr<const T> item;
    };
    std::deque<Entry> m_entries;
    int m_next = 1;
};

}  // namespace monitors
