// The storage records read from the log are built in: the arena's rooms and
// blocks, the process-wide cache, and collections whose records are moved,
// emptied and read again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LogDbTestSupport.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/RecordArena.h"

namespace {
namespace record_storage_cases {

using namespace logdb_test;
namespace db = NOrbelDatabase;

namespace {

std::uintptr_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Fixes every 30 minutes over 15 June 2006, numbered by their half hour.
void StoreHalfHourFixes()
{
    std::vector<MessagePtr> records;
    for (int half = 0; half < 48; ++half) {
        records.push_back(Fix(static_cast<std::uint16_t>(half), At(2006, 6, 15, half / 2, (half % 2) * 30)));
    }
    ASSERT_TRUE(Download("U1", records));
}

void ReadDay(CMessageCollection& collection)
{
    collection.RemoveAllMessages();
    db::AppendMessagesOverUTCPeriodExactToDay("U1", At(2006, 6, 15), At(2006, 6, 15, 23), collection);
}

std::vector<std::string> Times(const CMessageCollection& collection)
{
    std::vector<std::string> times;
    for (unsigned int i = 0; i < collection.GetMessageCount(); ++i) {
        times.push_back(collection.GetMessageA(i)->GetTimeStamp().Format("%H:%M"));
    }
    return times;
}

std::vector<std::string> HalfHours(int from, int to)
{
    std::vector<std::string> times;
    for (int half = from; half < to; ++half) {
        times.push_back(At(2006, 6, 15, half / 2, (half % 2) * 30).Format("%H:%M"));
    }
    return times;
}

}  // namespace

TEST(RecordArena, RoomsAreWholeAlignedAndApartAndAnUnkeptRoomIsOfferedAgain)
{
    CRecordArena::ReleaseCachedStorage();
    CRecordArena arena;
    const std::size_t align = alignof(CMessagePlacement);
    const std::size_t sizes[] = {64, 1, 100, 0, 48};  // 0: size unknown, a whole placement
    std::uintptr_t previousEnd = 0;
    for (std::size_t size : sizes) {
        const std::uintptr_t room = Address(arena.Placement());
        EXPECT_EQ(room % align, 0u) << size;
        EXPECT_GE(room, previousEnd) << size;
        EXPECT_EQ(Address(arena.Placement()), room) << "a room not kept is offered again";
        arena.Keep(size);
        previousEnd = room + (size == 0 ? sizeof(CMessagePlacement) : size);
    }
    EXPECT_EQ(arena.BlockBytes(), CRecordArena::kBlockBytes);

    // Rooms never straddle a block: the block after is taken when less than
    // a placement is left.
    const std::size_t keeps = 2 * CRecordArena::kBlockBytes / 64;
    for (std::size_t i = 0; i < keeps; ++i) {
        arena.Placement();
        arena.Keep(64);
    }
    EXPECT_EQ(arena.BlockBytes(), 3 * CRecordArena::kBlockBytes);
    const std::uintptr_t first = Address(arena.Placement());
    arena.Rewind();
    EXPECT_NE(Address(arena.Placement()), first);
    EXPECT_EQ(arena.BlockBytes(), 3 * CRecordArena::kBlockBytes) << "rewinding keeps the blocks";
}

TEST(RecordArena, BlocksAndIndexesAreCachedUpToTheirCapsAndReleased)
{
    CRecordArena::ReleaseCachedStorage();
    {
        CRecordArena arena;
        for (std::size_t i = 0; i < (CRecordArena::kCachedBlocksCap + 2) * CRecordArena::kPlacementsPerBlock; ++i) {
            arena.Placement();
            arena.Keep(sizeof(CMessagePlacement));
        }
        EXPECT_EQ(arena.BlockBytes(), (CRecordArena::kCachedBlocksCap + 2) * CRecordArena::kBlockBytes);
    }
    EXPECT_EQ(CRecordArena::CachedBlockCount(), CRecordArena::kCachedBlocksCap);
    {
        CRecordArena arena;
        const CMessagePlacement* room = arena.Placement();
        EXPECT_NE(room, nullptr);
        EXPECT_EQ(CRecordArena::CachedBlockCount(), CRecordArena::kCachedBlocksCap - 1) << "a cached block is reused";
    }

    std::vector<MessagePtr> small = CRecordArena::TakeIndex(10);
    small.push_back(Fix(1, At(2006, 6, 15)));
    std::vector<MessagePtr> large = CRecordArena::TakeIndex(CRecordArena::kCachedIndexMaxCapacity + 1);
    std::vector<MessagePtr> more = CRecordArena::TakeIndex(20);
    std::vector<MessagePtr> most = CRecordArena::TakeIndex(30);
    CRecordArena::GiveBackIndex(large);
    EXPECT_EQ(CRecordArena::CachedIndexCount(), 0u) << "an index beyond the bound is freed";
    for (std::vector<MessagePtr>* index : {&small, &more, &most}) {
        CRecordArena::GiveBackIndex(*index);
    }
    EXPECT_EQ(CRecordArena::CachedIndexCount(), CRecordArena::kCachedIndexesCap);
    const std::vector<MessagePtr> reused = CRecordArena::TakeIndex(1);
    EXPECT_TRUE(reused.empty());
    EXPECT_GE(reused.capacity(), 20u);

    CRecordArena::ReleaseCachedStorage();
    EXPECT_EQ(CRecordArena::CachedBlockCount(), 0u);
    EXPECT_EQ(CRecordArena::CachedIndexCount(), 0u);
}

// Records thinned out while reading leave their room to the next record;
// a collection emptied and read again reads the same records; records
// moved into another collection stay intact while the source is read again
// and after it is gone.
TEST(RecordArena, CollectionsReadThinMoveAndReadAgain)
{
    ScopedStore store;
    StoreHalfHourFixes();

    CMessageCollection hourly(CMessageCollection::eExtractGPSFix);
    hourly.SetTimeBetweenFixes(3600);
    ReadDay(hourly);
    std::vector<std::string> everyHour;
    for (int hour = 0; hour < 24; ++hour) {
        everyHour.push_back(At(2006, 6, 15, hour).Format("%H:%M"));
    }
    EXPECT_EQ(Times(hourly), everyHour);

    CMessageCollection target(CMessageCollection::eExtractGPSFix);
    {
        auto source = std::make_unique<CMessageCollection>(CMessageCollection::eExtractGPSFix);
        ReadDay(*source);
        EXPECT_EQ(Times(*source), HalfHours(0, 48));
        ReadDay(*source);
        EXPECT_EQ(Times(*source), HalfHours(0, 48));

        source->FilterShiftTimes(target, At(2006, 6, 15, 8), At(2006, 6, 15, 12), 0, false);
        EXPECT_EQ(Times(target), HalfHours(16, 24));
        // Read again with other spacing, so that its records would land on
        // the moved ones if it reused their storage.
        source->SetTimeBetweenFixes(3600);
        ReadDay(*source);
        EXPECT_EQ(Times(*source), everyHour);
        EXPECT_EQ(Times(target), HalfHours(16, 24));

        CMessageCollection second(CMessageCollection::eExtractGPSFix);
        target.FilterShiftTimes(second, At(2006, 6, 15, 9), At(2006, 6, 15, 10), 0, false);
        EXPECT_EQ(Times(second), HalfHours(18, 20));
        target.SetTimeBetweenFixes(3600);
        ReadDay(target);  // `second` holds records of the storage target borrowed
        EXPECT_EQ(Times(target), everyHour);
        EXPECT_EQ(Times(second), HalfHours(18, 20));
        source->FilterShiftTimes(target, At(2006, 6, 15, 22), At(2006, 6, 15, 0), 0, false);
    }
    EXPECT_EQ(Times(target), (std::vector<std::string>{"22:00", "23:00"})) << "moved from a source now gone";
}

}  // namespace record_storage_cases
}  // namespace
