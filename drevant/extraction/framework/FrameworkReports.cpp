// The extraction members whose report the report framework computes.
//
// Each member opens the progress window and shows the wait cursor, makes
// its request, gives it its settings in a fixed order (the database path
// among them), connects the progress handler, runs the request and closes
// the progress window; then it shows the report in the viewer or tells the
// user why there is none. What differs between members is data (the
// records of FrameworkReports.h) and the settings each one gives.
//
// Invariants:
// - The progress window is removed and the cursor cleared after every run,
//   before any message; exceptions pass on to the report runner, which
//   removes them too.
// - Every request is run through RunReportRequest, so that what it was
//   given can be seen.
#include "drevant/extraction/framework/FrameworkReports.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/extraction/runner/ReportTexts.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"

#include <filesystem>
#include <system_error>

namespace drevant {

namespace framework_reports {

// The records are filled by position, so a field added to or moved in SFrameworkReport has to be
// matched in all twelve. A const object at namespace scope is local to its file by default; the
// extern declarations in the included header are what let other files link to these. Where the
// last field is true, the texts hold a %s for the subject ahead of the dates: two placeholders in
// the "on" text, three in the "between" text.
const SFrameworkReport kRealTimeEvents {"Real Time Events.mdb", kReportRealTimeEvents,
                                        "Creating Real Time Event Report", "Real Time Events Report",
                                        "No Real Time Event messages in log database for unit, %s, on %s",
                                        "No Real Time Event messages in log database for unit, %s, between %s and %s",
                                        true};
// The subject put into these texts is the caller's title for a list of units, not a single unit
// id; kPosition works the same way.
const SFrameworkReport kSpeeding {"Speeding.mdb", kReportSpeeding, "Creating Speeding Report", "Speeding Report",
                                  "No Speeding messages in log database for group/unit, %s, on %s",
                                  "No Speeding messages in log database for group/unit, %s, between %s and %s", true};
const SFrameworkReport kUnitGeofence {"UnitGeofence.mdb", kReportUnitGeofence, "Creating Unit Geofence Report",
                                      "Unit Geofence Report",
                                      "No Geofence messages in log database for unit, %s, on %s",
                                      "No Geofence messages in log database for unit, %s, between %s and %s", true};
// The subject here is the map label of the place, taken by ExtractToAreaGeofenceReport, not a
// unit.
const SFrameworkReport kAreaGeofence {"AreaGeofence.mdb", kReportAreaGeofence, "Creating Area Geofence Report",
                                      "Area Geofence Report",
                                      "No geofence messages in log database for geofence %s, on %s",
                                      "No geofence messages in log database for geofence %s, between %s and %s", true};
const SFrameworkReport kGears {"Gears.mdb", kReportGears, "Creating Gears Report", "Gears Report",
                               "No gear messages in log database for unit %s, on %s",
                               "No gear messages in log database for unit %s, between %s and %s", true};
const SFrameworkReport kRevBands {"RevBands.mdb", kReportRevBands, "Creating RevBands Report", "RevBands Report",
                                  "No RevBand messages in log database for unit %s, on %s",
                                  "No RevBand messages in log database for unit %s, between %s and %s", true};
// The caption and texts are null because ExtractToGroupReport words its own messages. Only the
// file, the view kind and the progress caption of this record are read, so it must not be handed
// to ShowFrameworkOutcome as it stands.
const SFrameworkReport kGroup {"Fleet.mdb", kReportGroup, "Creating Group Report", nullptr, nullptr, nullptr, false};
const SFrameworkReport kDrusk {"DRUSK.mdb", kReportDrusk, "Creating DRUSK Report", "DRUSK Report",
                               "No DRUSK messages in log database for unit %s, on %s",
                               "No DRUSK messages in log database for unit %s, between %s and %s", true};
const SFrameworkReport kPosition {"Position.mdb", kReportPosition, "Creating Position Report", "Position Report",
                                  "No position messages in log database for group/unit %s, on %s",
                                  "No position messages in log database for group/unit %s, between %s and %s", true};
// With the flag false no subject is passed on, so the texts hold date placeholders only: one in
// the first, two in the second. Setting the flag to true would also need a %s for the subject in
// both.
const SFrameworkReport kTrailer {"Trailer.mdb", kReportTrailer, "Creating Trailer Report", "Trailer Report",
                                 "No tag messages in log database for selected units, on %s",
                                 "No tag messages in log database for selected units, between %s and %s", false};
// The details kind is only a starting value: ExtractToDriverReport shows a copy of this record
// that carries the kind it was asked for. Summary and details share the database file and the
// texts.
const SFrameworkReport kDriver {"Drivers.mdb", kReportDriverDetails, "Creating Driver Report", "Driver Report",
                                "No driver messages in log database for selected drivers, on %s",
                                "No driver messages in log database for selected drivers, between %s and %s", false};
// Shared by the summary and the details report, as kDriver is; ExtractToFridgeReport puts the
// requested kind into a copy.
const SFrameworkReport kFridge {"Refrigeration.mdb", kReportFridgeDetails, "Creating Refrigeration Report",
                                "Refrigeration Report",
                                "No refrigeration messages in log database for selected units, on %s",
                                "No refrigeration messages in log database for selected units, between %s and %s",
                                false};

}  // namespace framework_reports

namespace {

namespace fr = framework_reports;

constexpr const char* kCancelledText = "User cancelled report generation";
// Also heads the no-messages box; only the cancel box takes its caption from the record.
constexpr const char* kErrorCaption = "Error";
// This text and the two after it stand in for the no-messages texts that kGroup leaves null.
constexpr const char* kGroupNoUnitsText = "Sorry, no units have data for this period!";
constexpr const char* kGroupInternalText = "Sorry, internal Error!";
constexpr const char* kGroupUnknownText = "Sorry, unknown Error (%d)";

// The area geofence report's shift filter: always the whole day.
const CChunk& AreaGeofenceDayChunk()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The range runs from 00:00 to 23:59, which is 1439 minutes.
    static const CChunk day(COleDateTime(2002, 1, 17, 0, 0, 0), COleDateTime(2002, 1, 17, 23, 59, 0));
    return day;
}

// The four unit preferences and the temperature unit.
void SetMeasurementUnits(CZentrice& request, long temperature)
{
    // The preferences are loaded when the request is configured, so a run uses the values of that
    // moment. The temperature is a parameter because the callers differ: the refrigeration report
    // passes the user's preference, the others pass kCelsius.
    request.SetMeasurementUnitPrefs(OrbelPrefs.DistanceUnits.load(), OrbelPrefs.FluidUnits.load(),
                                    OrbelPrefs.EconomyUnits.load(), OrbelPrefs.OdometerUnits.load(), temperature);
}

unsigned long SecondsBetweenFixes()
{
    // The preference must not be negative, since the conversion to an unsigned type would wrap it
    // to a huge number of seconds.
    return static_cast<unsigned long>(OrbelPrefs.SecondsBetweenFixExtract.load());
}

int MinutesToDetectStopped() { return OrbelPrefs.MinutesToDetectVehicleStopped.load(); }

// The report centre's form keeps days, times of day and shift as separate values with three flags,
// where the user dialog's form takes two chunks and one flag. Members that receive an SReportTimes
// build their request here.
CZentrice MakeCentreRequest(const std::string& subject, const SReportTimes& t)
{
    return CZentrice::ReportCentreFormat(subject, t.firstDay, t.lastDay, t.startTime, t.endTime, t.shiftStart,
                                         t.shiftEnd, t.usePeriodTimes, t.useShift, t.useLocalTime);
}

}  // namespace

