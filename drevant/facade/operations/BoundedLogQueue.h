// Queues a record for the log arbitrator, waiting for room while its
// incoming queue is full, for a bounded time: a window's upload message is
// never dropped without a word, and the user-interface thread that files it
// never waits without bound.
#pragma once

#include "drevant/engine/logging/LogThread.h"

#include <cstdint>

namespace drevant {

struct LogQueueBound {
    int tries = 3;
    std::uint32_t waitMs = 1000;  // for room, per try
};

// True when the queue took the item (the pointer is then null); false when
// it stayed full, and the item is still the caller's.
inline bool QueueWithinBound(RealTimeQueue& queue, CTraceableMessage*& item, LogQueueBound bound = {})
{
    for (int tries = 0; tries < bound.tries; ++tries) {
        if (queue.Queue(item) != eQueueFull) return true;
        queue.WaitForQueueToDieDown(bound.waitMs);
    }
    return queue.Queue(item) != eQueueFull;
}

}  // namespace drevant
