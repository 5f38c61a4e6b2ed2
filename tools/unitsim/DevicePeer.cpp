/*
 * Turns the device kind set in a script into the peer that speaks its protocol; on a null result
 * Modem::Connect goes on to build a DataUnit.
 */
#include "tools/unitsim/DevicePeer.h"

#include "tools/unitsim/SteppPeer.h"
#include "tools/unitsim/TrackBoxPeer.h"

namespace unitsim {

std::unique_ptr<DevicePeer> MakeDevicePeer(const DeviceScript& device, Line& line, OfficeLog& log)
{
    switch (device.kind) {
        case DeviceScript::Kind::Stepp: return std::make_unique<SteppPeer>(device, line, log);
        case DeviceScript::Kind::TrackBox: return std::make_unique<TrackBoxPeer>(device, line, log);
        case DeviceScript::Kind::None: break;
    }
    return nullptr;
}

}  // namespace unitsim
