// Storage for the records a collection reads from the log database.
//
// A report reads a month of records of one unit, keeps them while it
// crunches that unit, then drops them all and reads the next unit. Built one
// by one on the heap, every record costs an allocation and a free, and
// dropping a unit's records at once hands their pages back to the system, so
// the next unit faults them in again. Records read through an arena are built
// in place in large blocks instead, one after the other; the blocks of an
// arena that is done with go to a small process-wide cache, so the next
// collection builds its records in pages already mapped. The index of a
// collection (its vector of record pointers) is recycled the same way.
//
// Invariants:
// - Placement() always offers a whole CMessagePlacement of room. A record
//   built there is kept with Keep(its object size), which moves past it;
//   a record not kept leaves its room to the next one.
// - The arena only lends storage: the records' owners (MessagePtr with the
//   placed deleter) run their destructors, and the arena must outlive every
//   record built in it.
// - Rewind() starts again at the first block; only for an arena none of
//   whose records is alive any more.
// - Blocks go back to the cache (up to its cap, the rest are freed) when the
//   arena is destroyed; an index goes back empty, and only while the cache
//   holds fewer than its cap and the index is not larger than its bound. The cache is shared by threads under a lock,
//   and ReleaseCachedStorage() empties it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "comms/messages/Message.h"

class CRecordArena {
public:
    // Placement buffers per block (1 MiB).
    static constexpr std::size_t kPlacementsPerBlock = 64;
    static constexpr std::size_t kBlockBytes = kPlacementsPerBlock * sizeof(CMessagePlacement);
    // Blocks and indexes the process-wide cache keeps at most.
    static constexpr std::size_t kCachedBlocksCap = 16;
    static constexpr std::size_t kCachedIndexesCap = 2;
    // Pointers an index may have room for and still be kept (16 MiB).
    static constexpr std::size_t kCachedIndexMaxCapacity = std::size_t{1} << 20;

    CRecordArena() = default;
    ~CRecordArena();
    CRecordArena(const CRecordArena&) = delete;
    CRecordArena& operator=(const CRecordArena&) = delete;

    // Room for the next record.
    CMessagePlacement* Placement();
    // Keeps the record just built at Placement(): `objectSize` bytes (a
    // whole placement buffer when the size is not known, 0).
    void Keep(std::size_t objectSize);
    void Rewind();

    // Bytes of the blocks this arena holds.
    std::size_t BlockBytes() const { return m_blocks.size() * kBlockBytes; }
    // A recycled index (empty, with room) when the cache holds one, else an
    // empty one with room for `capacity` pointers.
    static std::vector<MessagePtr> TakeIndex(std::size_t capacity);
    // Keeps an index for reuse; its records are destroyed first.
    static void GiveBackIndex(std::vector<MessagePtr>& index);

    // Frees the blocks and indexes the process-wide cache holds.
    static void ReleaseCachedStorage();
    static std::size_t CachedBlockCount();
    static std::size_t CachedIndexCount();

private:
    using Block = std::unique_ptr<CMessagePlacement[]>;

    static Block TakeBlock();
    static void GiveBackBlocks(std::vector<Block>& blocks);
    unsigned char* Current() const;

    std::vector<Block> m_blocks;
    std::size_t m_current = 0;  // index of the block records are built in
    std::size_t m_used = 0;     // bytes used in that block
};
