/*
 * Drives one libcurl easy handle through an FTP login and the uploads that follow it. The
 * constructor loads the library and makes the handle, Connect tries the login with a transfer that
 * moves no data, and Put streams a local file. Connect and Put each begin with Reset, because curl
 * keeps options from one transfer to the next, and end in Perform, which turns curl's result and
 * the server's reply into m_lastError. Put uses the handle without a check of its own, so it may
 * be called only after Connect returned true.
 */
#include "drevant/extraction/tavro/FtpSession.h"

#include "platform/loader/LazyLibrary.h"

// Calls go through the table of curl's functions below, which the checking
// macros of curl's header cannot wrap: the build sets CURL_DISABLE_TYPECHECK.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace drevant::tavro {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = 60;
// An upload that moves fewer than kLowSpeedBytes a second for
// kLowSpeedSeconds has stalled.
constexpr long kLowSpeedBytes = 1;
// No limit on the total time is set, so a slow upload that keeps moving may take as long as it
// needs.
constexpr long kLowSpeedSeconds = 60;
// Server replies that mean a command is done (2xx); a put that ends on any
// other reply (a preliminary 150 when the server went away) was not taken.
constexpr long kFirstCompletionReply = 200;
constexpr long kLastCompletionReply = 299;

// What a session calls of libcurl, loaded with the library by the first
// session (an upload is rare: the library and the many it needs stay out
// of the program's start).
#define CURL_FUNCTIONS(X)                                                                                              \
    X(curl_global_init)                                                                                                \
    X(curl_easy_init)                                                                                                  \
    X(curl_easy_cleanup)                                                                                               \
    X(curl_easy_reset)                                                                                                 \
    X(curl_easy_setopt)                                                                                                \
    X(curl_easy_perform)                                                                                               \
    X(curl_easy_getinfo)                                                                                               \
    X(curl_easy_strerror)                                                                                              \
    X(curl_easy_escape)                                                                                                \
    X(curl_free)

// CURL_FUNCTIONS generates both these members and the look-ups in Fill, so a new curl call needs
// only its name added to that list.
struct CurlFunctions {
    CURL_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

// Finds curl's functions and sets the library up.
bool Fill(platform::CLazyLibrary& library, CurlFunctions& table, std::string& error)
{
    if (!(CURL_FUNCTIONS(KOVRA_LAZY_RESOLVE) true)) {
        return false;
    }
    // curl must be set up globally before any handle is made; doing it while the table is filled
    // keeps that order.
    if (table.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "the library " + library.Soname() + " cannot be set up";
        return false;
    }
    return true;
}

// curl's functions, filled by the first session; a session has a handle
// only once they are.
platform::CLazyFunctions<CurlFunctions> g_curl(KOVRA_CURL_SONAME, &Fill);

const CurlFunctions& Curl() { return g_curl.Functions(); }

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// A failure here does not throw: m_curl stays null, and Connect later returns false. A load error
// leaves its text in m_lastError; when only curl_easy_init fails the text stays empty and Connect
// supplies one.
CFtpSession::CFtpSession(SFtpLogin login) : m_login(std::move(login))
{
    std::string error;
    if (!g_curl.Load(error)) {
        m_lastError = error;
        return;
    }
    m_curl = Curl().curl_easy_init();
}

CFtpSession::~CFtpSession()
{
    if (m_curl != nullptr) {
        Curl().curl_easy_cleanup(m_curl);
    }
    std::fill(m_login.password.begin(), m_login.password.end(), '\0');
}

// Url joins the server text in unescaped, so a character that would end the host part must be
// refused: "host:2121" passes, "host/dir" does not. The cast matters because isalnum is undefined
// for negative char values.
bool CFtpSession::IsUsableServer(const std::string& server)
{
    return !server.empty() && std::all_of(server.begin(), server.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
               c == ']' || c == '_';
    });
}

