// CDocumentPreRead: reads the fleet document the program is about to open
// on a thread of its own, while the user-interface thread builds the
// windows, so that the open only takes in what was read.
//
// The thread is reserved when the object is made, at the program's very
// start: a thread made later, while another thread loads a library, waits
// for that load. Start hands it the path once the program has chosen it.
//
// The read is COrbelDoc::ReadImage over the whole file: it touches only the
// file and the objects it makes, sends nothing and takes no lock the
// user-interface thread holds while it waits, so Take waits no longer than
// reading the file there would have taken.
//
// Invariants:
// - At most one read. Take hands its image over once, and only for the
//   path the read was started for, when the read succeeded and the file is
//   still the one read (same device, inode, size, modification and change
//   times as just before the read). Otherwise it gives nothing: the caller
//   reads the file itself, and so reports any fault as an open always does.
// - The thread ends before the object goes; an image not taken is
//   destroyed on the thread that destroys the object.
#pragma once

#include "drevant/facade/document/DocumentImage.h"
#include "platform/threads/ReservedThread.h"

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace drevant {

class CDocumentPreRead {
public:
    CDocumentPreRead() = default;
    CDocumentPreRead(const CDocumentPreRead&) = delete;
    CDocumentPreRead& operator=(const CDocumentPreRead&) = delete;

    // Starts reading path; false when a read was started before or no
    // thread could be had.
    bool Start(std::string path);
    // Waits for a started read to end.
    void Wait();
    // Waits for the read; the image when it may stand for path now.
    std::optional<DocumentImage> Take(const std::string& path);

private:
    void Read();
    static std::optional<struct stat> Identity(const std::string& path);
    static bool SameFile(const struct stat& a, const struct stat& b);

    std::mutex m_lock;
    std::condition_variable m_finishedChanged;
    bool m_started = false;
    bool m_finished = false;
    std::string m_path;                     // set by Start, before the thread has it
    std::optional<struct stat> m_identity;  // of the file as read; none when it could not be looked at
    std::optional<DocumentImage> m_image;   // a complete read
    platform::ReservedThread m_thread;      // last: its thread ends before the rest goes
};

}  // namespace drevant
