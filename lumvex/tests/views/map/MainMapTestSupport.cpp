/*
 * Records what the map view sends to the main window, and runs a fleet whose resources drive the
 * view with their own map messages. A resource sends to the installed engine services, whose
 * window is the fleet's relay, and the relay hands the message to the view. Vehicles and resources
 * sit in two maps under the same unit ids, and a resource is made after its vehicle and removed
 * before it. The view pointer has to be set before the first unit is added.
 */
#include "MainMapTestSupport.h"

#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlaceRequests.h"
#include "shared/time/Clock.h"

#include <fstream>
#include <sstream>

namespace maptest {

namespace {

// The one unit of a unit list ("?" for another count).
std::string OnlyUnit(const platform::TextList* units)
{
    return units != nullptr && units->size() == 1 ? units->front() : "?";
}

}  // namespace

intptr_t RecordingHost::SendToMainWindow(platform::AppMessage m)
{
    std::string text;
    if (const auto* units = platform::PayloadIn<mainmap::kComposeInCabMessage>(m)) {
        text = OnlyUnit(units);
    } else if (const auto* sms = platform::PayloadIn<mainmap::kComposeSmsMessage>(m)) {
        text = OnlyUnit(sms);
    } else if (const auto* reports = platform::PayloadIn<mainmap::kReportCentreForUnits>(m)) {
        text = OnlyUnit(reports);
    } else if (const auto* schedule = platform::PayloadIn<mainmap::kEditSelectedSchedule>(m)) {
        text = *schedule;
    } else if (const auto* unit = platform::PayloadIn<mainmap::kEditSelectedVehicle>(m)) {
        text = *unit;
    } else if (const auto* area = platform::PayloadIn<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(m)) {
        text = area->label;
    } else if (m.id == 0x86F6) {
        // This message is told by its id and its number is kept in decimal, so a wParam of 12 is
        // recorded as "12".
        text = std::to_string(m.wParam);
    }
    // Messages that match no case are recorded too, with empty text, so their count and order stay
    // complete.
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
    // Resources are detached and destroyed here, while the vehicles, the relay and the installed
    // services still exist.
    for (auto& [id, resource] : m_resources) {
        resource->DetachFromMap();
    }
    m_resources.clear();
}

CVehicle& TestFleet::AddUnit(const std::string& id, char symbol, std::uint32_t colour,
                             CVehicle::E_MultipleBasestationMode mode)
{
    auto vehicle = std::make_unique<CVehicle>(id, "07700900000");
    // The vehicle is fully set up before its resource is made, because the resource's constructor
    // already sends to the map.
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
    // An unknown id throws here, while GotoUnitOnMap ignores one.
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
    // The fleet keeps ownership; the pointer holds until the unit is removed.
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
