// The many-unit report runs (area geofence, speeding, positions,
// refrigeration, trailer tags): each selected unit is read in turn and
// handed to one data object, which then builds the report's rows.
#include <functional>
#include <initializer_list>
#include <string>

#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/ReportRun.h"
#include "zentrice/reports/position/PositionReport.h"

namespace {

using NReportObjects::IAccessReport;
using NReportObjects::IEventListData;
using NReportObjects::IReportObjectFactory;
using NReportObjects::IVehicleListData;
using EReadResolution = CReportRun::EReadResolution;

constexpr std::uint32_t kMaskGeofenceMessages = 0x1108000;  // real-time events, tracking fixes, STEPP alarms
constexpr std::uint32_t kMaskFridge = 0x408800;             // temperatures, real-time events, trailer tags
constexpr std::uint32_t kMaskTag = 0x4800;                  // GPS fixes, trailer tags

// Works on a copy, so the request's own analysis period stays as it was. The extra day goes on one
// side only: before the period when atStart is true, otherwise after it.
CChunk WidenedByOneDay(const CChunk& period, bool atStart)
{
    CChunk widened(period.GetStart(), period.GetEnd());
    widened.Bloat(atStart ? 1 : 0, atStart ? 0 : 1);
    return widened;
}

// Counts of a many-unit run: units with data in the log database, units
// with data none of whose files could be read, units with messages.
struct SUnitCounts {
    int withData = 0;
    int unreadable = 0;
    int withMessages = 0;

    void Add(bool hasData, bool readable, const CMessageCollection& messages)
    {
        // A unit counts as unreadable only if it had data. Take three units: one without data, one
        // unreadable, one read but without messages. That gives withData 2, unreadable 1 and
        // withMessages 0, so NoneReadable is false.
        withData += hasData ? 1 : 0;
        unreadable += hasData && !readable ? 1 : 0;
        withMessages += messages.GetMessageCount() > 0 ? 1 : 0;
    }
    // Some unit had data, and not one of them could be read.
    bool NoneReadable() const { return withData > 0 && unreadable == withData; }
};

// The steps of one unit after "Collating Data": the engine's records of the
// unit are flushed, "Checking data for" is shown, then each collection is
// read over the period. False when the user cancelled. The counts learn
// whether the unit had data and whether it could be read, and the first
// collection's messages.
bool FlushCheckAndRead(const CReportRun& run, const std::string& unit, double amount, const CChunk& period,
                       EReadResolution resolution, bool settingsSpacing,
                       std::initializer_list<CMessageCollection*> collections, SUnitCounts& counts)
{
    // The flush comes before the check and the reads, so that records the engine still holds can
    // reach the log database first.
    CReportRun::Flush(unit);
    if (run.Cancelled(CReportRun::Text("Checking data for %s", unit), amount)) {
        return false;
    }
    bool unreadable = false;
    // Data that exists but cannot be read still counts as data; otherwise a unit with nothing but
    // unreadable files would look like one without any.
    const bool hasData = CReportRun::HasData(unit, period, &unreadable) || unreadable;
    bool readable = !unreadable;
    for (CMessageCollection* collection : collections) {
        // Read stands to the left of the && so that every collection is read even after an earlier
        // one has failed. With the operands swapped, the first failure would skip the remaining
        // reads.
        readable = run.Read(unit, *collection, period, false, resolution, settingsSpacing) && readable;
    }
    // Only the first collection decides whether the unit had messages, so callers put the one that
    // matters most first. The list must not be empty, since its first element is dereferenced
    // here.
    counts.Add(hasData, readable, **collections.begin());
    return true;
}

// Progress steps of the area geofence, speeding and position runs: whole
// numbers, each unit's two steps half a step each.
struct SEventSteps {
    int step;
    // The two added to the unit count are the closing steps, "Creating Report Database" and
    // "Populating Report". With 3 units the step is 100 / 5 = 20: each unit takes 10 twice, which
    // makes 60, and the closing steps add 20 each to reach 100.
    explicit SEventSteps(int units) : step(100 / (units + 2)) {}
    // The division is between integers and drops the remainder: one unit gives a step of 33 and 16
    // for each half.
    double PerUnit() const { return step / 2; }
};

// The closing steps of the speeding and position runs.
// What an export that was given no file path to write means: for most
// reports no file, so no report; the position report's caller ignores that
// answer, so there it is no failure.
enum class ENoPath { eNotWritten, eIgnored };

// Builds the rows first and calls makeReport only after the first closing step, so a cancel there
// leaves no report object made. A cancel at either step takes precedence over the unit counts.
CZentrice::E_ReportErrorType FinishListReport(CReportRun& run, NReportObjects::IReportData& data,
                                              const std::function<std::unique_ptr<IAccessReport>()>& makeReport,
                                              const SEventSteps& steps, const SUnitCounts& counts,
                                              ENoPath noPath = ENoPath::eNotWritten)
{
    data.CreateData();
    if (run.Cancelled("Creating Report Database", steps.step)) {
        return CZentrice::eCancelled;
    }
    std::unique_ptr<IAccessReport> report = makeReport();
    if (run.Cancelled("Populating Report", steps.step)) {
        return CZentrice::eCancelled;
    }
    const long exported = run.Export(*report);
    // Both parts are needed: kNoPath is forgiven only for a caller that passed eIgnored, and other
    // failed exports still give eReportNotWritten.
    const bool ignored = noPath == ENoPath::eIgnored && exported == CPositionReport::kNoPath;
    const CZentrice::E_ReportErrorType written =
        exported > 0 || ignored ? CZentrice::eReportWritten : CZentrice::eReportNotWritten;
    // The export has already run by now; if no unit with data could be read, eNoData replaces its
    // result.
    return counts.NoneReadable() ? CZentrice::eNoData : written;
}

// The title the refrigeration and trailer-tag reports show: the unit, or
// the subject for a group of units.
void SetUnitOrGroupTitle(CZentrice& request)
{
    // The title is written into the request's display settings, so the runs call this before they
    // hand the request to the factory. An empty selection would take the group branch, but both
    // callers have returned by then.
    const auto& units = request.GetSelectedUnits();
    if (units.size() == 1) {
        request.GetDisplayInfo().SetTitleInfo(units.front(), CReportDisplayInfo::eEntityUnit);
    } else {
        request.GetDisplayInfo().SetTitleInfo(request.GetSubjectName(), CReportDisplayInfo::eEntityGroup);
    }
}

// The result of the refrigeration and trailer-tag runs, whose file is
// written in every case.
CZentrice::E_ReportErrorType CountedResult(const SUnitCounts& counts, long exported)
{
    // The order of the tests matters. Units that had no data, or only unreadable data, also have
    // no messages, so testing withMessages first would report eNothingToReport for them instead of
    // eNoData.
    if (counts.withData == 0 || counts.NoneReadable()) {
        return CZentrice::eNoData;
    }
    if (counts.withMessages == 0) {
        return CZentrice::eNothingToReport;
    }
    return exported > 0 ? CZentrice::eReportWritten : CZentrice::eReportNotWritten;
}

}  // namespace

