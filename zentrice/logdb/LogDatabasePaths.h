// Where the unit log database keeps its files, and the backups of weekly
// files.
//
// The store has three places, each under a root folder:
//   working root    Orbel Holding Area/OrbelTempLog-<unit>/ActiveLogFile.SAL
//                                                         /CommittedLogFile.SCL
//                                                         /DormantLogFile.SDL
//   persistent root Orbel Permanent Log/Orbel Log <yyyy>/Yr-<yyyy>-Wk-<ww>/
//                                                     V-<unit>-Yr-<yyyy>-Wk-<ww>.SPL
//                   Orbel Backup/<8-digit counter>-<weekly file name>
//                   Orbel Backup/BackupSize.dat
// Both roots start as "UnitDatabase/" under the data root; the fleet
// document sets both to the folder it keeps.
//
// Invariants:
// - The roots are read and written under one lock: a log thread building a
//   path never sees half a root. A root of 256 characters or more is refused
//   and the old one stays. Folder names end with "/".
// - A unit id enters a name exactly as given (case kept). An id that could
//   leave its folder (empty, a separator, "..", a control character) gives
//   an empty name, which every caller treats as a failure.
// - The name functions only build names; they create nothing.
#pragma once

#include <string>

#include "platform/datetime/COleDateTime.h"
#include "shared/time/YearWeekPeriod.h"

namespace NOrbelDatabase {

inline constexpr std::size_t kMaxRootLength = 255;
inline constexpr const char* kHoldingAreaFolder = "Orbel Holding Area/";
inline constexpr const char* kHoldingAreaPrefix = "OrbelTempLog-";
inline constexpr const char* kPermanentLogFolder = "Orbel Permanent Log/";
inline constexpr const char* kBackupFolder = "Orbel Backup/";
inline constexpr const char* kBackupSizeFile = "BackupSize.dat";
inline constexpr const char* kWeeklyFileExtension = ".SPL";

// Does nothing: the roots are ready from the start.
void InitializeNamespaceData();

std::string GetWorkingDirectory();
void SetWorkingDirectory(const std::string& path);
std::string GetPersistentDirectory();
void SetPersistentDirectory(const std::string& path);
void SetBothLogDirectories(const std::string& path);

// True when a unit id can name files and folders of the store.
bool IsUnitIdSafeForPath(const std::string& unitId);

std::string GetHoldingAreaFilePath(const std::string& unitId);
std::string GetActiveLogFileName(const std::string& unitId);
std::string GetCommittedLogFileName(const std::string& unitId);
std::string GetDormantLogFileName(const std::string& unitId);

std::string GetPersistentLogDirectory();
std::string GetPersistentLogYearDirectory(const CYearWeekPeriod& week);
std::string GetPersistentLogWeekDirectory(const CYearWeekPeriod& week);
std::string GetPersistentLogWeekDirectory(const COleDateTime& date);
// The weekly file's name alone, without its folder.
std::string GetPersistentFileName(const CYearWeekPeriod& week, const std::string& unitId);
std::string GetPersistentFileName(const COleDateTime& date, const std::string& unitId);
// Folder and name of the weekly file.
std::string GetPersistentFilePath(const CYearWeekPeriod& week, const std::string& unitId);
std::string GetPersistentFilePath(const COleDateTime& date, const std::string& unitId);

std::string GetBackupDirectory();

// True when the dormant file exists, or the active file exists and is not
// empty: the unit's latest data may not be in the weekly files yet.
bool DoesVehicleHaveTemporaryLogData(const std::string& unitId);

// Copies an existing weekly file into the backup folder before it changes,
// deleting the oldest copies while the copies would exceed 10,000,000 bytes.
// A file already set aside as damaged (a copy of it is kept) is not copied
// again when it does not fit in the budget as it stands: it would push the
// good copies out, or (a sparse file of gigabytes) fill the disk.
void BackupPersistentFile(const std::string& weeklyFilePath, bool setAside = false);

}  // namespace NOrbelDatabase
