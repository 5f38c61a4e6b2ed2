// The engine's resource collection as the fleet the main map draws: the
// adapter the main frame hands to the map view.
#pragma once

#include "lumvex/views/map/MainMapTypes.h"

class CResourceCollection;

class CResourceFleet : public mainmap::IMapFleet {
public:
    explicit CResourceFleet(CResourceCollection& resources) : m_resources(resources) {}

    void RefreshAllResourceLocations() override;
    void TouchAllResourceLocations() override;
    const CVehicle* FindVehicle(const std::string& unitId) const override;
    void GotoUnitOnMap(const std::string& unitId, bool centre) override;

private:
    CResourceCollection& m_resources;
};
