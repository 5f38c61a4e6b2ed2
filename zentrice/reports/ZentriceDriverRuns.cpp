// The driver report run: each unit's logon spans, gathered per driver,
// with the journeys of each unit's logged-on window hung under them.
#include <memory>

#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/reports/ReportRun.h"
#include "zentrice/journeys/TripCruncher.h"

namespace {

using EReadResolution = CReportRun::EReadResolution;

constexpr std::uint32_t kMaskJourneys = 0x75000;  // ignition, GPS fixes, CAN, journey statistics
constexpr double kLogonShare = 50;                // of the progress bar, each pass

// Everything the run builds, freed on every way out: driver chunks first
// (they only refer to spans), then the units' chunks with their spans,
// then the trips whose journeys the spans referred to.
struct SDriverRunChunks {
    LogonUnitList units;
    LogonDriverMap drivers;
    std::list<std::unique_ptr<CTripChunk>> trips;
    // The destroyers are protected statics of CZentrice, which this struct cannot name, so
    // CreateDriverReport passes in their addresses.
    void (*destroyDrivers)(LogonDriverMap&);
    void (*destroyUnits)(LogonUnitList&);

    ~SDriverRunChunks()
    {
        // Members are destroyed after this body has run, so the trips outlast the spans that refer
        // to their journeys.
        destroyDrivers(drivers);
        destroyUnits(units);
    }
};

}  // namespace

void CZentrice::DestroyUnitCollection(std::list<CLogonChunk*>& units)
{
    for (CLogonChunk* unit : units) {
        unit->DestroySubChunks();
        delete unit;
    }
    units.clear();
}

void CZentrice::DestroyDriverCollection(std::map<int, CLogonChunk*>& drivers)
{
    for (auto& [id, driver] : drivers) {
        // Only the driver chunk is deleted: its spans belong to the unit chunks, and freeing them
        // here as well would free them twice.
        delete driver;
    }
    drivers.clear();
}

