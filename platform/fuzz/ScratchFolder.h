// Fuzz support: a folder of the fuzz process's own for the files an input
// becomes, kept in memory where the machine has a memory file system
// (/dev/shm), so that writing, syncing and removing files for every input
// costs no disk I/O and a target keeps its pace. The folder is made once,
// named after the process so that fuzzers running side by side never meet,
// and removed when the process ends; each input finds it empty, so that an
// input gives the same run whatever came before it. Header only: every fuzz
// target may use it whatever library it links.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::fuzz {

// Removes what a folder holds. Its entries are read with getdents64 into a
// buffer on the stack: opening a directory stream allocates a 32 KB buffer,
// which under the address sanitizer costs an input more than a small target
// takes. A sub-folder (rare) goes through remove_all.
inline void RemoveEntries(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) char buffer[4096];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (long at = 0; at < length;) {
            struct Entry {
                ino64_t inode;
                off64_t next;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->length;
            const std::string_view name(entry->name);
            if (name == "." || name == "..")
                continue;
            if (::unlinkat(fd, entry->name, 0) != 0 && errno == EISDIR) {
                std::error_code ignored;
                std::filesystem::remove_all(folder / name, ignored);
            }
        }
    }
    ::close(fd);
}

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
    RemoveEntries(folder.path);
    return folder.path;
}

}  // namespace platform::fuzz
