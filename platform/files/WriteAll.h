// Writing a whole buffer to an open file descriptor: write(2) may take less
// than it was given or be interrupted by a signal, so the rest is written
// again until all of it is down or a real error stops it.
#pragma once

#include <string_view>

namespace platform {

// True when every byte was written; false on the first error (errno tells).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
