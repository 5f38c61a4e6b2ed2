// AT command interpreter and SMS store of the simulated modem.
#include "tools/unitsim/Modem.h"
#include "tools/unitsim/SubmitReader.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace unitsim {
namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kEscape = 0x1B;
constexpr const char* kBadSmsIndex = "+CMS ERROR: 321";
constexpr const char* kBadPdu = "+CMS ERROR: 304";
constexpr const char* kDefaultSendError = "+CMS ERROR: 500";
// An answered call connects once the modems have agreed on the carrier.

// Command families a modem accepts with a plain "OK".
constexpr const char* kAcceptedPrefixes[] = {"ATZ",     "AT&",      "ATS",     "ATV",     "ATQ",     "ATX",
                                             "ATL",     "ATM",      "ATH",     "AT+CLIP", "AT+CNMI", "AT+CBST",
                                             "AT+CRC",  "AT+CSMS",  "AT+CPMS", "AT+CSCA", "AT+IPR",  "AT+IFC",
                                             "AT+CMEE", "AT+CREG=", "AT\\"};

// The lambda takes unsigned char because std::toupper is undefined for negative values, which line
// noise above 0x7F would give where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The number after `prefix`, or -1 when there is none.
int NumberAfter(const std::string& text, const std::string& prefix) {
    const std::string rest = text.substr(prefix.size());
    // The text must already start with `prefix`. Six digits at most keep std::stoi in range.
    // "AT+CMGS=23" gives 23, while "AT+CMGD=1,2" or a quoted status gives -1.
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        rest.size() > 6)
        return -1;
    return std::stoi(rest);
}

// Octets of a PDU after its service-centre part, or -1 when it is not sound.
int TpduLength(const std::string& pdu) {
    if (pdu.size() < 2 || pdu.size() % 2 != 0 ||
        !std::all_of(pdu.begin(), pdu.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return -1;
    const int octets = static_cast<int>(pdu.size() / 2);
    // The first octet counts the service-centre octets that follow it. A PDU of 20 octets starting
    // with "07" gives 20 - 1 - 7 = 12. One shorter than its first octet claims gives a negative
    // number, which SubmitSms refuses because an announced length is at least 1.
    const int serviceCentre = std::stoi(pdu.substr(0, 2), nullptr, 16);
    return octets - 1 - serviceCentre;
}

}  // namespace

Modem::Modem(const Script& script, Line& line, OfficeLog& log)
    : m_script(script),
      m_line(line),
      m_log(log),
      m_mode(script.silent ? Mode::Silent : Mode::Command),
      m_echo(script.echo),
      m_messageFormat(script.messageFormat),
      m_store(script.store),
      m_messageReference(script.messageReference) {}

// The mode is looked up again for each byte because a byte may change it: in one batch, the
// carriage return after AT+CMGS=20 switches to SmsBody and the bytes behind it already belong to
// the PDU.
void Modem::Feed(const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t byte : bytes) {
        switch (m_mode) {
            case Mode::Command: CommandByte(byte); break;
            case Mode::SmsBody: SmsByte(byte); break;
            case Mode::Data: DataByte(byte); break;
            case Mode::Silent: break;
        }
    }
}

// Runs whatever is due by time. A due answer connects first, which sets Data mode, so the ring
// check at the end cannot put a RING into the new call.
void Modem::Tick(std::chrono::steady_clock::time_point now) {
    if (m_answering != nullptr && m_mode == Mode::Command && now >= m_connectAt) {
        const UnitScript& caller = *m_answering;
        m_answering = nullptr;
        Connect(caller, true);
    }
    // Messages arrive in script order: the loop stops at the first one not yet due, and that one
    // holds back those behind it.
    while (m_arrived < m_script.incoming.size() &&
           now - m_start >= std::chrono::milliseconds(m_script.incoming[m_arrived].afterMs)) {
        m_store.push_back(m_script.incoming[m_arrived++].entry);
    }
    // Three plus signs count as the escape only after the line has then been quiet for the guard
    // time. Clearing the run makes it fire once. The peer is kept, but gets neither bytes nor
    // ticks while the modem is in Command mode.
    if (m_mode == Mode::Data && m_plusRun == 3 && now - m_lastDataByte >= std::chrono::milliseconds(m_script.escapeGuardMs)) {
        m_plusRun = 0;
        m_mode = Mode::Command;
        Final(true);
    }
    if (m_mode == Mode::Data && m_device) m_device->Tick(now);
    if (RingDue(now)) {
        m_rang = true;
        m_lastRing = now;
        Answer("RING");
        if (m_script.ring->clip) Answer("+CLIP: \"" + m_script.ring->number + "\",129");
    }
}

