/*
 * Keeps sub-chunks as raw pointers in list order and derives counts, spans and sequence checks by
 * walking that list. Nothing is sorted on insertion, so the order is the order of the add and
 * append calls. DestroySubChunks is what frees the sub-chunks; the getters hand out pointers that
 * stay owned elsewhere.
 */
#include "shared/time/CuteChunk.h"

#include <algorithm>

int CAnyCuteChunk::GetNumFlaggedSubChunks() const
{
    return static_cast<int>(
        std::count_if(m_SubChunks.begin(), m_SubChunks.end(), [](const CAnyChunk* sub) { return sub->IsFlagged(); }));
}

bool CAnyCuteChunk::AddSubChunk(CAnyChunk& sub)
{
    // The sub-chunk is stored before the containment test, so a false result does not mean it was
    // turned away; the list holds it either way.
    m_SubChunks.push_back(&sub);
    return DoesCompletelyContain(sub, true, true);
}

bool CAnyCuteChunk::AppendSubChunk(CAnyChunk& sub)
{
    // The first sub-chunk has no predecessor and keeps its own start.
    if (!m_SubChunks.empty()) {
        sub.SetStart(m_SubChunks.back()->GetEnd());
    }
    if (sub.GetEnd().m_dt >= GetEnd().m_dt) {
        sub.SetEnd(GetEnd());
    }
    m_SubChunks.push_back(&sub);
    sub.SetFlag(IsFlagged());
    return true;
}

CAnyChunk* CAnyCuteChunk::GetFirstSubChunk() const
{
    return m_SubChunks.empty() ? nullptr : m_SubChunks.front();
}

CAnyChunk* CAnyCuteChunk::GetLastSubChunk() const
{
    return m_SubChunks.empty() ? nullptr : m_SubChunks.back();
}

const CAnyChunk* CAnyCuteChunk::GetFirstFlaggedSubChunk() const
{
    auto found = std::find_if(m_SubChunks.begin(), m_SubChunks.end(), [](const CAnyChunk* sub) { return sub->IsFlagged(); });
    return found == m_SubChunks.end() ? nullptr : *found;
}

const CAnyChunk* CAnyCuteChunk::GetLastFlaggedSubChunk() const
{
    auto found = std::find_if(m_SubChunks.rbegin(), m_SubChunks.rend(), [](const CAnyChunk* sub) { return sub->IsFlagged(); });
    return found == m_SubChunks.rend() ? nullptr : *found;
}

long CAnyCuteChunk::GetSubChunkSpanInSeconds(bool flaggedOnly) const
{
    long total = 0;
    for (const CAnyChunk* sub : m_SubChunks) {
        if (!flaggedOnly || sub->IsFlagged()) {
            total += sub->GetSpanInSeconds();
        }
    }
    return total;
}

void CAnyCuteChunk::DestroySubChunks()
{
    for (CAnyChunk* sub : m_SubChunks) {
        delete sub;
    }
    // Emptying the list drops the deleted pointers, so a second call finds nothing to delete.
    m_SubChunks.clear();
}

bool CAnyCuteChunk::testSequence() const
{
    return std::is_sorted(m_SubChunks.begin(), m_SubChunks.end(),
        [](const CAnyChunk* a, const CAnyChunk* b) { return *a < *b; });
}

int CAnyCuteChunk::verifyPerfectSequence() const
{
    int flaws = 0;
    double expectedStart = GetStart().m_dt;
    for (const CAnyChunk* sub : m_SubChunks) {
        // The comparison is exact, without the clock's tolerance. Sub-chunks 0-4 and 5-10 in a
        // chunk 0-10 give one flaw, since the expected start then moves on to 10.
        if (sub->GetStart().m_dt != expectedStart) {
            const auto* cute = dynamic_cast<const CAnyCuteChunk*>(sub);
            flaws += 1 + (cute != nullptr ? cute->verifyPerfectSequence() : 0);
        }
        expectedStart = sub->GetEnd().m_dt;
    }
    if (!m_SubChunks.empty() && GetEnd().m_dt != m_SubChunks.back()->GetEnd().m_dt) {
        ++flaws;
    }
    return flaws;
}

CAnyChunk* CCuteChunk::CreateSimilar(const COleDateTime& start, const COleDateTime& end) const
{
    return new CCuteChunk(start, end);
}
