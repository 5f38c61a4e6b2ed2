// The two reports that read one unit's log themselves instead of going
// through the report framework: the in-cab report and the Tankro location
// (journey) report. Each checks that the unit has data in the days, reads
// its messages of those days into a collection, hands the collection to its
// report class, which writes the report database, and shows the report.
//
// Invariants:
// - The days are read by the same calendar the data check used: local days
//   when the times are local, UTC days otherwise.
// - Without data, or with nothing read, the user gets the member's
//   no-messages box and no database is written.
#include "drevant/extraction/incab/InCabReport.h"
#include "drevant/extraction/journeys/Journey.h"
#include "drevant/extraction/runner/ReportTexts.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

namespace drevant {

namespace {

constexpr const char* kErrorCaption = "Error";
constexpr const char* kInCabDatabase = "In Cab Report.mdb";
constexpr const char* kLocationDatabase = "Location.mdb";
constexpr const char* kInCabNoneOn = "No In-Cab messages in log database for unit, %s, on %s";
constexpr const char* kInCabNoneBetween = "No In-Cab messages in log database for unit, %s, between %s and %s";
constexpr const char* kTankroNoneOn = "No messages in log database for unit, %s, on %s";
constexpr const char* kTankroNoneBetween = "No messages in log database for unit, %s, between %s and %s";
constexpr const char* kViewerFailedText =
    "Display Report Failed. The Crystal Reports component 'crviewer.dll' is not registered.";
constexpr unsigned long kInCabSecondsBetweenFixes = 1;

// Reads the unit's messages of the days into `messages` when the unit has
// data there; false when it has none or nothing was read.
bool ReadUnitDays(const std::string& unit, bool local, const COleDateTime& firstDay, const COleDateTime& lastDay,
                  CMessageCollection& messages)
{
    const bool hasData = local ? NOrbelDatabase::DoesVehicleHaveDataInLocalPeriod(unit, firstDay, lastDay)
                               : NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(unit, firstDay, lastDay);
    if (!hasData) {
        return false;
    }
    messages.RemoveAllMessages();
    messages.SetVehicleID(unit);
    messages.SetAnalysisRangeUTC(firstDay, lastDay, local ? 1 : 0);
    if (local) {
        NOrbelDatabase::AppendMessagesOverLocalPeriod(unit, firstDay, lastDay, messages);
    } else {
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(unit, firstDay, lastDay, messages);
    }
    return messages.GetMessageCount() > 0;
}

}  // namespace

bool CDrevant::ExtractToInCabReport(const std::string& unit, bool local, const COleDateTime& firstDay,
                                    const COleDateTime& lastDay)
{
    m_mainFrame.SetWaitCursor(true);
    CMessageCollection messages(CMessageCollection::eExtractInCab);
    messages.SetTimeBetweenFixes(kInCabSecondsBetweenFixes);
    bool made = false;
    if (ReadUnitDays(unit, local, firstDay, lastDay, messages)) {
        CInCabReport report(messages, ReportDatabasePath(kInCabDatabase));
        m_mainFrame.ShowReportDialog(kReportInCab);
        made = true;
    } else {
        ShowReportMessage(kErrorCaption, OnOrBetween(kInCabNoneOn, kInCabNoneBetween, &unit, firstDay, lastDay));
    }
    m_mainFrame.SetWaitCursor(false);
    return made;
}

bool CDrevant::ExtractToTankroLocationReport(const std::string& unit, bool local, const COleDateTime& firstDay,
                                             const COleDateTime& lastDay)
{
    m_mainFrame.SetWaitCursor(true);
    CMessageCollection messages(CMessageCollection::eExtractIgnition | CMessageCollection::eExtractGPSFix);
    messages.SetTimeBetweenFixes(static_cast<unsigned long>(OrbelPrefs.SecondsBetweenFixExtract.load()));
    bool made = false;
    if (ReadUnitDays(unit, local, firstDay, lastDay, messages)) {
        const CShift inactive(COleDateTime(), COleDateTime(), false, false);
        CJourney journey(messages, OrbelPrefs.MinutesToDetectVehicleStopped.load(), local, false, inactive);
        const std::string path = ReportDatabasePath(kLocationDatabase);
        journey.ExportInAccessFormat(path.c_str());
        if (m_mainFrame.ShowReportDialog(kReportTankroLocation) == kReportDialogFailed) {
            ShowReportMessage("", kViewerFailedText);
        }
        made = true;
    } else {
        ShowReportMessage(kErrorCaption, OnOrBetween(kTankroNoneOn, kTankroNoneBetween, &unit, firstDay, lastDay));
    }
    m_mainFrame.SetWaitCursor(false);
    return made;
}

}  // namespace drevant
