// A main map view without a window, as most of the view's tests need it: a
// real map model over a sample geoset written for the test, a host that
// records what the view asks of the windows around it, and a fleet of real
// engine resources whose map messages reach the view through the relay.
//
// Make() replaces the view (and its fleet) over the same map, so a test can
// start again with other preferences or another geoset.
#pragma once

#include "lumvex/tests/views/map/MainMapTestSupport.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace maptest {

class MainMapViewFixture : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&m_user);
        m_folder = std::filesystem::temp_directory_path() / ("main-map-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        m_geoset = WriteSampleGeoset(m_folder, kLon, kLat);
        m_map.View().SetScreenSize(800, 600);
        Make(m_geoset.string(), {});
    }
    void TearDown() override
    {
        m_fleet.reset();
        platform::SetUserServices(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    // A new view over the same map, with a new fleet (the old fleet's units
    // leave the old view first).
    void Make(const std::string& geoset, const mainmap::MainMapPrefs& prefs)
    {
        m_fleet.reset();
        m_fleet = std::make_unique<TestFleet>(m_viewPointer);
        m_view = std::make_unique<CMainMapView>(m_map, m_host, m_fleet.get(), geoset, prefs);
        m_viewPointer = m_view.get();
        m_host.view = m_view.get();
        m_view->OnCreate(true);
        m_view->OnMapLoadproperties();
    }

    platform::RecordingUserServices m_user;
    std::filesystem::path m_folder;
    std::filesystem::path m_geoset;
    platform::MapModel m_map;
    RecordingHost m_host;
    std::unique_ptr<CMainMapView> m_view;
    CMainMapView* m_viewPointer = nullptr;
    std::unique_ptr<TestFleet> m_fleet;
};

}  // namespace maptest
