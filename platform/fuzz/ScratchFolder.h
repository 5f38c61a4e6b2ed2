// Fuzz support: a folder of the fuzz process's own for the files an input
// becomes, kept in memory where the machine has a memory file system
// (/dev/shm), so that writing, syncing and removing files for every input
// costs no disk I/O and a target keeps its pace. The folder is made once,
// named after the process so that fuzzers running side by side never meet,
// and removed when the process ends; each input finds it empty, so that an
// input gives the same run whatever came before it. Header only: every fuzz
// target may use it whatever library it links.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::fuzz {

// The folder, emptied of what the previous input left.
inline const std::filesystem::path& EmptyScratchFolder()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            namespace fs = std::filesystem;
            std::error_code error;
            const fs::path memory = "/dev/shm";
            const fs::path parent = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
            path = parent / ("kovra-fuzz-" + std::to_string(::getpid()));
            fs::create_directories(path, error);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, error))
        std::filesystem::remove_all(entry.path(), error);
    return folder.path;
}

}  // namespace platform::fuzz
