// A radio base unit or a TDMA base on the simulator's port, in place of the
// modem.
//
// A radio base sends its scripted frames (0x5555 sync, type word, fixed
// size, checksum) and reads the office's commands, counting the host
// initialisations; a TDMA base sends its scripted report lines. Both send
// the script's delay after the office opened the port (seen as a new line
// speed on the pseudo-terminal, or its first byte), so nothing is sent
// before the office reads; once, or again every so often when asked.
// Frame times are taken when sending: a base fix is dated "age" seconds
// back, every other record now; a report's time of day is UTC now. A base
// fix places the base at 51.5 N 0.1 W, a remote fix its remote at
// 51.52 N 0.15 W.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "tools/unitsim/Line.h"
#include "tools/unitsim/OfficeLog.h"
#include "tools/unitsim/Script.h"

namespace unitsim {

class BaseUnitPeer {
public:
    BaseUnitPeer(const Script& script, Line& line, OfficeLog& log);

    void Feed(const std::vector<std::uint8_t>& bytes);
    void Tick(std::chrono::steady_clock::time_point now);

private:
    void SendAll(std::chrono::steady_clock::time_point now);

    const BaseUnitScript& m_script;
    Line& m_line;
    OfficeLog& m_log;
    void OfficeOpened(std::chrono::steady_clock::time_point now);

    unsigned m_initialSpeed;
    bool m_opened = false;
    std::chrono::steady_clock::time_point m_sendAt;
    bool m_sent = false;  // sent for good (a repeating base never is)
    std::vector<std::uint8_t> m_input;  // office bytes not yet matched
};

}  // namespace unitsim
