// The unit-month of the log database benchmarks: the stored bytes of a
// committed file holding 30 days of fixes, one every 30 s, from 1 June 2006.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/FixRecords.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"

namespace log_bench {

inline constexpr int kFixSpacingSeconds = 30;
inline constexpr int kDays = 30;
inline constexpr const char* kUnit = "BENCH";

// A temporary folder of the benchmark program, removed when it ends.
inline const std::filesystem::path& BenchFolder(const char* name) {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{std::filesystem::temp_directory_path() /
                               (std::string(name) + "-" + std::to_string(::getpid()))};
    std::filesystem::create_directories(folder.path);
    return folder.path;
}

inline COleDateTime MonthStart() { return COleDateTime(2006, 6, 1, 0, 0, 0); }

// Converts the month's download into the unit's weekly files in the store
// the log directories point at.
inline void StoreMonth(const std::string& unit, const std::string& download) {
    const std::string committed = NOrbelDatabase::GetCommittedLogFileName(unit);
    std::filesystem::create_directories(std::filesystem::path(committed).parent_path());
    std::ofstream(committed, std::ios::binary) << download;
    NOrbelDatabase::ConvertCommittedFileToPersistentFiles(committed, unit, nullptr, 0, false);
}

// Every weekly file of the store.
inline std::vector<std::filesystem::path> WeeklyFiles() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(NOrbelDatabase::GetPersistentLogDirectory())) {
        if (entry.is_regular_file()) {
            paths.push_back(entry.path());
        }
    }
    return paths;
}

inline const std::string& MonthDownload() {
    static const std::string bytes = [] {
        const COleDateTime start = MonthStart();
        const int count = kDays * 86400 / kFixSpacingSeconds;
        CGsmBadMessageMap map;
        map.UpdateMap(start, COleDateTime(start.m_dt + kDays), CSeqNumber(0, eSeqNumberRadix0),
                      CSeqNumber(1, eSeqNumberRadix0));
        std::string out;
        const auto append = [&out](const CMessage& record) {
            const std::vector<std::uint8_t> stored = record.GetStoredForm();
            out.append(reinterpret_cast<const char*>(stored.data()), stored.size());
        };
        append(map);
        for (int i = 0; i < count; ++i) {
            CGsmDownloadFix fix(CSeqNumber(static_cast<std::uint16_t>(i % 1700), eSeqNumberRadix0),
                                COleDateTime(start.m_dt + i * kFixSpacingSeconds / 86400.0));
            fix.SetLatitude(51.0 + i * 1e-5);
            append(fix);
        }
        return out;
    }();
    return bytes;
}

}  // namespace log_bench
