// A device unit on the far end of a data call, in place of a session unit:
// it takes the office's bytes as they come and sends its own when their
// time comes (the modem ticks it while the line is quiet).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "tools/unitsim/DeviceScript.h"
#include "tools/unitsim/Line.h"
#include "tools/unitsim/OfficeLog.h"

namespace unitsim {

class DevicePeer {
public:
    virtual ~DevicePeer() = default;
    // One byte the office sent on the call.
    virtual void Feed(std::uint8_t byte) = 0;
    // Sends what is due by now.
    virtual void Tick(std::chrono::steady_clock::time_point now) = 0;
};

// The peer the script asks for; null when the unit is not a device unit.
std::unique_ptr<DevicePeer> MakeDevicePeer(const DeviceScript& device, Line& line, OfficeLog& log);

}  // namespace unitsim
