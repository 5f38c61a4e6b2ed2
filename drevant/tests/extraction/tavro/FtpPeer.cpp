/*
 * Runs a Python FTP server as a child process for the upload tests and unpacks the archives it
 * received. The constructor hands the server a port file and waits until a port can be read from
 * it; that port is what makes the object count as running. If the server ends early or the wait
 * runs out, the port stays 0. The destructor stops and reaps a child that is still held.
 */
#include "FtpPeer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include <zip.h>

#include "platform/process/TiedChild.h"

namespace tavro_test {

namespace {

// Generous: the server starts in well under a second on an idle machine.
constexpr auto kStartDeadline = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

const char* ModeName(CFtpPeer::Mode mode)
{
    switch (mode) {
    case CFtpPeer::Mode::Refuse: return "refuse";
    case CFtpPeer::Mode::Drop: return "drop";
    default: return "ok";
    }
}

std::string Script()
{
    // Beside this file, found from the test data folder (an absolute path).
    return std::string(KOVRA_TEST_DATA) + "/../extraction/tavro/loopback_ftp_server.py";
}

}  // namespace

std::string CFtpPeer::WhyUnavailable()
{
    // Tried with the same interpreter that will run the server, so a pyftpdlib installed for
    // another Python does not count.
    const std::string check = std::string(kPython) + " -c 'import pyftpdlib' 2>/dev/null";
    return std::system(check.c_str()) == 0 ? "" : "python3-pyftpdlib is not installed (scripts/setup installs it)";
}

CFtpPeer::CFtpPeer(const std::filesystem::path& work, const std::string& user, const std::string& password, Mode mode)
    : m_home(work / "ftp-home"), m_log(work / "ftp-server.log")
{
    std::filesystem::create_directories(m_home);
    const auto portFile = work / "ftp-port";
    // A port file left by an earlier server in this folder would be taken for the new one's, so it
    // goes before the start.
    std::filesystem::remove(portFile);
    const platform::ChildCommand server({kPython, Script(), m_home.string(), portFile.string(), m_log.string(), user,
                                         password, ModeName(mode)});
    std::string error;
    m_pid = platform::SpawnTiedChild(server, error);
    if (m_pid < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        // Fails while the file is missing or still empty; each round opens it afresh.
        if (in >> m_port) {
            return;
        }
        int status = 0;
        // The child has ended and is now reaped, so its pid is dropped: the system may reuse it,
        // and the destructor must not signal a stranger.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

CFtpPeer::~CFtpPeer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string CFtpPeer::Log() const
{
    // Read anew at each call, so it holds what the server has written so far, or nothing if there
    // is no log yet.
    std::ifstream in(m_log);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path Unzip(const std::filesystem::path& archivePath, const std::filesystem::path& folder)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr || zip_get_num_entries(archive, 0) != 1) {
        if (archive != nullptr) {
            zip_discard(archive);
        }
        return {};
    }
    zip_stat_t stat;
    zip_stat_index(archive, 0, 0, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    zip_fread(entry, bytes.data(), bytes.size());
    zip_fclose(entry);
    // stat.name points into memory of the open archive, so the path is built before zip_discard.
    const auto out = folder / stat.name;
    zip_discard(archive);
    std::ofstream(out, std::ios::binary) << bytes;
    return out;
}

}  // namespace tavro_test
