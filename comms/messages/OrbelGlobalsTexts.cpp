// Call-completion, signal-quality and debug texts.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "comms/messages/OrbelGlobals.h"

namespace NOrbelGlobals {

namespace {

// Texts of the call-completion states 0-60; null marks an unused value.
constexpr const char* kCallCompletionTexts[] = {
    "Base Modem Not Responding",                       // 0
    "Remote Modem Not Responding",                     // 1
    "No Carrier - No Connect",                         // 2
    "Bad Connect Response",                            // 3
    "Synchro Not Received",                            // 4
    "Download Header Msg Not Received",                // 5
    "Download Header Invalid",                         // 6
    "Download Msg Invalid",                            // 7
    "EndDownload Msg Not Received",                    // 8
    "EndComm Ack Not Received",                        // 9
    "Invalid Phone Number",                            // 10
    "Remote Data Corrupt - invalid sequence numbers",  // 11
    "Completion State Invalid",                        // 12
    "Call Ok",                                         // 13
    "Call Completed With Some Data Loss",              // 14
    "Unknown Call State",                              // 15
    "State Count Not Received",                        // 16
    "Call Back Init Not Received",                     // 17
    "Call Back Originator Not Recognised",             // 18
    "User Cancelled Queued Call",                      // 19
    "Incoming Emergency Call Ok",                      // 20
    "Incoming Call Ok",                                // 21
    "Incoming Emergency Spot Call Ok",                 // 22
    "Incoming Spot Call Ok",                           // 23
    "Incoming Emergency Call With Data Loss",          // 24
    "Incoming Call With Data Loss",                    // 25
    "Spot Location Not Received",                      // 26
    "Spot Location Msg Invalid",                       // 27
    "Remote Unit Busy Line",                           // 28
    "SMS Ok - Location Request Sent",                  // 29
    "SMS Fail - Location Request",                     // 30
    "SMS Send Ok",                                     // 31
    "SMS Received Ok",                                 // 32
    "Emergency SMS Received",                          // 33
    "Trovex Rejection - Too many bases",               // 34
    "Trovex Rejection - Too many bases",               // 35
    "Trovex Rejection - Invalid access code",          // 36
    "Trovex Rejection - No primary access",            // 37
    "Trovex Rejection - Invalid basestation Id",       // 38
    "Trovex Rejection - Invalid access mode",          // 39
    "Trovex Rejection - Invalid access format",        // 40
    nullptr,                                           // 41
    nullptr,                                           // 42
    "Received Status SMS Message",                     // 43
    "Received Position Refresh SMS Message",           // 44
    "Received Location Response SMS Message",          // 45
    "Received Tracking Response SMS Message",          // 46
    "Received Geofence Warning SMS Message",           // 47
    "-",                                               // 48
    "-",                                               // 49
    "Call Queued",                                     // 50
    "May Lose Data",                                   // 51
    "In Progress...",                                  // 52
    "Missing Fixes",                                   // 53
    "No Dialtone",                                     // 54
    "Geofence Overload",                               // 55
    "Phonebook Overload",                              // 56
    "SMS Ok - Download Request SMS",                   // 57
    "SMS Fail - Download Request SMS",                 // 58
    "Received Alarm Event SMS Message",                // 59
    "Communications Error",                            // 60
};
constexpr const char* kUndefinedCallState = "Undefinded State. Internal Error";

}  // namespace

std::string GetCallCompletionString(NPhoneGlobals::E_OutboundCallCompletionType state) {
    const int index = static_cast<int>(state);
    // The state's number is the position in the table, so an entry may not be inserted or removed
    // without moving the later texts. The range is tested before the null entry is read. 41 and 42
    // are null and 61 is past the end; all three give the undefined text. A null pointer must not
    // reach the std::string result.
    if (index < 0 || index >= static_cast<int>(std::size(kCallCompletionTexts)) ||
        kCallCompletionTexts[index] == nullptr) {
        return kUndefinedCallState;
    }
    return kCallCompletionTexts[index];
}

std::string FormatDebugCSQ(std::uint8_t quality, std::uint8_t errorRate) {
    // 0 and 249 to 255 are state codes, not measurements; each returns a fixed text and the error
    // rate is ignored.
    switch (quality) {
        case 0: return "CSQ-ModemSleep(0x00)";
        case 249: return "CSQ-ModemIsBeingReset-NoCallsAnsweredInLast24Hours(0xF9)";
        case 250: return "CSQ-OrbelHasJustRestarted(0xFA)";
        case 251: return "CSQ-ModemIsBeingReset-NoNetworkAT+COPSDetection(0xFB)";
        case 252: return "CSQ-ModemIsBeingReset-DueToEchoOn(0xFC)";
        case 253: return "CSQ-Off(<9sGrid)(0xFD)";
        case 254: return "CSQ-NoResponse(0xFE)";
        case 255: return "CSQ-Off-InCall(0xFF)";
        default: break;
    }
    char text[32];
    // Quality 5 with error rate 0 gives "05dB-0bit". The largest values that get here, 248 and
    // 255, give 12 characters, well inside the buffer.
    std::snprintf(text, sizeof text, "%02ddB-%dbit", quality, errorRate);
    return text;
}

std::string FormatDebugDateTime(const COleDateTime& time) {
    // Only a valid time goes through Format, which uses the locale's date and time forms. Any
    // other status prints the raw fields, so that the log shows which of them was out of range.
    if (time.GetStatus() == COleDateTime::valid) {
        return time.Format("%x %X");
    }
    // Six numbers of up to 11 characters and 42 characters of fixed text make 108 at most, so the
    // text is not cut.
    char text[128];
    std::snprintf(text, sizeof text, "Bad TimeStamp: %i/%i/%i %i:%i:%i (DD/MM/YYYY HH:MM:SS)", time.GetDay(),
                  time.GetMonth(), time.GetYear(), time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

std::string FormatDebugBinaryBuffer(const std::uint8_t* data, int length) {
    std::string text;
    // A null pointer or a length of zero or less gives an empty text; the test also keeps a
    // negative length from becoming a huge reserve below.
    if (data == nullptr || length <= 0) {
        return text;
    }
    // Three characters per byte: two hex digits and a blank. The bytes 0x0A and 0xFF give "0a ff
    // ", with the last blank kept.
    text.reserve(static_cast<std::size_t>(length) * 3);
    for (int i = 0; i < length; ++i) {
        // Room for the two digits, the blank and the terminating zero.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x ", data[i]);
        text += byte;
    }
    return text;
}

std::string GetSystemErrorString(int code) {
    char buffer[256];
    // The GNU strerror_r gives a pointer that may or may not be the buffer.
    const char* message = strerror_r(code, buffer, sizeof buffer);
    std::string text = message != nullptr ? message : "";
    // Trailing white space goes so that callers can put a full stop or more text straight after
    // the reason. The cast is needed because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

// errno holds the code of the latest failing call on this thread, so call this directly after the
// failure, before logging or anything else that may set it. The value is copied into the argument
// before the text is looked up.
std::string GetLastSystemErrorString() { return GetSystemErrorString(errno); }

std::string FormatDebugClassName(const char* className, std::size_t column) {
    // A null name is treated as empty and gives just the colon and its padding.
    std::string text = std::string(className != nullptr ? className : "") + ":";
    // "Abc:" gets 22 blanks to reach column 26. When name and colon already fill the column, one
    // blank is added: a name of 25 characters gives 27 in all. The subtraction is unsigned and is
    // made only when the text is shorter than the column, so it cannot wrap.
    text.append(text.size() < column ? column - text.size() : 1, ' ');
    return text;
}

}  // namespace NOrbelGlobals
