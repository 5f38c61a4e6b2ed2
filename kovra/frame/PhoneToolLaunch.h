// The phone configuration tool as the frame starts it: over its store file
// under the data root, with the back end's SMS callbacks, given the
// document's Benefon phones (data comms method 1; 2 is a TrackBox) under
// the group "Units".
//
// Invariants: units go in collection order, each with its unique id as
// name and its dial number as phone number, unit type 1 and no host id;
// the tool's answers to AddUnit and to its dialog change nothing here.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "pallast/tool/MptpPallast.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CVehicleCollection;

namespace kovra {

struct PhoneToolUnit {
    std::string name;
    std::string phone;
    bool operator==(const PhoneToolUnit&) const = default;
};

inline constexpr const char* kPhoneToolStoreFile = "BenefonStore.dat";
inline constexpr const char* kPhoneToolGroup = "Units";
inline constexpr CVehicle::E_DataCommsMethod kPhoneToolCommsMethod = CVehicle::eBenefonPhone;

std::vector<PhoneToolUnit> PhoneToolUnits(const CVehicleCollection& units);

// Builds the tool, adds the units and runs `start` on it (the modal dialog
// by default).
void RunPhoneTool(const std::filesystem::path& store, IPallastCallbacks& callbacks,
                  const std::vector<PhoneToolUnit>& units,
                  const std::function<void(CMptpPallast&)>& start = [](CMptpPallast& tool) { tool.StartDlg(); });

}  // namespace kovra
