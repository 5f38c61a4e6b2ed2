// The GSM modem the office talks to: Hayes AT commands, an SMS store in PDU
// mode, dialling, and the data call to a unit.
//
// Modes: command (a line up to a carriage return is one command; line feeds
// are ignored; each byte is echoed while echo is on), SMS body (after the
// "> " prompt of AT+CMGS: hexadecimal up to Ctrl-Z sends, ESC abandons),
// data (bytes go to the unit; "+++" followed by a second of quiet returns
// to command mode with "OK") and silent (everything is read, nothing is
// answered, for the rest of the run).
//
// Scripted incoming SMS join the store, unread, once the run is old enough;
// a scripted send error answers the first n submissions (or all of them).
//
// A scripted ring sends "RING" (and "+CLIP:" with the caller's number) once
// the line has been quiet for its delay, and again at its interval until
// "ATA" answers; the caller connects a moment later, as after a carrier
// handshake.
//
// Answers are verbose: "\r\n" text "\r\n". A command the script gives an
// answer for gets that answer; a command with a partial answer gets its
// text without an ending and the modem falls silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/unitsim/DataUnit.h"
#include "tools/unitsim/DevicePeer.h"
#include "tools/unitsim/Line.h"
#include "tools/unitsim/OfficeLog.h"
#include "tools/unitsim/Script.h"
#include "tools/unitsim/UnitState.h"

namespace unitsim {

class Modem {
public:
    Modem(const Script& script, Line& line, OfficeLog& log);

    // Units' acknowledged fixes are read from and written to this state
    // (not owned) instead of being kept by this modem alone.
    void KeepUnitStateIn(const UnitState* state) { m_unitState = state; }

    void Feed(const std::vector<std::uint8_t>& bytes);
    // Called while the line is quiet: ends a data-mode escape after its guard time.
    void Tick(std::chrono::steady_clock::time_point now);

private:
    enum class Mode { Command, SmsBody, Data, Silent };

    void CommandByte(std::uint8_t byte);
    void SmsByte(std::uint8_t byte);
    void DataByte(std::uint8_t byte);
    void Command(const std::string& line);
    bool Builtin(const std::string& upper);
    void Answer(const std::string& text);
    void Final(bool ok) { Answer(ok ? "OK" : "ERROR"); }
    void List(int status);
    void Read(int index);
    void Delete(int index);
    void StartSms(int length);
    void SubmitSms();
    void Dial(const std::string& number);
    void Connect(const UnitScript& unit, bool incoming);
    void AnswerRing();
    SmsEntry* Find(int index);

    const Script& m_script;
    Line& m_line;
    OfficeLog& m_log;
    Mode m_mode = Mode::Command;
    bool m_echo;
    int m_messageFormat;
    std::vector<SmsEntry> m_store;
    int m_messageReference;
    std::string m_input;          // the command or SMS body being gathered
    int m_announcedLength = 0;    // octets announced by AT+CMGS
    std::unique_ptr<DataUnit> m_unit;
    std::unique_ptr<DevicePeer> m_device;  // a device unit on the call, in place of m_unit
    int m_plusRun = 0;            // "+" characters of a data-mode escape
    std::chrono::steady_clock::time_point m_lastDataByte;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool RingDue(std::chrono::steady_clock::time_point now) const;

    bool m_rang = false;
    bool m_ringAnswered = false;
    const UnitScript* m_answering = nullptr;  // the caller ATA answered, until it connects
    std::chrono::steady_clock::time_point m_connectAt;
    std::chrono::steady_clock::time_point m_lastRing;
    std::map<std::string, UnitMemory> m_memories;  // per unit number, across calls
    const UnitState* m_unitState = nullptr;
    std::string m_unitNumber;                      // of the unit in the data call
    int m_failedSends = 0;
    std::size_t m_arrived = 0;  // scripted incoming SMS already in the store
};

}  // namespace unitsim
