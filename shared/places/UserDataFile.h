// Reading and writing the files of the user's own data (places, sets).
//
// A file is read whole and its bytes handed to the collection's reader; it
// is written as one archive object through a temporary file that is renamed
// over the old one, so a failed save leaves the former file. The wait
// indicator shows while either runs.
//
// A file that does not read would otherwise be overwritten by the next save
// with what little was read, and the customer's data would be gone. It is
// renamed aside as "<name>.damaged-YYYYMMDD-HHMMSS" (local time; a counter is
// added when that name is taken) and stays for recovery.
//
// Invariants:
// - A file that cannot be opened, or is larger than the caller's limit, is
//   logged as "<caller> Error Opening <path>" and left where it is.
// - Only a file whose bytes the reader refused is moved aside.
#pragma once

#include "platform/archive/ArchiveFile.h"
#include "platform/archive/Object.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// Hands the file's bytes to read and returns its answer; false when the file
// cannot be read. caller names the reader in the log ("CClass::Function()").
bool ReadUserDataFile(const std::filesystem::path& path, std::size_t maxBytes, const char* caller,
                      const std::function<bool(const std::vector<uint8_t>&)>& read);

// Writes the object as the one archive object of the file.
platform::ArchiveFileResult SaveUserDataFile(const std::filesystem::path& path,
                                             const CObject& object);

// The new name, or an empty path when the file could not be renamed. Each
// outcome is logged with the caller's name, and a file moved aside is kept
// in a list for the program to tell the user.
std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& path, const char* caller);

struct MovedAsideFile {
    std::filesystem::path file;   // where it was
    std::filesystem::path aside;  // its new name (or the name of the copy kept)
};
// Notes a damaged file of another kind (a unit log file) set aside, or
// copied aside, for the same list.
void NoteFileSetAside(const std::filesystem::path& file, const std::filesystem::path& aside);
// The files set aside since the last call (MoveDamagedFileAside and
// NoteFileSetAside), oldest first. The program takes them at start-up to
// tell the user; so that a program that never takes them does not grow the
// list without end, only the first kMaxFilesSetAsideKept are kept.
inline constexpr std::size_t kMaxFilesSetAsideKept = 1000;
std::vector<MovedAsideFile> TakeFilesMovedAside();
