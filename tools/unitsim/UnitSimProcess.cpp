// Starting, watching and stopping the unitsim child process.
#include "tools/unitsim/UnitSimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "platform/process/TiedChild.h"
#include "platform/registry/RegistryStore.h"
#include "shared/serial/PortMap.h"

namespace unitsim {
namespace {

constexpr int kReadyTimeoutMs = 30000;  // generous: a loaded machine starts it slowly
constexpr int kStopTimeoutMs = 10000;
constexpr const char* kReadyLine = "ready\n";

}  // namespace

// Takes over both the child and the read end of its output pipe: Stop reaps the one and closes the
// other.
UnitSimProcess::UnitSimProcess(pid_t pid, int output, std::filesystem::path link)
    : m_pid(pid), m_outputFd(output), m_link(std::move(link)) {}

UnitSimProcess::~UnitSimProcess() { Stop(); }

// Collects output until the ready line appears, searching everything read so far because a read
// may end mid-line, such as "rea" followed by "dy\n". Timeout, a poll error and end of output all
// give false.
bool UnitSimProcess::WaitForReady() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (m_pending.find(kReadyLine) == std::string::npos) {
        // Recomputed from one fixed deadline on each pass, so a child that keeps printing other
        // text cannot stretch the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{m_outputFd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[256];
        const ssize_t count = ::read(m_outputFd, buffer, sizeof buffer);
        if (count <= 0) return false;
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
    // Drops the ready line and whatever came before it. Bytes read past it stay, as the start of
    // what ReadRest completes.
    m_pending.erase(0, m_pending.find(kReadyLine) + std::char_traits<char>::length(kReadyLine));
    m_ready = true;
    return true;
}

// Reads to end of file, which a pipe reports only once every write end is closed; this is why
// StartUnitSim closes its own copy after the spawn.
void UnitSimProcess::ReadRest() {
    char buffer[1024];
    for (;;) {
        const ssize_t count = ::read(m_outputFd, buffer, sizeof buffer);
        if (count <= 0) break;
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
    m_output = m_pending;
}

int UnitSimProcess::Stop() {
    if (m_stopped) return m_status;
    // Set first, so the destructor's call after an explicit Stop neither signals the old process
    // ID nor closes the descriptor again.
    m_stopped = true;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // Polls every 10 ms, at most 1000 sleeps for the 10000 ms limit, and leaves as soon as waitpid
    // returns anything but 0.
    for (int waited = 0; (done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && waited < kStopTimeoutMs; waited += 10) {
        ::usleep(10000);
    }
    if (done == 0) {
        ::kill(m_pid, SIGKILL);  // a simulator that ignores SIGTERM is a broken test peer
        ::waitpid(m_pid, &status, 0);
    }
    ReadRest();
    ::close(m_outputFd);
    // A child that had to be killed leaves done at 0 and so reports -1, as does one ended by a
    // signal or a failed waitpid.
    m_status = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_status;
}

std::unique_ptr<UnitSimProcess> StartUnitSim(const std::filesystem::path& folder, const std::string& script,
                                             const UnitSimOptions& options) {
    const std::filesystem::path scriptPath = folder / "unitsim.script";
    const std::filesystem::path link = folder / options.port;
    {
        // The inner scope closes the stream, which flushes the script to disk before the child is
        // started to read it.
        std::ofstream out(scriptPath, std::ios::trunc);
        out << script;
        if (!out) return nullptr;
    }
    std::vector<std::string> arguments{UNITSIM_PROGRAM, "--link", link.string(), "--script", scriptPath.string()};
    if (!options.state.empty()) arguments.insert(arguments.end(), {"--state", options.state.string()});
    if (!options.transcript.empty()) arguments.insert(arguments.end(), {"--transcript", options.transcript.string()});

    int pipe[2];
    // Close-on-exec keeps the original pipe ends out of programs started elsewhere in this
    // process; a stray write end would hold back end of file in ReadRest.
    if (::pipe2(pipe, O_CLOEXEC) != 0) return nullptr;
    platform::ChildCommand simulator(std::move(arguments));
    simulator.descriptors = {{pipe[1], STDOUT_FILENO}};
    std::string error;
    const pid_t pid = platform::SpawnTiedChild(simulator, error);
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return nullptr;
    }
    auto process = std::make_unique<UnitSimProcess>(pid, pipe[0], link);
    // The port is mapped only after the ready line. A child that never got there is still
    // returned, unmapped, so the caller can stop it and see its status and output.
    if (process->WaitForReady()) {
        platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, serial_ports::kPortsKey,
                                                      options.port, link.string());
    }
    return process;
}

}  // namespace unitsim
