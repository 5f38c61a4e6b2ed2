/*
 * Supplies the steps report runs share: flushing a unit's pending data, checking that the period
 * holds any, reading messages into a collection and exporting the finished report to the request's
 * path. Log files that cannot be read and database errors during export are logged here and reach
 * the caller as plain results, so the run decides whether to go on.
 */
#include "zentrice/reports/ReportRun.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/database/ReportDatabase.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/RecordArena.h"
#include "zentrice/logdb/StoreFiles.h"

CReportRun::~CReportRun() { CRecordArena::ReleaseCachedStorage(); }

// Null when nothing is registered, so callers must test the result before making objects.
NReportObjects::IReportObjectFactory* CReportRun::Factory(const char* report) const
{
    if (CZentrice::s_pReportObjectFactory == nullptr) {
        CLog::AddToLog(CLog::Error, "CZentrice::%s() No report calculations registered", report);
    }
    return CZentrice::s_pReportObjectFactory;
}

bool CReportRun::Cancelled(const std::string& text, double amount) const
{
    return CZentrice::UpdateProgressBarDisplay_Caller(text, amount);
}

std::string CReportRun::Text(const char* format, const std::string& value)
{
    // The first pass only measures: "Unit %s" with "A12" gives 8, and the second pass writes those
    // 8 characters plus the terminator. A formatting error gives an empty string.
    const int size = std::snprintf(nullptr, 0, format, value.c_str());
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value.c_str());
    return text;
}

std::unique_ptr<CMessageCollection> CReportRun::Collection(std::uint32_t mask)
{
    return std::make_unique<CMessageCollection>(mask);
}

void CReportRun::Flush(const std::string& unit) { CZentrice::FlushPendingUnitData_Caller(unit); }

// False covers both no data and a file that failed to read; `unreadable` tells them apart. It is
// left untouched when the result is true, so callers must initialise it.
bool CReportRun::HasData(const std::string& unit, const CChunk& period, bool* unreadable)
{
    if (NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(unit, period.GetStart(), period.GetEnd())) {
        return true;
    }
    std::set<std::string> probed;
    bool failed = false;
    // Starting at midnight keeps the last day in: from 22:00 on the 3rd to 01:00 on the 5th, the
    // 3rd, 4th and 5th are visited, whereas stepping from 22:00 would miss the 5th.
    for (COleDateTime day = CClock::GetDateOnly(period.GetStart()); day <= period.GetEnd() && !failed;
         day = CClock::AddOneDayToDateTime(day)) {
        const std::string path = NOrbelDatabase::GetPersistentFilePath(day, unit);
        // Days that share a file probe it once, and a missing file is no failure.
        if (!probed.insert(path).second || !logdb::FileExists(path)) {
            continue;
        }
        CMessageCollection probe(CMessageCollection::eExtractNothing);
        probe.AppendMessagesFromLogFileForOneUTCDay(path, day);
        if (probe.HasReadFailures()) {
            CLog::AddToLog(CLog::Error, "CZentrice report: unit %s, file %s could not be read", unit.c_str(),
                           path.c_str());
            failed = true;
        }
    }
    if (unreadable != nullptr) {
        *unreadable = failed;
    }
    return false;
}

bool CReportRun::FlushAndCheck(const std::string& unit, const CChunk& period) const
{
    // Flushed first so that the check can see data still pending.
    Flush(unit);
    return HasData(unit, period);
}

unsigned long CReportRun::FixSpacing() const { return m_request.GetSecondsBetweenFixExtract(); }

bool CReportRun::Read(const std::string& unit, CMessageCollection& collection, const CChunk& period, bool local,
                      EReadResolution resolution, bool settingsSpacing, bool setAnalysisRange) const
{
    collection.RemoveAllMessages();
    collection.SetVehicleID(unit);
    if (settingsSpacing) {
        collection.SetTimeBetweenFixes(FixSpacing());
    }
    if (setAnalysisRange) {
        collection.SetAnalysisRangeUTC(period.GetStart(), period.GetEnd(), local ? 1 : 0);
    }
    // The collection may arrive with earlier failures, so only those added by this read are logged
    // and judged.
    const std::size_t failuresBefore = collection.GetReadFailures().size();
    if (resolution == EReadResolution::eToHour) {
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToHour(unit, period, collection);
    } else {
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(unit, period.GetStart(), period.GetEnd(), collection);
    }
    const auto& failures = collection.GetReadFailures();
    for (std::size_t i = failuresBefore; i < failures.size(); ++i) {
        CLog::AddToLog(CLog::Error, "CZentrice report: unit %s, file %s could not be read", unit.c_str(),
                       failures[i].c_str());
    }
    // A partial read still counts, and so does an empty period without failures; false needs a new
    // failure and no messages.
    return failures.size() == failuresBefore || collection.GetMessageCount() > 0;
}

long CReportRun::Export(NReportObjects::IAccessReport& report) const
{
    const std::string& path = m_request.GetFileCreationPath();
    try {
        return report.ExportInAccessFormat(path);
    } catch (const CDaoException& error) {
        CLog::AddToLog(CLog::Error, "CZentrice report: %s not written: %s", path.c_str(), error.what());
        // The error code overload keeps a failed removal of the incomplete file from throwing out
        // of the handler.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return 0;
    }
}

CZentrice::E_ReportErrorType CReportRun::WrittenOr5(NReportObjects::IAccessReport& report,
                                                    CZentrice::E_ReportErrorType written) const
{
    // A count of 0 means not written, whether the export returned it or a database error led to
    // it.
    return Export(report) > 0 ? written : CZentrice::eReportNotWritten;
}
