// A private log store for the log thread tests, record builders, and readers
// of the stored records of a file.
#pragma once

#include "comms/messages/CallControlRecords.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/PlaceholderRecords.h"
#include "comms/messages/SessionRecords.h"
#include "drevant/engine/logging/LogThread.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/StoreFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace drevant::test {

namespace fs = std::filesystem;

// Points the data root, both log roots and the application log at a fresh
// temporary folder (on a memory file system when there is one); gives the
// data root and the application log back when it goes, so that tests after
// it in the same program log where they did before.
class ScopedLogStore {
public:
    ScopedLogStore() : m_oldLog(CLog::GetLogFileName())
    {
        if (const char* home = std::getenv("KOVRA_HOME"))
            m_oldHome = home;
        const fs::path parent = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (parent / "kovra-engine-log-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        m_root = pattern;
        setenv("KOVRA_HOME", m_root.c_str(), 1);
        CLog::SetLogFileName((m_root / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(Root());
    }
    ~ScopedLogStore()
    {
        if (m_oldHome)
            setenv("KOVRA_HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("KOVRA_HOME");
        CLog::SetLogFileName(m_oldLog);
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    std::string Root() const { return m_root.string() + "/"; }

private:
    fs::path m_root;
    std::string m_oldLog;
    std::optional<std::string> m_oldHome;
};

inline COleDateTime At(int day, int hour, int minute = 0)
{
    return COleDateTime(2024, 3, day, hour, minute, 0);
}

inline MessagePtr Header(std::uint16_t sequence, const COleDateTime& time)
{
    return MakeMessage<CGsmDownloadHdr>(CSeqNumber(sequence, eSeqNumberRadix0), time);
}

inline MessagePtr Fix(std::uint16_t sequence, const COleDateTime& time)
{
    auto fix = MakeMessage<CGsmDownloadFix>(CSeqNumber(sequence, eSeqNumberRadix0), time);
    fix->UpdateCheckSum();
    return fix;
}

inline MessagePtr EndOfDownload(std::uint16_t sequence)
{
    auto end = MakeMessage<CGsmEndDownload>();
    static_cast<CGsmEndDownload&>(*end).SetSequenceNumber(CSeqNumber(sequence, eSeqNumberRadix0));
    end->SetSequencingRadix(eSeqNumberRadix0);
    return end;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One stored record of a file: class, sequence number (0xFFFF: none), size.
struct StoredRecord {
    std::uint16_t classId;
    std::uint16_t sequence;
    std::size_t size;
    bool operator==(const StoredRecord&) const = default;
};

// The stored records of the bytes from `from`; `readToEnd` tells whether
// every byte was read.
inline std::vector<StoredRecord> ScanRecords(const std::string& bytes, std::size_t from = 0,
                                             bool* readToEnd = nullptr)
{
    std::vector<StoredRecord> records;
    if (from > bytes.size())
        return records;
    logdb::RecordScanner scanner(std::string_view(bytes).substr(from), from);
    while (MessagePtr record = scanner.Next()) {
        const CSeqNumber number = record->GetSequenceNumber();
        records.push_back({record->GetThisMessageType(), number.IsValid() ? number.Extract() : std::uint16_t {0xFFFF},
                           scanner.LastSize()});
    }
    if (readToEnd != nullptr)
        *readToEnd = scanner.GetStop() != logdb::RecordScanner::Stop::Unreadable;
    return records;
}

// Every stored record of a unit's weekly files; `problems` names every file
// that does not read to its end.
inline std::vector<StoredRecord> WeeklyRecords(const std::string& root, const std::string& unitId,
                                               std::string* problems = nullptr)
{
    std::vector<StoredRecord> records;
    const fs::path permanent = fs::path(root) / NOrbelDatabase::kPermanentLogFolder;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(permanent, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.rfind("V-" + unitId + "-", 0) != 0)
            continue;
        const std::string bytes = ReadFileBytes(it->path().string());
        bool readToEnd = false;
        for (const StoredRecord& record : ScanRecords(bytes, 0, &readToEnd))
            records.push_back(record);
        if (!readToEnd && problems != nullptr)
            *problems += name + " ";
    }
    return records;
}

// The sequence numbers of the fixes in a unit's weekly files, ascending.
inline std::vector<std::uint16_t> WeeklyFixes(const std::string& root, const std::string& unitId,
                                              std::string* problems = nullptr)
{
    std::vector<std::uint16_t> fixes;
    for (const StoredRecord& record : WeeklyRecords(root, unitId, problems))
        if (record.classId == CGsmDownloadFix::kClassId)
            fixes.push_back(record.sequence);
    std::sort(fixes.begin(), fixes.end());
    return fixes;
}

// Waits (bounded) until the condition holds.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace drevant::test
