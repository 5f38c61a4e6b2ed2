/*
 * Exercises a bounded priority queue through items that count their live instances. An accepted
 * item belongs to the queue until DeQueue or RemoveQueuedItem hands it back in an owning pointer;
 * a refused one stays with the test, which must delete it. Reports are read through a recorder
 * that first flushes its dispatcher loop, so they can be compared without sleeping. The last test
 * checks the queue step by step against a sorted reference.
 */
#include "drevant/engine/threads/PriorityQueue.h"
#include "drevant/tests/engine/threads/QueueTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace drevant {
namespace {

using test::Item;
using test::ReportRecorder;

std::vector<int> Drain(TPriorityQueue<Item>& queue)
{
    std::vector<int> out;
    while (auto item = queue.DeQueue())
        out.push_back(item->priority);
    return out;
}

// A refusal ends only this helper, because ASSERT_TRUE returns from the function it stands in; the
// calling test carries on.
void QueueAll(TPriorityQueue<Item>& queue, const std::vector<int>& priorities)
{
    for (int p : priorities) {
        // The id follows from the priority, so 5 becomes "p5" and a test can find or recognise an
        // item by its priority.
        Item* item = new Item(p, "p" + std::to_string(p), p);
        ASSERT_TRUE(queue.Queue(item));
    }
}

TEST(PriorityQueue, OrderBothWaysWhateverTheQueuingOrder)
{
    // Must start in ascending order: next_permutation returns false on wrapping round to it, so
    // the loop covers all 6 orders.
    std::vector<int> levels {1, 100, 400};
    do {
        TPriorityQueue<Item> highest(descending, 0, 10);
        QueueAll(highest, levels);
        EXPECT_EQ(Drain(highest), (std::vector<int> {400, 100, 1}));
        TPriorityQueue<Item> lowest(ascending, 0, 10);
        QueueAll(lowest, levels);
        EXPECT_EQ(Drain(lowest), (std::vector<int> {1, 100, 400}));
    } while (std::next_permutation(levels.begin(), levels.end()));
}

TEST(PriorityQueue, FullQueueRefusesAndReportsNothing)
{
    ReportRecorder recorder;
    TPriorityQueue<Item> queue(descending, 0, 2);
    queue.ReportState(recorder.Target(0x8120, 0x8123, 0x8124));
    QueueAll(queue, {5, 6});
    Item* refused = new Item(7, "p7");
    // Kept to show that a refusal leaves the caller's pointer as it was, so the item can still be
    // deleted through it.
    Item* const kept = refused;
    EXPECT_FALSE(queue.Queue(refused));
    EXPECT_EQ(refused, kept);
    delete refused;
    EXPECT_EQ(queue.GetCount(), 2u);

    // One report for each accepted item; a report of the refusal would be a third.
    const auto seen = recorder.Reports();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, 0x8120u);
    EXPECT_EQ(seen[1].item, "p6");
}

TEST(PriorityQueue, RemoveByIdSendsOnlyItsOwnReport)
{
    // Declared outside the block so that it outlives the queue posting to it.
    ReportRecorder recorder;
    {
        TPriorityQueue<Item> queue(descending, 0, 10);
        QueueAll(queue, {3, 9, 5, 7});
        // Reporting starts after the four items are queued, so the removal is the first thing that
        // can be reported.
        queue.ReportState(recorder.Target(0x8120, 0x8123, 0x8124));

        // Items are matched by id alone: the probe for "p5" has priority 0, yet finds the item of
        // priority 5. A miss gives null and no report.
        EXPECT_EQ(queue.RemoveQueuedItem(Item(0, "none")), nullptr);
        auto removed = queue.RemoveQueuedItem(Item(0, "p5"));
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->priority, 5);

        const auto seen = recorder.Reports();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, 0x8124u);
        EXPECT_EQ(seen[0].item, "p5");
        // The contents are those after the removal, so p5 is no longer among them.
        EXPECT_EQ(seen[0].contents, (std::vector<std::string> {"p9", "p7", "p3"}));

        // Ends reporting before the drain; items held by reports still in the loop would otherwise
        // count in Item::live below.
        queue.ReportState({});
        EXPECT_EQ(Drain(queue), (std::vector<int> {9, 7, 3}));
    }
    EXPECT_EQ(Item::live, 0);
}

TEST(PriorityQueue, LinearizeHeapSortsByKeyHighestFirst)
{
    TPriorityQueue<Item> queue(descending, 0, 50);
    EXPECT_TRUE(queue.LinearizeHeap().empty());
    // Keys run against the priorities, so the order cannot come from the heap.
    for (int i = 0; i < 30; ++i) {
        // 7 and 30 have no common factor, so each key from 0 to 29 occurs once. The item of
        // highest priority, 29, gets key 203 % 30 = 23 and must not come first.
        Item* item = new Item(i, "i" + std::to_string(i), (i * 7) % 30);
        queue.Queue(item);
    }
    const auto items = queue.LinearizeHeap();
    ASSERT_EQ(items.size(), 30u);
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i - 1]->key, items[i]->key);
    EXPECT_EQ(queue.GetCount(), 30u) << "the items stay queued";
}

// Random queue, dequeue and remove steps against a sorted reference.
TEST(PriorityQueue, StaysAHeapUnderRandomOperations)
{
    // The fixed seed repeats the same steps on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    TPriorityQueue<Item> queue(descending, 0, 40);
    // Sorted highest first, so begin() holds the priority the next DeQueue must return.
    std::multimap<int, std::string, std::greater<>> reference;
    int made = 0;
    for (int step = 0; step < 5000; ++step) {
        const int choice = random() % 3;
        if (choice == 0) {
            const int priority = random() % 20;
            Item* item = new Item(priority, "n" + std::to_string(made++));
            // Copied before queuing, since an accepted item is no longer the test's to read.
            const std::string id = item->id;
            const bool wasFull = reference.size() == 40u;
            const bool queued = queue.Queue(item);
            ASSERT_EQ(queued, !wasFull);
            if (queued)
                reference.emplace(priority, id);
            else
                delete item;
        } else if (choice == 1) {
            auto item = queue.DeQueue();
            ASSERT_EQ(item == nullptr, reference.empty());
            if (item) {
                ASSERT_EQ(item->priority, reference.begin()->first);
                // With 20 priorities for up to 40 items, ties are common. Any item of the top
                // priority is accepted, but its id picks the exact entry to erase, so later steps
                // still match.
                auto range = reference.equal_range(item->priority);
                auto it = std::find_if(range.first, range.second, [&](auto& e) { return e.second == item->id; });
                ASSERT_NE(it, range.second);
                reference.erase(it);
            }
        } else if (!reference.empty()) {
            // The check for an empty reference also keeps this remainder from dividing by zero.
            auto it = std::next(reference.begin(), random() % reference.size());
            auto item = queue.RemoveQueuedItem(Item(0, it->second));
            ASSERT_NE(item, nullptr);
            ASSERT_EQ(item->id, it->second);
            reference.erase(it);
        }
        ASSERT_EQ(queue.GetCount(), reference.size());
    }
}

}  // namespace
}  // namespace drevant
