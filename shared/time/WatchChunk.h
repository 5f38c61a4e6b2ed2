// A stopwatch chunk: measures from Run to each Stop in compensated UTC time,
// and says so in text for diagnostics.
//
// Invariants:
// - Stop before any Run changes nothing and returns the error text.
// - Stop does not stop the watch: a later Stop measures again from the
//   same start.
#pragma once

#include "shared/time/Chunk.h"

class CWatchChunk : public CAnyChunk {
public:
    using CAnyChunk::CAnyChunk;
    CWatchChunk() = default;
    CWatchChunk(const CWatchChunk& other) = default;
    CWatchChunk& operator=(const CWatchChunk& other)
    {
        CAnyChunk::operator=(other);
        m_boRunning = other.m_boRunning;
        return *this;
    }

    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override;
    // "<kind>\t\t<span> sec <start>-><end>"
    std::string GetDiagnosticString() const override;
    std::string GetFormatedType() const override { return "WatchChunk"; }
    E_ChunkType GetType() const override { return eWatch; }

    std::string Run();
    std::string Stop();

private:
    bool m_boRunning = false;
};
