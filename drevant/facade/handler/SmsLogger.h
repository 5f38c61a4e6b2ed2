// What the handler window does with each SMS a modem thread read or sent
// (0x8201): answers a received SMS that asks for a reply, watches received
// SMS for a flood, logs the SMS in the document's SMS history and announces
// it to the SMS history window (0x8172).
//
// The flood watch counts a received SMS when it names no unit, or when it
// is unclassified and unclassified traceable SMS are not shown. When the
// watchdog's rule (50 within 30 minutes) fires: the incoming SMS hazard
// event, a warning log line, and a free-text SMS to the support number.
//
// Invariants:
// - The automatic SMS goes out only to a support number that is set, and
//   "Automatic SMS has been sent…" is logged only when the SMS queue took
//   it; a refusal is logged.
// - Runs on the user-interface thread only (the watchdog is not locked).
#pragma once

#include <string>

class CSmsHistory;
class CSmsTextMessage;

namespace drevant {

class CDrevant;

class CSmsLogger {
public:
    static constexpr const char* kSupportRecipient = "Base Station";

    explicit CSmsLogger(CDrevant& facade) : m_facade(facade) {}

    void OnLogSms(const CSmsTextMessage& sms);

private:
    // True when the SMS completed a flood; `warning` is then its text.
    bool WatchForFlood(const CSmsTextMessage& sms, std::string& warning);
    void LogInHistory(const CSmsTextMessage& sms);
    void SendToSupport(const std::string& warning);

    CDrevant& m_facade;
};

}  // namespace drevant