// Reads each unit either for geofence messages or for position fixes, as the calculation method
// says, and lets the data object turn them into events. The report is made only if at least one
// unit gave an event. The unit steps are written out here instead of using FlushCheckAndRead,
// because a unit without data is not read at all.
CZentrice::E_ReportErrorType CZentrice::CreateAreaGeofenceReport(E_DestinationType, const Cint64& placeId,
                                                                 CUserPlaceCollection& places,
                                                                 CVehicleCollection& vehicles)
{
    if (m_SelectedUnits.empty()) {
        return eNoUnitsSelected;
    }
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateAreaGeofenceReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    const SEventSteps steps(static_cast<int>(m_SelectedUnits.size()));
    if (run.Cancelled("Preparing Data", 0)) {
        return eCancelled;
    }
    const CChunk& window = m_ShiftWindow;
    std::unique_ptr<IEventListData> data =
        factory->CreateAreaGeofenceData(*this, placeId, CShift(window.GetStart(), window.GetEnd(), true, false),
                                        places, vehicles);
    const int method = m_CalculationInfo.GetGeofenceCalculationMethod();
    SUnitCounts counts;
    int withEvents = 0;
    for (const std::string& unit : m_SelectedUnits) {
        if (method != CReportCalculationInfo::eGeofenceFromMessages &&
            method != CReportCalculationInfo::eGeofenceFromPositions) {
            CLog::AddToLog(CLog::Error, "CZentrice::CreateAreaGeofenceReport() Error with CalculationMethod=%d",
                           method);
            // With an unknown method every unit is logged and skipped, the counts stay at zero,
            // and the run ends with eNothingToReport.
            continue;
        }
        const bool fromMessages = method == CReportCalculationInfo::eGeofenceFromMessages;
        if (run.Cancelled(CReportRun::Text(fromMessages ? "Collating Geofence Message Data for %s"
                                                        : "Collating Geofence Position Data for %s",
                                           unit),
                          steps.PerUnit())) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> messages =
            CReportRun::Collection(fromMessages ? kMaskGeofenceMessages : CMessageCollection::eExtractGPSFix);
        CReportRun::Flush(unit);
        if (run.Cancelled(CReportRun::Text("Checking data for %s", unit), steps.PerUnit())) {
            return eCancelled;
        }
        bool unreadable = false;
        const bool hasData = CReportRun::HasData(unit, run.A(), &unreadable);
        // If the unit is not read below, this value stands, so a unit whose files could not be
        // opened for the check is still counted as unreadable.
        bool readable = !unreadable;
        if (hasData) {
            readable = run.Read(unit, *messages, run.A(), false, EReadResolution::eToHour, !fromMessages);
        }
        counts.Add(hasData || unreadable, readable, *messages);
        // An empty collection is not passed on, and a unit whose messages produce no event does
        // not count towards withEvents.
        if (messages->GetMessageCount() > 0 && data->CreateEventList(*messages) > 0) {
            ++withEvents;
        }
    }
    // Tested before withEvents, since unreadable units give no events either and would otherwise
    // end as eNothingToReport.
    if (counts.NoneReadable()) {
        return eNoData;
    }
    if (withEvents == 0) {
        return eNothingToReport;
    }
    // Runs once, after the loop, because it works on the events of all units together.
    factory->CreateAreaGeofenceEventMetrics(*data);
    if (run.Cancelled("Creating Report Database", steps.step)) {
        return eCancelled;
    }
    std::unique_ptr<IAccessReport> report = factory->CreateAreaGeofenceReport(*data);
    if (run.Cancelled("Populating Report", steps.step)) {
        return eCancelled;
    }
    // An export that gives no positive result ends as eNothingToReport here, not as
    // eReportNotWritten like the other runs in this group.
    return run.Export(*report) > 0 ? eReportWritten : eNothingToReport;
}

