// Generated log data for the demos: a unit's records stored in the log
// database as a finished download leaves them (the active file, then the
// committed file, then the weekly files), in the current log folders.
#pragma once

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/InCabRecords.h"
#include "zentrice/logdb/LogConversion.h"
#include "platform/paths/DataPaths.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace logdemo {

// Puts the log database's folders under the demo's data root.
inline void UseDataRootLogFolders()
{
    std::filesystem::create_directories(platform::DataRoot());
    NOrbelDatabase::SetBothLogDirectories((platform::DataRoot() / "Database").string() + "/");
}

inline bool StoreDownload(const std::string& unit, const COleDateTime& first, const COleDateTime& last,
                          const std::vector<const CMessage*>& records)
{
    CGsmBadMessageMap map;
    map.UpdateMap(first, last, CSeqNumber(0, eSeqNumberRadix0), CSeqNumber(1, eSeqNumberRadix0));
    std::vector<const CMessage*> all {&map};
    all.insert(all.end(), records.begin(), records.end());
    std::string bytes;
    for (const CMessage* record : all) {
        const std::vector<std::uint8_t> stored = record->GetStoredForm();
        bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    }
    const std::string active = NOrbelDatabase::GetActiveLogFileName(unit);
    const std::string committed = NOrbelDatabase::GetCommittedLogFileName(unit);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(active).parent_path(), ignored);
    std::filesystem::create_directories(std::filesystem::path(committed).parent_path(), ignored);
    std::ofstream(active, std::ios::binary) << bytes;
    return NOrbelDatabase::ConvertActiveFileToCommittedFile(active, committed) &&
           NOrbelDatabase::ConvertCommittedFileToPersistentFiles(committed, unit, nullptr, 0, true);
}

// A working day of in-cab records for each of the last `days` days: a
// log-on in the morning and a log-off in the evening.
inline bool StoreInCabDays(const std::string& unit, const COleDateTime& now, int days, int seed)
{
    std::vector<CGsmDownloadLogin> logins;
    std::vector<CGsmDownloadLogout> logouts;
    const COleDateTime first = now - COleDateTimeSpan(days, 0, 0, 0);
    std::uint16_t sequence = 1;
    for (int day = days; day >= 1; --day) {
        const COleDateTime date = now - COleDateTimeSpan(day, 0, 0, 0);
        const COleDateTime morning(date.GetYear(), date.GetMonth(), date.GetDay(), 6 + seed % 3, (seed * 7) % 60, 0);
        const COleDateTime evening(date.GetYear(), date.GetMonth(), date.GetDay(), 16 + seed % 4, (seed * 11) % 60, 0);
        logins.emplace_back(CSeqNumber(sequence++, eSeqNumberRadix0), morning);
        logouts.emplace_back(CSeqNumber(sequence++, eSeqNumberRadix0), evening);
    }
    std::vector<const CMessage*> records;
    for (std::size_t i = 0; i < logins.size(); ++i) {
        records.push_back(&logins[i]);
        records.push_back(&logouts[i]);
    }
    return StoreDownload(unit, first, now, records);
}

}  // namespace logdemo
