/*
 * Builds modem dialogue on the serial port's timed byte reads. Commands go out through
 * SendModemCommand, which writes the text and collects the answer in GetResponse; sending, listing
 * and deleting SMS are sequences of such calls whose answers are searched as plain text. Because
 * each answer passes through GetResponse, a ring that lands inside one is stored in m_ring until
 * TakeRing fetches it. Received SMS stay in the modem's store after CheckForNewSMS, so the caller
 * must follow with DeleteSMS once an entry is processed.
 */
#include "drevant/engine/ports/ModemPort.h"

#include <utility>

#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/ports/SmsListing.h"
#include "shared/time/Clock.h"

namespace drevant {

namespace {

constexpr int kCommandLevel = 3;
constexpr int kResponseLevel = 4;

// Time-outs of the SMS commands: first byte, then between bytes.
constexpr DWORD kListFirstMs = 10000, kListNextMs = 500;
constexpr DWORD kShortFirstMs = 5000, kShortNextMs = 50;
constexpr DWORD kSubmitLengthFirstMs = 1000, kSubmitPduFirstMs = 20000, kSubmitNextMs = 50;

constexpr const char* kCommandLabel = " ModemCommand:        ";
constexpr const char* kResponseLabel = " ModemResponse:       ";

}  // namespace

const std::string CModemPort::s_strModemResponseTimeout = "TIMED-OUT NO RESPONSE";

std::string CModemPort::SendModemCommand(const std::string& command, DWORD firstTimeoutMs, DWORD nextTimeoutMs,
                                         E_DiagDisplay display)
{
    const std::string sent = command + "\r";
    if (display == eDiagAlways || display == eDiagResponseWhenAny) {
        DebugDumpToDiagnostics(GetPortName() + kCommandLabel + sent, kCommandLevel);
    }
    // With kNoTimeout nothing is read here, so a late answer is left for whichever read comes
    // next.
    if (WriteText(sent) && firstTimeoutMs != kNoTimeout) {
        return GetResponse(firstTimeoutMs, nextTimeoutMs, display, eLineModeRaw);
    }
    return s_strModemResponseTimeout;
}

std::string CModemPort::GetResponse(DWORD firstTimeoutMs, DWORD nextTimeoutMs, E_DiagDisplay display,
                                    E_LineMode mode)
{
    std::string response;
    bool anyByte = false;
    BYTE byte = 0;
    // The size is tested before the read, so at the limit no further byte is taken from the port.
    // The longer first time-out applies until one byte has arrived, even a line feed that is then
    // dropped.
    while (response.size() < kMaxResponseLength && ReadAByte(byte, anyByte ? nextTimeoutMs : firstTimeoutMs)) {
        anyByte = true;
        if (mode == eLineModeOneLine) {
            if (byte == '\r') break;
            if (byte == '\n') continue;
        }
        response.push_back(static_cast<char>(byte));
    }
    // Silence is judged by anyByte, not by an empty text: in one-line mode a lone carriage return
    // gives "", not the time-out text.
    const std::string result = anyByte ? response : s_strModemResponseTimeout;
    if (anyByte && result.find("RING") != std::string::npos) m_ring = result;
    if (display == eDiagAlways || (display == eDiagResponseWhenAny && anyByte)) {
        DebugDumpToDiagnostics(GetPortName() + kResponseLabel + result, kResponseLevel);
    }
    return result;
}

std::optional<std::string> CModemPort::TakeRing()
{
    // The exchange resets m_ring to empty; a plain move would leave it holding a moved-from
    // string.
    return std::exchange(m_ring, std::nullopt);
}

std::string CModemPort::SendPrepackagedSMS(CSmsSubmitPDU& sms)
{
    // Stamped at each sending, before either text is taken from the PDU.
    sms.SetTransactionLocalTimeStamp(CClock::GetLocalDateTime());
    // The answer is the modem's prompt; the PDU follows whatever it says.
    SendModemCommand(sms.GetATCommandToTerminal(), kSubmitLengthFirstMs, kSubmitNextMs, eDiagResponseWhenAny);
    return SendModemCommand(sms.GetEncodedForModem(), kSubmitPduFirstMs, kSubmitNextMs, eDiagResponseWhenAny);
}

std::string CModemPort::SendSMS(const std::string& number, const std::string& text, int dataType)
{
    CSmsSubmitPDU sms(number, text, static_cast<CSmsSubmitPDU::ePDUDataType>(dataType));
    sms.SetCallerId("Unknown");
    return SendPrepackagedSMS(sms);
}

std::string CModemPort::Send7BitSMS(const std::string& number, const std::string& text)
{
    return SendSMS(number, text, CSmsSubmitPDU::e7BitDefaultAlphabet);
}

std::string CModemPort::Send8BitSMS(const std::string& number, const std::string& text)
{
    return SendSMS(number, text, CSmsSubmitPDU::e8BitData);
}

bool CModemPort::CheckForNewSMS(std::list<CReceivedSms>& received)
{
    received.clear();
    // Raw mode ends an answer by silence, so the listing is complete once 500 ms pass without a
    // byte.
    const std::string answer = SendModemCommand("AT+CMGL=4", kListFirstMs, kListNextMs, eDiagNever);
    if (answer.find("ERROR") != std::string::npos) {
        // The modem is in text mode: switch to PDU mode for the next listing.
        SendModemCommand("AT+CMGF=0", kShortFirstMs, kShortNextMs, eDiagNever);
    }
    const SmsListing listing = ParseSmsListing(answer);
    for (const SmsListingEntry& entry : listing.entries) {
        if (!IsReceivedSms(entry.status)) {
            // The listing is already parsed into its own entries, so sending commands inside this
            // loop cannot disturb it. A failed deletion is not retried here; the entry simply
            // turns up in the next listing.
            DeleteSMS(entry.index);
            continue;
        }
        auto sms = std::make_unique<CSmsDeliverPDU>(entry.pdu, CClock::GetLocalDateTime());
        received.push_back(CReceivedSms{entry.index, entry.status, std::move(sms)});
    }
    // Can be true with an empty list: a store holding one entry of status 3 has it deleted and
    // hands over nothing.
    return listing.anyMarker;
}

bool CModemPort::DeleteSMS(int storeIndex)
{
    const std::string answer = SendModemCommand("AT+CMGD=" + std::to_string(storeIndex), kShortFirstMs, kShortNextMs,
                                                eDiagResponseWhenAny);
    // The time-out text contains no "OK", so silence counts as failure.
    return answer.find("OK") != std::string::npos;
}

}  // namespace drevant
