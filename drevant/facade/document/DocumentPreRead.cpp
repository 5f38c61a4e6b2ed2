/*
 * Reads a document on a second thread and hands the image to whoever opens that path. Start
 * records the path and launches Read, which publishes its outcome under the lock; Take waits for
 * that and then decides whether the image still matches the file. Failures are not reported here:
 * they end as an empty image.
 */
#include "drevant/facade/document/DocumentPreRead.h"

#include "drevant/facade/document/OrbelDoc.h"
#include "platform/archive/ArchiveFile.h"

#include <exception>
#include <system_error>
#include <utility>

namespace drevant {

bool CDocumentPreRead::Start(std::string path)
{
    {
        // m_started is never reset, so m_path stays fixed after this block and Read can use it
        // without the lock.
        std::lock_guard lock(m_lock);
        if (m_started) return false;
        m_started = true;
        m_path = std::move(path);
    }
    try {
        if (m_thread.Run([this] { Read(); })) return true;
    } catch (const std::system_error&) {
        // No thread for it: the open reads the file itself.
    }
    std::lock_guard lock(m_lock);
    // Without this, Wait would block for a read that is not running.
    m_finished = true;
    return false;
}

void CDocumentPreRead::Read()
{
    // Taken before the read, so a change made during it shows up in Take: a save that renames a
    // new file into place gives another inode, and the image is refused.
    std::optional<struct stat> identity = Identity(m_path);
    std::optional<DocumentImage> read;
    if (identity) {
        try {
            DocumentImage image;
            const platform::ArchiveFileResult result =
                platform::LoadArchiveFromFile(m_path, [&image](CArchive& ar) { COrbelDoc::ReadImage(ar, image); });
            if (result) read = std::move(image);
        } catch (const std::exception&) {
            // Out of memory, most likely: the open reads the file again and says so.
        }
    }
    {
        // Identity, image and flag change under one lock, so a waiter that sees m_finished sees
        // the matching result.
        std::lock_guard lock(m_lock);
        m_identity = identity;
        m_image = std::move(read);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

void CDocumentPreRead::Wait()
{
    std::unique_lock lock(m_lock);
    m_finishedChanged.wait(lock, [this] { return !m_started || m_finished; });
}

std::optional<DocumentImage> CDocumentPreRead::Take(const std::string& path)
{
    Wait();
    std::optional<DocumentImage> image;
    std::optional<struct stat> identity;
    bool samePath = false;
    {
        std::lock_guard lock(m_lock);
        // Emptied before the checks, so a refused image is gone too and a second Take gets
        // nothing.
        image = std::exchange(m_image, std::nullopt);
        identity = m_identity;
        samePath = path == m_path;
    }
    const std::optional<struct stat> now = Identity(path);
    if (!image || !samePath || !identity || !now || !SameFile(*identity, *now)) return std::nullopt;
    return image;
}

std::optional<struct stat> CDocumentPreRead::Identity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

bool CDocumentPreRead::SameFile(const struct stat& a, const struct stat& b)
{
    const auto sameTime = [](const timespec& x, const timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    // The change time also catches a rewrite that keeps the size and puts the modification time
    // back.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

}  // namespace drevant
