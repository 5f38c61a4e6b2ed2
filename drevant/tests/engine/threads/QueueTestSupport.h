// Items and a report recorder shared by the queue tests.
#pragma once

#include "drevant/engine/threads/QueueReport.h"
#include "platform/dispatch/UntypedPayload.h"
#include "platform/dispatch/Dispatcher.h"

#include <atomic>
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

// Collects the reports a queue posts, in the order the loop handled them.
struct ReportRecorder {
    struct Seen {
        std::uint32_t message;
        std::string item;
        std::uint64_t sequence;
        std::vector<std::string> contents;
    };

    ReportRecorder()
        : dispatcher([this](const platform::AppMessage& message) {
              if (message.id == 0)
                  return intptr_t {0};  // the flushing send of Reports()
              auto report = std::any_cast<std::shared_ptr<const TQueueReport<Item>>>(platform::UntypedPayload(message));
              Seen seen {message.id, report->item->id, report->sequence, {}};
              for (const auto& item : report->contents)
                  seen.contents.push_back(item->id);
              std::lock_guard lock(m_lock);
              m_seen.push_back(std::move(seen));
              return intptr_t {0};
          })
    {
    }

    // Everything posted so far, once the loop has handled it.
    std::vector<Seen> Reports()
    {
        dispatcher.Send({});  // a send returns after every earlier post was handled
        std::lock_guard lock(m_lock);
        return m_seen;
    }

    platform::LoopDispatcher dispatcher;

private:
    std::mutex m_lock;
    std::vector<Seen> m_seen;
};

}  // namespace drevant::test
