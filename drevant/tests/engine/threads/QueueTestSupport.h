// Items and a report recorder shared by the queue tests.
#pragma once

#include "drevant/engine/threads/QueueReport.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace drevant::test {

// A queued item that counts live instances, so tests see who deleted what.
struct Item {
    static inline std::atomic<int> live {0};

    Item(int priority, std::string id, int key = 0) : priority(priority), key(key), id(std::move(id)) { ++live; }
    Item(const Item& other) : priority(other.priority), key(other.key), id(other.id) { ++live; }
    Item& operator=(const Item&) = default;
    virtual ~Item() { --live; }

    int GetPriority() const { return priority; }
    int GetKey() const { return key; }
    const std::string& GetId() const { return id; }

    int priority;
    int key;
    std::string id;
};

// Collects the reports a queue hands its target, each tagged with the
// number of the kind of report (queued, dequeued, removed).
struct ReportRecorder {
    struct Seen {
        std::uint32_t message;
        std::string item;
        std::uint64_t sequence;
        std::vector<std::string> contents;
    };

    // A target whose posters record under the tags; a tag of 0 reports nothing.
    TQueueReportTarget<Item> Target(std::uint32_t queued, std::uint32_t dequeued, std::uint32_t removed = 0)
    {
        return {Poster(queued), Poster(dequeued), Poster(removed)};
    }

    std::vector<Seen> Reports()
    {
        std::lock_guard lock(m_lock);
        return m_seen;
    }

private:
    TQueueReportTarget<Item>::Poster Poster(std::uint32_t tag)
    {
        if (tag == 0)
            return {};
        return [this, tag](TQueueReport<Item> report) {
            Seen seen {tag, report.item->id, report.sequence, {}};
            for (const auto& item : report.contents)
                seen.contents.push_back(item->id);
            std::lock_guard lock(m_lock);
            m_seen.push_back(std::move(seen));
        };
    }

    std::mutex m_lock;
    std::vector<Seen> m_seen;
};

}  // namespace drevant::test
