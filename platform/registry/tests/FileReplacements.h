// Counts the times a file is put in place in a folder: the store's atomic
// writes end in a rename onto the file's name.
//
// Both halves of each rename are watched: the kernel folds an arrival into
// the one queued before it when nothing came between them, so a watch of
// arrivals alone would count several writes of one file as one.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class FileReplacements {
public:
    explicit FileReplacements(const std::filesystem::path& folder)
        : m_fd(inotify_init1(IN_NONBLOCK)), m_watch(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO))
    {
    }
    ~FileReplacements() { close(m_fd); }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    // The replacements of the named file since the last count.
    int Count(const std::string& name) const
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                count += (event->mask & IN_MOVED_TO) != 0 && event->len > 0 && name == event->name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }
    bool Watching() const { return m_watch >= 0; }

private:
    int m_fd;
    int m_watch;
};
