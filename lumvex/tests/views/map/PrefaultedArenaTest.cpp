/*
 * Checks the arena's contract through its public calls: Take, Free and MadeAhead. Each block taken
 * goes through one helper that proves its pages were present before anything touched them. Small
 * requests must leave nothing made ahead, while large ones must be adjacent and bring a bounded
 * reserve. That reserve can appear after Take returns, so the large test polls for it.
 */
#include "lumvex/views/map/PrefaultedArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr std::size_t kPage = CPrefaultedArena::kPageBytes;

// Every page of the memory is present, and all of it reads zero and takes a write.
void ExpectFreshMemory(std::uint8_t* memory, std::size_t bytes)
{
    ASSERT_NE(memory, nullptr);
    const std::size_t pages = CPrefaultedArena::WholePages(bytes) / kPage;
    std::vector<unsigned char> present(pages);
    // Residency is asked before the first read, since reading would itself fault missing pages in
    // and hide the failure.
    ASSERT_EQ(::mincore(memory, pages * kPage, present.data()), 0);
    for (std::size_t page = 0; page < pages; ++page) {
        ASSERT_TRUE(present[page] & 1) << "page " << page << " of " << pages << " is not in place";
    }
    const std::vector<std::uint8_t> zeros(bytes, 0);
    EXPECT_EQ(std::memcmp(memory, zeros.data(), bytes), 0);
    // Written last, after the zero check; the pattern also makes a later part overlapping this one
    // fail its own zero check.
    std::memset(memory, 0xA5, bytes);
}

bool WaitForMadeAhead(const CPrefaultedArena& arena, std::size_t bytes)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arena.MadeAhead() < bytes) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(PrefaultedArenaTest, SmallRequestsAreMappedAtOnceAndMakeNothingAhead)
{
    CPrefaultedArena arena;
    // The last size is one page below the smallest in the large-request test.
    for (std::size_t bytes : {std::size_t {1}, kPage + 1, CPrefaultedArena::kArenaFrom - kPage}) {
        std::uint8_t* memory = arena.Take(bytes);
        ExpectFreshMemory(memory, bytes);
        CPrefaultedArena::Free(memory, bytes);
    }
    EXPECT_EQ(arena.MadeAhead(), 0U);
}

TEST(PrefaultedArenaTest, LargeRequestsAreCutInTurnWithTheirPagesMadeAhead)
{
    CPrefaultedArena arena;
    const std::size_t sizes[] = {CPrefaultedArena::kArenaFrom, 3 * CPrefaultedArena::kArenaFrom + 5,
                                 CPrefaultedArena::kAhead / 2, CPrefaultedArena::kAhead + kPage};
    std::vector<std::pair<std::uint8_t*, std::size_t>> parts;
    for (std::size_t bytes : sizes) {
        std::uint8_t* memory = arena.Take(bytes);
        if (!parts.empty()) {
            EXPECT_EQ(memory, parts.back().first + CPrefaultedArena::WholePages(parts.back().second))
                << "cut right after the one before";
        }
        ExpectFreshMemory(memory, bytes);
        parts.emplace_back(memory, bytes);
        std::size_t handedOut = 0;
        for (const auto& part : parts) handedOut += CPrefaultedArena::WholePages(part.second);
        // Half of all handed out so far, rounded down and capped: seven pages give three ahead.
        const std::size_t ahead = std::min(handedOut / 2 / kPage * kPage, CPrefaultedArena::kAhead);  // whole pages
        ASSERT_TRUE(WaitForMadeAhead(arena, ahead)) << "after " << bytes;
        // With the wait's lower bound, this pins the reserve to exactly this amount.
        EXPECT_LE(arena.MadeAhead(), ahead);
    }
    for (auto [memory, bytes] : parts) {
        CPrefaultedArena::Free(memory, bytes);
    }
}  // the owner ends its worker with pages made ahead

}  // namespace
