// Fuzz target: the bytes of a weekly log file, read back as the store reads
// it: into a collection over the days its header names and over a whole
// holding-area read, through the data test, the text export and the seek of
// a weekly share. Offsets, counts and times in the header are untrusted.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "comms/messages/PersistentLogHdr.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/LogTextExport.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/logdb/StoreFiles.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kUnit = "FUZZ";

const fs::path& Store() {
    static const fs::path store = [] {
        CLog::SetLogFileName("/dev/null");
        fs::path path = fs::temp_directory_path() / ("kovra-fuzz-weekly-" + std::to_string(::getpid()));
        NOrbelDatabase::SetBothLogDirectories(path.string() + "/");
        NOrbelDatabase::SetBusyFileWait(1, std::chrono::milliseconds(0));
        return path;
    }();
    return store;
}

// The week the header names when it names a real one, else a fixed week.
CYearWeekPeriod WeekOf(const std::string& bytes) {
    logdb::RecordScanner scanner(bytes, 0);
    const MessagePtr first = scanner.Next();
    if (const auto* header = dynamic_cast<const CPersistentLogHdr*>(first.get())) {
        const CYearWeekPeriod week = header->GetYearWeekPeriod();
        if (week.GetYear() >= 1999 && week.GetYear() <= 2100 && week.GetWeek() <= 52) {
            return week;
        }
    }
    return CYearWeekPeriod(2006, 23);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& store = Store();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CYearWeekPeriod week = WeekOf(bytes);
    const std::string path = NOrbelDatabase::GetPersistentFilePath(week, kUnit);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    const COleDateTime start = week.GetStartOfPeriod();
    const COleDateTime end = week.GetEndOfPeriod();
    {
        CMessageCollection collection(0x1FFF800);
        collection.SetTimeBetweenFixes(size % 120);
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(kUnit, start, end, collection);
        CMessageCollection shift(0x1FFF800);
        collection.FilterShiftTimes(shift, COleDateTime(0.9), COleDateTime(0.25), 0, false);
        (void)collection.GetInfoOfNextIgnitionMessage(0);
    }
    {
        CMessageCollection whole(0x1FFF800);
        whole.AppendMessagesFromLogFile(path, COleDateTime(-1.0e9), COleDateTime(0.0), COleDateTime(0.0));
    }
    (void)NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(kUnit, start, end);

    const std::string text = (store / "export.txt").string();
    NOrbelDatabase::ExtractUTCPeriodLogToTextFile(kUnit, start, end, size % 2 == 0, text, 0, true);
    platform::ExclusiveFile weekly;
    if (weekly.Open(path, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting) ==
        platform::ExclusiveFile::OpenResult::Opened) {
        COleDateTime shareEnd;
        NOrbelDatabase::CLogExtractInfo share(kUnit, week, COleDateTime(start.m_dt + 0.5), COleDateTime(end.m_dt - 0.5));
        (void)NOrbelDatabase::SeekFirstMessage(share, weekly, shareEnd);
    }
    std::error_code ignored;
    fs::remove_all(store, ignored);
    return 0;
}
