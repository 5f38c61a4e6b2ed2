// The heap's pages made ahead on a worker: memory the allocator hands out
// after the heap grew finds its pages present, and what it handed out
// before keeps what was written into it.
#include "platform/threads/HeapPrefaulter.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;

// Whether every page of the block is present.
bool Present(const void* block, std::size_t bytes)
{
    const auto from = reinterpret_cast<std::uintptr_t>(block) / kPage * kPage;
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + bytes + kPage - 1) / kPage * kPage;
    std::vector<unsigned char> pages((to - from) / kPage);
    if (::mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0) {
        return false;
    }
    for (const unsigned char page : pages) {
        if ((page & 1) == 0) {
            return false;
        }
    }
    return true;
}

// Waits, within a generous deadline, until the worker has made the pages
// up to the heap's end as it is now.
bool AwaitMadeUpToBreak(const platform::HeapPrefaulter& prefaulter)
{
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0)) / kPage * kPage;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (prefaulter.MadeUpTo() < heapEnd) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(HeapPrefaulterTest, BlocksHandedOutAfterTheHeapGrewFindTheirPagesAndWrittenOnesKeepTheirBytes)
{
    {
        // A sanitizer's allocator keeps its own mappings: no heap to make pages of.
        void* probe = std::malloc(64);
        const bool inHeap = reinterpret_cast<std::uintptr_t>(probe) < reinterpret_cast<std::uintptr_t>(::sbrk(0));
        std::free(probe);
        if (!inHeap) {
            GTEST_SKIP() << "the allocator does not grow the program's heap";
        }
    }
    platform::HeapPrefaulter prefaulter;
    ASSERT_TRUE(prefaulter.Start());
    EXPECT_FALSE(prefaulter.Start()) << "one worker";
    // Blocks below the allocator's own mapping threshold come from the heap;
    // every other one is written at once, before the worker can reach it.
    constexpr std::size_t kBlock = 48 * 1024;
    constexpr int kBlocks = 256;  // 12 MB: the heap grows several times
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<unsigned char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        if (i % 2 == 0) {
            std::memset(block, static_cast<int>(i & 0xFF) | 1, kBlock);
        }
        blocks.push_back(block);
    }
    ASSERT_TRUE(AwaitMadeUpToBreak(prefaulter));
    int present = 0;
    for (int i = 0; i < kBlocks; ++i) {
        present += i % 2 == 1 && Present(blocks[i], kBlock);
        if (i % 2 == 0) {
            const unsigned char expected = static_cast<unsigned char>(i & 0xFF) | 1;
            for (std::size_t b = 0; b < kBlock; b += 997) {
                ASSERT_EQ(blocks[i][b], expected) << "block " << i << " byte " << b;
            }
        }
    }
    // The blocks never written lie in the heap the worker has made.
    EXPECT_EQ(present, kBlocks / 2);
    for (unsigned char* block : blocks) {
        std::free(block);
    }
    prefaulter.Stop();
}

}  // namespace
