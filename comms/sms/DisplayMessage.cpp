/*
 * Turns times into serials and back, classifies a message by the last character of its serial, and
 * appends lines to the text log. The direction predicates all go through TypeIsOneOf, which
 * fetches the serial afresh from the derived class on each call. A standard log line takes its
 * prefix from those predicates, is put together in AppendStandardTextLogLine and reaches the file
 * through WriteTextLogFile, where one process-wide lock covers opening, writing and closing.
 */
#include "comms/sms/DisplayMessage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "platform/files/CrLfTextWriter.h"
#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"

namespace {

// Reads back through SerialToDateTime as midnight on 1 January 2000, so the invalid state of the
// time does not survive the trip.
constexpr const char* kInvalidTimeSerial = "0001010000000004";
// Number 000 and type 4, so a created serial counts as incoming, unclassified Benefon.
constexpr const char* kCreatedSerialEnding = "0004";
constexpr std::size_t kSerialDateTimeLength = 12;
constexpr int kSerialCentury = 2000;
constexpr std::size_t kMaxErrorText = 255;

// One writer at a time in this process.
std::mutex& TextLogLock() {
    static std::mutex lock;
    return lock;
}

// The caller must make sure that at + 1 is inside the text. Other characters are not refused: "47"
// gives 47, but "A0" gives 170.
int DigitPair(const std::string& text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

std::string CDisplayMessage::CreateSerial(const COleDateTime& time) {
    if (time.GetStatus() != COleDateTime::valid) {
        return kInvalidTimeSerial;
    }
    // 15 June 2006, 12:00:30 gives "0606151200300004". The century is lost, so only years 2000 to
    // 2099 read back unchanged.
    return time.Format("%y%m%d%H%M%S") + kCreatedSerialEnding;
}

COleDateTime CDisplayMessage::SerialToDateTime(const std::string& serial) {
    if (serial.size() < kSerialDateTimeLength) {
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
    return COleDateTime(kSerialCentury + DigitPair(serial, 0), DigitPair(serial, 2), DigitPair(serial, 4),
                        DigitPair(serial, 6), DigitPair(serial, 8), DigitPair(serial, 10));
}

char CDisplayMessage::GetTypeIndicator() const {
    const std::string serial = GetSerial();
    // A serial longer than 16 characters still takes its type from the sixteenth, not from its
    // last.
    return serial.size() < s_nSerialLength ? '\0' : serial[s_nSerialLength - 1];
}

bool CDisplayMessage::TypeIsOneOf(const char* indicators) const {
    const char type = GetTypeIndicator();
    // strchr also finds the terminating '\0' of the list, so without the first test a short serial
    // would match every predicate.
    return type != '\0' && std::strchr(indicators, type) != nullptr;
}

// These lists repeat the s_ch indicators of the header and must change with them. Incoming and
// outgoing share no character, and a type such as '9' is neither.
bool CDisplayMessage::IsIncoming() const { return TypeIsOneOf("234568"); }
bool CDisplayMessage::IsIncomingResponse() const { return TypeIsOneOf("2"); }
bool CDisplayMessage::IsIncomingUnsolicited() const { return TypeIsOneOf("3"); }
bool CDisplayMessage::IsIncomingUnclassified() const { return TypeIsOneOf("456"); }
bool CDisplayMessage::IsIncomingUnclassifiedBenefon() const { return TypeIsOneOf("4"); }
bool CDisplayMessage::IsIncomingUnclassifiedRemote() const { return TypeIsOneOf("5"); }
bool CDisplayMessage::IsIncomingUnclassifiedAlarm() const { return TypeIsOneOf("6"); }
bool CDisplayMessage::IsIncomingBenefonStatus() const { return TypeIsOneOf("8"); }
bool CDisplayMessage::IsOutgoing() const { return TypeIsOneOf("017"); }
bool CDisplayMessage::IsOutgoingResponseRequired() const { return TypeIsOneOf("0"); }
bool CDisplayMessage::IsOutgoingNoResponse() const { return TypeIsOneOf("1"); }
bool CDisplayMessage::IsOutgoingUnclassified() const { return TypeIsOneOf("7"); }
bool CDisplayMessage::IsOutgoingClassified() const { return TypeIsOneOf("01"); }

// A wrong length is logged but still formatted: extra characters are cut off and missing ones stay
// hyphens. "0606151200300004" becomes "060615-120030-0004".
std::string CDisplayMessage::GetHyphenatedSerial() const {
    const std::string serial = GetSerial();
    if (serial.size() != s_nSerialLength) {
        CLog::AddToLog(CLog::Error, "CDisplayMessage::GetHyphenatedSerial() Serial Number has invalid length=%d",
                       static_cast<int>(serial.size()));
    }
    // Serial characters 0-5, 6-11 and 12-15 go to 0-5, 7-12 and 14-17.
    std::string hyphenated(s_nSerialLength + 2, '-');
    for (std::size_t i = 0; i < std::min(serial.size(), s_nSerialLength); ++i) {
        hyphenated[i + (i >= 6 ? 1 : 0) + (i >= 12 ? 1 : 0)] = serial[i];
    }
    return hyphenated;
}

// The four tests share no type, so their order does not matter. Type 8 is incoming but matches
// none of them and ends at "Error".
std::string CDisplayMessage::GetTextLogPrefix() const {
    if (IsIncomingResponse()) {
        return "--> (I)";
    }
    if (IsIncomingUnsolicited()) {
        return "--> (R)";
    }
    if (IsIncomingUnclassified()) {
        return "--> (B)";
    }
    if (IsOutgoing()) {
        return "<-- (O)";
    }
    CLog::AddToLog(CLog::Error, "CDisplayMessage::GetTextLogPrefix() Invalid Message Type");
    return "Error";
}

std::string CDisplayMessage::GetTextLogPath() { return platform::DataPath(s_strTextLogFilename).string(); }

// The lock is held until return because the line is only written at Close. The mutex is not
// recursive, so nothing called from here may log to this file on the same thread.
bool CDisplayMessage::WriteTextLogFile(const std::string& line) const {
    const std::filesystem::path path = GetTextLogPath();
    std::lock_guard guard(TextLogLock());
    std::error_code ignored;  // a data root that cannot be made fails the open below
    std::filesystem::create_directories(path.parent_path(), ignored);
    platform::CrLfTextWriter file;
    if (!file.Open(path, platform::CrLfTextWriter::Mode::Append)) {
        CLog::AddToLog(CLog::Error, "CDisplayMessage::WriteTextLogFile() Error opening %s\n", path.string().c_str());
        return false;
    }
    // The writer keeps the whole line and hands it to the file in one write
    // when it is closed.
    file.Write(line);
    if (!file.Close()) {
        // Fetched straight after the failed Close, before another system call can replace the last
        // error.
        const std::string error = NOrbelGlobals::GetLastSystemErrorString().substr(0, kMaxErrorText);
        CLog::AddToLog(CLog::Error, "CDisplayMessage::WriteTextLogFile() File Exception on %s: %s", path.string().c_str(),
                       error.c_str());
        return false;
    }
    return true;
}

bool CDisplayMessage::AppendStandardTextLogLine(const char* className, const COleDateTime& stamp,
                                                const std::string& caller) const {
    const std::string line = FormatMessageText("%s\t%s\t%s\t%s\t%s\n", GetTextLogPrefix().c_str(),
                                               GetHyphenatedSerial().c_str(),
                                               NOrbelGlobals::FormatDebugDateTime(stamp).c_str(), caller.c_str(),
                                               GetMessageText().c_str());
    // On failure WriteTextLogFile has already logged the cause; the entry below adds the class and
    // the line that was lost.
    if (WriteTextLogFile(line)) {
        return true;
    }
    CLog::AddToLog(CLog::Error, "%s::AddToTextLog() Error writing to TextLog msg=(%s)", className, line.c_str());
    return false;
}
