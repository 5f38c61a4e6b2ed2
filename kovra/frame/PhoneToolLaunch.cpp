#include "kovra/frame/PhoneToolLaunch.h"

#include "comms/fleet/VehicleCollection.h"

namespace kovra {

std::vector<PhoneToolUnit> PhoneToolUnits(const CVehicleCollection& units)
{
    std::vector<PhoneToolUnit> chosen;
    units.ForEach([&chosen](const CVehicle& unit) {
        if (unit.GetDataCommsMethod() == kPhoneToolCommsMethod) {
            chosen.push_back({unit.GetUniqueId(), unit.GetDialPhoneNumber()});
        }
        return true;
    });
    return chosen;
}

void RunPhoneTool(const std::filesystem::path& store, IPallastCallbacks& callbacks,
                  const std::vector<PhoneToolUnit>& units, const std::function<void(CMptpPallast&)>& start)
{
    CMptpPallast tool(store, &callbacks);
    for (const PhoneToolUnit& unit : units) {
        tool.AddUnit(kPhoneToolGroup, unit.name, unit.phone, CMptpBenefonSettings::eDudorOdo, Cint64(0));
    }
    if (start) {
        start(tool);
    }
}

}  // namespace kovra
