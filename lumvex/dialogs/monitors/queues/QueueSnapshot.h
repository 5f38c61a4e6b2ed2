// What a call queue window shows: the queue's contents as its latest report
// gave them. The queues report after releasing their lock, so reports of two
// threads can arrive out of order; each carries the queue's sequence number,
// and a report older than the one shown is dropped. Every report (queued,
// handed out, removed) carries the whole queue in display order, so the
// window never reads the queue itself.
//
// Invariants:
// - The contents shown are those of the accepted report with the highest
//   sequence of the queue watched; a report of another queue replaces the
//   watched queue (a new document's engine).
// - Row numbers run from 1 in the queue's display order.
#pragma once

#include "drevant/engine/threads/QueueReport.h"
#include "lumvex/dialogs/monitors/CallColumns.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace monitors {

template <class T>
class TQueueSnapshot {
public:
    using Report = drevant::TQueueReport<T>;

    // True when the report was taken (newer than the one shown).
    bool Accept(const Report& report)
    {
        if (m_queue == report.queue && m_sequence && report.sequence <= *m_sequence)
            return false;
        m_queue = report.queue;
        m_sequence = report.sequence;
        m_contents = report.contents;
        return true;
    }

    const std::vector<std::shared_ptr<const T>>& Contents() const { return m_contents; }

    // One row per item, numbered from 1 in display order, texts by `Columns`.
    template <class Columns>
    std::vector<RowTexts> Rows() const
    {
        std::vector<RowTexts> rows;
        rows.reserve(m_contents.size());
        int number = 1;
        for (const auto& item : m_contents)
            if (item)
                rows.push_back(Columns::Texts(number++, *item));
        return rows;
    }

private:
    const void* m_queue = nullptr;
    std::optional<std::uint64_t> m_sequence;
    std::vector<std::shared_ptr<const T>> m_contents;
};

}  // namespace monitors