CZentrice::E_ReportErrorType CZentrice::CreateSpeedingReport(E_DestinationType)
{
    if (m_SelectedUnits.empty()) {
        return eNoUnitsSelected;
    }
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateSpeedingReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    const SEventSteps steps(static_cast<int>(m_SelectedUnits.size()));
    if (run.Cancelled("Preparing Data", 0)) {
        return eCancelled;
    }
    std::unique_ptr<IEventListData> data = factory->CreateSpeedingData(*this);
    SUnitCounts counts;
    for (const std::string& unit : m_SelectedUnits) {
        if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), steps.PerUnit())) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> messages = CReportRun::Collection(CMessageCollection::eExtractSpeeding);
        if (!FlushCheckAndRead(run, unit, steps.PerUnit(), run.A(), EReadResolution::eToDay, false, {messages.get()},
                               counts)) {
            return eCancelled;
        }
        // Called for empty collections too; unlike the area geofence run, the number of events
        // does not affect the result.
        data->CreateEventList(*messages);
    }
    // The lambda captures by reference, which holds because FinishListReport calls it before
    // returning, while factory and data still exist.
    return FinishListReport(run, *data, [&] { return factory->CreateSpeedingReport(*data); }, steps, counts);
}

CZentrice::E_ReportErrorType CZentrice::CreatePositionReport(E_DestinationType)
{
    if (m_SelectedUnits.empty()) {
        return eNoUnitsSelected;
    }
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreatePositionReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    const SEventSteps steps(static_cast<int>(m_SelectedUnits.size()));
    if (run.Cancelled("Preparing Data", 0)) {
        return eCancelled;
    }
    std::unique_ptr<IVehicleListData> data = factory->CreatePositionData(*this);
    // The read runs one day past the end of the analysis period; the refrigeration and tag runs
    // add their day at the start instead.
    const CChunk period = WidenedByOneDay(run.A(), false);
    SUnitCounts counts;
    for (const std::string& unit : m_SelectedUnits) {
        if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), steps.PerUnit())) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> messages = CReportRun::Collection(CMessageCollection::eExtractGPSFix);
        if (!FlushCheckAndRead(run, unit, steps.PerUnit(), period, EReadResolution::eToDay, true, {messages.get()},
                               counts)) {
            return eCancelled;
        }
        // There is no second collection and no unit number for this report, hence the null pointer
        // and -1.
        data->AddVehicleData(*messages, nullptr, -1);
    }
    return FinishListReport(run, *data, [&] { return factory->CreatePositionReport(*data); }, steps, counts,
                            ENoPath::eIgnored);
}

