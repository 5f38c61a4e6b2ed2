// Pseudo-terminal, pacing and transcript of the simulated line.
#include "tools/unitsim/Line.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace unitsim {
namespace {

// How late a send may start after the line fell free and still count as
// following the last one at once (the simulator's own turn-round).
constexpr std::chrono::milliseconds kBusySlack{2};

}  // namespace

// Each member is tested because Open may have stopped half way. m_link is set only once the link
// exists, so a line that never got that far removes nothing here.
Line::~Line() {
    if (!m_link.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_link, ignored);
    }
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

bool Line::Open(const std::string& link, std::string& error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* slaveName = ::ptsname(m_master);
    m_slave = slaveName != nullptr ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (m_slave < 0) {
        error = std::string("cannot open the pseudo-terminal's slave: ") + std::strerror(errno);
        return false;
    }
    // Raw mode matters before the office opens the port: a terminal's default settings would echo
    // the simulator's own bytes back to it and translate carriage returns. The master is made
    // non-blocking so that Take can read until nothing is left and Send can notice a full buffer.
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slave, TCSANOW, &settings);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    std::error_code ignored;
    // symlink fails when the name already exists, so a link left by an earlier run has to go
    // first. An error from the removal is ignored because symlink then reports the real obstacle.
    std::filesystem::remove(link, ignored);
    if (::symlink(slaveName, link.c_str()) != 0) {
        error = "cannot link " + link + ": " + std::strerror(errno);
        return false;
    }
    m_link = link;
    return true;
}

bool Line::OpenTranscript(const std::string& path) {
    m_transcript.open(path, std::ios::out | std::ios::trunc);
    return m_transcript.good();
}

// Reads until the non-blocking master has nothing more. With receive pacing on, the call then
// sleeps for the whole batch before recording it, so the transcript carries the arrival time of
// the last byte: 96 bytes at 960 a second are handed on after 100 ms or later.
std::vector<std::uint8_t> Line::Take() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    AwaitArrival(bytes.size());
    Record('<', bytes.data(), bytes.size());
    return bytes;
}

void Line::Send(const std::string& text) {
    Send(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The whole send is recorded before the first byte is paced out. Its transcript time is therefore
// the start of the send, and the entry holds all the bytes even when the stop flag or a lost line
// cuts the send short.
void Line::Send(const std::vector<std::uint8_t>& bytes) {
    Record('>', bytes.data(), bytes.size());
    if (m_bytesPerSecond > 0) {
        // A send that follows the last one at once keeps the busy line's
        // clock; after a pause the line starts now.
        const auto now = std::chrono::steady_clock::now();
        if (m_lineFreeAt + kBusySlack < now) m_lineFreeAt = now;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_stop != nullptr && *m_stop) return;
        std::size_t count = bytes.size() - sent;
        if (m_bytesPerSecond > 0) {
            // Every byte whose place on the line's clock has come, at once,
            // as a line's transmit buffer would have sent them while the
            // simulator was not running.
            const auto now = std::chrono::steady_clock::now();
            if (m_lineFreeAt > now) {
                std::this_thread::sleep_until(m_lineFreeAt);
                continue;
            }
            // One byte is due at m_lineFreeAt and one more for each full byte time since. At 960
            // bytes a second a byte takes about 1.04 ms, so waking 5 ms late gives 1 + 4 = 5
            // bytes.
            count = std::min<std::size_t>(count, 1 + static_cast<std::size_t>((now - m_lineFreeAt) / ByteTime()));
        }
        const ssize_t written = ::write(m_master, bytes.data() + sent, count);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            // The clock moves by what was really written, not by what was asked for, so a partial
            // write leaves the remaining bytes due at their proper times.
            if (m_bytesPerSecond > 0) m_lineFreeAt += ByteTime() * written;
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return;  // the line is gone; the rest is lost as on a dropped line
        } else {
            // The buffer is full because the office is not reading, or a signal interrupted the
            // write. The short sleep avoids a busy loop, and the stop flag is looked at again
            // before the next try.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

std::chrono::nanoseconds Line::ByteTime() const {
    // Divides by the rate, so callers must first check that m_bytesPerSecond is above 0.
    return std::chrono::nanoseconds(1000000000LL / m_bytesPerSecond);
}

void Line::AwaitArrival(std::size_t count) {
    if (!m_paceReceived || m_bytesPerSecond <= 0 || count == 0) return;
    const auto now = std::chrono::steady_clock::now();
    // A batch that comes while the previous one is still arriving queues behind it; after a pause
    // the count starts from now.
    m_receivedAt = std::max(m_receivedAt, now) + ByteTime() * static_cast<long long>(count);
    std::this_thread::sleep_until(m_receivedAt);
}

void Line::Note(const std::string& text) {
    Record('=', reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (m_transcript.is_open()) m_transcript.flush();
}

void Line::Record(char direction, const std::uint8_t* bytes, std::size_t count) {
    if (!m_transcript.is_open() || count == 0) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
    m_transcript << (direction == '<' ? "office> " : direction == '>' ? "unit>   " : "modem:  ") << ms.count() << ' ';
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        // The backslash is doubled so that an escape such as \x1A in the transcript cannot be
        // confused with the same four characters sent as text.
        if (byte == '\r') m_transcript << "\\r";
        else if (byte == '\n') m_transcript << "\\n";
        else if (byte == '\\') m_transcript << "\\\\";
        else if (byte >= 0x20 && byte < 0x7F) m_transcript << static_cast<char>(byte);
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            m_transcript << hex;
        }
    }
    m_transcript << '\n';
    m_transcript.flush();
}

unsigned Line::SlaveSpeed() const {
    // The result is a termios speed value, to be compared with constants such as B9600 and not
    // taken for a plain baud number.
    termios settings{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0) return 0;
    return static_cast<unsigned>(::cfgetospeed(&settings));
}

}  // namespace unitsim
