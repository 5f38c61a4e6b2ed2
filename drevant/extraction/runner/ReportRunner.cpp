// The report runner: the one entry (CDrevant::StartReport) through which the
// report centre asks for every report and export.
//
// It turns the user's days, first-day/last-day times and shift into the
// period chunk and the shift chunk, works out the title, has the log
// arbitrator write out what it still holds for the first unit where the
// report reads the log files itself, and calls the one extraction member of
// the report kind. Whatever escapes that member becomes a message box and an
// application log line; the runner itself always returns normally.
//
// Invariants:
// - The progress window is removed and the wait cursor cleared before any
//   error is shown, whatever the member had opened.
// - An empty unit list and an unknown id run nothing; each gives one log line.
// - The flush is bounded (the arbitrator's own limit); when it gives up the
//   report goes on with what is on disk.
#include "drevant/facade/Drevant.h"

#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/extraction/excel/ExcelExport.h"
#include "drevant/extraction/tavro/TavroExport.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/extraction/runner/ReportTexts.h"
#include "platform/database/ReportDatabase.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/ReportTypes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

namespace drevant {

namespace {

using namespace zentrice;

// These formats go to CLog::AddToLog with C-style arguments, so strings are passed as c_str() and
// the order and types must match the format.
constexpr const char* kLogInvalidId = "CDrevant::StartReport() Invalid iReportTypeStringId=%d";
constexpr const char* kLogNoUnits = "CDrevant::StartReport() No units given iReportTypeStringId=%d";
constexpr const char* kLogFlushFailed =
    "CDrevant::StartReport() Pending messages of %s not all written; reporting what is on disk "
    "iReportTypeStringId=%d";
constexpr const char* kLogFileError = "CDrevant::StartReport() CFileException File=%s Error=%s iReportTypeStringId=%d";
constexpr const char* kLogDaoError = "CDrevant::StartReport() CDaoException Error=%s iReportTypeStringId=%d";
constexpr const char* kLogMemoryError = "CDrevant::StartReport() CMemoryException Error=%s iReportTypeStringId=%d";
constexpr const char* kLogStdError =
    "CDrevant::StartReport() std::exception STL Error Type=%s Context=%s iReportTypeStringId=%d";
constexpr const char* kLogUnknownError = "CDrevant::StartReport() Unknown Error iReportTypeStringId=%d";

constexpr const char* kFileErrorText = "Report could not be created because of a file error on %s:\n%s";
constexpr const char* kDaoErrorText = "Report could not be created because of a database error:\n%s";
constexpr const char* kMemoryErrorText = "Report could not be created because of a memory error:\n%s";
constexpr const char* kStdErrorText =
    "Report could not be created because of an internal error:\nException of type %s was thrown with context: %s";
constexpr const char* kUnknownErrorText = "Report could not be created because of an unknown error\n";

// The error text of a framework exception is read into a buffer of this size.
constexpr std::size_t kErrorTextBuffer = 255;

// The report kinds that read the log files themselves, so their unit's held
// messages are written out first.
bool FlushesFirst(int id)
{
    return id == eReportInCab || id == eReportLocationToText || id == eReportInCabToText ||
           id == eReportTankroLocation;
}

std::string ErrorText(const char* what)
{
    // A null pointer becomes an empty text. The longest result is 254 characters: 300 are cut to
    // 254, while 254 stay whole.
    std::string text(what != nullptr ? what : "");
    if (text.size() >= kErrorTextBuffer) {
        text.resize(kErrorTextBuffer - 1);
    }
    return text;
}

std::string DemangledTypeName(const std::exception& error)
{
    // Since std::exception is polymorphic, typeid gives the thrown object's own type, not the base
    // named in the parameter.
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter; when it fails,
    // the raw name is used. St12out_of_range, for instance, comes back as std::out_of_range.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace

// Builds the two chunks handed to the extraction members: period is a span on the calendar, shift
// a span counted from day 0.0, where 1.0 is 24 hours. The day arguments are cut to their dates
// unless usePeriodTimes is set, which joins them with startTime and endTime.
void CDrevant::ConvertTimes2Chunks(const COleDateTime& firstDay, const COleDateTime& lastDay,
                                   const COleDateTime& startTime, const COleDateTime& endTime,
                                   const COleDateTime& shiftStart, const COleDateTime& shiftEnd, bool useShift,
                                   bool usePeriodTimes, bool shiftOverMidnight, CChunk& period, CChunk& shift)
{
    COleDateTime start = CClock::GetDateOnly(firstDay);
    COleDateTime end = CClock::GetDateOnly(lastDay);
    if (usePeriodTimes) {
        start = CClock::CombineDateAndTime(firstDay, startTime);
        end = CClock::CombineDateAndTime(lastDay, endTime);
    }
    const COleDateTime midnight(0.0);
    // Both ends must be at midnight for this step. Days 3 to 5 without period times give the 3rd
    // 00:00 to the 5th 00:00, and the end moves to the 6th 00:00; with times 08:00 and 17:00 the
    // end stays on the 5th at 17:00.
    if (CClock::GetTimeOnly(start) == midnight && CClock::GetTimeOnly(end) == midnight) {
        end = CClock::AddOneDayToDateTime(end);  // whole days include the last one
    }
    period.SetStartAndEnd(start, end);

    COleDateTime from(0.0);
    COleDateTime to(1.0);
    if (useShift) {
        from = shiftStart;
        to = shiftEnd;
        // A shift past midnight has an end smaller than its start: 22:00 to 06:00 is about 0.917
        // to 0.25, and the added day makes the end 1.25, so the chunk runs forward.
        if (shiftOverMidnight) {
            to = CClock::AddOneDayToDateTime(to);
        }
        if (CClock::GetTimeOnly(to) == midnight) {
            to = CClock::AddOneDayToDateTime(to);
        }
    }
    shift.SetStartAndEnd(from, to);
}

std::string CDrevant::ReportTitle(int reportTypeStringId, const std::vector<std::string>& units) const
{
    // The group report gets the fleet name with a colon even for a single unit; the other kinds
    // use the unit's own entry when there is just one.
    if (reportTypeStringId == eReportGroup) {
        return GetLowestCommonFleetName(units) + ":";
    }
    return units.size() == 1 ? units.front() : GetLowestCommonFleetName(units);
}

bool CDrevant::FlushUnitQueueBeforeReport(const std::string& unitId)
{
    CLogArbitratorThread* arbitrator = GetLogArbitratorThread();
    // Having no arbitrator thread counts as success, so the caller logs a failure only when
    // FlushSingleQueue itself returns false.
    return arbitrator == nullptr || arbitrator->FlushSingleQueue(unitId);
}

// Prepares the title, chunks and times once, then runs the one extraction chosen by id inside the
// try block. The preparation does not depend on what the kind needs: some members get the finished
// chunks, some the bare days, and some the SReportTimes with the user's times as given.
void CDrevant::StartReport(int id, const std::vector<std::string>& units, const COleDateTime& firstDay,
                           const COleDateTime& lastDay, const COleDateTime& startTime, const COleDateTime& endTime,
                           const COleDateTime& shiftStart, const COleDateTime& shiftEnd, bool useShift,
                           bool usePeriodTimes, bool useLocalTime, bool druskGeoReference, double druskMetres,
                           const std::vector<CDriverDetails>& drivers, const CUserPlace* place,
                           CReportDisplayInfo::E_IdlingDisplayMode idlingMode,
                           const CReportCalculationInfo& calculation)
{
    // Must come before units.front(), which is undefined on an empty vector.
    if (units.empty()) {
        CLog::AddToLog(CLog::Error, kLogNoUnits, id);
        return;
    }
    const std::string& unit = units.front();
    const std::string title = ReportTitle(id, units);
    // The result matters only when useShift is set, as ConvertTimes2Chunks ignores it otherwise.
    const bool shiftOverMidnight = shiftStart > shiftEnd;
    CChunk period;
    CChunk shift;
    ConvertTimes2Chunks(firstDay, lastDay, startTime, endTime, shiftStart, shiftEnd, useShift, usePeriodTimes,
                        shiftOverMidnight, period, shift);
    // The braces pass usePeriodTimes before useShift, the reverse of this method's parameter list;
    // both are bool, so the compiler would not notice a swap.
    const SReportTimes times {firstDay,   lastDay,  startTime,      endTime,     shiftStart,
                              shiftEnd,   usePeriodTimes, useShift, useLocalTime};
    const bool local = useLocalTime;

    // Removes the progress window and the wait cursor, then tells the user.
    const auto fail = [this](const std::string& text) {
        m_mainFrame.RemoveProgressWindow();
        m_mainFrame.SetWaitCursor(false);
        platform::UserServices().MessageBox(m_applicationName, text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    };

    try {
        // FlushesFirst is tested first, so other kinds do not touch the arbitrator here. The flush
        // lies inside the try block, so an exception from it is reported like one from the
        // extraction.
        if (FlushesFirst(id) && !FlushUnitQueueBeforeReport(unit)) {
            CLog::AddToLog(CLog::Error, kLogFlushFailed, unit.c_str(), id);
        }
        // Members given unit receive just the first of the list, however many were chosen; those
        // meant for several units are handed the whole list.
        switch (id) {
        case eReportLocation: ExtractToLocationReport(unit, local, period, shift, calculation); break;
        case eReportStandingTime: ExtractToStandingReport(unit, local, period, shift, calculation); break;
        case eReportIdlingTime: ExtractToIdlingReport(unit, local, period, shift, idlingMode, calculation); break;
        case eReportInCab: ExtractToInCabReport(unit, local, firstDay, lastDay); break;
        // ExtractToNMEAFile leaves its first parameter unnamed and unused, so the title has no
        // effect on that export.
        case eReportNmea: ExtractToNMEAFile(title, local, firstDay, lastDay, units); break;
        case eReportLocationToText: ExtractToLocationToText(unit, local, firstDay, lastDay); break;
        case eReportInCabToText: ExtractToInCabToText(unit, local, firstDay, lastDay); break;
        case eReportRealTimeEvents: ExtractToRealTimeEventsReport(unit, local, period, shift); break;
        case eReportGears: ExtractToGearsReport(unit, local, period, shift); break;
        case eReportRevBands: ExtractToRevBandsReport(unit, local, period, shift); break;
        case eReportPerformanceData: ExtractToNewPerformanceReport(unit, local, period, shift, calculation); break;
        case eReportOperational: ExtractToOperationalReport(unit, local, period, shift, calculation); break;
        // The braces give vehicles its own scope; without them the later case labels would jump
        // over its initialisation, which C++ rejects. Without a document the member is called with
        // a null collection.
        case eReportGroup: {
            CVehicleCollection* vehicles = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
            ExtractToGroupReport(title, local, period, shift, units, vehicles, calculation);
            break;
        }
        case eReportTankroLocation: ExtractToTankroLocationReport(unit, local, firstDay, lastDay); break;
        case eReportDrusk: ExtractToDRUSKReport(unit, times, druskGeoReference, druskMetres); break;
        case eReportPosition: ExtractToPositionReport(title, times, period, units, calculation); break;
        case eReportAreaGeofence: ExtractToAreaGeofenceReport(place, local, period, units, calculation); break;
        case eReportUnitGeofence: ExtractToUnitGeofenceReport(unit, local, period, shift); break;
        case eReportDriverDetails: ExtractToDriverReport(title, times, drivers, units, kReportDriverDetails); break;
        case eReportDriverSummary: ExtractToDriverReport(title, times, drivers, units, kReportDriverSummary); break;
        case eReportRefrigerationDetails: ExtractToFridgeReport(title, times, units, kReportFridgeDetails); break;
        case eReportRefrigerationSummary: ExtractToFridgeReport(title, times, units, kReportFridgeSummary); break;
        case eReportTrailers: ExtractToTagReport(title, times, units); break;
        case eReportSpeeding: ExtractToSpeedingReport(title, times, period, units, calculation); break;
        case eReportExcelGraphic: ExtractToExcelGraphic(title, times, units); break;
        case eReportTavro:
            // This is a free function, so the wait cursor reaches it as a callback; the lambda
            // captures this and may be called only while this CDrevant lives.
            tavro::ExtractToTAVRO(title, local, firstDay, lastDay, units,
                                  tavro::DefaultTavroEnvironment([this](bool on) { m_mainFrame.SetWaitCursor(on); }));
            break;
        default:
            // 4037 included.
            CLog::AddToLog(CLog::Error, kLogInvalidId, id);
            break;
        }
    } catch (const CFileException& error) {
        // The box is shown before the log line is written, so the entry follows once the message
        // box call has returned.
        const std::string text = ErrorText(error.what());
        fail(FormatText(kFileErrorText, {error.GetFileName(), text}));
        CLog::AddToLog(CLog::Error, kLogFileError, error.GetFileName().c_str(), text.c_str(), id);
    } catch (const CDaoException& error) {
        const std::string text = ErrorText(error.what());
        fail(FormatText(kDaoErrorText, {text}));
        CLog::AddToLog(CLog::Error, kLogDaoError, text.c_str(), id);
    } catch (const std::bad_alloc& error) {
        // std::bad_alloc derives from std::exception, so this handler must stand before the
        // general one or it would not be reached.
        const std::string text = ErrorText(error.what());
        fail(FormatText(kMemoryErrorText, {text}));
        CLog::AddToLog(CLog::Error, kLogMemoryError, text.c_str(), id);
    } catch (const std::exception& error) {
        const std::string type = DemangledTypeName(error);
        fail(FormatText(kStdErrorText, {type, error.what()}));
        CLog::AddToLog(CLog::Error, kLogStdError, type.c_str(), error.what(), id);
    } catch (...) {
        // Whatever matched no handler above ends here; there is no object to read, so the text has
        // no placeholders and is shown directly.
        fail(kUnknownErrorText);
        CLog::AddToLog(CLog::Error, kLogUnknownError, id);
    }
}

void CDrevant::ExtractToExcelGraphic(const std::string& title, const SReportTimes& times,
                                     const std::vector<std::string>& units)
{
    excel::SHome home;
    // The cast yields null when m_document is null or is not a COrbelDoc; home then keeps the
    // defaults of SHome.
    if (const auto* document = dynamic_cast<const COrbelDoc*>(m_document)) {
        document->GetHomeLocation(home.latitude, home.longitude);
    }
    // Takes the shift times as given, not the shift chunk from StartReport, so an end past
    // midnight arrives here without the added day.
    const excel::SShift shift {times.shiftStart, times.shiftEnd, times.useShift};
    // Only a UseMetricMeasures value of exactly 1 passes true; other values pass false.
    excel::ExtractToExcel(title, times.useLocalTime, times.firstDay, times.lastDay, shift, units,
                          OrbelPrefs.UseMetricMeasures.load() == 1,
                          excel::DefaultExcelEnvironment(home, [this](bool on) { m_mainFrame.SetWaitCursor(on); }));
}

}  // namespace drevant
