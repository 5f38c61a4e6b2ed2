// The daily in-cab extraction: once a day, at the time of day the
// preferences set, every unit's in-cab records logged since its previous
// run go into one text file (the "InCabExtractTarget" preference).
//
// Tick rules: nothing while "UseInCabAutoExtraction" is 0; the run is due
// once `now` is past today's extraction time and done once the last run is
// valid and later than it. The last run is stored before the run starts, so
// a cancelled run still counts as today's.
//
// Per unit the period starts one second after the unit's mark (the time of
// the last record a run read, kept by its resource) and never earlier than
// "OldestDataInCabToExtractDays" days before the run; it ends at the run's
// moment. Marks are UTC record times: with "UseLocalTimeZoneForExtraction"
// 1 the period is local time, so a mark is converted to local time first
// (a mark compared as if it were local would repeat an hour in summer time
// and skip records west of UTC). Marks move only for units that had records
// in their period, and only after the whole run (NotifyTankroPeriodic-
// ExtractionComplete).
//
// Failures never end the program: an extract file held by another program
// is waited for a bounded time while the windows keep answering, then the
// run ends with no mark moved and the user is told once; a damaged weekly
// file or a failed write is logged and told once at the end of the run.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "platform/files/ExclusiveFile.h"
#include "zentrice/logdb/LogTextExport.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

class COrbelPrefs;

namespace platform {
class IUserServices;
}

namespace lumvex {

// What a run reads and moves besides the preferences.
class IInCabExtractionSource {
public:
    virtual ~IInCabExtractionSource() = default;
    virtual std::vector<std::string> UnitIds() = 0;
    // The unit's mark (UTC); 1999-01-01 when never extracted, invalid
    // without a resource.
    virtual COleDateTime GetLastExtracted(const std::string& unitId) = 0;
    virtual void NotifyExtractionComplete(const COleDateTime& when,
                                          const std::map<std::string, COleDateTime>& marks) = 0;
    // The unit's in-cab records of the period into the open file; the time
    // of the last record read (UTC), invalid when none.
    virtual COleDateTime Extract(const std::string& unitId, const COleDateTime& from, const COleDateTime& to,
                                 bool local, platform::ExclusiveFile& file, NOrbelDatabase::ExportStatus& status) = 0;
};

// The log database through NOrbelDatabase and the document's units and
// resources.
class CDocumentExtractionSource;

class CInCabExtraction {
public:
    static constexpr const char* kProgressTitle = "Progress";
    static constexpr const char* kQueryingText = "Querying Log Database";
    static constexpr const char* kScanningFormat = "Scanning: '%s' archive (%d / %d)...";
    static constexpr const char* kCancelledText = "Extraction cancelled by user.";
    static constexpr const char* kCancelledTitle = "User Halt";
    static constexpr const char* kProblemTitle = "In-Cab Extraction";
    static constexpr const char* kFileBusyText =
        "The in-cab extract file:\n\n%s\n\ncould not be opened; another program may be using it.\n\n"
        "No in-cab data was extracted.";
    static constexpr const char* kDamagedText =
        "A damaged weekly log file was moved aside during the in-cab extraction; see the log for details.";
    static constexpr const char* kWriteFailedText = "Writing the in-cab extract file failed:\n\n%s";

    struct Waits {
        int fileAttempts = 20;  // the extract file held by another program
        std::chrono::milliseconds fileInterval {500};
        int weeklyFileAttempts = 4;  // a weekly file held by a merge
        std::chrono::milliseconds weeklyFileInterval {250};
    };

    CInCabExtraction(COrbelPrefs& prefs, IInCabExtractionSource& source, platform::IUserServices& user);

    void SetWaits(const Waits& waits) { m_waits = waits; }

    // `localNow` is the local time of the tick; true when a run was started.
    bool OnTimer(const COleDateTime& localNow);
    // The run itself, at `localNow`.
    void Run(const COleDateTime& localNow);

    // The first moment of a unit's period, in the period's time base.
    static COleDateTime PeriodStart(const COleDateTime& mark, const COleDateTime& periodEnd, int spanDays,
                                    bool local);

private:
    bool OpenTarget(platform::ExclusiveFile& file, const std::string& path);
    void Tell(const std::string& text, const char* title);

    COrbelPrefs& m_prefs;
    IInCabExtractionSource& m_source;
    platform::IUserServices& m_user;
    Waits m_waits;
};

}  // namespace lumvex
