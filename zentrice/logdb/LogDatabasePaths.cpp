/*
 * Builds the folder and file names of the log store from two root folders, and tells whether a
 * unit still has data outside its weekly files. The roots are shared by all threads and guarded by
 * one mutex: a getter copies a root under the lock, and the name functions append fixed folder
 * names, the unit id and the week to that copy. An unfit unit id becomes an empty string where the
 * name is first built, and the functions above pass it on instead of appending to it.
 */
#include "zentrice/logdb/LogDatabasePaths.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"

namespace NOrbelDatabase {

namespace {

constexpr const char* kDefaultRootName = "UnitDatabase/";
constexpr const char* kActiveFileName = "ActiveLogFile.SAL";
constexpr const char* kCommittedFileName = "CommittedLogFile.SCL";
constexpr const char* kDormantFileName = "DormantLogFile.SDL";

struct Roots {
    std::mutex lock;
    bool set = false;  // until a root is set, both follow the data root
    std::string working;
    std::string persistent;
};

// A function-local static is built on first use under the language's own guard, so the roots are
// ready even for calls made during static initialisation.
Roots& TheRoots() {
    static Roots roots;
    return roots;
}

std::string DefaultRoot() { return platform::DataPath(kDefaultRootName).string(); }

// An empty folder stays empty, because adding "/" would turn a relative path into one from the
// file system root.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string ReadRoot(std::string Roots::*which) {
    Roots& roots = TheRoots();
    std::lock_guard<std::mutex> guard(roots.lock);
    return WithSeparator(roots.set ? roots.*which : DefaultRoot());
}

void WriteRoot(std::string Roots::*which, const std::string& path) {
    if (path.size() > kMaxRootLength) {
        return;
    }
    Roots& roots = TheRoots();
    std::lock_guard<std::mutex> guard(roots.lock);
    // The first write fixes both roots: setting only the working root also turns the persistent
    // root from a default looked up on each read into a stored copy of it.
    if (!roots.set) {
        roots.working = roots.persistent = DefaultRoot();
        roots.set = true;
    }
    roots.*which = path;
}

// The week folder names use Windows separators; the store uses "/".
std::string Slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string HoldingAreaFile(const std::string& unitId, const char* name) {
    const std::string folder = GetHoldingAreaFilePath(unitId);
    // Without this test an unfit id would yield the bare file name, which means a file in the
    // current directory.
    return folder.empty() ? std::string() : folder + name;
}

}  // namespace

void InitializeNamespaceData() {}

std::string GetWorkingDirectory() { return ReadRoot(&Roots::working); }
void SetWorkingDirectory(const std::string& path) { WriteRoot(&Roots::working, path); }
std::string GetPersistentDirectory() { return ReadRoot(&Roots::persistent); }
void SetPersistentDirectory(const std::string& path) { WriteRoot(&Roots::persistent, path); }

void SetBothLogDirectories(const std::string& path) {
    SetPersistentDirectory(path);
    SetWorkingDirectory(path);
}

bool IsUnitIdSafeForPath(const std::string& unitId) {
    // Finds ".." anywhere, so an id such as "A..B" is refused too, while single dots pass.
    if (unitId.empty() || unitId.find("..") != std::string::npos) {
        return false;
    }
    return std::none_of(unitId.begin(), unitId.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
        // cast keeps ids with UTF-8 letters acceptable.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

std::string GetHoldingAreaFilePath(const std::string& unitId) {
    if (!IsUnitIdSafeForPath(unitId)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::GetHoldingAreaFilePath() Unit id unfit for a path: '%s'",
                       unitId.c_str());
        return {};
    }
    return GetWorkingDirectory() + kHoldingAreaFolder + kHoldingAreaPrefix + unitId + "/";
}

std::string GetActiveLogFileName(const std::string& unitId) { return HoldingAreaFile(unitId, kActiveFileName); }
std::string GetCommittedLogFileName(const std::string& unitId) { return HoldingAreaFile(unitId, kCommittedFileName); }
std::string GetDormantLogFileName(const std::string& unitId) { return HoldingAreaFile(unitId, kDormantFileName); }

std::string GetPersistentLogDirectory() { return GetPersistentDirectory() + kPermanentLogFolder; }

std::string GetPersistentLogYearDirectory(const CYearWeekPeriod& week) {
    return GetPersistentLogDirectory() + Slashed(week.GetYearDirectory());
}

std::string GetPersistentLogWeekDirectory(const CYearWeekPeriod& week) {
    return GetPersistentLogDirectory() + Slashed(week.GetWeekDirectory());
}

std::string GetPersistentLogWeekDirectory(const COleDateTime& date) {
    return GetPersistentLogWeekDirectory(CYearWeekPeriod(date));
}

std::string GetPersistentFileName(const CYearWeekPeriod& week, const std::string& unitId) {
    if (!IsUnitIdSafeForPath(unitId)) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase::GetPersistentFileName() Unit id unfit for a path: '%s'",
                       unitId.c_str());
        return {};
    }
    return "V-" + unitId + "-" + week.GetFileDescriptor() + kWeeklyFileExtension;
}

std::string GetPersistentFileName(const COleDateTime& date, const std::string& unitId) {
    return GetPersistentFileName(CYearWeekPeriod(date), unitId);
}

std::string GetPersistentFilePath(const CYearWeekPeriod& week, const std::string& unitId) {
    const std::string name = GetPersistentFileName(week, unitId);
    // The week folder alone would look like a usable path, so an empty name must give an empty
    // result.
    return name.empty() ? std::string() : GetPersistentLogWeekDirectory(week) + name;
}

std::string GetPersistentFilePath(const COleDateTime& date, const std::string& unitId) {
    return GetPersistentFilePath(CYearWeekPeriod(date), unitId);
}

std::string GetBackupDirectory() { return GetPersistentDirectory() + kBackupFolder; }

bool DoesVehicleHaveTemporaryLogData(const std::string& unitId) {
    const std::string dormant = GetDormantLogFileName(unitId);
    if (dormant.empty()) {
        return false;
    }
    std::error_code error;
    if (std::filesystem::exists(dormant, error)) {
        return true;
    }
    const std::string active = GetActiveLogFileName(unitId);
    // On failure file_size returns the largest possible value, not 0, so the error has to be
    // tested with the size. A missing active file therefore counts as no data.
    const auto size = std::filesystem::file_size(active, error);
    return !error && size > 0;
}

}  // namespace NOrbelDatabase