CZentrice::E_ReportErrorType CZentrice::CreateFridgeReport(E_FridgeReportType type)
{
    if (m_SelectedUnits.empty()) {
        return eNoUnitsSelected;
    }
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateFridgeReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    // The units share 98 of the progress bar in two steps each: 7 units give 98 / 14 = 7 a step.
    // The empty selection was turned away above, so the divisor is not zero.
    const double step = 98.0 / (2.0 * static_cast<double>(m_SelectedUnits.size()));
    if (run.Cancelled("Preparing Data", 0)) {
        return eCancelled;
    }
    // Title and display mode are set before CreateFridgeData receives the request, so the data
    // object can already find them there.
    SetUnitOrGroupTitle(*this);
    if (type == eFridgeSummary) {
        m_DisplayInfo.SetDisplayMode(CReportDisplayInfo::eDisplaySummary);
    }
    std::unique_ptr<IVehicleListData> data = factory->CreateFridgeData(*this);
    const CChunk period = WidenedByOneDay(run.A(), true);
    SUnitCounts counts;
    for (const std::string& unit : m_SelectedUnits) {
        if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), step)) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> readings = CReportRun::Collection(kMaskFridge);
        std::unique_ptr<CMessageCollection> fixes = CReportRun::Collection(CMessageCollection::eExtractGPSFix);
        // The readings come first because the first collection feeds the message count: a unit
        // with fixes but no readings adds nothing to withMessages.
        if (!FlushCheckAndRead(run, unit, step, period, EReadResolution::eToHour, false,
                               {readings.get(), fixes.get()}, counts)) {
            return eCancelled;
        }
        data->AddVehicleData(*readings, fixes.get(), -1);
    }
    data->CreateData();
    std::unique_ptr<IAccessReport> report = factory->CreateFridgeReport(*data, type);
    // The report is exported before the counts are looked at, so a file is attempted even when the
    // answer is eNoData or eNothingToReport.
    return CountedResult(counts, run.Export(*report));
}

CZentrice::E_ReportErrorType CZentrice::CreateTagReport(E_DestinationType)
{
    if (m_SelectedUnits.empty()) {
        return eNoUnitsSelected;
    }
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateTagReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    const double step = 98.0 / (2.0 * static_cast<double>(m_SelectedUnits.size()));
    if (run.Cancelled("Preparing Data", 0)) {
        return eCancelled;
    }
    SetUnitOrGroupTitle(*this);
    std::unique_ptr<IVehicleListData> tagInfo = factory->CreateTagInfo(*this);
    const CChunk period = WidenedByOneDay(run.A(), true);
    SUnitCounts counts;
    for (std::size_t i = 0; i < m_SelectedUnits.size(); ++i) {
        const std::string& unit = m_SelectedUnits[i];
        if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), step)) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> messages = CReportRun::Collection(kMaskTag);
        if (!FlushCheckAndRead(run, unit, step, period, EReadResolution::eToHour, false, {messages.get()}, counts)) {
            return eCancelled;
        }
        // Item data is matched to units by position, and a unit beyond its end gets -1: with three
        // units and two values, the third unit is passed -1.
        const int number = m_UnitsItemData.empty() || i >= m_UnitsItemData.size()
                               ? -1
                               : static_cast<int>(m_UnitsItemData[i]);
        tagInfo->AddVehicleData(*messages, nullptr, number);
    }
    // The tag data is built from the collected tag info, so it can only be made after the loop;
    // tagInfo is declared earlier and therefore outlives it.
    std::unique_ptr<NReportObjects::IReportData> data = factory->CreateTagData(*this, *tagInfo);
    data->CreateData();
    std::unique_ptr<IAccessReport> report = factory->CreateTagReport(*data);
    return CountedResult(counts, run.Export(*report));
}