// Works in two passes. The first reads each unit's logons and hangs the spans under both the unit
// and the listed driver; the second reads journeys only for the time from a unit's first logon to
// its last. The passes share the chunks object, which frees everything on an early return too.
CZentrice::E_ReportErrorType CZentrice::CreateDriverReport(E_DriverReportType type)
{
    CReportRun run(*this);
    NReportObjects::IReportObjectFactory* factory = run.Factory("CreateDriverReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    if (type == eDriverSummary) {
        // This changes the request itself, so the summary mode is still set after the run.
        m_DisplayInfo.SetDisplayMode(CReportDisplayInfo::eDisplaySummary);
    }
    if (run.Cancelled(CReportRun::Text("Preparing Data for %s", m_strSubjectName), 0)) {
        return eCancelled;
    }
    CChunk readPeriod;
    CChunk tripPeriod;
    CreateInternalAnalysisPeriods(run.A(), readPeriod, tripPeriod);
    SDriverRunChunks chunks{{}, {}, {}, &DestroyDriverCollection, &DestroyUnitCollection};

    // Logon pass: each unit's spans under a chunk of its own.
    const double logonStep = kLogonShare / static_cast<double>(m_SelectedUnits.size());
    int unitsWithData = 0;
    for (std::size_t i = 0; i < m_SelectedUnits.size(); ++i) {
        const std::string& unit = m_SelectedUnits[i];
        if (run.Cancelled(CReportRun::Text("Collating Driver Data for %s", unit), logonStep)) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> logins = CReportRun::Collection(CMessageCollection::eExtractLoginLogout);
        if (run.FlushAndCheck(unit, readPeriod)) {
            run.Read(unit, *logins, readPeriod, false, EReadResolution::eToDay, false, false);
        }
        if (logins->GetMessageCount() == 0) {
            continue;
        }
        ++unitsWithData;
        auto unitChunk = std::make_unique<CLogonChunk>(tripPeriod.GetStart(), tripPeriod.GetEnd(), unit, -1);
        // The index is the unit's place in the selection, counted from 1. Units without data still
        // use up a number: if the second of three has none, the others keep 1 and 3.
        unitChunk->SetUnitIndex(static_cast<int>(i) + 1);
        CLogonCruncher().CrunchLogons(*unitChunk, *logins, tripPeriod);
        // A unit without spans is not released, so its chunk is freed at the end of this turn, yet
        // it still counts as a unit with data.
        if (unitChunk->GetNumSubChunks() > 0) {
            chunks.units.push_back(unitChunk.release());
        }
    }
    if (unitsWithData == 0) {
        return eNoData;
    }

    // One flagged chunk per listed driver, numbered in list order.
    int driverIndex = 0;
    for (const CDriverDetails& driver : m_Drivers) {
        // A driver id listed twice keeps its first chunk and uses no second number: ids 7, 7, 9
        // give indexes 1 and 2.
        if (chunks.drivers.count(driver.GetDriverId()) == 0) {
            auto* chunk = new CLogonChunk(tripPeriod.GetStart(), tripPeriod.GetEnd(), "", driver.GetDriverId());
            chunk->SetDriverIndex(++driverIndex);
            chunk->SetFlag(true);
            chunks.drivers[driver.GetDriverId()] = chunk;
        }
    }
    int attached = 0;
    for (CLogonChunk* unitChunk : chunks.units) {
        for (CAnyChunk* sub : unitChunk->GetSubChunks()) {
            auto* span = dynamic_cast<CLogonChunk*>(sub);
            const auto driver = span != nullptr ? chunks.drivers.find(span->GetDriverId()) : chunks.drivers.end();
            if (driver == chunks.drivers.end()) {
                continue;  // a driver missing from the list stays with the unit only
            }
            span->SetFlag(driver->second->IsFlagged());
            attached += driver->second->AddSubChunk(*span) ? 1 : 0;
        }
    }
    // Past this point at least one unit holds a span, so the division by the number of units below
    // cannot be by zero.
    if (attached == 0) {
        return eNoData;
    }

    // Journey pass over each unit's logged-on window.
    CLogonChunkSet logons(chunks.units, chunks.drivers);
    const double journeyStep = kLogonShare / static_cast<double>(chunks.units.size());
    for (CLogonChunk* unitChunk : chunks.units) {
        const std::string unit = unitChunk->GetName();
        if (run.Cancelled(CReportRun::Text("Collating and Analysing Journey Data for %s", unit), journeyStep)) {
            return eCancelled;
        }
        const COleDateTime first = CLogonChunkSet::GetFirstLoggedOnTime(*unitChunk);
        const COleDateTime last = CLogonChunkSet::GetLastLoggedOnTime(*unitChunk);
        // Without a valid first and last logon there is no window to read, so the unit gets no
        // journeys but keeps its spans.
        if (first.GetStatus() != COleDateTime::valid || last.GetStatus() != COleDateTime::valid) {
            continue;
        }
        CChunk unitRead;
        CChunk unitTrip;
        CreateInternalAnalysisPeriods(CChunk(first, last), unitRead, unitTrip);
        std::unique_ptr<CMessageCollection> messages = CReportRun::Collection(kMaskJourneys);
        if (run.FlushAndCheck(unit, unitRead)) {
            run.Read(unit, *messages, unitRead, run.U(), EReadResolution::eToDay, true);
        }
        // The trip goes into the shared list, not a local, because the spans refer to its journeys
        // until the report has been made.
        auto& trip = chunks.trips.emplace_back(std::make_unique<CTripChunk>(unitTrip.GetStart(), unitTrip.GetEnd()));
        CShiftInfo shift(run.S());
        CTripCruncher(m_CalculationInfo, m_boUseLocalTime).Crunch(*trip, *messages, unitTrip, shift, m_nMinutesToDetectUnitStopped);
        AttachJourneysToLogons(*trip, *unitChunk);
    }
    // Logons were crunched over the trip period, which runs past the analysis period, so spans
    // outside the latter lose their flag before the totals are worked out again.
    logons.UnflagSpansOutside(run.A());
    logons.RecalculateDriverTotals();

    std::unique_ptr<NReportObjects::IReportData> data = factory->CreateDriverData(*this, logons);
    const long rows = data->CreateData();
    std::unique_ptr<NReportObjects::IAccessReport> report = factory->CreateDriverReport(*data, type);
    const E_ReportErrorType written = run.WrittenOr5(*report);
    // The report is still made when there are no rows, but the answer is then eReportNotWritten
    // whatever the export gave.
    return rows <= 0 ? eReportNotWritten : written;
}
