/*
 * Runs the export in two phases: first every day's database is written and packed, then one FTP
 * session sends the archives. ExtractToTAVRO leads both and passes the outcome of the first to
 * Upload as a list of flags parallel to the days. Failures of packing, login or sending are logged
 * and shown in a message box, and they make the result false. A database that cannot be deleted
 * after packing raises an exception instead, which leaves the export before any login.
 */
#include "drevant/extraction/tavro/TavroExport.h"

#include "drevant/extraction/common/ReportTableWriter.h"
#include "drevant/extraction/tavro/TavroDayFiles.h"
#include "drevant/extraction/tavro/TavroDayTables.h"
#include "drevant/extraction/tavro/ZipPacker.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/UserServices.h"
#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

#include <optional>
#include <system_error>

namespace drevant::tavro {

namespace {

constexpr const char* kLogZipFailed = "TAVRO export: %s not compressed: %s";
constexpr const char* kLogNotSent = "TAVRO export: %s not sent: %s";
constexpr const char* kLogNoLogin = "TAVRO export: no FTP login after %d attempts: %s";
constexpr const char* kLogBadUser = "TAVRO export: FTP user name refused as a file name";

// The first snprintf only measures, the second writes; the extra byte is the string's own
// terminator. A format with a single "%s" ignores b.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string())
{
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

void Box(const std::string& caption, const std::string& text, platform::MessageIcon icon)
{
    platform::UserServices().MessageBox(caption, text, icon, platform::MessageButtons::Ok);
}

// Shows the wait cursor for the life of a scope. The callback is called only on a change, so
// switching it off early for a message box does not make the destructor call it again. It holds a
// reference, so the function passed in must outlive it.
class CWaitCursor {
public:
    explicit CWaitCursor(const std::function<void(bool)>& set) : m_set(set) { Show(true); }
    ~CWaitCursor() { Show(false); }
    void Show(bool on)
    {
        if (m_set && on != m_on) {
            m_set(on);
        }
        m_on = on;
    }

private:
    const std::function<void(bool)>& m_set;
    bool m_on = false;
};

// Both ends are included and their times of day are cut off. From the 3rd at 17:00 to the 5th at
// 08:00 gives three days; with the times kept, the 5th at 17:00 would fall after the end and be
// lost. An end before the start gives an empty list.
std::vector<COleDateTime> DaysOf(const COleDateTime& firstDay, const COleDateTime& lastDay)
{
    std::vector<COleDateTime> days;
    for (COleDateTime day = CClock::GetDateOnly(firstDay); day <= CClock::GetDateOnly(lastDay);
         day = CClock::AddOneDayToDateTime(day)) {
        days.push_back(day);
    }
    return days;
}

void ReadUnitDay(const std::string& unit, const COleDateTime& day, bool local, CMessageCollection& messages)
{
    // The caller uses one collection for all units and the reads below append, so without this a
    // unit would also get the messages of the one before.
    messages.RemoveAllMessages();
    messages.SetVehicleID(unit);
    if (local) {
        NOrbelDatabase::AppendMessagesOverLocalPeriod(unit, day, day, messages);
    } else {
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(unit, day, day, messages);
    }
}

// Writes the day's database and packs it; true when the archive exists.
bool MakeDayArchive(const COleDateTime& day, const SDayFiles& files, bool local, const std::vector<std::string>& units,
                    const std::filesystem::path& folder)
{
    const auto database = folder / files.database;
    const auto archive = folder / files.zip;
    std::error_code ignored;
    // An archive left by an earlier run must not pass for this day's if the work below fails.
    std::filesystem::remove(archive, ignored);
    // WriteUnitTables expects the start of the day in UTC, so a local midnight is converted first.
    const COleDateTime dayStart = local ? CClock::ConvertSmartlyFromLocalToUTC(day) : day;
    CMessageCollection messages(CMessageCollection::eExtractTrailerTag | CMessageCollection::eExtractGPSFix);
    messages.SetTimeBetweenFixes(0);
    NExtractionDb::WriteReportFile(database.string(), [&](CDaoDatabase& db) {
        for (const std::string& unit : units) {
            ReadUnitDay(unit, day, local, messages);
            WriteUnitTables(db, unit, messages, local, dayStart);
        }
    });
    // On failure the function returns before the removal below, so the database stays in the
    // folder.
    if (const auto error = PackIntoZip(database, archive)) {
        CLog::AddToLog(CLog::Error, kLogZipFailed, files.database.c_str(), error->c_str());
        Box("", Format(kZipProblemText, *error), platform::MessageIcon::Error);
        return false;
    }
    // remove also returns false when there was no such file, so a missing database is treated like
    // one that could not be deleted.
    if (!std::filesystem::remove(database, ignored) || ignored) {
        throw CFileException(database.string(), "the day database could not be deleted after compression");
    }
    return true;
}

void ReportNotSent(const std::string& file, const std::string& reason)
{
    CLog::AddToLog(CLog::Error, kLogNotSent, file.c_str(), reason.c_str());
    Box(kFtpErrorCaption, Format(kNotSentText, file, reason), platform::MessageIcon::Warning);
}

// Puts each day's archive; true when every day went.
bool Upload(const std::vector<COleDateTime>& days, const std::vector<bool>& zipped, const std::string& user,
            const std::filesystem::path& folder, CFtpSession& session, CWaitCursor& cursor)
{
    bool allSent = true;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const SDayFiles files = DayFileNames(user, days[i]);
        // A day without an archive does not stop the upload; later days are still sent, but the
        // result can no longer be true.
        if (!zipped[i]) {
            ReportNotSent(files.zip, kNotZippedReason);
            allSent = false;
            continue;
        }
        // A failed put ends the upload. If the second of four days fails, the first stays sent,
        // the second is reported in a box, and the last two are only logged.
        if (const auto error = session.Put(folder / files.zip, files.zip)) {
            cursor.Show(false);
            ReportNotSent(files.zip, *error);
            Box(kFtpErrorCaption, kAbortingText, platform::MessageIcon::Error);
            for (std::size_t rest = i + 1; rest < days.size(); ++rest) {
                CLog::AddToLog(CLog::Error, kLogNotSent, DayFileNames(user, days[rest]).zip.c_str(), kAbortingText);
            }
            return false;
        }
        Box("", Format(kTransferredText, files.zip), platform::MessageIcon::Information);
    }
    return allSent;
}

}  // namespace

std::string FtpUserNameFromPreferences(const COrbelPrefs& preferences)
{
    return preferences.FTPUserName.Get();
}

SFtpLogin FtpLoginFromPreferences(const COrbelPrefs& preferences)
{
    return {preferences.FTPServer.Get(), preferences.FTPUserName.Get(), preferences.FTPPassword.Get()};
}

// The two readers look at the global preferences when they are called, not when the environment is
// made.
STavroEnvironment DefaultTavroEnvironment(const std::function<void(bool)>& setWaitCursor)
{
    return {platform::DataRoot(), setWaitCursor, [] { return FtpUserNameFromPreferences(OrbelPrefs); },
            [] { return FtpLoginFromPreferences(OrbelPrefs); }};
}

bool ExtractToTAVRO(const std::string& /*title*/, bool local, const COleDateTime& firstDay,
                    const COleDateTime& lastDay, const std::vector<std::string>& units,
                    const STavroEnvironment& environment)
{
    // Nothing is logged or shown in this case.
    if (units.empty()) {
        return false;
    }
    CWaitCursor cursor(environment.setWaitCursor);
    // Without a reader the name is empty, which the check below refuses.
    const std::string user = environment.readUserName ? environment.readUserName() : std::string();
    if (!IsUsableUserName(user)) {
        cursor.Show(false);
        CLog::AddToLog(CLog::Error, kLogBadUser);
        Box(kFtpErrorCaption, Format(kBadUserText, user), platform::MessageIcon::Error);
        return false;
    }
    const std::vector<COleDateTime> days = DaysOf(firstDay, lastDay);
    std::vector<bool> zipped;
    for (const COleDateTime& day : days) {
        // A failed day still adds its false, which keeps the flags in step with days for Upload.
        zipped.push_back(MakeDayArchive(day, DayFileNames(user, day), local, units, environment.folder));
    }

    SFtpLogin login = environment.readLogin ? environment.readLogin() : SFtpLogin {};
    // The preferences may have changed while the archives were made; this keeps the login on the
    // same user name that the files carry.
    login.user = user;
    CFtpSession session(std::move(login));
    // The archives already made stay in the folder when the login fails.
    if (!session.Connect()) {
        cursor.Show(false);
        CLog::AddToLog(CLog::Error, kLogNoLogin, session.Attempts(), session.LastError().c_str());
        Box(kFtpErrorCaption, kAbortingText, platform::MessageIcon::Error);
        return false;
    }
    const bool allSent = Upload(days, zipped, user, environment.folder, session, cursor);
    cursor.Show(false);
    if (allSent) {
        Box("", kSuccessText, platform::MessageIcon::Information);
    }
    return allSent;
}

}  // namespace drevant::tavro
