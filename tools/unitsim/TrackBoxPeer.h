// A TrackBox unit on a call it placed: once the call is up it sends its log
// file with the real ZModem sender, `sz` from lrzsz, whose standard input and
// output are relayed to and from the simulated line.
//
// Invariants:
// - The office's bytes reach `sz` in order, none dropped: what the line
//   does not take at once waits for the next tick.
// - `sz` ends with the peer: it is stopped and reaped when the peer goes,
//   and a transfer it reports as failed is a problem of the run.
#pragma once

#include <sys/types.h>

#include <string>

#include "tools/unitsim/DevicePeer.h"

namespace unitsim {

class TrackBoxPeer final : public DevicePeer {
public:
    TrackBoxPeer(const DeviceScript& device, Line& line, OfficeLog& log);
    ~TrackBoxPeer() override;
    TrackBoxPeer(const TrackBoxPeer&) = delete;
    TrackBoxPeer& operator=(const TrackBoxPeer&) = delete;

    void Feed(std::uint8_t byte) override;
    void Tick(std::chrono::steady_clock::time_point now) override;

private:
    void StartSender();
    void WriteToSender();
    void RelayFromSender();
    void ReapSender(bool wait);

    Line& m_line;
    OfficeLog& m_log;
    std::string m_file;
    std::chrono::steady_clock::time_point m_startAt;
    bool m_started = false;
    int m_senderLine = -1;   // our end of the sender's standard input and output
    pid_t m_sender = -1;
    std::string m_toSender;  // office bytes not yet taken by the sender
};

}  // namespace unitsim
