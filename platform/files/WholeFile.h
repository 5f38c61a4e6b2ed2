// Reading and replacing a whole file at once.
//
// WriteFileAtomically is how the system replaces a small file it must never
// lose (settings, indexes): the new content goes to a temporary file in the
// same folder, is flushed to the disk and renamed over the old name, and the
// folder is flushed so the rename itself survives a power cut.
//
// Invariants:
// - A reader sees either the old file or the complete new one, never a mix.
// - A replaced file keeps its permissions; a new one gets 0666 less the umask.
//   A caller that gives a mode (a file holding secrets) gets exactly that
//   mode, also on a replaced file, from the moment the new content exists.
// - On any failure before the rename the old file is untouched, no temporary
//   file is left and the result is false. True means the new content is on
//   the disk. (Only when flushing the folder fails after the rename is the
//   result false with the new content already in place.)
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

// The whole content of a file; nullopt when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace platform
