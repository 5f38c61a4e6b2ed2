/*
 * Keeps a stopwatch in a chunk's start and end: Run sets both to one UTC instant, and each later
 * Stop moves only the end, so the spans share a start.
 */
#include "shared/time/WatchChunk.h"

#include "shared/time/Clock.h"
#include "shared/time/FormatText.h"

CAnyChunk* CWatchChunk::CreateSimilar(const COleDateTime& start, const COleDateTime& end) const
{
    // The new chunk is not running, whatever this one is, so it needs its own Run.
    return new CWatchChunk(start, end);
}

std::string CWatchChunk::GetDiagnosticString() const
{
    return NTimeText::Format("%s\t\t%d sec %s->%s", GetFormatedType().c_str(), GetSpanInSeconds(),
        GetFormatedStart().c_str(), GetFormatedEnd().c_str());
}

std::string CWatchChunk::Run()
{
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    SetStartAndEnd(now, now);
    m_boRunning = true;
    return NTimeText::Format("StopWatch Run:\nStart Time UTC: %s\n", GetFormatedStart().c_str());
}

std::string CWatchChunk::Stop()
{
    if (!m_boRunning) {
        return "Chunk StopWatch Error: You have to call Run() before calling first Stop() !!\n";
    }
    SetEnd(CClock::GetUTCCurrentDateTime());
    return "Chunk Stop:\n" + GetDiagnosticString();
}
