// Backups of weekly files before a merge changes them.
//
// The backup folder keeps byte copies named "<counter>-<weekly file name>",
// the counter zero-padded to 8 digits so that the names sort oldest first.
// BackupSize.dat (4 bytes, little-endian) keeps the running total of the
// copies by bookkeeping: it grows by every file backed up and shrinks by
// every copy deleted. Copies are deleted, oldest first, while the total
// with the new file would exceed the budget.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"

namespace NOrbelDatabase {

namespace {

constexpr std::uint64_t kBackupBudgetBytes = 10000000;
constexpr std::size_t kCounterDigits = 8;
constexpr const char* kBackupPattern = ".SPL";

namespace fs = std::filesystem;

std::vector<std::string> ListBackupCopies(const std::string& folder) {
    std::vector<std::string> copies;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        // The size test comes first so that path.size() - 4 cannot wrap below zero. The suffix
        // keeps BackupSize.dat out of the list and so out of deletion.
        if (it->is_regular_file(error) && path.size() >= 4 && path.compare(path.size() - 4, 4, kBackupPattern) == 0) {
            copies.push_back(path);
        }
    }
    // Directory order is unspecified. All paths share the folder, so sorting them compares the
    // zero-padded counters first.
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::uint32_t ReadTotal(platform::ExclusiveFile& file) {
    unsigned char bytes[4] = {};
    const auto got = file.Read(bytes, sizeof bytes);
    // A short read, as from a file just created, counts as a total of 0.
    if (!got || *got != sizeof bytes) {
        return 0;
    }
    // Each byte is widened before its shift, so the top byte cannot run into the sign bit of an
    // int. The bytes 80 96 98 00 give 0x00989680, which is 10,000,000.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool WriteTotal(platform::ExclusiveFile& file, std::uint64_t total) {
    // Held at the largest value 4 bytes can keep; plain truncation would turn 4,294,967,296 into 0
    // and make a full folder look empty.
    const auto value = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu));
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return file.Seek(0).has_value() && file.Write(bytes, sizeof bytes);
}

long CounterOf(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return std::strtol(name.substr(0, kCounterDigits).c_str(), nullptr, 10);
}

}  // namespace

void BackupPersistentFile(const std::string& weeklyFilePath, bool setAside) {
    const std::string folder = GetBackupDirectory();
    NOrbelGlobals::EnsureDirectoryExists(folder);
    std::error_code error;
    const std::uint64_t newSize = fs::file_size(weeklyFilePath, error);
    if (error) {
        return;  // vanished before its backup
    }
    const std::string sizeFile = folder + kBackupSizeFile;
    platform::ExclusiveFile totalFile;
    // The size file doubles as the lock of the folder: it stays open exclusively through listing,
    // deleting, copying and the final write, so two threads here cannot pick the same counter or
    // lose each other's total.
    if (!NOrbelGlobals::OpenExclusiveWithWait(totalFile, sizeFile, platform::ExclusiveFile::Access::ReadWrite,
                                              platform::ExclusiveFile::Disposition::OpenOrCreate)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::BackupPersistentFile() Cannot open %s", sizeFile.c_str());
        return;
    }
    std::uint64_t total = ReadTotal(totalFile);
    if (setAside && total + newSize > kBackupBudgetBytes) {
        CLog::AddToLog(CLog::Warning,
                       "NOrbelDatabase::BackupPersistentFile() %s (%llu bytes) is kept aside as damaged and is not "
                       "copied again past the backup budget",
                       weeklyFilePath.c_str(), static_cast<unsigned long long>(newSize));
        return;
    }

    const std::vector<std::string> copies = ListBackupCopies(folder);
    std::size_t deleted = 0;
    // With a total of 9,500,000 and a new file of 800,000 the sum is 10,300,000; deleting an
    // oldest copy of 400,000 brings it to 9,900,000 and the loop stops.
    while (total + newSize > kBackupBudgetBytes && deleted < copies.size()) {
        const std::uint64_t length = fs::file_size(copies[deleted], error);
        // Subtracts no more than the total holds, since an unsigned value would wrap to a huge
        // one. A copy whose size cannot be read subtracts nothing.
        total -= std::min(total, error ? 0 : length);
        fs::remove(copies[deleted], error);
        ++deleted;
    }
    total += newSize;

    // The last copy in sort order has the highest counter, and the new one takes the next: after
    // 00000041 comes 00000042. When no copy is left, numbering restarts at 00000001.
    const long counter = deleted < copies.size() ? CounterOf(copies.back()) : 0;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08li-", counter + 1);
    const std::string target = folder + prefix + fs::path(weeklyFilePath).filename().string();
    // With copy_options::none an existing target is an error, so no earlier copy is overwritten.
    if (!fs::copy_file(weeklyFilePath, target, fs::copy_options::none, error)) {
        CLog::AddToLog(CLog::Warning, "NOrbelDatabase::BackupPersistentFile() Copy to %s failed: %s",
                       target.c_str(), error.message().c_str());
    }
    if (!WriteTotal(totalFile, total)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::BackupPersistentFile() Cannot write %s", sizeFile.c_str());
    }
}

}  // namespace NOrbelDatabase
