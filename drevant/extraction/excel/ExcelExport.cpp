/*
 * Reads the GPS fixes of a list of units, writes them to one workbook with a sheet per unit, and
 * asks the desktop to open it. ExtractToExcel settles first whether there is anything to export,
 * then prepares the folder, the writer library and the workbook. For each unit, UnitRows reads,
 * filters and cuts the fixes and returns them as rows for WriteUnitSheet. Failures to load, make
 * or write go through Fail, and the wait cursor is ended before the box that reports the outcome.
 */
#include "drevant/extraction/excel/ExcelExport.h"

#include "drevant/extraction/excel/SheetNames.h"
#include "drevant/extraction/excel/XlsxWriterLibrary.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/UserServices.h"
#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

namespace drevant::excel {

namespace {

constexpr const char* kReportFolder = "Crystal Reports\\";
constexpr const char* kLogRenamed = "Excel export: unit %s gets the sheet name %s";
constexpr const char* kLogNotWritten = "Excel export: %s not written: %s";
// Spacing set on the shift-filtered copy; the preference's spacing has already been used for the
// reading in ReadFixes.
constexpr unsigned long kShiftFilterSpacing = 1;

void Box(const std::string& text, platform::MessageIcon icon)
{
    platform::UserServices().MessageBox("", text, icon, platform::MessageButtons::Ok);
}

// Each value replaces the first "%s" still found, so a format with a single mark is filled by the
// first value alone, and one without marks comes back unchanged.
std::string WithText(const char* format, const std::string& first, const std::string& second = std::string())
{
    std::string text(format);
    for (const std::string* value : {&first, &second}) {
        const auto at = text.find("%s");
        if (at != std::string::npos) {
            text.replace(at, 2, *value);
        }
    }
    return text;
}

// Stops at the first unit with data. An empty list gives false, so the export then ends with the
// no-messages box.
bool AnyUnitHasData(const std::vector<std::string>& units, bool local, const COleDateTime& firstDay,
                    const COleDateTime& lastDay)
{
    for (const std::string& unit : units) {
        if (local ? NOrbelDatabase::DoesVehicleHaveDataInLocalPeriod(unit, firstDay, lastDay)
                  : NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(unit, firstDay, lastDay)) {
            return true;
        }
    }
    return false;
}

// Uses local or UTC days by the same flag as AnyUnitHasData, so the check and the reading agree on
// the period. The caller owns the result, which may be empty, as a unit without data still gets a
// sheet.
std::unique_ptr<CMessageCollection> ReadFixes(const std::string& unit, bool local, const COleDateTime& firstDay,
                                              const COleDateTime& lastDay, unsigned long spacing)
{
    auto fixes = std::make_unique<CMessageCollection>(CMessageCollection::eExtractGPSFix);
    fixes->SetTimeBetweenFixes(spacing);
    fixes->SetVehicleID(unit);
    if (local) {
        NOrbelDatabase::AppendMessagesOverLocalPeriod(unit, firstDay, lastDay, *fixes);
    } else {
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(unit, firstDay, lastDay, *fixes);
    }
    return fixes;
}

// The fixes inside the shift; a shift whose start is later than its end
// runs over midnight and keeps the fixes from its start to midnight and from
// midnight to its end (the filter reads it so).
std::unique_ptr<CMessageCollection> InShift(CMessageCollection& fixes, const SShift& shift, bool local)
{
    auto kept = std::make_unique<CMessageCollection>(CMessageCollection::eExtractGPSFix);
    kept->SetTimeBetweenFixes(kShiftFilterSpacing);
    // Only the time of day of the shift's start and end is passed on, so any date they carry has
    // no effect.
    fixes.FilterShiftTimes(*kept, CClock::GetTimeOnly(shift.start), CClock::GetTimeOnly(shift.end), local ? 1 : 0,
                           false);
    return kept;
}

// The names of the zones in force over the times from first to last (UTC):
// one name, or the first and the last joined ("GMT/BST") when the times
// cross a clock change.
std::string ZoneOfTimes(bool local, const COleDateTime& firstUtc, const COleDateTime& lastUtc)
{
    const std::string first = CClock::GetTimeZoneStringAt(local ? 1 : 0, firstUtc);
    const std::string last = CClock::GetTimeZoneStringAt(local ? 1 : 0, lastUtc);
    return first == last ? first : first + "/" + last;
}

// The unit's rows; the sheet gets the times of the first and last fix read
// and the zone in force at them.
std::vector<SFixRow> UnitRows(SUnitSheet& sheet, bool local, const COleDateTime& firstDay,
                              const COleDateTime& lastDay, const SShift& shift, bool metric,
                              const SExcelEnvironment& environment)
{
    const std::string& unit = sheet.unitId;
    auto fixes = ReadFixes(unit, local, firstDay, lastDay, environment.secondsBetweenFixes);
    if (shift.used) {
        // The filter's result is a separate collection; the assignment frees the unfiltered one
        // only after InShift has finished reading it.
        fixes = InShift(*fixes, shift, local);
    }
    // Tested after the shift filter, so fixes outside the shift neither use up rows nor cause the
    // warning. Exactly 65530 fixes pass untouched, while 65531 bring the box and the cut. With the
    // two rows above them, 65530 fixes end at row 65532.
    if (fixes->GetMessageCount() > kMaxFixRows) {
        Box(WithText(kTruncatedText, unit), platform::MessageIcon::Warning);
        fixes->TruncateCollectionSize(kMaxFixRows);
    }
    // Has to follow the filter and the cut, so that the title's dates and the zone come from the
    // fixes that are kept.
    fixes->UpdateTimeSpanFromMessages();
    // Without fixes the zone still needs a time, because the no-data title names it. Both ends
    // then stand at the start of the first day in UTC, which gives a single zone name.
    COleDateTime firstUtc = local ? CClock::ConvertSmartlyFromLocalToUTC(firstDay) : firstDay;
    COleDateTime lastUtc = firstUtc;
    if (fixes->GetMessageCount() > 0) {
        fixes->GetUTCTimeSpan(firstUtc, lastUtc);
    }
    sheet.zone = ZoneOfTimes(local, firstUtc, lastUtc);
    if (local) {
        fixes->GetLocalTimeSpan(sheet.firstTime, sheet.lastTime);
    } else {
        fixes->GetUTCTimeSpan(sheet.firstTime, sheet.lastTime);
    }
    return FixRows(*fixes, local, metric, environment.home);
}

// Gives false in every case, so ExtractToExcel can log, tell the user and leave in one return
// statement.
bool Fail(const std::string& path, const std::string& reason)
{
    CLog::AddToLog(CLog::Error, kLogNotWritten, path.c_str(), reason.c_str());
    Box(WithText(kNotWrittenText, path, reason), platform::MessageIcon::Error);
    return false;
}

// Switches the cursor on for its lifetime and off in the destructor, so an exception also ends it.
// It keeps a reference to the function, which must outlive it; an empty function is skipped.
class CWaitCursor {
public:
    explicit CWaitCursor(const std::function<void(bool)>& set) : m_set(set)
    {
        if (m_set) {
            m_set(true);
        }
    }
    ~CWaitCursor()
    {
        if (m_set) {
            m_set(false);
        }
    }

private:
    const std::function<void(bool)>& m_set;
};

}  // namespace

SExcelEnvironment DefaultExcelEnvironment(const SHome& home, const std::function<void(bool)>& setWaitCursor)
{
    // A negative preference is raised to 0 before the cast, since -1 would otherwise turn into a
    // huge unsigned spacing.
    return {platform::DataPath(kReportFolder), setWaitCursor,
            static_cast<unsigned long>(std::max<short>(0, OrbelPrefs.SecondsBetweenFixExtract.load())), home};
}

bool ExtractToExcel(const std::string& /*title*/, bool local, const COleDateTime& firstDay,
                    const COleDateTime& lastDay, const SShift& shift, const std::vector<std::string>& units,
                    bool metric, const SExcelEnvironment& environment)
{
    // Held in an optional so that reset() can end the wait cursor before a box appears, rather
    // than at the end of the function.
    std::optional<CWaitCursor> cursor(std::in_place, environment.setWaitCursor);
    if (!AnyUnitHasData(units, local, firstDay, lastDay)) {
        cursor.reset();
        Box(kNoMessagesText, platform::MessageIcon::Information);
        return false;
    }
    const std::string path = (environment.reportFolder / kWorkbookName).string();
    std::error_code folderError;
    // An error is not reported at this point; if the folder is still missing, writing the workbook
    // fails and is reported there.
    std::filesystem::create_directories(environment.reportFolder, folderError);
    std::string unloaded;
    if (!LoadXlsxWriter(unloaded)) {
        cursor.reset();
        return Fail(path, unloaded);
    }
    lxw_workbook* workbook = XlsxWriter().workbook_new(path.c_str());
    if (workbook == nullptr) {
        cursor.reset();
        return Fail(path, "the file cannot be made");
    }
    const SSheetFormats formats = MakeSheetFormats(workbook);
    CSheetNames names;
    for (const std::string& unit : units) {
        bool renamed = false;
        // The zone and both times start empty. UnitRows fills them in, so it must run before
        // WriteUnitSheet, which puts them in the title and headers.
        SUnitSheet sheet {unit, names.Take(unit, renamed), {}, metric, {}, {}};
        if (renamed) {
            CLog::AddToLog(CLog::Warning, kLogRenamed, unit.c_str(), sheet.sheetName.c_str());
        }
        lxw_worksheet* worksheet = XlsxWriter().workbook_add_worksheet(workbook, sheet.sheetName.c_str());
        const std::vector<SFixRow> rows = UnitRows(sheet, local, firstDay, lastDay, shift, metric, environment);
        WriteUnitSheet(workbook, worksheet, formats, sheet, rows);
    }
    // The library writes the file only on closing, and frees the workbook whatever the result. The
    // workbook, its worksheets and its formats must not be used after this call.
    const lxw_error closed = XlsxWriter().workbook_close(workbook);
    cursor.reset();
    if (closed != LXW_NO_ERROR) {
        // A failed removal is ignored, so the user is told why the closing failed and not why the
        // clean-up did.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return Fail(path, XlsxWriter().lxw_strerror(closed));
    }
    // The workbook is already written here, so failing to open it only brings a box with the path,
    // and the result stays true.
    if (!platform::UserServices().OpenDocument(path)) {
        Box(WithText(kNotOpenedText, path), platform::MessageIcon::Information);
    }
    return true;
}

}  // namespace drevant::excel
