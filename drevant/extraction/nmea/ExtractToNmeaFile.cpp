// The NMEA export member: the fixes of every chosen unit over the days,
// merged in time order into the file the "NMEAExtractTarget" preference
// names (a relative name lies in the data root).
//
// Invariants: an empty unit list does nothing and says nothing; the
// completion box comes only after the whole file was written (a file error
// passes on to the report runner, which tells the user and logs it).
#include "drevant/extraction/nmea/NmeaExport.h"
#include "drevant/extraction/runner/ReportTexts.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

#include <filesystem>

namespace drevant {

namespace {

constexpr const char* kDefaultTarget = "NMEA_Msgs.txt";
constexpr const char* kCompleteText = "NMEA Extraction Complete";
constexpr unsigned long kNmeaSecondsBetweenFixes = 1;

}  // namespace

bool CDrevant::ExtractToNMEAFile(const std::string&, bool local, const COleDateTime& firstDay,
                                 const COleDateTime& lastDay, const std::vector<std::string>& units)
{
    if (units.empty()) {
        return false;
    }
    m_mainFrame.SetWaitCursor(true);
    CNmeaExport sentences;
    CMessageCollection messages(CMessageCollection::eExtractIgnition | CMessageCollection::eExtractGPSFix);
    messages.SetTimeBetweenFixes(kNmeaSecondsBetweenFixes);
    for (const std::string& unit : units) {
        messages.RemoveAllMessages();
        messages.SetVehicleID(unit);
        if (local) {
            NOrbelDatabase::AppendMessagesOverLocalPeriod(unit, firstDay, lastDay, messages);
        } else {
            NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(unit, firstDay, lastDay, messages);
        }
        sentences.AddUnit(unit, messages);
    }
    std::string target = OrbelPrefs.NMEAExtractTarget.Get();
    if (target.empty()) {
        target = kDefaultTarget;
    }
    std::filesystem::path path(target);
    if (path.is_relative()) {
        path = std::filesystem::path(GetApplicationDirectory()) / path;
    }
    struct CursorOff {
        CMainFrameRequests& frame;
        ~CursorOff() { frame.SetWaitCursor(false); }
    };
    {
        CursorOff cursor {m_mainFrame};
        sentences.WriteFile(path.string());
    }
    ShowReportMessage("", kCompleteText);
    return true;
}

}  // namespace drevant
