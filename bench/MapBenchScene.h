// What the map benchmarks share: a sample geoset around Birmingham written
// as GeoJSON, and the peers the main map view talks to.
#pragma once

#include "lumvex/views/map/MainMapView.h"
#include "platform/dispatch/Dispatcher.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mapbench {

namespace fs = std::filesystem;

// Writes two GeoJSON layers and a geoset file that names them, and gives a map view minimal peers
// to talk to. The layers are built as text in memory, then written out together. The host and the
// relay each hold a plain pointer to the view, which the caller must set before the first message
// and keep alive while they are in use.
constexpr double kLon = -1.9;
constexpr double kLat = 52.48;

// A geoset of a road grid and town areas around the centre, as GeoJSON.
inline fs::path WriteSampleGeoset(const fs::path& folder)
{
    fs::create_directories(folder);
    std::ostringstream roads, areas;
    roads << R"({"type":"FeatureCollection","features":[)";
    areas << R"({"type":"FeatureCollection","features":[)";
    int n = 0;
    // Each i gives one road along each axis, 41 x 2 = 82 in all. n counts across both loops, so
    // only the first feature has no comma before it.
    for (int i = -20; i <= 20; ++i) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            roads << (n > 0 ? "," : "");
            ++n;
            roads << R"({"type":"Feature","properties":{"Name":"Road )" << n
                  << R"("},"geometry":{"type":"LineString","coordinates":[)";
            for (int j = -20; j <= 20; ++j) {
                // a is the road's offset with a slight wave, b the distance along it. For i = 10,
                // j = 0 the upright road passes -1.58, 52.48 and the level one -1.9, 52.68.
                const double a = i * 0.02 + 0.003 * std::sin(j), b = j * 0.02;
                roads << (j > -20 ? "," : "") << "[" << kLon + (horizontal ? b : a) * 1.6 << ","
                      << kLat + (horizontal ? a : b) << "]";
            }
            roads << "]}}";
        }
    }
    for (int i = 0; i < 60; ++i) {
        const double lon = kLon + 0.6 * std::cos(i * 0.7) * (i % 7) / 7.0;
        const double lat = kLat + 0.35 * std::sin(i * 0.7) * (i % 5) / 5.0;
        areas << (i ? "," : "") << R"({"type":"Feature","properties":{"Name":"Area )" << i
              << R"("},"geometry":{"type":"Polygon","coordinates":[[)";
        // k includes 24 because a GeoJSON ring must end on its first point; the shortened pi makes
        // no difference at the stream's six digits.
        for (int k = 0; k <= 24; ++k) {
            const double angle = k * 2 * 3.14159265 / 24;
            areas << (k ? "," : "") << "[" << lon + 0.03 * std::cos(angle) << "," << lat + 0.02 * std::sin(angle)
                  << "]";
        }
        areas << "]]}}";
    }
    roads << "]}";
    areas << "]}";
    // The temporary streams close at the end of their statements, so the files are complete on
    // return.
    std::ofstream(folder / "roads.geojson") << roads.str();
    std::ofstream(folder / "areas.geojson") << areas.str();
    const fs::path geoset = folder / "MainMap.gst";
    std::ofstream(geoset) << "!GEOSET\nbegin_metadata\n\"\\GEOSET\\CENTER\" = \"" << kLon << "," << kLat
                          << "\"\n\"\\GEOSET\\ZOOMLEVEL\" = \"60\"\n\"\\GEOSET\\MAPUNIT\" = \"KILOMETERS\"\n"
                          << "\"\\TABLE\\1\\FILE\" = \"roads.geojson\"\n\"\\TABLE\\2\\FILE\" = \"areas.geojson\"\n"
                          << "end_metadata\n";
    return geoset;
}

struct NullHost : mainmap::IMainMapHost {
    CMainMapView* view = nullptr;
    intptr_t ForwardToView(bool, platform::AppMessage m) override { return view->OnMessage(m); }
    intptr_t SendToMainWindow(platform::AppMessage) override { return 0; }
    void SendCommandToMainWindow(unsigned) override {}
    void SendCommandToSelf(unsigned) override {}
    void PostToBackEnd(platform::AppMessage) override {}
    intptr_t RelaySend(platform::AppMessage) override { return 0; }
    void UpdateAllViews(unsigned, mainmap::CommandRecord&) override {}
    void Redraw() override {}
};

// Both calls run the view's handler before they return, so nothing is queued; the flag is true for
// a post and false for a send.
struct Relay : platform::IDispatcher {
    CMainMapView* view = nullptr;
    void Post(platform::AppMessage m) override { view->WindowsMessageRelayHandler(true, m); }
    intptr_t Send(platform::AppMessage m) override
    {
        view->WindowsMessageRelayHandler(false, m);
        return 0;
    }
};

}  // namespace mapbench
