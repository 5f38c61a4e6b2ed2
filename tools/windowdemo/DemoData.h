// Small makers of generated data that several demo windows share: the unit
// ids and phone numbers of the generated fleets, the engine's real-time
// reports about a unit, a history's window sender that nobody listens to,
// a scratch folder, and a geoset file over layer files the demo wrote.
//
// Everything is inline and in namespace windowdemo: the demo is compiled as
// unity sources, so one maker used by many window files must not be copied
// into each of them.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "platform/dispatch/AppMessages.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace windowdemo {

// "VAN01", "VAN02", ...: the unit of a generated fleet at `index` (from 0).
inline std::string VanId(int index)
{
    char id[16];
    std::snprintf(id, sizeof id, "VAN%02d", index + 1);
    return id;
}

// "VAN100", "VAN101", ...: the unit numbered `n` of the fleets whose calls
// the monitor and feed demos play.
inline std::string NumberedVanId(int n) { return "VAN" + std::to_string(100 + n); }

// "07700900100", "07700900101", ...: the data number of VanId(index).
inline std::string DataNumber(int index)
{
    char number[24];
    std::snprintf(number, sizeof number, "077009%05d", 100 + index);
    return number;
}

// A call request for `unit` as the modem on `port` ("COM1") took it.
inline std::shared_ptr<const CCallRequest> CallRequestOn(const std::string& unit, const std::string& port)
{
    auto request = std::make_shared<CCallRequest>(unit);
    request->SetServicingComPort(port);
    return request;
}

// The engine's report of a real-time fix from `unit`.
inline platform::AppMessage RealTimePositionMessage(const std::string& unit, const CVehiclePos& position)
{
    CGsmRealTimeFix fix;
    fix.SetVehiclePos(position);
    return platform::MakeMessage<platform::WM_APP_REALTIME_POSITION>(
        std::make_shared<const CTraceableMessage>(&fix, unit));
}

// The engine's report of the driver of `unit` sending the status-board
// message "ON SITE".
inline platform::AppMessage OnSiteMessage(const std::string& unit, const COleDateTime& when)
{
    CGsmDownloadCannedMessage canned(unit, 1, "ON SITE", when, false, false);
    return platform::MakeMessage<platform::WM_APP_STATUS_BOARD_MESSAGE>(
        std::make_shared<const CTraceableMessage>(&canned, unit));
}

// A history's window sender where no window listens.
struct NoWindows final : drevant::histories::IWindowSender {
    std::intptr_t SendWindowsMessage(platform::AppMessage) override { return 0; }
};

// A folder of the demo's own under the system's temporary folder,
// "kovra-demo-<what>-<process id>", removed with everything in it when the
// object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& what)
        : m_path(std::filesystem::temp_directory_path() / ("kovra-demo-" + what + "-" + std::to_string(::getpid())))
    {
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Writes `geoset` over layer files in its folder, in drawing order from the
// top; the first layer is labelled automatically.
inline void WriteGeoset(const std::filesystem::path& geoset, const std::string& name, double centreLon,
                        double centreLat, int zoom, const std::vector<std::string>& layers)
{
    std::ofstream file(geoset);
    file << "!GEOSET\n!VERSION 5.0\nbegin_metadata\n"
         << "\"\\GEOSET\\NAME\" = \"" << name << "\"\n"
         << "\"\\GEOSET\\CENTER\" = \"" << centreLon << "," << centreLat << "\"\n"
         << "\"\\GEOSET\\ZOOMLEVEL\" = \"" << zoom << "\"\n"
         << "\"\\GEOSET\\MAPUNIT\" = \"KILOMETERS\"\n";
    for (std::size_t i = 0; i < layers.size(); ++i) {
        file << "\"\\TABLE\\" << i + 1 << "\\FILE\" = \"" << layers[i] << "\"\n";
        if (i == 0)
            file << "\"\\TABLE\\1\\AUTOLABEL\" = \"TRUE\"\n";
    }
    file << "end_metadata\n";
}

}  // namespace windowdemo
