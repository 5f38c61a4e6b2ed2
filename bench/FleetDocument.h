// A saved fleet document of n units for the benchmarks: each unit has a
// number of its own, a vehicle symbol in a colour of its own and a latest
// position (kept with its resource in the file), spread over 0.6 by 0.36
// degrees around the centre. The data root must be set (KOVRA_HOME) before
// it is written.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "shared/time/Clock.h"

#include <filesystem>
#include <memory>
#include <string>

namespace benchfleet {

inline std::string WriteFleetDocument(const std::filesystem::path& path, int units, double lon = -1.9,
                                      double lat = 52.48)
{
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc document(host, nullptr);
    document.OnNewDocument();
    CVehicleCollection& fleet = *document.GetVehicleCollection();
    for (int n = 0; n < units; ++n) {
        auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(n), std::to_string(7700900000LL + n));
        unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(n % 21)), 0x000040 + n);
        fleet.AddVehicle(unit);
    }
    document.GetResourceCollection()->AssignVehicleCollection(&fleet);
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    int n = 0;
    for (const auto& resource : document.GetResourceCollection()->GetResources()) {
        const double step = 0.6 / units * n++;
        resource->UpdateLatestPosition(
            CVehiclePos(lon - 0.3 + step, lat - 0.18 + 0.6 * step, 10, 90, now));
    }
    document.SetSaveMapProperties(false);
    document.OnSaveDocument(path.string());
    return path.string();
}

}  // namespace benchfleet
