// The steps every report run shares: progress with cancel, reading one
// unit, the one-unit shift filter and the export.
//
// Invariants:
// - Cancel is checked at every progress step; a step that cancels makes the
//   run return 6 at once, and the run's objects are freed as they go out of
//   scope. Every progress step lies before the export, so a cancelled run
//   writes no file.
// - A unit whose files could not be read is logged, never dropped silently;
//   it counts as read only when some of its messages were.
// - A database error inside an export is logged, any file it left is
//   removed, and the export counts as not written.
// - The record blocks its units were read into stay cached from one unit to
//   the next, and are freed when the run ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/Zentrice.h"

class CReportRun {
public:
    enum class EReadResolution { eToHour, eToDay };

    explicit CReportRun(CZentrice& request) : m_request(request) {}
    ~CReportRun();
    CReportRun(const CReportRun&) = delete;
    CReportRun& operator=(const CReportRun&) = delete;

    CZentrice& Request() { return m_request; }
    // The registered factory; null (and logged) when none is registered.
    NReportObjects::IReportObjectFactory* Factory(const char* report) const;

    // True when the user asked to cancel.
    bool Cancelled(const std::string& text, double amount) const;
    // "Format %s" with the text put in.
    static std::string Text(const char* format, const std::string& value);

    static std::unique_ptr<CMessageCollection> Collection(std::uint32_t mask);
    // Read-one-unit steps 1 and 2: flush the engine's records of the unit,
    // then whether the log database holds any over the period.
    bool FlushAndCheck(const std::string& unit, const CChunk& period) const;
    static void Flush(const std::string& unit);
    // Whether the log database holds data of the unit over the period. When
    // it finds none but a weekly file of the period exists that cannot be
    // read (busy beyond the wait, damaged), that is logged and `unreadable`
    // set: such a unit must not pass for one without data.
    static bool HasData(const std::string& unit, const CChunk& period, bool* unreadable = nullptr);
    // Step 3: empties the collection, sets the fix spacing (when asked)
    // and the analysis range, appends the unit's messages over the period.
    // False (and logged) when the unit's files could not be read.
    bool Read(const std::string& unit, CMessageCollection& collection, const CChunk& period, bool local,
              EReadResolution resolution, bool settingsSpacing, bool setAnalysisRange = true) const;

    // The settings' fix spacing, as the collections take it.
    unsigned long FixSpacing() const;
    const CChunk& A() const { return m_request.GetAnalysisPeriod(); }
    const CChunk& S() const { return m_request.GetShiftWindow(); }
    bool U() const { return m_request.IsUsedLocalTime(); }

    // ExportInAccessFormat with database errors caught: the number it gave,
    // 0 after an error.
    long Export(NReportObjects::IAccessReport& report) const;
    // Result 5 when the export did not write the file, else `written`.
    CZentrice::E_ReportErrorType WrittenOr5(NReportObjects::IAccessReport& report,
                                            CZentrice::E_ReportErrorType written = CZentrice::eReportWritten) const;

private:
    CZentrice& m_request;
};
