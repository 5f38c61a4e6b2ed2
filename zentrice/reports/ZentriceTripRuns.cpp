// The report runs that crunch trips: the vehicle activity report of one
// unit (with its power take-off intervals) and the group report of a
// fleet's daily totals.
#include "shared/time/Clock.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/reports/ReportRun.h"
#include "zentrice/journeys/TripCruncher.h"

namespace {

using NReportObjects::IReportObjectFactory;
using EReadResolution = CReportRun::EReadResolution;

// Both crunching stages draw on one collection read with this mask, since trips and daily totals
// come from the same messages.
constexpr std::uint32_t kMaskJourneys = 0x75000;  // ignition, GPS fixes, CAN, journey statistics
// The opening Cancelled call passes 0 and the three later stages pass 33 each, 99 in all.
constexpr double kUnitStep = 33;

}  // namespace

// One trip object passes through every stage: crunched from the messages, joined with its power
// take-off, checked, totalled by day and handed to the report. Each stage needs the result of the
// one before, so their order is fixed.
CZentrice::E_ReportErrorType CZentrice::CreateVehicleReport(E_JauntReportType type)
{
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateVehicleReport");
    const std::string& unit = m_strSubjectName;
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), 0)) {
        return eCancelled;
    }
    std::unique_ptr<CMessageCollection> events = CReportRun::Collection(CMessageCollection::eExtractRTEvents);
    // Events are read only for an idling report with a non-default idling display. Otherwise
    // nothing is read into the collection, yet it still goes to CrunchPowerTakeOff below. The
    // result of this read is not checked, so a failure here does not end the run.
    if (type == eIdling && m_DisplayInfo.GetIdlingDisplayMode() != CReportDisplayInfo::eIdlingDisplayDefault) {
        run.Read(unit, *events, run.A(), false, EReadResolution::eToDay, false);
    }
    std::unique_ptr<CMessageCollection> messages = CReportRun::Collection(kMaskJourneys);
    const bool hasData = run.FlushAndCheck(unit, run.A());
    CChunk readPeriod;
    CChunk tripPeriod;
    CreateInternalAnalysisPeriods(run.A(), readPeriod, tripPeriod);
    // The read is skipped when the check found no data. It covers readPeriod, while the trip is
    // built over tripPeriod, so the two must not be swapped.
    if (!hasData || !run.Read(unit, *messages, readPeriod, run.U(), EReadResolution::eToDay, true)) {
        return eNoData;
    }
    if (run.Cancelled(CReportRun::Text("Analysing Data for %s", unit), kUnitStep)) {
        return eCancelled;
    }
    CTripChunk trip(tripPeriod.GetStart(), tripPeriod.GetEnd());
    CCuteChunk powerTakeOff(tripPeriod.GetStart(), tripPeriod.GetEnd());
    CShiftInfo shift(run.S());
    // The span is taken from the journey messages, not from the events, and so only after their
    // read has succeeded.
    const CChunk eventsPeriod(messages->GetTimeStampOfFirstMessage(), messages->GetTimeStampOfLastMessage());
    CTripCruncher cruncher(m_CalculationInfo, m_boUseLocalTime);
    cruncher.Crunch(trip, *messages, run.A(), shift, m_nMinutesToDetectUnitStopped);
    cruncher.CrunchPowerTakeOff(powerTakeOff, *events, eventsPeriod);
    AttachPowerTakeOff(powerTakeOff, trip);
    // Checked after the power take-off is attached, so the trip is tested in the form that the
    // totals and the report use.
    if (trip.verifyPerfectSequence() > 0) {
        return eInternalError;
    }
    std::unique_ptr<NReportObjects::IDailyVehicleData> data = factory->CreateDailyVehicleData(*this);
    CShiftInfo dayShift(run.S());
    cruncher.FillDailyVehicleData(trip, *data, dayShift, run.S());
    // Must follow the filling of the days and precede GetSummaryPtr, whose totals go into the
    // report.
    data->CreateSummaryOfAllDays();
    std::unique_ptr<NReportObjects::IJauntReport> report =
        factory->CreateJauntReport(*this, trip, powerTakeOff, data->GetSummaryPtr(), shift);
    report->SetReportType(type);
    report->SetMinimumShowTime(m_DisplayInfo.GetMinimumShowTime());
    if (run.Cancelled("Creating Report Database", kUnitStep) || run.Cancelled("Populating Report", kUnitStep)) {
        return eCancelled;
    }
    // Missing ignition data does not stop the export; it only changes the code handed to
    // WrittenOr5.
    return run.WrittenOr5(*report, cruncher.HasIgnitionData() ? eReportWritten : eNoIgnitionData);
}

CZentrice::E_ReportErrorType CZentrice::CreateGroupReport(E_DestinationType)
{
    CReportRun run(*this);
    IReportObjectFactory* factory = run.Factory("CreateGroupReport");
    if (factory == nullptr) {
        return eReportNotWritten;
    }
    // Two steps per unit, one for reading and one for analysing, plus one for the summary. The
    // division is in whole numbers: 3 units give 100 / 7 = 14.
    const double step = 100 / (2 * static_cast<int>(m_SelectedUnits.size()) + 1);
    CChunk readPeriod;
    CChunk tripPeriod;
    CreateInternalAnalysisPeriods(run.A(), readPeriod, tripPeriod);
    std::unique_ptr<NReportObjects::IDailyFleetData> fleet = factory->CreateDailyFleetData(*this);
    int unitsRead = 0;
    for (const std::string& unit : m_SelectedUnits) {
        if (run.Cancelled(CReportRun::Text("Collating Data for %s", unit), step)) {
            return eCancelled;
        }
        std::unique_ptr<CMessageCollection> messages =
            CReportRun::Collection(CMessageCollection::eExtractIgnition | CMessageCollection::eExtractGPSFix);
        messages->SetTimeBetweenFixes(1);
        const bool hasData = run.FlushAndCheck(unit, readPeriod);
        // The vehicle is added before the read, so a unit without data still has its place in the
        // fleet. It is then crunched from whatever the collection holds.
        NReportObjects::IDailyVehicleData& vehicle = fleet->CreateAnotherVehicle(unit);
        if (hasData && run.Read(unit, *messages, readPeriod, run.U(), EReadResolution::eToDay, true)) {
            ++unitsRead;
        }
        if (run.Cancelled(CReportRun::Text("Analysing Data for %s", unit), step)) {
            return eCancelled;
        }
        CTripChunk trip(tripPeriod.GetStart(), tripPeriod.GetEnd());
        CShiftInfo shift(run.S());
        CTripCruncher cruncher(m_CalculationInfo, m_boUseLocalTime);
        cruncher.Crunch(trip, *messages, run.A(), shift, m_nMinutesToDetectUnitStopped);
        cruncher.FillDailyVehicleData(trip, vehicle, shift, run.S());
    }
    if (run.Cancelled(CReportRun::Text("Creating Summary for for %s", m_strSubjectName), step)) {
        return eCancelled;
    }
    // One unit with data is enough for a report; eNoData means that no selected unit could be
    // read.
    if (unitsRead == 0) {
        return eNoData;
    }
    fleet->CreateSummaryOfAllVehicles();
    std::unique_ptr<NReportObjects::IReportData> data = factory->CreateFleetData(*this, *fleet);
    data->CreateData();
    std::unique_ptr<NReportObjects::IAccessReport> report = factory->CreateFleetReport(*data);
    return run.WrittenOr5(*report);
}