// The first ring is timed from m_start, later ones from the ring before; everyMs of 0 rings just
// once. Nothing rings during a call or a message body, or once the ring was answered.
bool Modem::RingDue(std::chrono::steady_clock::time_point now) const {
    if (m_mode != Mode::Command || !m_script.ring || m_ringAnswered) return false;
    if (!m_rang) return now - m_start >= std::chrono::milliseconds(m_script.ring->afterMs);
    return m_script.ring->everyMs > 0 && now - m_lastRing >= std::chrono::milliseconds(m_script.ring->everyMs);
}

// The echo comes before any interpretation, so line ends are echoed too. Line feeds are then
// dropped, so a command ended by "\r\n" runs once and leaves nothing in front of the next.
void Modem::CommandByte(std::uint8_t byte) {
    if (m_echo) m_line.Send(std::vector<std::uint8_t>{byte});
    if (byte == '\n') return;
    if (byte != '\r') {
        m_input.push_back(static_cast<char>(byte));
        return;
    }
    std::string line;
    line.swap(m_input);
    // As a Hayes modem, anything before "AT" (an escape sent after the call
    // had already dropped, line noise) is not part of the command.
    const auto at = Upper(line).find("AT");
    // For example "+++ATH" becomes "ATH". A line without "AT" goes on whole and ends in an error
    // unless the script has an answer for it.
    if (at != std::string::npos) line.erase(0, at);
    if (!line.empty()) Command(line);
}

// The script is asked before the built-in commands, so it can override any of them, dialling
// included. A partial answer leaves the modem Silent, and Feed then ignores what the office sends.
// Scripted answers get no final result added, so the script must supply its own.
void Modem::Command(const std::string& line) {
    m_log.commands.push_back(line);
    const std::string upper = Upper(line);
    if (const auto partial = m_script.partials.find(upper); partial != m_script.partials.end()) {
        m_line.Send(partial->second);
        m_mode = Mode::Silent;
        return;
    }
    if (const auto answer = m_script.answers.find(upper); answer != m_script.answers.end()) {
        for (const auto& text : answer->second) Answer(text);
        return;
    }
    if (!Builtin(upper)) Final(false);
}

// False when the command is not one this modem knows (the caller answers "ERROR").
bool Modem::Builtin(const std::string& upper) {
    struct Identity {
        const char* command;
        const std::string& text;
    };
    const Identity identities[] = {
        {"ATI", m_script.model},          {"AT+CGMI", m_script.manufacturer}, {"AT+GMI", m_script.manufacturer},
        {"AT+CGMM", m_script.model},      {"AT+GMM", m_script.model},         {"AT+CGMR", m_script.revision},
        {"AT+GMR", m_script.revision},    {"AT+CGSN", m_script.serial},       {"AT+GSN", m_script.serial},
    };
    // The comma expressions send the answer and then return true, which means the command was
    // recognised, not that it succeeded: AT+CMGF=5 sends a failure result and still returns true.
    if (upper == "AT") return Final(true), true;
    if (upper == "ATE0" || upper == "ATE1" || upper == "ATE") {
        m_echo = upper == "ATE1";
        return Final(true), true;
    }
    for (const auto& identity : identities) {
        if (upper == identity.command) {
            Answer(identity.text);
            return Final(true), true;
        }
    }
    if (upper == "AT+CSQ") return Answer("+CSQ: 20,99"), Final(true), true;
    if (upper == "AT+CREG?") return Answer("+CREG: 0,1"), Final(true), true;
    if (upper == "AT+COPS?") return Answer("+COPS: 0,0,\"SIMULATED NET\""), Final(true), true;
    if (upper == "ATA") return AnswerRing(), true;
    if (upper == "AT+CMGF?") return Answer("+CMGF: " + std::to_string(m_messageFormat)), Final(true), true;
    if (StartsWith(upper, "AT+CMGF=")) {
        const int format = NumberAfter(upper, "AT+CMGF=");
        if (format == 0 || format == 1) m_messageFormat = format;
        return Final(format == 0 || format == 1), true;
    }
    if (StartsWith(upper, "AT+CMGL=")) return List(NumberAfter(upper, "AT+CMGL=")), true;
    if (StartsWith(upper, "AT+CMGR=")) return Read(NumberAfter(upper, "AT+CMGR=")), true;
    if (StartsWith(upper, "AT+CMGD=")) return Delete(NumberAfter(upper, "AT+CMGD=")), true;
    if (StartsWith(upper, "AT+CMGS=")) return StartSms(NumberAfter(upper, "AT+CMGS=")), true;
    if (StartsWith(upper, "ATD")) return Dial(upper.substr(3)), true;
    // Only the start is compared, and the argument is neither checked nor kept: AT+IPR with any
    // speed gets "OK" and changes nothing.
    for (const char* prefix : kAcceptedPrefixes) {
        if (StartsWith(upper, prefix)) return Final(true), true;
    }
    return false;
}

