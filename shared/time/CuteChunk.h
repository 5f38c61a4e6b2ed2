// A chunk made of an ordered list of sub-chunks.
//
// Reports build a journey out of its stops and moves, a day out of its
// journeys, and so on. CAnyCuteChunk keeps the sub-chunks in order and
// answers questions about them; CCuteChunk is the concrete kind that owns
// them.
//
// Invariants:
// - CAnyCuteChunk stores pointers and never deletes them by itself (only
//   DestroySubChunks does); the kinds derived from it decide ownership.
//   CCuteChunk owns its sub-chunks and deletes them with itself.
// - A copy, or a cute chunk made from any chunk, takes the interval and the
//   flag and starts with no sub-chunks, so two chunks never share ownership.
#pragma once

#include "shared/time/Chunk.h"

#include <list>

class CAnyCuteChunk : public CAnyChunk {
public:
    using SubChunkList = std::list<CAnyChunk*>;

    CAnyCuteChunk() = default;
    CAnyCuteChunk(const COleDateTime& start, const COleDateTime& end) : CAnyChunk(start, end) {}
    explicit CAnyCuteChunk(const CAnyChunk& other) : CAnyChunk(other) {}
    CAnyCuteChunk(const CAnyCuteChunk& other) : CAnyChunk(other) {}
    CAnyCuteChunk& operator=(const CAnyCuteChunk&) = delete;
    ~CAnyCuteChunk() override = default;

    SubChunkList& GetSubChunks() { return m_SubChunks; }
    const SubChunkList& GetSubChunks() const { return m_SubChunks; }
    int GetNumSubChunks() const { return static_cast<int>(m_SubChunks.size()); }
    int GetNumFlaggedSubChunks() const;

    // Appends the sub-chunk, whatever its times (ownership passes to this
    // chunk's owner); true when this chunk contains it, both ends inclusive.
    bool AddSubChunk(CAnyChunk& sub);
    // Appends the sub-chunk so that it starts where the last one ended and
    // ends no later than this chunk, with this chunk's flag. Always true.
    bool AppendSubChunk(CAnyChunk& sub);

    CAnyChunk* GetFirstSubChunk() const;
    CAnyChunk* GetLastSubChunk() const;
    const CAnyChunk* GetFirstFlaggedSubChunk() const;
    const CAnyChunk* GetLastFlaggedSubChunk() const;

    long GetSubChunkSpanInSeconds(bool flaggedOnly) const;
    void DestroySubChunks();

    // True when no sub-chunk starts earlier than the one before it.
    bool testSequence() const;
    // The number of flaws in the tiling of this chunk by its sub-chunks (a
    // start that is not the end of the one before, counted with the flaws
    // inside that sub-chunk, and a last end short of this chunk's end);
    // 0 for a perfect tiling.
    int verifyPerfectSequence() const;

private:
    SubChunkList m_SubChunks;
};

class CCuteChunk : public CAnyCuteChunk {
public:
    using CAnyCuteChunk::CAnyCuteChunk;
    CCuteChunk() = default;
    CCuteChunk(const CCuteChunk& other) : CAnyCuteChunk(other) {}
    ~CCuteChunk() override { DestroySubChunks(); }

    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override;
    std::string GetFormatedType() const override { return "Cute"; }
    E_ChunkType GetType() const override { return eCute; }
};
