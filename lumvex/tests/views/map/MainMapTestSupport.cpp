#include "MainMapTestSupport.h"

#include "shared/time/Clock.h"

#include <fstream>
#include <sstream>

namespace maptest {

intptr_t RecordingHost::SendToMainWindow(platform::AppMessage m)
{
    std::string text;
    if (m.id == mainmap::kComposeInCabMessage || m.id == mainmap::kComposeSmsMessage ||
        m.id == mainmap::kReportCentreForUnits) {
        const auto* units = reinterpret_cast<const std::vector<std::string>*>(m.wParam);
        text = units->size() == 1 ? units->front() : "?";
    } else if (m.id == 0x86F6) {
        text = std::to_string(m.wParam);
    } else if (m.wParam != 0) {
        text = *reinterpret_cast<const std::string*>(m.wParam);  // a unit id, or a place's label (0x8700)
    }
    mainWindow.push_back({m.id, text});
    return 0;
}

TestFleet::TestFleet(CMainMapView*& view) : m_relay(view)
{
    m_services.window = &m_relay;
    m_installed = std::make_unique<drevant::ScopedEngineServices>(m_services);
}

TestFleet::~TestFleet()
{
    for (auto& [id, resource] : m_resources) {
        resource->DetachFromMap();
    }
    m_resources.clear();
}

CVehicle& TestFleet::AddUnit(const std::string& id, char symbol, std::uint32_t colour,
                             CVehicle::E_MultipleBasestationMode mode)
{
    auto vehicle = std::make_unique<CVehicle>(id, "07700900000");
    vehicle->SetSymbolDetails(symbol, colour);
    vehicle->SetMultipleBaseStationMode(mode);
    vehicle->SetDataCommsMethod(CVehicle::eTrovexUnit);
    CVehicle& unit = *vehicle;
    m_vehicles[id] = std::move(vehicle);
    m_resources[id] = std::make_unique<CResource>(unit);  // sends 0x8183 and 0x8184
    return unit;
}

void TestFleet::Move(const std::string& id, double longitude, double latitude, std::uint16_t heading,
                     const COleDateTime& utc)
{
    m_resources.at(id)->UpdateLatestPosition(CVehiclePos(longitude, latitude, 10.0, heading, utc));
}

void TestFleet::Remove(const std::string& id)
{
    m_resources.erase(id);  // the destructor sends 0x8187
    m_vehicles.erase(id);
}

void TestFleet::RefreshAllResourceLocations()
{
    for (auto& [id, resource] : m_resources) {
        resource->RefreshLatestPosition(*m_vehicles.at(id));
    }
}

void TestFleet::TouchAllResourceLocations()
{
    ++touches;
    for (auto& [id, resource] : m_resources) {
        resource->TouchLatestPosition(*m_vehicles.at(id));
    }
}

const CVehicle* TestFleet::FindVehicle(const std::string& unitId) const
{
    const auto found = m_vehicles.find(unitId);
    return found != m_vehicles.end() ? found->second.get() : nullptr;
}

void TestFleet::GotoUnitOnMap(const std::string& unitId, bool centre)
{
    const auto found = m_resources.find(unitId);
    if (found != m_resources.end()) {
        found->second->CentreMapOnResource(centre ? 1 : 0);
    }
}

COleDateTime UtcNow()
{
    return CClock::GetUTCCurrentDateTime();
}

}  // namespace maptest