void Modem::Answer(const std::string& text) { m_line.Send("\r\n" + text + "\r\n"); }

// The pointer leads into m_store, so use it before a message is added or deleted. Null when no
// entry has the index.
SmsEntry* Modem::Find(int index) {
    const auto entry = std::find_if(m_store.begin(), m_store.end(), [&](const SmsEntry& e) { return e.index == index; });
    return entry == m_store.end() ? nullptr : &*entry;
}

// Works in PDU mode (format 0) only. Status 4 lists everything, 0 to 3 only entries with that
// status. The listing goes out as one send, and an empty one leaves just the final result. A
// second listing of status 0 no longer shows what the first one did.
void Modem::List(int status) {
    if (m_messageFormat != 0 || status < 0 || status > 4) return Final(false);
    std::string listing;
    for (auto& entry : m_store) {
        if (status != 4 && entry.status != status) continue;
        listing += "\r\n+CMGL: " + std::to_string(entry.index) + "," + std::to_string(entry.status) + ",," +
                   std::to_string(TpduLength(entry.pdu)) + "\r\n" + entry.pdu;
        if (entry.status == 0) entry.status = 1;  // listed unread messages become read
    }
    if (!listing.empty()) m_line.Send(listing + "\r\n");
    Final(true);
}

void Modem::Read(int index) {
    SmsEntry* entry = m_messageFormat == 0 ? Find(index) : nullptr;
    // The +CMS ERROR line is itself the final result, so no Final follows it. Text mode takes this
    // path too.
    if (entry == nullptr) return Answer(kBadSmsIndex);
    Answer("+CMGR: " + std::to_string(entry->status) + ",," + std::to_string(TpduLength(entry->pdu)) + "\r\n" +
           entry->pdu);
    if (entry->status == 0) entry->status = 1;
    Final(true);
}

// Deleting an index that holds no message also succeeds, and the index is still noted in the log.
void Modem::Delete(int index) {
    if (index < 0) return Final(false);
    m_store.erase(std::remove_if(m_store.begin(), m_store.end(), [&](const SmsEntry& e) { return e.index == index; }),
                  m_store.end());
    m_log.deleted.insert(index);
    Final(true);
}

// The length is the octet count without the service-centre part; SubmitSms compares it with what
// really came. m_input serves both command lines and message bodies, so it is emptied before the
// body starts. The prompt has no line end after it.
void Modem::StartSms(int length) {
    if (m_messageFormat != 0 || length < 1) return Final(false);
    m_announcedLength = length;
    m_input.clear();
    m_mode = Mode::SmsBody;
    m_line.Send(std::string("\r\n> "));
}

// White space is skipped and letters are made upper case, so a PDU sent in several lines or in
// lower case is checked and logged in one form. Escape drops the body and answers "OK" without
// submitting anything.
void Modem::SmsByte(std::uint8_t byte) {
    if (m_echo && byte != kCtrlZ && byte != kEscape) m_line.Send(std::vector<std::uint8_t>{byte});
    if (byte == kEscape) {
        m_mode = Mode::Command;
        m_input.clear();
        return Final(true);
    }
    if (byte == kCtrlZ) {
        m_mode = Mode::Command;
        return SubmitSms();
    }
    if (!std::isspace(byte)) m_input.push_back(static_cast<char>(std::toupper(byte)));
}

// A PDU of the wrong length is logged as a problem and never reaches sentPdus. One of the right
// length is logged before the script decides whether the send fails, so sentPdus also holds
// refused sends, and a retry appears there again.
void Modem::SubmitSms() {
    std::string pdu;
    pdu.swap(m_input);
    const int length = TpduLength(pdu);
    if (length != m_announcedLength) {
        m_log.problems.push_back("AT+CMGS=" + std::to_string(m_announcedLength) + " announced, the PDU \"" + pdu +
                                 "\" holds " + std::to_string(length) + " octets after its service-centre part");
        return Answer(kBadPdu);
    }
    m_log.sentPdus.push_back(pdu);
    const std::optional<SubmittedSms> submitted = ReadSubmit(pdu);
    m_line.Note(submitted ? "SMS to " + submitted->destination + ": " + submitted->text
                          : "SMS submitted that could not be read: " + pdu);
    // With sendFailures at 0 or more, that many sends fail and later ones succeed: 2 refuses the
    // first two and accepts the third. A negative value leaves it to sendError, which then fails
    // every send if it is set.
    const bool failing =
        m_script.sendFailures >= 0 ? m_failedSends < m_script.sendFailures : m_script.sendError.has_value();
    if (failing) {
        ++m_failedSends;
        return Answer(m_script.sendError.value_or(kDefaultSendError));
    }
    // The reference is a single octet in SMS, so 255 is followed by 0, while the counter itself
    // runs on.
    Answer("+CMGS: " + std::to_string(m_messageReference++ % 256));
    Final(true);
}

