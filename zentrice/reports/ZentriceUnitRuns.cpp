// The one-unit report runs: real-time events, old performance, rev bands,
// gears, unit geofence and DRUSK. Each reads the subject unit over the
// analysis period, filters it by the daily shift (all but DRUSK) and hands
// the collection to its report class.
#include <functional>

#include "shared/time/Clock.h"
#include "zentrice/reports/ReportRun.h"

namespace {

using NReportObjects::IAccessReport;
using NReportObjects::IReportObjectFactory;
using EReadResolution = CReportRun::EReadResolution;

constexpr std::uint32_t kMaskRTEvents = CMessageCollection::eExtractRTEvents;
constexpr std::uint32_t kMaskPerformance =
    CMessageCollection::eExtractIgnition | CMessageCollection::eExtractJourneyStats;
constexpr std::uint32_t kMaskGeofence = 0x1108000;  // real-time events, tracking fixes, STEPP alarms
constexpr std::uint32_t kMaskDrusk = 0x85000;       // ignition, real-time events, DRUSK

// The working collection after the shift filter, and the shift the report
// is given.
struct SShiftedMessages {
    // Not owned: points either to the collection that was read or to the one held by the caller's
    // shifted pointer, so both must outlive this struct.
    CMessageCollection* messages;
    // Its last constructor argument records whether the filter ran: false for whole days, true for
    // a real shift.
    CShift shift;
};

// The collection's messages inside the shift, when the request's user shift
// is a real shift (not whole days); else the collection as it is.
SShiftedMessages FilterByShift(CReportRun& run, CMessageCollection& read, std::unique_ptr<CMessageCollection>& shifted)
{
    const CChunk& window = run.S();
    const bool used = !run.Request().GetUserShift().DoesSpanOverFullDays();
    // With whole days there is nothing to cut, so the read collection is passed on without a copy
    // and shifted stays null.
    if (!used) {
        return {&read, CShift(window.GetStart(), window.GetEnd(), true, false)};
    }
    // The new collection is stored in the caller's pointer because the returned struct carries
    // only a raw pointer, which would dangle if a local owned the messages.
    shifted = std::make_unique<CMessageCollection>(1, false, false, false, true, false, false, false, false, false,
                                                   false);
    // Only the times of day of the window are passed as bounds; its dates are dropped, as the read
    // has already limited the messages to the analysis period.
    read.FilterShiftTimes(*shifted, CClock::GetTimeOnly(window.GetStart()), CClock::GetTimeOnly(window.GetEnd()), 0,
                          false);
    return {shifted.get(), CShift(window.GetStart(), window.GetEnd(), true, true)};
}

// What differs between the real-time events, performance, rev-band and
// gears reports: what they read, how the report object is made and how its
// export becomes the result.
struct SPlainUnitReport {
    // Passed to run.Factory when the factory is requested.
    const char* name;
    std::uint32_t mask;
    // Goes to SetTimeBetweenFixes before the read: 0 for real-time events, 1 for the other three
    // reports.
    unsigned long spacing;
    // A pointer to the factory method that builds the report. The methods named below must share
    // this signature to fit the table.
    std::unique_ptr<IAccessReport> (IReportObjectFactory::*make)(const CZentrice&, CMessageCollection&,
                                                                 const CShift&);
};

const SPlainUnitReport kRealTimeEvents{"CreateRealTimeEventsReport", kMaskRTEvents, 0,
                                       &IReportObjectFactory::CreateRealTimeEventsReport};
const SPlainUnitReport kPerformance{"CreateOldPerformanceReport", kMaskPerformance, 1,
                                    &IReportObjectFactory::CreatePerformanceReport};
const SPlainUnitReport kRevBands{"CreateRevBandsReport", CMessageCollection::eExtractCanRevBand, 1,
                                 &IReportObjectFactory::CreateRevBandsReport};
const SPlainUnitReport kGears{"CreateGearsReport", CMessageCollection::eExtractCanGearUsage, 1,
                              &IReportObjectFactory::CreateGearsReport};

// Three stages after the opening call, which passes 0, add up to 99.
constexpr double kUnitStep = 33;

// Runs the sequence shared by the four plain reports, taking from kind only what differs. Every
// early return leaves before the export, and the result codes separate a missing factory, a
// cancelled run, a unit without data and a shift without messages.
CZentrice::E_ReportErrorType RunPlainUnitReport(CReportRun& run, const SPlainUnitReport& kind)
{
    IReportObjectFactory* factory = run.Factory(kind.name);
    const std::string& unit = run.Request().GetSubjectName();
    if (factory == nullptr) {
        return CZentrice::eReportNotWritten;
    }
    if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), 0)) {
        return CZentrice::eCancelled;
    }
    std::unique_ptr<CMessageCollection> read = CReportRun::Collection(kind.mask);
    read->SetTimeBetweenFixes(kind.spacing);
    // The answer is kept until after the next Cancelled call, so a cancelled run reports
    // eCancelled even when the unit has no data.
    const bool hasData = run.FlushAndCheck(unit, run.A());
    if (run.Cancelled(CReportRun::Text("Analysing Data for %s", unit), kUnitStep)) {
        return CZentrice::eCancelled;
    }
    if (!hasData) {
        return CZentrice::eNoData;
    }
    if (!run.Read(unit, *read, run.A(), false, EReadResolution::eToHour, false)) {
        return CZentrice::eNoData;
    }
    // Declared at this level so that the filtered messages live until the export at the end;
    // working.messages may point into it.
    std::unique_ptr<CMessageCollection> shifted;
    const SShiftedMessages working = FilterByShift(run, *read, shifted);
    // Data was read but none of it lies in the shift, which is a different answer from eNoData
    // above.
    if (working.messages->GetMessageCount() == 0) {
        return CZentrice::eNothingToReport;
    }
    if (run.Cancelled("Creating Report Database", kUnitStep)) {
        return CZentrice::eCancelled;
    }
    // Calls the factory method chosen by kind. The messages and the shift come from the same
    // filter result, so the report is told of the shift that its messages were cut to.
    std::unique_ptr<IAccessReport> report = (factory->*kind.make)(run.Request(), *working.messages, working.shift);
    if (run.Cancelled("Populating Report", kUnitStep)) {
        return CZentrice::eCancelled;
    }
    return run.WrittenOr5(*report);
}

}  // namespace

