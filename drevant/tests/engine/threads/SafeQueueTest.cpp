/*
 * Exercises a bounded first-in first-out queue built from a wait time in milliseconds and a
 * capacity. Queue nulls the caller's pointer when it accepts an item and leaves it alone when it
 * refuses, which decides who deletes the item. DeQueue hands back an owning pointer, or null once
 * the wait time has passed without an item. The tests also follow the died-down event, which a
 * refusal resets and later takes set again, and the reports posted for accepted and taken items.
 */
#include "drevant/engine/threads/SafeQueue.h"
#include "drevant/tests/engine/threads/QueueTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace drevant {
namespace {

using test::Item;
using test::ReportRecorder;

Item* NewItem(int n) { return new Item(0, "item" + std::to_string(n)); }

TEST(SafeQueue, ResultsAroundFourFifthsAndCapacity)
{
    {
        // Four fifths of 100 is 80: item 79 is plainly queued, items 80 to 100 are accepted as
        // nearly full, and eQueueFull is kept for a refusal.
        TSafeQueue<Item> queue(0, 100);
        // The nth item queued and the result it gets.
        const std::vector<std::pair<int, eQueueResult>> expected {
            {1, eQueued}, {79, eQueued}, {80, eQueuedNearlyFull}, {100, eQueuedNearlyFull}};
        std::size_t next = 0;
        for (int n = 1; n <= 100; ++n) {
            Item* item = NewItem(n);
            const eQueueResult result = queue.Queue(item);
            EXPECT_EQ(item, nullptr);
            if (next < expected.size() && expected[next].first == n) {
                EXPECT_EQ(result, expected[next].second) << "item " << n;
                ++next;
            }
        }
        EXPECT_FALSE(queue.IsEmpty()) << "a full ring is not empty";
        // Filling the ring does not reset the event; the refused item 101 does, as the timeout
        // further down shows.
        EXPECT_EQ(queue.WaitForQueueToDieDown(0), kWaitObject0);

        Item* refused = NewItem(101);
        Item* const kept = refused;
        EXPECT_EQ(queue.Queue(refused), eQueueFull);
        EXPECT_EQ(refused, kept) << "a refused item stays with the caller";
        delete refused;
        EXPECT_EQ(queue.WaitForQueueToDieDown(0), kWaitTimeout);

        // Taking from 100, 99 ... 80 queued leaves it nearly full; the first
        // take that finds fewer than 80 sets the died-down event.
        for (int taken = 0; taken < 21; ++taken)
            ASSERT_NE(queue.DeQueue(), nullptr);
        EXPECT_EQ(queue.GetCount(), 79u);
        EXPECT_EQ(queue.WaitForQueueToDieDown(0), kWaitTimeout);
        // The 22nd take finds 79 items, the first count below 80. The take before it found exactly
        // 80 and left the event unset.
        ASSERT_NE(queue.DeQueue(), nullptr);
        EXPECT_EQ(queue.WaitForQueueToDieDown(0), kWaitObject0);
    }
    // 78 of the 100 items were still queued when the block ended.
    EXPECT_EQ(Item::live, 0) << "the queue deletes what it still holds";
}

TEST(SafeQueue, FirstInFirstOutAcrossTheRingEnd)
{
    // Two items a round in a ring of three: the second round's pair are the third and fourth
    // items, so the ring's end is crossed there.
    TSafeQueue<Item> queue(0, 3);
    int queued = 0;
    int taken = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 2; ++i) {
            Item* item = NewItem(queued++);
            // Either accepting result will do; only a refusal breaks the test.
            ASSERT_NE(queue.Queue(item), eQueueFull);
        }
        for (int i = 0; i < 2; ++i) {
            auto item = queue.DeQueue();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->id, "item" + std::to_string(taken++));
        }
        EXPECT_TRUE(queue.IsEmpty());
    }
    EXPECT_EQ(queue.DeQueue(), nullptr);
}

TEST(SafeQueue, EmptyQueueWaitsItsWaitTime)
{
    TSafeQueue<Item> immediate(0, 10);
    EXPECT_EQ(immediate.DeQueue(), nullptr);

    TSafeQueue<Item> waiting(200, 10);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waiting.DeQueue(), nullptr);
    // Only a lower bound is checked, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(SafeQueue, TwoConsumersOneItem)
{
    TSafeQueue<Item> queue(2000, 10);
    std::atomic<int> got {0};
    std::atomic<int> nothing {0};
    // Both threads count their outcome here, hence the atomic counters. The item itself is deleted
    // at the end of the statement.
    auto consume = [&] { (queue.DeQueue() ? got : nothing)++; };
    std::thread first(consume);
    std::thread second(consume);
    // Gives both consumers time to be waiting. A late one does not change the counts: one gets the
    // item and the other runs out its 2000 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Item* item = NewItem(1);
    queue.Queue(item);
    first.join();
    second.join();
    EXPECT_EQ(got, 1);
    EXPECT_EQ(nothing, 1);
}

TEST(SafeQueue, ClearDeletesEverything)
{
    TSafeQueue<Item> queue(0, 5);
    for (int i = 0; i < 4; ++i) {
        Item* item = NewItem(i);
        queue.Queue(item);
    }
    queue.ClearQueue();
    // Checked while the queue still exists, so the deletions are ClearQueue's and not the
    // destructor's.
    EXPECT_EQ(Item::live, 0);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.DeQueue(), nullptr);
}

TEST(SafeQueue, ReportsCarryTheItemAndACopyOfTheQueue)
{
    ReportRecorder recorder;
    TSafeQueue<Item> queue(0, 2);
    queue.ReportState(recorder.Target(0x8125, 0x8126));
    for (int i = 0; i < 3; ++i) {  // the third is refused and not reported
        Item* item = NewItem(i);
        if (queue.Queue(item) == eQueueFull)
            delete item;
    }
    // The returned item is dropped at once, yet the report read afterwards still names item0.
    queue.DeQueue();

    const auto seen = recorder.Reports();
    // Two accepted items and one take.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, 0x8125u);
    EXPECT_EQ(seen[0].item, "item0");
    // A queuing report already includes the new item; a taking report, the last one, no longer
    // includes the item taken.
    EXPECT_EQ(seen[0].contents, (std::vector<std::string> {"item0"}));
    EXPECT_EQ(seen[1].contents, (std::vector<std::string> {"item0", "item1"}));
    EXPECT_EQ(seen[2].message, 0x8126u);
    EXPECT_EQ(seen[2].item, "item0");
    EXPECT_EQ(seen[2].contents, (std::vector<std::string> {"item1"}));
    // The sequence rises across both kinds of report, not separately for each.
    EXPECT_LT(seen[0].sequence, seen[1].sequence);
    EXPECT_LT(seen[1].sequence, seen[2].sequence);
}

}  // namespace
}  // namespace drevant