// Puts the report folder in front of the file name, lets AddApplicationDirectory complete the
// path, and makes the folder before the path is handed out. The file itself is not created here.
std::string CDrevant::ReportDatabasePath(const std::string& accessFileName) const
{
    const std::string path = m_files.AddApplicationDirectory(std::string(kReportFolder) + accessFileName);
    std::error_code ignored;  // a folder that cannot be made fails the report's own write, with its path
    // A folder that already exists is no error, and missing parents are made as well. The overload
    // with an error code reports a failure through it instead of throwing, so the run goes on.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return path;
}

// Passes the result of `run` on unchanged. A run that declines without calling the framework, as
// the unit geofence one can, is therefore handled like a finished one.
CZentrice::E_ReportErrorType CDrevant::RunReportRequest(const char*, CZentrice& request, const ReportRun& run)
{
    return run(request);
}

void CDrevant::SetHomeLocationOf(CZentrice& request) const
{
    double latitude = 0.0;
    double longitude = 0.0;
    // The cast gives null both for a missing document and for one of another type. In either case
    // the request still receives a home location, at latitude 0 and longitude 0.
    if (const auto* document = dynamic_cast<const COrbelDoc*>(m_document)) {
        document->GetHomeLocation(latitude, longitude);
    }
    request.SetHomeLocation(CLocation(latitude, longitude));
}

