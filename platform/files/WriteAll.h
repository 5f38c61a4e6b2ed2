// Writing a whole buffer to an open file descriptor: write(2) may take less
// than it was given or be interrupted by a signal, so the rest is written
// again until all of it is down or a real error stops it.
#pragma once

#include <string_view>

namespace platform {

// True when every byte was written; false on the first error (errno tells).
bool WriteAll(int fd, std::string_view bytes);

// Makes every WriteAll of the process fail with `error` (0: writes go
// through again). A disk that fills up cannot be made by a test without
// root, so tests of what the program says about a full disk use this: the
// whole-file writes (settings, documents, stores) and the folder write test
// pass through WriteAll.
void InjectWriteError(int error);

// InjectWriteError for the life of a scope.
class ScopedWriteError {
public:
    explicit ScopedWriteError(int error) { InjectWriteError(error); }
    ~ScopedWriteError() { InjectWriteError(0); }
    ScopedWriteError(const ScopedWriteError&) = delete;
    ScopedWriteError& operator=(const ScopedWriteError&) = delete;
};

}  // namespace platform