void Modem::Dial(const std::string& text) {
    std::string number;
    // Dial modifiers and punctuation fall away: "T0123-45;" becomes "012345", the form in which
    // the unit is looked up.
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#') number.push_back(c);
    const UnitScript* unit = m_script.FindUnit(number);
    // An unknown number is treated as NoCarrier, so the Connect case has a unit to dereference.
    // Silent sends nothing at all and leaves the modem in Command mode.
    switch (unit == nullptr ? DialOutcome::NoCarrier : unit->dial) {
        case DialOutcome::Connect: Connect(*unit, false); break;
        case DialOutcome::Busy: Answer("BUSY"); break;
        case DialOutcome::NoCarrier: Answer("NO CARRIER"); break;
        case DialOutcome::NoDialtone: Answer("NO DIALTONE"); break;
        case DialOutcome::NoAnswer: Answer("NO ANSWER"); break;
        case DialOutcome::Silent: break;
    }
}

// CONNECT goes out before the peer is built, so nothing the peer sends can come ahead of it.
// Exactly one of m_device and m_unit is set afterwards, and DataByte relies on that.
void Modem::Connect(const UnitScript& unit, bool incoming) {
    Answer("CONNECT 9600");
    m_mode = Mode::Data;
    m_plusRun = 0;
    m_device = MakeDevicePeer(unit.device, m_line, m_log);
    m_unit.reset();
    if (m_device) return;
    m_unitNumber = unit.number;
    // The memory is kept by unit number and outlives the call; the DataUnit works on it by
    // reference. Where m_unitState is present, its count replaces the remembered one before the
    // unit is built, because the unit starts its log from there.
    UnitMemory& memory = m_memories[unit.number];
    if (m_unitState != nullptr) memory.acknowledged = m_unitState->Acknowledged(unit.number);
    m_unit = std::make_unique<DataUnit>(unit, m_line, m_log, memory, incoming);
}

void Modem::AnswerRing() {
    const UnitScript* unit = m_rang ? m_script.FindUnit(m_script.ring->number) : nullptr;
    // Once it has rung, ATA stops the ringing even when no unit has the caller's number. ATA
    // before the first ring gets "NO CARRIER" and leaves the ring still to come.
    m_ringAnswered = m_rang;
    if (unit == nullptr) return Answer("NO CARRIER");
    // As a real modem, the answer takes a while to negotiate the carrier.
    m_ringAnswered = true;
    m_answering = unit;
    // Nothing is sent yet: Tick makes the connection once this time has passed, and the office
    // sees no reply to ATA until CONNECT.
    m_connectAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_script.ring->connectMs);
}

void Modem::DataByte(std::uint8_t byte) {
    m_lastDataByte = std::chrono::steady_clock::now();
    // The run stops at 4, so four or more plus signs are plain data and only exactly three can be
    // an escape. Any other byte starts the count again. The plus signs are passed on to the peer
    // as well.
    m_plusRun = byte == '+' ? std::min(m_plusRun + 1, 4) : 0;
    if (m_device) return m_device->Feed(byte);
    // The unit changes this count through its own reference while it handles the byte, so
    // comparing it with the value before shows whether the office has just confirmed records.
    int& acknowledged = m_memories[m_unitNumber].acknowledged;
    const int before = acknowledged;
    // The unit dropped the call. It is destroyed and the modem takes commands again, so the rest
    // of the same batch is read as command input.
    if (!m_unit->Feed(byte)) {
        m_unit.reset();
        m_mode = Mode::Command;
    }
    // The count belongs to m_memories, not to the unit, so a confirmation made by the very byte
    // that ended the call is stored too. Storing only on a change avoids a write for every byte.
    if (m_unitState != nullptr && acknowledged != before) m_unitState->SetAcknowledged(m_unitNumber, acknowledged);
}

}  // namespace unitsim
