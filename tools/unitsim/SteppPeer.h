// A Falcom STEPP logger behind a data call the office made: it checks the
// office's "$PSRF" sentences and, asked for its log, plays the live fixes,
// the "GPLOG" marks and the logged "GPRMC" (and "GPIOP") lines the script
// describes, dated back from the moment the call connected.
//
// Invariants:
// - A sentence with a wrong or missing checksum is reported as a problem of
//   the run.
// - Lines are sent in order, each no earlier than its gap after the one
//   before.
#pragma once

#include <ctime>
#include <deque>

#include "tools/unitsim/DevicePeer.h"
#include "tools/unitsim/SteppLogger.h"

namespace unitsim {

// The log the script describes; `connectedUtc` is the time the call connected.
SteppLog MakeSteppLog(const DeviceScript& device, std::time_t connectedUtc);

class SteppPeer final : public DevicePeer {
public:
    SteppPeer(const DeviceScript& device, Line& line, OfficeLog& log);

    void Feed(std::uint8_t byte) override;
    void Tick(std::chrono::steady_clock::time_point now) override;

private:
    Line& m_line;
    OfficeLog& m_log;
    SteppLogger m_logger;
    std::deque<SteppLine> m_toSend;
    std::chrono::steady_clock::time_point m_lastSent = std::chrono::steady_clock::now();
};

}  // namespace unitsim
