// Test peers of the main map view: a host that records what the view asks
// of the windows around, a fleet of real engine resources whose map
// messages reach the view through the engine's relay as in the program, and
// a small geoset written beside the test.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehiclePos.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "lumvex/tests/views/map/SampleGeoset.h"
#include "lumvex/views/map/MainMapView.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/places/PlacePayloads.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/logdb/TrackPayloads.h"
#include "shared/sets/SetCollection.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace maptest {

struct RecordingHost : mainmap::IMainMapHost {
    struct Sent {
        std::uint32_t id;
        std::string text;  // the unit id the payload names, when it names one
    };
    CMainMapView* view = nullptr;
    std::vector<Sent> mainWindow, backEnd, relay, forwardedPosts;
    std::vector<unsigned> commandsToMain, commandsToSelf;
    std::vector<platform::AppMessage> forwarded;
    std::function<void(unsigned, mainmap::CommandRecord&)> updateAllViews;
    int redraws = 0;

    intptr_t ForwardToView(bool post, platform::AppMessage message) override
    {
        forwarded.push_back(message);
        return post || view == nullptr ? 0 : view->OnMessage(message);
    }
    intptr_t SendToMainWindow(platform::AppMessage m) override;
    void SendCommandToMainWindow(unsigned command) override { commandsToMain.push_back(command); }
    void SendCommandToSelf(unsigned command) override { commandsToSelf.push_back(command); }
    void PostToBackEnd(platform::AppMessage m) override
    {
        const auto* call = platform::PayloadIn<mainmap::kCallVehicleNow>(m);
        backEnd.push_back({m.id, call != nullptr && call->unit ? *call->unit : std::string()});
    }
    // The unit id (or a crumb's row) a relayed message names.
    static std::string TextOf(const platform::AppMessage& m)
    {
        if (const auto* unit = platform::PayloadIn<platform::WM_APP_TRACK_SELECTION_CHANGED>(m)) return *unit;
        if (const auto* row = platform::PayloadIn<platform::WM_APP_MOVE_TRACK_VEHICLE>(m)) return *row;
        if (const auto* unit = platform::PayloadIn<mainmap::kShowUnitInTote>(m)) return *unit;
        return {};
    }
    intptr_t RelaySend(platform::AppMessage m) override
    {
        relay.push_back({m.id, TextOf(m)});
        if (const auto* rect = platform::PayloadIn<platform::WM_APP_OVERVIEW_RECTANGLE>(m)) {
            overviewRects.push_back(*rect);
        }
        return 0;
    }
    std::vector<platform::GeoRect> overviewRects;  // the 0x87A0 payloads
    std::vector<int> controlTools;
    void SetControlTool(int tool) override { controlTools.push_back(tool); }
    void UpdateAllViews(unsigned hint, mainmap::CommandRecord& record) override
    {
        if (updateAllViews) {
            updateAllViews(hint, record);
        }
    }
    void Redraw() override { ++redraws; }
};

// The engine's relay as the window sees it: every message the resources
// send goes through the view's relay filter.
class RelayToView : public platform::IDispatcher {
public:
    explicit RelayToView(CMainMapView*& view) : m_view(view) {}
    void Post(platform::AppMessage m) override { m_view->WindowsMessageRelayHandler(true, m); }
    intptr_t Send(platform::AppMessage m) override
    {
        m_view->WindowsMessageRelayHandler(false, m);
        return 0;
    }

private:
    CMainMapView*& m_view;
};

// Units and their resources, which tell the map through the relay.
class TestFleet : public mainmap::IMapFleet {
public:
    explicit TestFleet(CMainMapView*& view);
    ~TestFleet() override;

    CVehicle& AddUnit(const std::string& id, char symbol, std::uint32_t colour,
                      CVehicle::E_MultipleBasestationMode mode = CVehicle::ePrimary);
    CResource& Resource(const std::string& id) { return *m_resources.at(id); }
    CVehicle& Vehicle(const std::string& id) { return *m_vehicles.at(id); }
    // Moves the unit (through its resource, as the tote does).
    void Move(const std::string& id, double longitude, double latitude, std::uint16_t heading,
              const COleDateTime& utc);
    void Remove(const std::string& id);

    void RefreshAllResourceLocations() override;
    void TouchAllResourceLocations() override;
    const CVehicle* FindVehicle(const std::string& unitId) const override;
    void GotoUnitOnMap(const std::string& unitId, bool centre) override;

    int touches = 0;

private:
    RelayToView m_relay;
    drevant::EngineServices m_services;
    std::unique_ptr<drevant::ScopedEngineServices> m_installed;
    std::map<std::string, std::unique_ptr<CVehicle>> m_vehicles;
    std::map<std::string, std::unique_ptr<CResource>> m_resources;
};

COleDateTime UtcNow();

// The document's places, geofence sets and home as the map reads them;
// either collection can be taken away.
struct TestDocument : mainmap::IMapDocument {
    CUserPlaceCollection places;
    CGeofenceSetCollection sets;
    bool hasPlaces = true;
    bool hasSets = true;
    double homeLat = 51.0, homeLon = -1.0;
    CUserPlaceCollection* GetUserPlaceCollection() override { return hasPlaces ? &places : nullptr; }
    CSetCollection* GetGeofenceSetCollection() override { return hasSets ? &sets : nullptr; }
    void GetHomeLocation(double& lat, double& lon) const override
    {
        lat = homeLat;
        lon = homeLon;
    }
    void SetHomeLocation(double lat, double lon) override
    {
        homeLat = lat;
        homeLon = lon;
    }
};

}  // namespace maptest
