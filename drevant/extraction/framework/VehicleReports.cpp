// The vehicle activity reports of one unit (location, standing, idling,
// performance, operational): one request form, one run chosen by the
// report kind, and the five-flag error boxes for the results that give no
// report.
//
// Invariants: the minimum show time is in seconds (the preferences hold
// minutes); every member but idling shows idling in the default mode.
#include "drevant/extraction/runner/ReportTexts.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"

namespace drevant {

namespace {

constexpr const char* kVehicleProgressCaption = "Creating Vehicle Report";
constexpr const char* kErrorCaption = "Error";
constexpr long kSecondsPerMinute = 60;

// Ties a report's database file to its view kind. The kind later picks both the run in
// RunVehicleReport and the dialog that shows the result, so the two fields of a row must stay
// matched.
struct SVehicleReport {
    const char* databaseFile;
    int viewKind;
};
constexpr SVehicleReport kJaunt {"Jaunt.mdb", kReportJaunt};
constexpr SVehicleReport kStanding {"Standing.mdb", kReportStanding};
constexpr SVehicleReport kIdling {"Idling.mdb", kReportIdling};
constexpr SVehicleReport kPerformance {"Performance.mdb", kReportPerformance};
constexpr SVehicleReport kJourney {"Journey.mdb", kReportJourney};

// The view kind alone decides which run is made; the request must already carry its settings.
// kReportJaunt has no case of its own and goes through the default, as would a kind not listed
// here, so a new kind needs its own case to avoid producing the jaunt report.
CZentrice::E_ReportErrorType RunVehicleReport(CZentrice& request, int viewKind)
{
    const auto destination = CZentrice::eDefaultDestination;
    switch (viewKind) {
    case kReportPerformance: return request.CreateNewPerformanceReport(destination);
    case kReportJourney: return request.CreateJourneyReport(destination);
    case kReportStanding: return request.CreateStandingReport(destination);
    case kReportIdling: return request.CreateIdlingReport(destination);
    default: return request.CreateJauntReport(destination);
    }
}

}  // namespace

// Common path of the five public report methods: it opens the progress display, fills one request
// from the arguments and the preferences, runs it, and then shows either the report dialog or one
// message. The report database is created at `path`, while `reportType` selects the run and the
// dialog.
bool CDrevant::ExtractToVehicleReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                      int reportType, const std::string& path, long minimumShowSeconds,
                                      CReportDisplayInfo::E_IdlingDisplayMode idlingMode,
                                      const CReportCalculationInfo& calculation)
{
    m_mainFrame.SetupProgressWindow(kVehicleProgressCaption);
    m_mainFrame.SetWaitCursor(true);
    CZentrice request = CZentrice::UserDialogFormat(unit, period, shift, local);
    request.SetCalculationInfo(calculation);
    request.SetSecondsBetweenFixExtract(static_cast<unsigned long>(OrbelPrefs.SecondsBetweenFixExtract.load()));
    request.SetMeasurementUnitPrefs(OrbelPrefs.DistanceUnits.load(), OrbelPrefs.FluidUnits.load(),
                                    OrbelPrefs.EconomyUnits.load(), OrbelPrefs.OdometerUnits.load(), kCelsius);
    request.SetFileCreationPath(path);
    // This preference is handed over in minutes, unlike the minimum show time on the next line,
    // which must already be in seconds.
    request.SetMinutesToDetectUnitStopped(OrbelPrefs.MinutesToDetectVehicleStopped.load());
    request.SetMinimumShowTime(minimumShowSeconds);
    request.GetDisplayInfo().SetIdlingDisplayMode(idlingMode);
    m_mainFrame.SetupProgressHandler();
    // The run is passed as a callable, so RunReportRequest decides when it starts. The kind is
    // captured by value and the request comes back as the parameter `r`.
    const CZentrice::E_ReportErrorType result = RunReportRequest(
        kVehicleProgressCaption, request, [reportType](CZentrice& r) { return RunVehicleReport(r, reportType); });
    // The progress window and wait cursor go away before any dialog or message box appears, so
    // neither stays up behind a box that waits for the user.
    m_mainFrame.RemoveProgressWindow();
    m_mainFrame.SetWaitCursor(false);

    if (result == CZentrice::eReportWritten) {
        m_mainFrame.ShowReportDialog(reportType);
    } else {
        // The first three flags are positive ("has data"), so they are negated comparisons, while
        // the last two are direct. With eNoData the flags are false, true, true, false, false, and
        // just the "not data logged" message applies.
        PopupErrorMessagesIfNecessary(result != CZentrice::eNoData, result != CZentrice::eNoIgnitionData,
                                      result != CZentrice::eReportNotWritten, result == CZentrice::eInternalError,
                                      result == CZentrice::eCancelled);
    }
    // False is returned for eNoData and eReportNotWritten. The other results, including a
    // cancelled run, return true, so true does not by itself mean that a report was shown.
    return result != CZentrice::eNoData && result != CZentrice::eReportNotWritten;
}

