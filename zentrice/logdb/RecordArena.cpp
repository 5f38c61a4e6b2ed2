/*
 * Hands out room for records from large blocks by advancing an offset, and passes spent blocks and
 * pointer vectors from one arena to the next through one locked cache. A caller asks Placement()
 * for room, builds a record there and calls Keep() before asking again. m_current and m_used mark
 * the next free byte; blocks past m_current are left from before a Rewind() and are used again in
 * order. The lock covers the cache alone, not the members of an arena.
 */
#include "zentrice/logdb/RecordArena.h"

#include <mutex>

namespace {

constexpr std::size_t kAlignment = alignof(CMessagePlacement);

struct BlockCache {
    std::mutex lock;
    std::vector<std::unique_ptr<CMessagePlacement[]>> blocks;
    std::vector<std::vector<MessagePtr>> indexes;
};

BlockCache& Cache()
{
    static BlockCache cache;
    return cache;
}

}  // namespace

CRecordArena::~CRecordArena() { GiveBackBlocks(m_blocks); }

// The lock is released before a new block is allocated, so a slow allocation holds up no other
// thread.
CRecordArena::Block CRecordArena::TakeBlock()
{
    {
        BlockCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        if (!cache.blocks.empty()) {
            Block block = std::move(cache.blocks.back());
            cache.blocks.pop_back();
            return block;
        }
    }
    // Default-initialised: the bytes are not touched until records use them.
    return Block(new CMessagePlacement[kPlacementsPerBlock]);
}

void CRecordArena::GiveBackBlocks(std::vector<Block>& blocks)
{
    BlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    for (Block& block : blocks) {
        if (cache.blocks.size() < kCachedBlocksCap) {
            cache.blocks.push_back(std::move(block));
        }
    }
    blocks.clear();  // frees what the cache did not take
}

std::vector<MessagePtr> CRecordArena::TakeIndex(std::size_t capacity)
{
    std::vector<MessagePtr> index;
    {
        BlockCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        if (!cache.indexes.empty()) {
            index.swap(cache.indexes.back());
            cache.indexes.pop_back();
        }
    }
    index.reserve(capacity);
    return index;
}

void CRecordArena::GiveBackIndex(std::vector<MessagePtr>& index)
{
    // Runs before the lock is taken, because the record destructors run here; clear() leaves the
    // capacity, which is what is worth recycling.
    index.clear();
    if (index.capacity() > kCachedIndexMaxCapacity) {
        return;
    }
    BlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.indexes.size() < kCachedIndexesCap) {
        cache.indexes.emplace_back().swap(index);
    }
}

void CRecordArena::ReleaseCachedStorage()
{
    // The contents are swapped into these locals and freed on return, after the lock is released.
    std::vector<Block> blocks;
    std::vector<std::vector<MessagePtr>> indexes;
    {
        BlockCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        blocks.swap(cache.blocks);
        indexes.swap(cache.indexes);
    }
}

std::size_t CRecordArena::CachedBlockCount()
{
    BlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.blocks.size();
}

std::size_t CRecordArena::CachedIndexCount()
{
    BlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.indexes.size();
}

unsigned char* CRecordArena::Current() const
{
    return reinterpret_cast<unsigned char*>(m_blocks[m_current].get()) + m_used;
}

CMessagePlacement* CRecordArena::Placement()
{
    // Moves on while the tail may still have bytes: any remainder smaller than a whole placement
    // is left unused, since the next record's size is not known yet.
    if (!m_blocks.empty() && kBlockBytes - m_used < sizeof(CMessagePlacement)) {
        ++m_current;
        m_used = 0;
    }
    if (m_current == m_blocks.size()) {
        m_blocks.push_back(TakeBlock());
    }
    return reinterpret_cast<CMessagePlacement*>(Current());
}

void CRecordArena::Keep(std::size_t objectSize)
{
    const std::size_t size = objectSize == 0 || objectSize > sizeof(CMessagePlacement) ? sizeof(CMessagePlacement)
                                                                                       : objectSize;
    // Rounds up so that the next record starts aligned: with an alignment of 16, a 50-byte record
    // takes 64 bytes.
    m_used += (size + kAlignment - 1) / kAlignment * kAlignment;
}

void CRecordArena::Rewind()
{
    m_current = 0;
    m_used = 0;
}