// The common course of the framework reports. The callers supply three steps: one makes the
// request, one gives it its settings and the database path, one picks the Create call. They run in
// that order and finish before this returns, so they may capture the caller's locals by reference.
// The request is local and ends here; only the result goes back, and the caller shows the outcome.
CZentrice::E_ReportErrorType CDrevant::RunFrameworkRequest(
    const SFrameworkReport& report, const std::function<CZentrice()>& makeRequest,
    const std::function<void(CZentrice&, const std::string&)>& configure, const ReportRun& run)
{
    m_mainFrame.SetupProgressWindow(report.progressCaption);
    m_mainFrame.SetWaitCursor(true);
    CZentrice request = makeRequest();
    // The path is worked out before `configure` is entered, so the report folder has been set up
    // before a setting is given or the report is run.
    configure(request, ReportDatabasePath(report.databaseFile));
    // Connected once the request has its settings but before the run, since progress is only of
    // use while the report is being computed.
    m_mainFrame.SetupProgressHandler();
    const CZentrice::E_ReportErrorType result = RunReportRequest(report.progressCaption, request, run);
    // Taken down here rather than by the callers, so that the viewer or message they open next
    // does not appear with the progress window and wait cursor still up.
    m_mainFrame.RemoveProgressWindow();
    m_mainFrame.SetWaitCursor(false);
    return result;
}

// Turns a result into what the user sees: the viewer, the cancel box or the no-messages box. The
// subject and the two dates serve only the wording of the last. It is called after
// RunFrameworkRequest has returned.
void CDrevant::ShowFrameworkOutcome(const SFrameworkReport& report, CZentrice::E_ReportErrorType result,
                                    const std::string& subject, const COleDateTime& from, const COleDateTime& to)
{
    if (result == CZentrice::eReportWritten) {
        m_mainFrame.ShowReportDialog(report.viewKind);
    } else if (result == CZentrice::eCancelled) {
        ShowReportMessage(report.cancelCaption, kCancelledText);
    } else {
        // Results other than written and cancelled end here, eNoUnitsSelected among them. The null
        // pointer tells OnOrBetween that the texts have no place for a subject; passing the
        // subject regardless would put one value too many against the placeholders.
        ShowReportMessage(kErrorCaption, OnOrBetween(report.noMessagesOn, report.noMessagesBetween,
                                                     report.subjectInMessage ? &subject : nullptr, from, to));
    }
}

// ---- Members over one unit, by the user dialog's form ----

bool CDrevant::ExtractToRealTimeEventsReport(const std::string& unit, bool local, const CChunk& period,
                                             const CChunk& shift)
{
    // The subject and both chunks go into the request when it is made; the interval between fixes
    // is a setting added afterwards. The last step only chooses the Create call, and the same
    // record serves the run and the outcome.
    const auto result = RunFrameworkRequest(
        fr::kRealTimeEvents, [&] { return CZentrice::UserDialogFormat(unit, period, shift, local); },
        [](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
        },
        [](CZentrice& request) { return request.CreateRealTimeEventsReport(CZentrice::eDefaultDestination); });
    ShowFrameworkOutcome(fr::kRealTimeEvents, result, unit, period.GetStart(), period.GetEnd());
    // True whatever the result, as the user has been told of it by then. Callers cannot learn from
    // it whether a report was written. Of the members in this file, only the area geofence and
    // group reports can answer false.
    return true;
}

// Gives the request nothing but the database path. The interval between fixes that the real time
// events report sets is not set here.
bool CDrevant::ExtractToGearsReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift)
{
    const auto result = RunFrameworkRequest(
        fr::kGears, [&] { return CZentrice::UserDialogFormat(unit, period, shift, local); },
        [](CZentrice& request, const std::string& path) { request.SetFileCreationPath(path); },
        [](CZentrice& request) { return request.CreateGearsReport(CZentrice::eDefaultDestination); });
    ShowFrameworkOutcome(fr::kGears, result, unit, period.GetStart(), period.GetEnd());
    return true;
}

