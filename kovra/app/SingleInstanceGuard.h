// One running copy of the program per user session.
//
// The first copy takes an exclusive flock on a lock file named after the
// program's fixed instance name in $XDG_RUNTIME_DIR (the temporary folder
// when that is not set) and keeps it for its life. A later copy finds the
// lock taken and ends silently.
//
// Invariants:
// - The lock goes with the process: a crashed copy never blocks the next.
// - flock, not fcntl: two guards in one process exclude each other too.
// - When the lock file cannot be opened at all, the guard lets the program
//   run: a missing runtime folder must not stop the office working.
#pragma once

#include <filesystem>

namespace kovra {

class CSingleInstanceGuard {
public:
    // "Kovra-Running-" and a fixed identifier: the 32 hexadecimal digits of
    // a GUID, grouped 8-4-4-4-12 and joined by underscores.
    static constexpr const char* kInstanceName = "Kovra-Running-6F1C2A94_3B7D_4E20_9A58_C1D4E7F20B63";

    // The folder of the lock file.
    static std::filesystem::path LockFolder();

    explicit CSingleInstanceGuard(const std::filesystem::path& lockFile = LockFolder() / kInstanceName);
    ~CSingleInstanceGuard();
    CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
    CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

    // False when another copy holds the lock.
    bool IsFirstInstance() const { return m_first; }

private:
    int m_fd = -1;
    bool m_first = true;
};

}  // namespace kovra