std::string CFtpSession::Url(const std::string& remoteName) const
{
    std::string path;
    if (!remoteName.empty()) {
        char* escaped = Curl().curl_easy_escape(m_curl, remoteName.c_str(), static_cast<int>(remoteName.size()));
        path = escaped != nullptr ? escaped : "";
        // The escaped text belongs to curl and must go back through curl_free, after the copy into
        // path; a null pointer is accepted.
        Curl().curl_free(escaped);
    }
    return "ftp://" + m_login.server + "/" + path;
}

// Clears what the previous transfer set, such as Connect's NOBODY or the file pointer of an
// earlier Put, which is closed by then. curl_easy_reset keeps open connections, so a Put can go on
// over the one Connect logged in on.
void CFtpSession::Reset()
{
    Curl().curl_easy_reset(m_curl);
    Curl().curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_login.user.c_str());
    Curl().curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_login.password.c_str());
    Curl().curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    Curl().curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    // Keeps curl from using signals for its timeouts, which would be unsuitable in a program with
    // several threads.
    Curl().curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    Curl().curl_easy_setopt(m_curl, CURLOPT_FTP_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    Curl().curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    Curl().curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    Curl().curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
}

bool CFtpSession::Perform(bool needCompletion)
{
    const CURLcode result = Curl().curl_easy_perform(m_curl);
    // Stays 0 when the server never answered; the error text then carries no reply number.
    long reply = 0;
    Curl().curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply);
    if (result != CURLE_OK) {
        m_lastError = Curl().curl_easy_strerror(result);
        if (reply > 0) {
            m_lastError += " (server reply " + std::to_string(reply) + ")";
        }
        return false;
    }
    // With needCompletion a 226 passes, while 150 and 550 fail; without it 150 passes too.
    if (reply > kLastCompletionReply || (needCompletion && reply < kFirstCompletionReply)) {
        m_lastError = "server reply " + std::to_string(reply);
        return false;
    }
    return true;
}

bool CFtpSession::Connect()
{
    if (m_curl == nullptr) {
        if (m_lastError.empty()) {
            m_lastError = "no FTP client";
        }
        return false;
    }
    // This refusal and the one above come before the loop, so Attempts() is still 0 after them.
    if (!IsUsableServer(m_login.server)) {
        m_lastError = "the FTP server name is not a host name";
        return false;
    }
    // The member itself is the counter, so after a login on the second try Attempts() gives 2.
    for (m_attempts = 1; m_attempts <= kConnectAttempts; ++m_attempts) {
        Reset();
        // curl copies string options, so the temporary URL may end with this statement.
        Curl().curl_easy_setopt(m_curl, CURLOPT_URL, Url("").c_str());
        Curl().curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        if (Perform(false)) {
            return true;
        }
    }
    // The loop leaves the counter at 4 when every try failed; this brings it back to the 3 that
    // were made.
    m_attempts = kConnectAttempts;
    return false;
}

std::optional<std::string> CFtpSession::Put(const std::filesystem::path& file, const std::string& remoteName)
{
    std::unique_ptr<std::FILE, FileCloser> input(std::fopen(file.c_str(), "rb"));
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    // Both checks come before the handle is touched, so an unreadable file costs no traffic with
    // the server.
    if (!input || sizeError) {
        return m_lastError = "cannot read " + file.filename().string();
    }
    Reset();
    Curl().curl_easy_setopt(m_curl, CURLOPT_URL, Url(remoteName).c_str());
    Curl().curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    // No read callback is set, so curl reads this FILE with fread; input must stay open until
    // Perform returns.
    Curl().curl_easy_setopt(m_curl, CURLOPT_READDATA, input.get());
    // curl_easy_setopt is variadic and reads this option as a curl_off_t, so the cast is needed to
    // pass the right width.
    Curl().curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    if (!Perform(true)) {
        return m_lastError;
    }
    return std::nullopt;
}

}  // namespace drevant::tavro
