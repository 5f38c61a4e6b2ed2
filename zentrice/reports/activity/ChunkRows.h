// One row of the vehicle activity report's chunk-shaped tables ("Chunks",
// "Diagnostic PTO", "Standings", "Idlings", "Journeys", "Jaunts"): a
// chunk's kind, times, shift day, positions with their addresses, distance,
// fuel, economy, speeds and statistics.
//
// Each step of the report sets the writer's threshold (a chunk shorter
// than it gets no row) and the address look-ups it wants for each group of
// chunk kinds, then adds chunks; rows are numbered from 0 within the step.
//
// Invariants:
// - A time column that does not apply to the chunk's kind holds -999; a
//   journey outside the shift holds -1 in its four activity times.
// - A coordinate that is no position in the world is written -1; an
//   address or postcode not looked up reads "Not Done", a looked-up empty
//   postcode "-".
// - Economy is -1 in all three units unless fuel and distance give one.
#pragma once

#include <array>

#include "platform/datetime/COleDateTime.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CAnyOrbelChunk;

namespace NActivity {

inline constexpr const char* kNotDone = "Not Done";
inline constexpr const char* kNoPostcode = "-";
inline constexpr int kNotApplicable = -999;

// The chunk kinds that share a pair of address look-ups.
enum class ELookupGroup { eStandings, eIdlings, eMoving, eJourneys, eNoData, eUnaccounted, eCount };

struct SLookup {
    bool start = false;
    bool end = false;
};
using Lookups = std::array<SLookup, static_cast<std::size_t>(ELookupGroup::eCount)>;

// The columns of a chunk-shaped table.
NReportFrame::STable ChunkTable(const char* name);

// The coordinate, or -1 when it is no position in the world.
double ShownLatitude(const double& degrees);
double ShownLongitude(const double& degrees);

// Litres per 100 km, miles per imperial and per US gallon; -1 in all
// three when the fuel is 0 over some distance or no figure results.
struct SEconomy {
    double impMpg = -1.0;
    double usMpg = -1.0;
    double litresPer100Km = -1.0;

    static SEconomy Of(const double& litres, const double& km);
};

class CChunkRowWriter {
public:
    // `periodStart`: the UTC start of the report's period, on whose clock
    // the shift's times of day were set.
    CChunkRowWriter(bool localTime, const COleDateTime& periodStart)
        : m_boLocalTime(localTime), m_PeriodStart(periodStart)
    {
    }

    // Starts a step: rows from 0, the threshold in seconds, the look-ups.
    void BeginStep(int threshold, const Lookups& lookups = {});
    // Adds the chunk's row unless it is shorter than the threshold;
    // `shiftDay` is the UTC start of the shift the chunk belongs to (or the
    // zero date).
    void Add(const CAnyOrbelChunk& chunk, const COleDateTime& shiftDay, CTableRows& rows);
    int GetRowCount() const { return m_nRowCount; }

private:
    void AddTimes(const CAnyOrbelChunk& chunk, CTableEntry& row) const;
    void AddPlaces(const CAnyOrbelChunk& chunk, CTableEntry& row) const;

    bool m_boLocalTime;
    COleDateTime m_PeriodStart;
    int m_nRowCount = -1;
    int m_nThreshold = 0;
    Lookups m_Lookups{};
};

}  // namespace NActivity