// Follows the gears report step by step; only the record and the Create call differ.
bool CDrevant::ExtractToRevBandsReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift)
{
    const auto result = RunFrameworkRequest(
        fr::kRevBands, [&] { return CZentrice::UserDialogFormat(unit, period, shift, local); },
        [](CZentrice& request, const std::string& path) { request.SetFileCreationPath(path); },
        [](CZentrice& request) { return request.CreateRevBandsReport(CZentrice::eDefaultDestination); });
    ShowFrameworkOutcome(fr::kRevBands, result, unit, period.GetStart(), period.GetEnd());
    return true;
}

bool CDrevant::ExtractToUnitGeofenceReport(const std::string& unit, bool local, const CChunk& period,
                                           const CChunk& shift)
{
    // The lookups tolerate a missing document or collection by yielding null, and the decision is
    // left to the run step. The pointers found here are used during the run, so the vehicle and
    // the places must stay alive until it ends.
    CVehicleCollection* vehicles = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    CUserPlaceCollection* places = m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr;
    CVehicle* vehicle = vehicles != nullptr ? vehicles->GetVehicleWithId(unit) : nullptr;
    const auto result = RunFrameworkRequest(
        fr::kUnitGeofence, [&] { return CZentrice::UserDialogFormat(unit, period, shift, local); },
        [](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
        },
        [&](CZentrice& request) {
            // Tested inside the run step, so the progress window is still closed and the outcome
            // still shown in the usual way. The result returned here leads to the no-messages box
            // for this unit.
            if (vehicle == nullptr || places == nullptr) {
                // The report centre offers only the document's units; a unit
                // gone since has no report rather than a null vehicle.
                CLog::AddToLog(CLog::Error, "CDrevant::ExtractToUnitGeofenceReport() Unit %s not in the document",
                               unit.c_str());
                return CZentrice::eNoUnitsSelected;
            }
            return request.CreateUnitGeofenceReport(CZentrice::eDefaultDestination, *places, *vehicle);
        });
    ShowFrameworkOutcome(fr::kUnitGeofence, result, unit, period.GetStart(), period.GetEnd());
    return true;
}

// ---- Members over a unit list, by the report centre's form ----

