// The loopback FTP server of the upload tests (loopback_ftp_server.py,
// python3-pyftpdlib) as an object: started on 127.0.0.1 and a free port with
// a temporary home, stopped when the object goes.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace tavro_test {

// Where Debian's python3 is, with its pyftpdlib.
inline constexpr const char* kPython = "/usr/bin/python3";

class CFtpPeer {
public:
    enum class Mode { Ok, Refuse, Drop };

    // Empty when the server can run here, else why not (pyftpdlib missing).
    static std::string WhyUnavailable();

    CFtpPeer(const std::filesystem::path& work, const std::string& user, const std::string& password, Mode mode);
    ~CFtpPeer();
    CFtpPeer(const CFtpPeer&) = delete;
    CFtpPeer& operator=(const CFtpPeer&) = delete;

    bool IsRunning() const { return m_port != 0; }
    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::filesystem::path& Home() const { return m_home; }
    std::string Log() const;

private:
    std::filesystem::path m_home;
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    int m_port = 0;
};

// The one entry of a zip archive, written into `folder`; empty when the
// archive does not hold exactly one entry.
std::filesystem::path Unzip(const std::filesystem::path& archivePath, const std::filesystem::path& folder);

}  // namespace tavro_test
