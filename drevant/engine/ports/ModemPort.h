// A serial port that speaks Hayes AT commands: a command and its answer
// with two time-outs, SMS sent in PDU mode, and the SMS store listed and
// emptied entry by entry.
//
// Invariants:
// - Every command and response operation returns the text received, or
//   exactly s_strModemResponseTimeout when no byte arrived (or the command
//   could not be written); callers compare with it.
// - An answer never keeps more than 10000 characters.
// - A received SMS is deleted from the modem's store only when its owner
//   says it has been processed (DeleteSMS); until then every listing gives
//   it again (as "read", status 1), so a stop between listing and
//   processing loses nothing. Stored outgoing entries (statuses 2 and 3)
//   are not SMS to process and are deleted when listed.
#pragma once

#include "drevant/engine/ports/SerialPort.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

class CSmsDeliverPDU;
class CSmsSubmitPDU;

namespace drevant {

// An SMS listed from the modem's store, with the index that deletes it.
struct CReceivedSms {
    int storeIndex = 0;
    int status = 0;
    std::unique_ptr<CSmsDeliverPDU> sms;
};

class CModemPort : public CSerialPort {
public:
    static const std::string s_strModemResponseTimeout;  // "TIMED-OUT NO RESPONSE"

    enum E_DiagDisplay : int {
        eDiagAlways = 0,
        eDiagNever = 1,
        eDiagResponseWhenAny = 2,  // the command always, the response when a character arrived
    };
    enum E_LineMode : int {
        eLineModeOneLine = 0,  // stop at carriage return, drop line feeds
        eLineModeRaw = 1,      // keep every byte until the line falls quiet
    };

    static constexpr std::size_t kMaxResponseLength = 10000;

    using CSerialPort::CSerialPort;

    // Sends the command and "\r" and returns the raw answer; a first-byte
    // time-out of kNoTimeout sends without waiting (the time-out text).
    std::string SendModemCommand(const std::string& command, DWORD firstTimeoutMs, DWORD nextTimeoutMs,
                                 E_DiagDisplay display);
    std::string GetResponse(DWORD firstTimeoutMs, DWORD nextTimeoutMs, E_DiagDisplay display, E_LineMode mode);

    // "AT+CMGS=<length>", the modem's prompt, then the PDU and Ctrl-Z; the
    // modem's final answer.
    std::string SendPrepackagedSMS(CSmsSubmitPDU& sms);
    std::string Send7BitSMS(const std::string& number, const std::string& text);
    std::string Send8BitSMS(const std::string& number, const std::string& text);

    // Empties the list and fills it with the received SMS of the store
    // (statuses 0 and 1), oldest listing order kept; true when the store
    // listed at least one entry.
    bool CheckForNewSMS(std::list<CReceivedSms>& received);
    // Deletes one store entry; true when the modem answered "OK".
    bool DeleteSMS(int storeIndex);

    // A unit may ring while the port waits for the answer to something else
    // (an SMS listing, a health check): every answer read that carries
    // "RING" is kept, so the caller is not missed. Gives the latest such
    // answer once, and forgets it.
    std::optional<std::string> TakeRing();

private:
    std::optional<std::string> m_ring;

    std::string SendSMS(const std::string& number, const std::string& text, int dataType);
};

}  // namespace drevant