bool CDrevant::ExtractToSpeedingReport(const std::string& title, const SReportTimes& times, const CChunk& period,
                                       const std::vector<std::string>& units,
                                       const CReportCalculationInfo& calculation)
{
    // The title is both the subject of the request and the name in the message. The range reported
    // on comes from `times`, while `period` only supplies the dates of the message, so the caller
    // has to keep the two in step.
    const auto result = RunFrameworkRequest(
        fr::kSpeeding, [&] { return MakeCentreRequest(title, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetSelectedUnitsInfo(units);
            request.SetFileCreationPath(path);
            SetHomeLocationOf(request);
            SetMeasurementUnits(request, kCelsius);
            request.SetCalculationInfo(calculation);
        },
        [](CZentrice& request) { return request.CreateSpeedingReport(CZentrice::eDefaultDestination); });
    ShowFrameworkOutcome(fr::kSpeeding, result, title, period.GetStart(), period.GetEnd());
    return true;
}

bool CDrevant::ExtractToPositionReport(const std::string& title, const SReportTimes& times, const CChunk& period,
                                       const std::vector<std::string>& units,
                                       const CReportCalculationInfo& calculation)
{
    // Gives the same settings in the same order as the speeding report, so a setting added to one
    // may be wanted in the other. Here too `period` reaches only the message.
    const auto result = RunFrameworkRequest(
        fr::kPosition, [&] { return MakeCentreRequest(title, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetSelectedUnitsInfo(units);
            request.SetFileCreationPath(path);
            SetHomeLocationOf(request);
            SetMeasurementUnits(request, kCelsius);
            request.SetCalculationInfo(calculation);
        },
        [](CZentrice& request) { return request.CreatePositionReport(CZentrice::eDefaultDestination); });
    ShowFrameworkOutcome(fr::kPosition, result, title, period.GetStart(), period.GetEnd());
    return true;
}

bool CDrevant::ExtractToTagReport(const std::string& title, const SReportTimes& times,
                                  const std::vector<std::string>& units)
{
    CVehicleCollection* vehicles = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    // Runs parallel to `units`, one entry per unit in the same order. Starting from zeros, three
    // units of which the first is a trailer, the second is not and the third is unknown to the
    // document give 1, 0, 0.
    std::vector<unsigned int> trailers(units.size(), 0);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const CVehicle* vehicle = vehicles != nullptr ? vehicles->GetVehicleWithId(units[i]) : nullptr;
        // The conditional binds more loosely than &&, so this reads as "(found and a trailer) ? 1
        // : 0", and a null vehicle is never dereferenced.
        trailers[i] = vehicle != nullptr && vehicle->IsATrailerUnit() ? 1 : 0;
    }
    const auto result = RunFrameworkRequest(
        fr::kTrailer, [&] { return MakeCentreRequest(title, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSelectedUnitsInfo(units);
            // Must match the unit list given just before, entry for entry; filtering or sorting
            // one without the other would mark the wrong units as trailers.
            request.SetUnitsItemData(trailers);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
        },
        [](CZentrice& request) { return request.CreateTagReport(CZentrice::eDefaultDestination); });
    // There is no separate period chunk here, so the dates of the message are the first and last
    // day of the request itself.
    ShowFrameworkOutcome(fr::kTrailer, result, title, times.firstDay, times.lastDay);
    return true;
}

bool CDrevant::ExtractToDriverReport(const std::string& title, const SReportTimes& times,
                                     const std::vector<CDriverDetails>& drivers, const std::vector<std::string>& units,
                                     int reportType)
{
    // Kinds other than the summary are run as the details report, yet the viewer is opened with
    // `reportType` exactly as given. Callers should therefore pass one of the two driver kinds.
    const bool summary = reportType == kReportDriverSummary;
    const auto result = RunFrameworkRequest(
        fr::kDriver, [&] { return MakeCentreRequest(title, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSelectedUnitsInfo(units);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
            SetMeasurementUnits(request, kCelsius);
            request.SetDriverInfo(drivers);
            request.SetMinutesToDetectUnitStopped(MinutesToDetectStopped());
        },
        [summary](CZentrice& request) {
            return summary ? request.CreateDriverSummaryReport(CZentrice::eDefaultDestination)
                           : request.CreateDriverDetailsReport(CZentrice::eDefaultDestination);
        });
    // A copy, because the shared record is const. Only the view kind changes; the cancel caption
    // and the no-messages texts stay the same for summary and details.
    SFrameworkReport shown = fr::kDriver;
    shown.viewKind = reportType;
    ShowFrameworkOutcome(shown, result, title, times.firstDay, times.lastDay);
    return true;
}

bool CDrevant::ExtractToFridgeReport(const std::string& title, const SReportTimes& times,
                                     const std::vector<std::string>& units, int reportType)
{
    // Works as in the driver report: this flag selects the Create call, while `reportType` itself
    // selects what the viewer shows.
    const bool summary = reportType == kReportFridgeSummary;
    const auto result = RunFrameworkRequest(
        fr::kFridge, [&] { return MakeCentreRequest(title, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSelectedUnitsInfo(units);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
            // The one report here that follows the user's temperature unit instead of kCelsius.
            SetMeasurementUnits(request, OrbelPrefs.TemperatureUnits.load());
        },
        [summary](CZentrice& request) {
            return summary ? request.CreateFridgeSummaryReport(CZentrice::eDefaultDestination)
                           : request.CreateFridgeDetailsReport(CZentrice::eDefaultDestination);
        });
    SFrameworkReport shown = fr::kFridge;
    shown.viewKind = reportType;
    ShowFrameworkOutcome(shown, result, title, times.firstDay, times.lastDay);
    return true;
}

bool CDrevant::ExtractToDRUSKReport(const std::string& unit, const SReportTimes& times, bool geoReference,
                                    double metres)
{
    // Filled before the progress window opens and handed to the request by the configure step,
    // which captures it by reference.
    std::map<long, std::string> names;
    PopulateMapWithEmissionNames(names);
    const auto result = RunFrameworkRequest(
        fr::kDrusk, [&] { return MakeCentreRequest(unit, times); },
        [&](CZentrice& request, const std::string& path) {
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
            request.SetFileCreationPath(path);
            request.SetNameMap(names);
        },
        [&](CZentrice& request) {
            // The geo-reference flag and the distance are arguments of the Create call rather than
            // settings of the request, so they are captured by the run step.
            return request.CreateDRUSKReport(CZentrice::eDefaultDestination, geoReference, metres, std::string());
        });
    ShowFrameworkOutcome(fr::kDrusk, result, unit, times.firstDay, times.lastDay);
    return true;
}

// ---- The area geofence and group reports ----

bool CDrevant::ExtractToAreaGeofenceReport(const CUserPlace* place, bool local, const CChunk& period,
                                           const std::vector<std::string>& units,
                                           const CReportCalculationInfo& calculation)
{
    CVehicleCollection* vehicles = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    CUserPlaceCollection* places = m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr;
    // Checked before the progress window opens, so a refusal leaves only a log entry and the
    // answer false, with no message box. This differs from the unit geofence report, which opens
    // the window first and declines during the run. The dereferences further down rely on this
    // test.
    if (place == nullptr || vehicles == nullptr || places == nullptr) {
        CLog::AddToLog(CLog::Error, "CDrevant::ExtractToAreaGeofenceReport() No place or no document");
        return false;
    }
    // The label names the place in the request and in the message, whereas the id is what the
    // Create call receives to identify it.
    const std::string label = place->GetMapLabelText();
    const Cint64 placeId = place->GetId();
    const auto result = RunFrameworkRequest(
        fr::kAreaGeofence,
        [&] { return CZentrice::UserDialogFormat(label, period, AreaGeofenceDayChunk(), local); },
        [&](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSelectedUnitsInfo(units);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
            SetHomeLocationOf(request);
            request.SetCalculationInfo(calculation);
        },
        [&](CZentrice& request) {
            // Both collections are passed by reference, so the document that owns them has to
            // outlast the run.
            return request.CreateAreaGeofenceReport(CZentrice::eDefaultDestination, placeId, *places, *vehicles);
        });
    m_mainFrame.SetWaitCursor(false);
    ShowFrameworkOutcome(fr::kAreaGeofence, result, label, period.GetStart(), period.GetEnd());
    return true;
}

bool CDrevant::ExtractToGroupReport(const std::string& title, bool local, const CChunk& period, const CChunk& shift,
                                    const std::vector<std::string>& units, CVehicleCollection* vehicles,
                                    const CReportCalculationInfo& calculation)
{
    std::vector<std::string> directories;
    std::vector<std::string> aliases;
    // The collection comes from the caller, not from the document. Without one both lists stay
    // empty and the report is still run, with an empty fleet structure.
    if (vehicles != nullptr) {
        vehicles->ExtractFleetDirectories(directories);
        vehicles->ExtractFleetAliases(aliases);
    }
    const auto result = RunFrameworkRequest(
        fr::kGroup, [&] { return CZentrice::UserDialogFormat(title, period, shift, local); },
        [&](CZentrice& request, const std::string& path) {
            request.SetFileCreationPath(path);
            request.SetSecondsBetweenFixExtract(SecondsBetweenFixes());
            SetMeasurementUnits(request, kCelsius);
            request.SetMinutesToDetectUnitStopped(MinutesToDetectStopped());
            request.SetSelectedUnitsInfo(units);
            request.SetCalculationInfo(calculation);
            request.SetFleetStructureInfo(directories, aliases);
        },
        [](CZentrice& request) { return request.CreateGroupReport(CZentrice::eDefaultDestination); });
    // Chooses the message itself because kGroup has no texts for ShowFrameworkOutcome. Only a
    // written report answers true; the other branches show their message and then fall out to the
    // false below.
    switch (result) {
    case CZentrice::eReportWritten: m_mainFrame.ShowReportDialog(fr::kGroup.viewKind); return true;
    case CZentrice::eNoData: ShowReportMessage(kErrorCaption, kGroupNoUnitsText); break;
    case CZentrice::eInternalError: ShowReportMessage(kErrorCaption, kGroupInternalText); break;
    default:
        // The result's numeric value is turned into text first, as FormatText is given its values
        // as strings; a result with the value 7 would be shown as 7 in the brackets.
        ShowReportMessage(kErrorCaption, FormatText(kGroupUnknownText, {std::to_string(static_cast<int>(result))}));
        break;
    }
    return false;
}

}  // namespace drevant
