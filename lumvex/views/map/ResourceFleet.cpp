/*
 * Passes the main map's requests for unit locations, vehicles and centring on to a resource
 * collection that it only refers to, so the collection must outlive it.
 */
#include "lumvex/views/map/ResourceFleet.h"

#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/scheduling/ResourceCollection.h"

void CResourceFleet::RefreshAllResourceLocations()
{
    m_resources.RefreshAllResourceLocations();
}

void CResourceFleet::TouchAllResourceLocations()
{
    m_resources.TouchAllResourceLocations();
}

const CVehicle* CResourceFleet::FindVehicle(const std::string& unitId) const
{
    const CVehicleCollection* vehicles = m_resources.GetVehicleCollection();
    return vehicles != nullptr ? vehicles->GetVehicleWithId(unitId) : nullptr;
}

void CResourceFleet::GotoUnitOnMap(const std::string& unitId, bool centre)
{
    // An id for which no resource is found leaves this call without effect.
    if (const auto resource = m_resources.Find(unitId)) {
        resource->CentreMapOnResource(centre ? 1 : 0);
    }
}
