// What a call history window shows: the call history's log as rows with a
// running number. A load (the history's own update) renumbers from 1; each
// item logged afterwards takes the next number; when the history drops its
// oldest entry the row of that entry goes, wherever the user's sort has put
// it, so the list keeps mirroring the log.
//
// An entry's texts are made once, when it is added: a logged item never
// changes, and the window hands all rows over at every refresh.
//
// Invariants:
// - Rows are kept oldest first; the numbers increase along them.
// - The next number is 1 after construction, a load or a clear.
#pragma once

#include "lumvex/dialogs/monitors/CallColumns.h"

#include <memory>
#include <vector>

namespace monitors {

template <class T, class Columns>
class THistoryList {
public:
    using Log = std::vector<std::shared_ptr<const T>>;

    void Load(const Log& log)
    {
        Clear();
        m_rows.reserve(log.size());
        for (const auto& entry : log)
            Add(entry);
    }

    void Add(const std::shared_ptr<const T>& entry)
    {
        if (entry)
            m_rows.push_back(Columns::Texts(m_next++, *entry));
    }

    // Removes the oldest entry; false when there is none.
    bool DropOldest()
    {
        if (m_rows.empty())
            return false;
        m_rows.erase(m_rows.begin());
        return true;
    }

    void Clear()
    {
        m_rows.clear();
        m_next = 1;
    }

    std::size_t Size() const { return m_rows.size(); }
    const std::vector<RowTexts>& Rows() const { return m_rows; }

private:
    std::vector<RowTexts> m_rows;
    int m_next = 1;
};

}  // namespace monitors
