/*
 * Converts text in a memory buffer and writes it to a POSIX descriptor. Write flushes once the
 * buffer reaches its limit, and Close flushes, closes and resets the state so that Open can be
 * used again.
 */
#include "platform/files/CrLfTextWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr std::size_t kBufferLimit = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

CrLfTextWriter::~CrLfTextWriter()
{
    Close();
}

bool CrLfTextWriter::Open(const std::filesystem::path& path, Mode mode)
{
    Close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    m_fd = ::open(path.c_str(), flags, kNewFileMode);
    m_failed = m_fd < 0;
    m_buffer.clear();
    return m_fd >= 0;
}

bool CrLfTextWriter::Write(std::string_view text)
{
    if (!Ok()) {
        return false;
    }
    // "a\nb" becomes a, CR LF, b. A CR already before the feed is kept, so "\r\n" comes out as CR
    // CR LF.
    for (std::size_t feed; (feed = text.find('\n')) != std::string_view::npos; text.remove_prefix(feed + 1)) {
        m_buffer.append(text.substr(0, feed));
        m_buffer.append(kLineEnd);
    }
    m_buffer.append(text);
    return m_buffer.size() < kBufferLimit || Flush();
}

bool CrLfTextWriter::WriteLine(std::string_view text)
{
    return Write(text) && Write("\n");
}

bool CrLfTextWriter::Flush()
{
    if (!Ok()) {
        return false;
    }
    std::string_view pending = m_buffer;
    while (!pending.empty()) {
        ssize_t n = ::write(m_fd, pending.data(), pending.size());
        // A signal came before any byte was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        pending.remove_prefix(static_cast<std::size_t>(n));
    }
    m_buffer.clear();
    return true;
}

bool CrLfTextWriter::Close()
{
    if (m_fd < 0) {
        // No descriptor but a failure means that Open failed; it is reported once and then
        // cleared.
        return !std::exchange(m_failed, false);
    }
    bool flushed = Flush();
    // Closes even after a failed flush, so the descriptor does not leak.
    bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    m_buffer.clear();
    m_failed = false;
    return flushed && closed;
}

}  // namespace platform
