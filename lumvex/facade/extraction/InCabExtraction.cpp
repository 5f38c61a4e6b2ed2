/*
 * Decides at each timer tick whether today's extraction is due and, if so, exports the units one
 * after another into a single text file. OnTimer holds the schedule, PeriodStart works out where a
 * unit's records begin, and Run opens the file, loops over the units and reports the marks and
 * problems. It all happens on the calling thread, so the file wait and the loop pump messages. Two
 * guard objects tie the progress window and the database's wait settings to the length of a run.
 */
#include "lumvex/facade/extraction/InCabExtraction.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "shared/time/FormatText.h"
#include "zentrice/logdb/LogReadBack.h"

#include <thread>

namespace lumvex {
namespace {

// Any other preference value makes the run work in UTC.
constexpr int kLocalTimeZone = 1;

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

// Restores the log database's weekly-file wait when the run ends.
class BusyFileWait {
public:
    BusyFileWait(int attempts, std::chrono::milliseconds interval)
    {
        NOrbelDatabase::SetBusyFileWait(attempts, interval);
    }
    // Puts back the database's default constants, not the values that were set before the run.
    ~BusyFileWait() { NOrbelDatabase::SetBusyFileWait(NOrbelDatabase::kBusyFileAttempts, NOrbelDatabase::kBusyFileInterval); }
    BusyFileWait(const BusyFileWait&) = delete;
    BusyFileWait& operator=(const BusyFileWait&) = delete;
};

// Ends the progress window however the run ends.
class Progress {
public:
    Progress(platform::IUserServices& user, int units) : m_user(user)
    {
        m_user.BeginProgress(CInCabExtraction::kProgressTitle, 0, units);
        m_user.SetProgressText(CInCabExtraction::kQueryingText);
    }
    ~Progress() { m_user.EndProgress(); }
    // A copy would end the progress window a second time when destroyed.
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    platform::IUserServices& m_user;
};

}  // namespace

CInCabExtraction::CInCabExtraction(COrbelPrefs& prefs, IInCabExtractionSource& source, platform::IUserServices& user)
    : m_prefs(prefs), m_source(source), m_user(user)
{
}

bool CInCabExtraction::OnTimer(const COleDateTime& localNow)
{
    if (m_prefs.UseInCabAutoExtraction.load() == 0)
        return false;
    const COleDateTime at = m_prefs.GetExtractInCabAtTime();
    const COleDateTime last = m_prefs.GetInCabLastAutoExtractTime();
    // With the time set to 02:00, a last run from yesterday at 02:00:40 is earlier than today's
    // 02:00, so a tick at 02:00:30 starts a run. The next tick finds 02:00:30 stored, later than
    // 02:00, and does nothing.
    const bool done = IsValid(last) && static_cast<double>(last) > static_cast<double>(at);
    const bool due = static_cast<double>(localNow) > static_cast<double>(at);
    if (!due || done)
        return false;
    // Must precede Run, which pumps messages: a timer tick delivered meanwhile then finds today's
    // run done and does not start another.
    m_prefs.SetInCabLastAutoExtractTime(localNow);
    Run(localNow);
    return true;
}

COleDateTime CInCabExtraction::PeriodStart(const COleDateTime& mark, const COleDateTime& periodEnd, int spanDays,
                                           bool local)
{
    const COleDateTime oldest = periodEnd - COleDateTimeSpan(spanDays, 0, 0, 0);
    if (!IsValid(mark))
        return oldest;
    const COleDateTime last = local ? CClock::ConvertSmartlyFromUTCToLocal(mark) : mark;
    // With 7 days and a period ending 10 June 12:00, a mark of 1 June gives 3 June 12:00, while a
    // mark of 9 June 08:00:00 gives 9 June 08:00:01, so its record is not exported twice.
    if (static_cast<double>(periodEnd - last) > static_cast<double>(COleDateTimeSpan(spanDays, 0, 0, 0)))
        return oldest;
    return last + COleDateTimeSpan(0, 0, 0, 1);
}

bool CInCabExtraction::OpenTarget(platform::ExclusiveFile& file, const std::string& path)
{
    using platform::ExclusiveFile;
    // By default 20 attempts, each followed by 500 ms, wait about ten seconds in all.
    for (int attempt = 0; attempt < m_waits.fileAttempts; ++attempt) {
        const ExclusiveFile::OpenResult result =
            file.Open(path, ExclusiveFile::Access::ReadWrite, ExclusiveFile::Disposition::CreateAlways);
        if (result == ExclusiveFile::OpenResult::Opened)
            return true;
        // Only a locked file is worth another try; other failures, or a false answer from
        // PumpMessages, end the wait at once.
        if (result != ExclusiveFile::OpenResult::Locked || !m_user.PumpMessages())
            break;
        // Another program holds the file: wait a little, keeping the windows alive.
        std::this_thread::sleep_for(m_waits.fileInterval);
    }
    CLog::AddToLog(1, "CLumvex::AutoExtractInCabDataForAllVehicles() cannot open '%s'", path.c_str());
    return false;
}

void CInCabExtraction::Tell(const std::string& text, const char* title)
{
    m_user.MessageBox(title, text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

void CInCabExtraction::Run(const COleDateTime& localNow)
{
    const bool local = m_prefs.UseLocalTimeZoneForExtraction.load() == kLocalTimeZone;
    const COleDateTime periodEnd = local ? localNow : CClock::ConvertSmartlyFromLocalToUTC(localNow);
    const int spanDays = m_prefs.OldestDataInCabToExtractDays.load();
    const std::vector<std::string> units = m_source.UnitIds();
    const int count = static_cast<int>(units.size());
    const std::string path = m_prefs.InCabExtractTarget.Get();

    // Both guards last until Run returns, so the early return after a failed open also ends the
    // progress window and resets the database waits.
    Progress progress(m_user, count);
    BusyFileWait busy(m_waits.weeklyFileAttempts, m_waits.weeklyFileInterval);
    platform::ExclusiveFile file;
    if (!OpenTarget(file, path)) {
        Tell(NTimeText::Format(kFileBusyText, path.c_str()), kProblemTitle);
        return;
    }

    std::map<std::string, COleDateTime> marks;
    // Shared by all units and read only after the loop, so each kind of problem is told at most
    // once per run.
    NOrbelDatabase::ExportStatus status;
    for (int i = 0; i < count; ++i) {
        const std::string& unit = units[static_cast<std::size_t>(i)];
        m_user.SetProgressText(NTimeText::Format(kScanningFormat, unit.c_str(), i + 1, count));
        const COleDateTime from = PeriodStart(m_source.GetLastExtracted(unit), periodEnd, spanDays, local);
        const COleDateTime last = m_source.Extract(unit, from, periodEnd, local, file, status);
        if (IsValid(last))
            marks[unit] = last;
        m_user.SetProgressPosition(i + 1);
        m_user.PumpMessages();
        // Tested between units, so no unit is cut off halfway. If the user cancels during the
        // third of ten, the marks found for the first three are still reported and the other seven
        // keep theirs.
        if (m_user.IsCancelled()) {
            m_user.MessageBox(kCancelledTitle, kCancelledText, platform::MessageIcon::Information,
                              platform::MessageButtons::Ok);
            break;
        }
    }
    // A failed close counts as a failed write, so it has to come before the status is tested
    // below.
    if (!file.Close())
        status.textFileFailed = true;
    // The run's time is passed as local time even when the period was UTC; the marks are UTC in
    // both cases.
    m_source.NotifyExtractionComplete(localNow, marks);

    if (status.damagedFile) {
        CLog::AddToLog(1, "CLumvex::AutoExtractInCabDataForAllVehicles() a damaged weekly file was moved aside");
        Tell(kDamagedText, kProblemTitle);
    }
    if (status.textFileFailed) {
        CLog::AddToLog(1, "CLumvex::AutoExtractInCabDataForAllVehicles() writing '%s' failed", path.c_str());
        Tell(NTimeText::Format(kWriteFailedText, path.c_str()), kProblemTitle);
    }
}

}  // namespace lumvex