// Shows at most one message: the rows are tried from the top and the first that applies ends the
// search. If no flag asks for a message, nothing is shown.
void CDrevant::PopupErrorMessagesIfNecessary(bool hasData, bool hasIgnitionMessages, bool hasValidData,
                                             bool internalError, bool cancelled) const
{
    struct SCase {
        bool applies;
        const char* caption;
        const char* text;
    };
    // The order of the rows is their priority. Cancelling comes first, so a caller that set it
    // together with another flag would show the cancellation and not an error.
    const SCase cases[] = {
        {cancelled, "Vehicle Report", "User cancelled report generation"},
        {!hasData, kErrorCaption, "Sorry, there is not data logged for the vehicle for this period"},
        {!hasIgnitionMessages, kErrorCaption,
         "Sorry, there are no ignition messages logged for the vehicle for this period"},
        {!hasValidData, kErrorCaption, "Sorry, the vehicle has no valid data for this period!"},
        {internalError, kErrorCaption, "Sorry, there is an internal error, Report cannot be created!"},
    };
    for (const SCase& c : cases) {
        if (c.applies) {
            ShowReportMessage(c.caption, c.text);
            return;
        }
    }
}

bool CDrevant::ExtractToLocationReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                       const CReportCalculationInfo& calculation)
{
    // A minimum show time of 0 sets no lower limit in seconds; the location, performance and
    // operational reports have no preference for it.
    return ExtractToVehicleReport(unit, local, period, shift, kJaunt.viewKind,
                                  ReportDatabasePath(kJaunt.databaseFile), 0,
                                  CReportDisplayInfo::eIdlingDisplayDefault, calculation);
}

bool CDrevant::ExtractToStandingReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                       const CReportCalculationInfo& calculation)
{
    // The preference is in minutes and the request wants seconds: 5 minutes become 300.
    const long minimum = OrbelPrefs.MinimumStandTimeForStandReport.load() * kSecondsPerMinute;
    return ExtractToVehicleReport(unit, local, period, shift, kStanding.viewKind,
                                  ReportDatabasePath(kStanding.databaseFile), minimum,
                                  CReportDisplayInfo::eIdlingDisplayDefault, calculation);
}

bool CDrevant::ExtractToIdlingReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                     CReportDisplayInfo::E_IdlingDisplayMode idlingMode,
                                     const CReportCalculationInfo& calculation)
{
    // Same conversion as for standing, but from the idling preference; 2 minutes become 120
    // seconds.
    const long minimum = OrbelPrefs.MinimumIdleTimeForIdleReport.load() * kSecondsPerMinute;
    // The caller's idling mode is passed through here, where the sibling methods fix it to the
    // default.
    return ExtractToVehicleReport(unit, local, period, shift, kIdling.viewKind,
                                  ReportDatabasePath(kIdling.databaseFile), minimum, idlingMode, calculation);
}

bool CDrevant::ExtractToNewPerformanceReport(const std::string& unit, bool local, const CChunk& period,
                                             const CChunk& shift, const CReportCalculationInfo& calculation)
{
    return ExtractToVehicleReport(unit, local, period, shift, kPerformance.viewKind,
                                  ReportDatabasePath(kPerformance.databaseFile), 0,
                                  CReportDisplayInfo::eIdlingDisplayDefault, calculation);
}

bool CDrevant::ExtractToOperationalReport(const std::string& unit, bool local, const CChunk& period,
                                          const CChunk& shift, const CReportCalculationInfo& calculation)
{
    // The operational report runs under the journey kind, so its file, its run and its dialog come
    // from kJourney.
    return ExtractToVehicleReport(unit, local, period, shift, kJourney.viewKind,
                                  ReportDatabasePath(kJourney.databaseFile), 0,
                                  CReportDisplayInfo::eIdlingDisplayDefault, calculation);
}

}  // namespace drevant
