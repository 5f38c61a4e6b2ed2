// DocumentImage: everything one fleet document file holds, read whole
// before any of it reaches the open document.
//
// Opening a document is two steps: COrbelDoc::ReadImage reads the file's
// parts into an image, and COrbelDoc applies a complete image to itself.
// Reading touches only the archive and the objects it makes: it tells no
// window, reads no setting and changes nothing the program holds, so it may
// run on any thread (the start-up reads the document while it builds its
// windows). Applying runs on the user-interface thread.
//
// Invariants:
// - A part the file's version does not hold stays null (empty); every part
//   the version holds is present once the read has returned.
// - A read that throws leaves an image that is never applied; a file of a
//   version this program cannot read sets `unsupported` before the throw.
#pragma once

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/sms/DriverPresets.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drevant {

struct DocumentImage {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    bool unsupported = false;  // the version words name a format this program cannot read

    std::unique_ptr<CVehicleCollection> vehicles;
    std::unique_ptr<CLogScheduleCollection> schedules;
    std::unique_ptr<CCallHistory> callHistory;
    std::vector<std::uint32_t> activePorts;  // the COM numbers of the modems active when saved
    std::string logFolder;
    double homeLatitude = 0;
    double homeLongitude = 0;
    std::unique_ptr<CResourceCollection> resources;                      // minor 2 on
    std::optional<std::vector<std::unique_ptr<CBaseModemInfo>>> modems;  // minor 3 on
    std::unique_ptr<COrbelEventHistory> eventHistory;                    // minor 4 on
    std::unique_ptr<CSmsHistory> smsHistory;                             // minor 5 on
    std::unique_ptr<CPresetMapCollection> presetMaps;                    // minor 6 on
    std::unique_ptr<CDriverPresetCollection> driverPresets;              // minor 7 on
    std::unique_ptr<CBasePresetCollection> basePresets;                  // minor 7 on
    std::unique_ptr<COnScreenMessageHistory> driverMessages;             // minor 8 on
};

}  // namespace drevant