// This run and the three after it differ only in the descriptor they pass. Another report of the
// same shape needs a descriptor and a wrapper like this one.
CZentrice::E_ReportErrorType CZentrice::CreateRealTimeEventsReport(E_DestinationType)
{
    CReportRun run(*this);
    return RunPlainUnitReport(run, kRealTimeEvents);
}

CZentrice::E_ReportErrorType CZentrice::CreateOldPerformanceReport(E_DestinationType)
{
    CReportRun run(*this);
    return RunPlainUnitReport(run, kPerformance);
}

CZentrice::E_ReportErrorType CZentrice::CreateRevBandsReport(E_DestinationType)
{
    CReportRun run(*this);
    return RunPlainUnitReport(run, kRevBands);
}

CZentrice::E_ReportErrorType CZentrice::CreateGearsReport(E_DestinationType)
{
    CReportRun run(*this);
    return RunPlainUnitReport(run, kGears);
}

// Unlike the plain reports, this run puts a data object between messages and report: the factory
// combines the filtered messages with the places and the vehicle, CreateData works out the
// content, and the report is built from that.
CZentrice::E_ReportErrorType CZentrice::CreateUnitGeofenceReport(E_DestinationType, CUserPlaceCollection& places,
                                                                 CVehicle& vehicle)
{
    // Four stages follow the opening call with 0, so 4 * 25 makes 100.
    constexpr double kStep = 25;
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateUnitGeofenceReport");
    const std::string& unit = m_strSubjectName;
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    if (run.Cancelled("Collating Data", 0)) {
        return eCancelled;
    }
    std::unique_ptr<CMessageCollection> read = CReportRun::Collection(kMaskGeofence);
    // Returns at once, before the next Cancelled call, so here a unit without data takes
    // precedence over a cancellation at that stage.
    if (!run.FlushAndCheck(unit, run.A())) {
        return eNoData;
    }
    if (run.Cancelled(CReportRun::Text("Analysing Data for %s", unit), kStep)) {
        return eCancelled;
    }
    if (!run.Read(unit, *read, run.A(), false, EReadResolution::eToDay, false)) {
        return eNoData;
    }
    std::unique_ptr<CMessageCollection> shifted;
    const SShiftedMessages working = FilterByShift(run, *read, shifted);
    if (working.messages->GetMessageCount() == 0) {
        return eNothingToReport;
    }
    if (run.Cancelled("Preparing Data", kStep)) {
        return eCancelled;
    }
    std::unique_ptr<NReportObjects::IReportData> data =
        factory->CreateUnitGeofenceData(*this, *working.messages, places, vehicle, working.shift);
    // Has to run before the report is made from the data. A count of zero or less ends the run,
    // even though messages were found inside the shift.
    if (data->CreateData() <= 0) {
        return eNothingToReport;
    }
    if (run.Cancelled("Creating Report Database", kStep)) {
        return eCancelled;
    }
    std::unique_ptr<IAccessReport> report = factory->CreateUnitGeofenceReport(*data);
    if (run.Cancelled("Populating Report", kStep)) {
        return eCancelled;
    }
    return run.Export(*report) > 0 ? eReportWritten : eNothingToReport;
}

// Reads two collections: emissions decide whether there is a report at all, and events only
// accompany them. Neither passes through FilterByShift, so messages from the whole analysis period
// reach the report.
CZentrice::E_ReportErrorType CZentrice::CreateDRUSKReport(E_DestinationType, bool geoReference,
                                                          const double& distanceMetres, const std::string&)
{
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateDRUSKReport");
    const std::string& unit = m_strSubjectName;
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), 0)) {
        return eCancelled;
    }
    std::unique_ptr<CMessageCollection> emissions = CReportRun::Collection(kMaskDrusk);
    std::unique_ptr<CMessageCollection> events = CReportRun::Collection(kMaskRTEvents);
    const bool hasData = run.FlushAndCheck(unit, run.A());
    if (run.Cancelled(CReportRun::Text("Analysing Data for %s", unit), kUnitStep)) {
        return eCancelled;
    }
    if (!hasData) {
        return eNoData;
    }
    if (!run.Read(unit, *emissions, run.A(), false, EReadResolution::eToHour, false)) {
        return eNoData;
    }
    // A read can succeed and still leave the collection empty; that counts as nothing to report,
    // not as missing data.
    if (emissions->GetMessageCount() == 0) {
        return eNothingToReport;
    }
    if (run.Cancelled("Creating Report Database", kUnitStep)) {
        return eCancelled;
    }
    // Read this late so that runs which end earlier never fetch the events. The result is not
    // checked: without events the report is still made from the emissions.
    run.Read(unit, *events, run.A(), false, EReadResolution::eToDay, false);
    std::unique_ptr<NReportObjects::IDruskReport> report = factory->CreateDruskReport(*this, *emissions, *events);
    // The options have to be set before Export writes the report.
    report->SetOptions(geoReference, distanceMetres);
    if (run.Cancelled("Populating Report", kUnitStep)) {
        return eCancelled;
    }
    return run.Export(*report) > 0 ? eReportWritten : eNothingToReport;
}
