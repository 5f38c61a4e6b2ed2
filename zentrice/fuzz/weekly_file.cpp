// Fuzz target: the bytes of a weekly log file, read back as the store reads
// it: into a collection over the days its header names and over a whole
// holding-area read, through the data test, the text export and the seek of
// a weekly share. Offsets, counts and times in the header are untrusted.
// The store lives in memory (/dev/shm where there is one), so an input costs
// no disk.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "comms/messages/PersistentLogHdr.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/ScratchLog.h"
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
        SendLogToScratch();
        std::error_code error;
        const fs::path memory("/dev/shm");
        const fs::path base = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
        fs::path path = base / ("kovra-fuzz-weekly-" + std::to_string(::getpid()));
        NOrbelDatabase::SetBothLogDirectories(path.string() + "/");
        NOrbelDatabase::SetBusyFileWait(1, std::chrono::milliseconds(0));
        return path;
    }();
    // Registered once the path is made, so it runs before the path goes.
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Store(), ignored);
    }) == 0;
    (void)removedAtExit;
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

    // One day of the week per input: every day is read by the same code, and
    // reading all seven would cost seven times as much for nothing new.
    const COleDateTime start = week.GetStartOfPeriod();
    const COleDateTime end = week.GetEndOfPeriod();
    const COleDateTime day(start.m_dt + static_cast<double>(size % 7));
    {
        CMessageCollection collection(0x1FFF800);
        collection.SetTimeBetweenFixes(size % 120);
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(kUnit, day, day, collection);
        CMessageCollection shift(0x1FFF800);
        collection.FilterShiftTimes(shift, COleDateTime(0.9), COleDateTime(0.25), 0, false);
        (void)collection.GetInfoOfNextIgnitionMessage(0);
    }
    {
        CMessageCollection whole(0x1FFF800);
        whole.AppendMessagesFromLogFile(path, COleDateTime(-1.0e9), COleDateTime(0.0), COleDateTime(0.0));
    }
    (void)NOrbelDatabase::DoesVehicleHaveDataInUTCPeriod(kUnit, day, day);

    const std::string text = (store / "export.txt").string();
    NOrbelDatabase::ExtractUTCPeriodLogToTextFile(kUnit, day, day, size % 2 == 0, text, 0, true);
    platform::ExclusiveFile weekly;
    if (weekly.Open(path, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting) ==
        platform::ExclusiveFile::OpenResult::Opened) {
        COleDateTime shareEnd;
        NOrbelDatabase::CLogExtractInfo share(kUnit, week, COleDateTime(start.m_dt + 0.5), COleDateTime(end.m_dt - 0.5));
        (void)NOrbelDatabase::SeekFirstMessage(share, weekly, shareEnd);
    }
    // Only what this input made goes: the week's folder (the file, and the
    // file moved aside when damaged) and the export.
    std::error_code ignored;
    fs::remove_all(fs::path(path).parent_path(), ignored);
    fs::remove(text, ignored);
    return 0;
}
