// One FTP session for the TAVRO upload, through libcurl: active mode (the
// server connects back to us, PORT "-"), binary transfers, the server's
// default port unless the server text names one ("host:port").
//
// Invariants:
// - The password lives only in this object while it exists: it is given to
//   curl as an option, never placed in a URL, and no error text, log line
//   or curl output (verbose is never switched on) carries it.
// - Put reports every failure: curl's result and the server's reply are
//   both checked, so a refused or cut-off upload is never taken as sent.
// - libcurl is loaded by the first session, not at the program's start; a
//   session made when it cannot be loaded refuses to connect, saying why.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

typedef void CURL;

namespace drevant::tavro {

struct SFtpLogin {
    std::string server;  // host name or address, optionally ":port"
    std::string user;
    std::string password;
};

class CFtpSession {
public:
    static constexpr int kConnectAttempts = 3;

    explicit CFtpSession(SFtpLogin login);
    ~CFtpSession();
    CFtpSession(const CFtpSession&) = delete;
    CFtpSession& operator=(const CFtpSession&) = delete;

    // Whether the server text can only name a host (and port): letters,
    // digits, '.', '-', ':', '[', ']' and '_'.
    static bool IsUsableServer(const std::string& server);

    // Logs in, up to kConnectAttempts times; false when no attempt did.
    bool Connect();
    int Attempts() const { return m_attempts; }

    // Sends the local file under `remoteName` in the login folder; nullopt
    // when the server took it whole, else the error text.
    std::optional<std::string> Put(const std::filesystem::path& file, const std::string& remoteName);

    // The last failure's text (no secret in it).
    const std::string& LastError() const { return m_lastError; }

private:
    void Reset();
    std::string Url(const std::string& remoteName) const;
    // Runs the set-up transfer; with `needCompletion` the server's last
    // reply must also say it finished.
    bool Perform(bool needCompletion);

    SFtpLogin m_login;
    CURL* m_curl = nullptr;
    int m_attempts = 0;
    std::string m_lastError;
};

}  // namespace drevant::tavro
