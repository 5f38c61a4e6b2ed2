/*
 * Runs an external sz process and carries bytes between it and the simulated line. Feed stores the
 * office's bytes, and Tick starts sz once the configured delay has passed, then on each call
 * pushes stored bytes in, relays output back and checks whether sz has ended. The socket is
 * non-blocking, so a tick never waits for sz; only the destructor does.
 */
#include "tools/unitsim/TrackBoxPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/unitsim/Spawn.h"

namespace unitsim {

TrackBoxPeer::TrackBoxPeer(const DeviceScript& device, Line& line, OfficeLog& log)
    : m_line(line),
      m_log(log),
      m_file(device.trackBoxFile),
      m_startAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(device.trackBoxDelayMs))
{
}

TrackBoxPeer::~TrackBoxPeer()
{
    if (m_sender > 0) {
        ::kill(m_sender, SIGTERM);
        // The signal goes first because this wait blocks until sz has ended.
        ReapSender(true);
    }
    if (m_senderLine >= 0) ::close(m_senderLine);
}

void TrackBoxPeer::Feed(std::uint8_t byte)
{
    m_toSender.push_back(static_cast<char>(byte));
    // Before the start there is no socket to write to, so early bytes just collect in the buffer.
    if (m_started) WriteToSender();
}

void TrackBoxPeer::Tick(std::chrono::steady_clock::time_point now)
{
    if (!m_started && now >= m_startAt) StartSender();
    // Covers both the time before the start and a socket pair that could not be made.
    if (m_senderLine < 0) return;
    WriteToSender();
    RelayFromSender();
    ReapSender(false);
}

void TrackBoxPeer::StartSender()
{
    // Set before anything can fail, so a failed start is reported once and not retried on every
    // tick.
    m_started = true;
    // A socket pair rather than a terminal: sz flushes its terminal as it
    // exits, which could drop its last bytes ("OO") before they are relayed.
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        m_log.problems.push_back(std::string("TrackBox: no line for sz: ") + std::strerror(errno));
        return;
    }
    m_senderLine = ends[0];
    ::fcntl(m_senderLine, F_SETFL, ::fcntl(m_senderLine, F_GETFL) | O_NONBLOCK);
    std::string error;
    m_sender = SpawnOnLine(ends[1], {"sz", "-q", "-b", m_file}, error);
    ::close(ends[1]);
    if (m_sender < 0) m_log.problems.push_back("TrackBox: " + error);
}

void TrackBoxPeer::WriteToSender()
{
    while (!m_toSender.empty()) {
        // MSG_NOSIGNAL makes writing to an sz that has gone return an error instead of raising
        // SIGPIPE, which would by default end the simulator.
        const ssize_t written = ::send(m_senderLine, m_toSender.data(), m_toSender.size(), MSG_NOSIGNAL);
        if (written <= 0) return;  // full for now (or gone): the rest waits
        m_toSender.erase(0, static_cast<std::size_t>(written));
    }
}

void TrackBoxPeer::RelayFromSender()
{
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_senderLine, buffer, sizeof buffer);
        if (count <= 0) return;
        m_line.Send(std::vector<std::uint8_t>(buffer, buffer + count));
    }
}

void TrackBoxPeer::ReapSender(bool wait)
{
    if (m_sender <= 0) return;
    int status = 0;
    if (::waitpid(m_sender, &status, wait ? 0 : WNOHANG) != m_sender) return;
    // Forgets the process ID once reaped, so a later call cannot signal or wait for an unrelated
    // process that reuses it.
    m_sender = -1;
    if (!wait && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        m_log.problems.push_back("TrackBox: sz reported a failed transfer (status " + std::to_string(status) + ")");
}

}  // namespace unitsim
