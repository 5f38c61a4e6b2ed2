// The text export members: one unit's location fixes (4022) or in-cab
// messages (4023) of the days, written by the log database's text writer
// into a file the user names in a save dialog.
//
// Invariants: a cancelled dialog writes and shows nothing; the no-messages
// box comes without a dialog when the unit has no data in the days; a file
// that could not be written passes to the report runner as CFileException.
#include "drevant/extraction/runner/ReportTexts.h"
#include "drevant/facade/Drevant.h"
#include "platform/database/ReportDatabase.h"
#include "platform/dispatch/UserServices.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/LogTextExport.h"

namespace drevant {

namespace {

constexpr const char* kTextFilter = "Text files (*.txt)|*.txt||";
constexpr const char* kExportedCaption = "Export Complete";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kExportedText = "Exported %s messages for unit, %s, from %s to %s";
constexpr const char* kNoMessagesText = "No %s messages in log database for unit, %s, from %s to %s";
constexpr const char* kInCabKindText = "administration";
constexpr const char* kLocationKindText = "location fix";
constexpr const char* kWriteFailedText = "the text file could not be written";

}  // namespace

bool CDrevant::ExtractToLocationToText(const std::string& unit, bool local, const COleDateTime& firstDay,
                                       const COleDateTime& lastDay)
{
    return ExtractToFile(unit, local, firstDay, lastDay, kReportLocationText);
}

bool CDrevant::ExtractToInCabToText(const std::string& unit, bool local, const COleDateTime& firstDay,
                                    const COleDateTime& lastDay)
{
    return ExtractToFile(unit, local, firstDay, lastDay, kReportInCabText);
}

bool CDrevant::ExtractToFile(const std::string& unit, bool local, const COleDateTime& firstDay,
                             const COleDateTime& lastDay, int kind)
{
    m_mainFrame.SetWaitCursor(true);
    const bool inCab = kind == kReportInCabText;
    const bool hasData = local ? NOrbelDatabase::DoesVehicleHaveDataInLocalPeriod(unit, firstDay, lastDay)
                               : NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(unit, firstDay, lastDay);
    bool written = false;
    if (hasData) {
        m_mainFrame.SetWaitCursor(false);
        const std::optional<std::string> path = platform::UserServices().SaveFileDialog("", "", kTextFilter);
        if (!path) {
            m_mainFrame.SetWaitCursor(false);
            return false;
        }
        m_mainFrame.SetWaitCursor(true);
        NOrbelDatabase::ExportStatus status;
        written = local ? NOrbelDatabase::ExtractLocalPeriodLogToTextFile(unit, firstDay, lastDay, inCab, *path,
                                                                          &status)
                        : NOrbelDatabase::ExtractUTCPeriodLogToTextFile(unit, firstDay, lastDay, inCab, *path, 0,
                                                                        true, &status);
        if (status.textFileFailed) {
            // Not "no messages": the runner tells the user the file failed.
            throw CFileException(*path, kWriteFailedText);
        }
    }
    m_mainFrame.SetWaitCursor(false);
    const std::vector<std::string> fields {inCab ? kInCabKindText : kLocationKindText, unit,
                                           firstDay.Format(kMessageDateFormat), lastDay.Format(kMessageDateFormat)};
    if (written) {
        ShowReportMessage(kExportedCaption, FormatText(kExportedText, fields));
        return true;
    }
    ShowReportMessage(kErrorCaption, FormatText(kNoMessagesText, fields));
    return false;
}

}  // namespace drevant
