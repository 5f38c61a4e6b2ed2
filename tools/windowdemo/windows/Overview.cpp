// "overview": the overview map over a small region geoset (an outline of
// Great Britain and a few towns as GeoJSON), following a main map whose
// area moves every half second.
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include "lumvex/views/overview/OverviewMapWindow.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"

#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Writes a two-layer region map to a scratch folder, opens the overview window on it and plays the
// part of a main map by sending it a new area rectangle on a timer. The settings object carries
// the geoset path from the writer to the window, so the files are written before the window is
// built. Move is the sole source of the motion: it works out each area from a step counter.
constexpr int kAreaMoveMs = 500;

// A rough outline of Great Britain, longitude and latitude.
constexpr const char* kOutline =
    "[[-5.7,50.0],[-4.2,50.3],[-3.0,50.6],[-1.2,50.7],[0.3,50.8],[1.4,51.2],[1.7,52.6],[0.3,53.1],"
    "[-0.2,53.7],[-1.6,55.2],[-2.0,55.9],[-3.0,56.0],[-2.5,56.6],[-1.8,57.6],[-3.3,57.7],[-4.0,58.6],"
    "[-5.0,58.6],[-5.7,57.5],[-5.6,56.4],[-6.2,55.6],[-4.9,54.8],[-3.6,54.9],[-3.3,54.2],[-3.0,53.4],"
    "[-4.5,53.4],[-4.7,52.8],[-4.1,52.3],[-5.2,51.9],[-4.0,51.6],[-3.0,51.4],[-4.5,51.1],[-5.7,50.0]]";

struct Town {
    const char* name;
    double lon, lat;
};
constexpr Town kTowns[] = {{"London", -0.13, 51.51}, {"Birmingham", -1.9, 52.48}, {"Manchester", -2.24, 53.48},
                           {"Leeds", -1.55, 53.8},   {"Glasgow", -4.25, 55.86},   {"Edinburgh", -3.19, 55.95},
                           {"Cardiff", -3.18, 51.48}, {"Newcastle", -1.61, 54.97}, {"Inverness", -4.22, 57.48}};

fs::path WriteRegion(const fs::path& folder)
{
    fs::create_directories(folder);
    // The stream is a temporary, so land.geojson is flushed and closed at the end of this
    // statement.
    std::ofstream(folder / "land.geojson")
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Name":"Great Britain"},)"
        << R"("geometry":{"type":"Polygon","coordinates":[)" << kOutline << "]}}]}";
    std::ofstream towns(folder / "towns.geojson");
    towns << R"({"type":"FeatureCollection","features":[)";
    for (size_t i = 0; i < std::size(kTowns); ++i) {
        // The comma goes before each town but the first, since JSON allows none after the last.
        towns << (i == 0 ? "" : ",") << R"({"type":"Feature","properties":{"Name":")" << kTowns[i].name
              << R"("},"geometry":{"type":"Point","coordinates":[)" << kTowns[i].lon << "," << kTowns[i].lat
              << "]}}";
    }
    towns << "]}";
    // Closed by hand so that the towns are on disk before the geoset naming them is written;
    // otherwise the stream would stay open until the return.
    towns.close();
    const fs::path geoset = folder / "Uk.gst";
    windowdemo::WriteGeoset(geoset, "Overview", -2.5, 54.5, 950, {"towns.geojson", "land.geojson"});
    return geoset;
}

// Keeps the overview's settings in memory, so what the window changes lasts only as long as the
// demo.
class DemoSettings : public overview::IOverviewSettings {
public:
    explicit DemoSettings(std::string geoset) : m_geoset(std::move(geoset)) {}
    std::string Geoset() const override { return m_geoset; }
    void SetGeoset(const std::string& file) override { m_geoset = file; }
    bool AutoPan() const override { return m_autoPan; }
    void SetAutoPan(bool on) override { m_autoPan = on; }
    // Level 1 uses the first entry, initially 500, and any other number the second, initially 250,
    // so no level can index outside the array.
    short ZoomLevel(int level) const override { return m_levels[level == 1 ? 0 : 1]; }
    void SetZoomLevel(int level, short zoom) override { m_levels[level == 1 ? 0 : 1] = zoom; }
    std::string MapsPath() const override { return ""; }

private:
    std::string m_geoset;
    bool m_autoPan = true;
    short m_levels[2] = {500, 250};
};

class OverviewDemo : public QWidget {
public:
    OverviewDemo()
        : m_folder("overview"), m_settings(WriteRegion(m_folder.Path()).string())
    {
        m_window = new overview::COverviewMapWindow(m_settings, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_window);
        resize(320, 420);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Move(); });
        timer->start(kAreaMoveMs);
        QTimer::singleShot(0, this, [this] { Move(); });  // once the window has its size
    }
private:
    // The main map's area drifts north-west from London towards Glasgow.
    void Move()
    {
        // Runs from 0 to 0.975 in 40 steps and then jumps back to 0, one pass taking 20 seconds.
        // At step 20 it is 0.5, which puts the centre at -2.19, 53.685.
        const double t = (m_step++ % 40) / 40.0;
        const double lon = -0.13 + t * (-4.25 + 0.13);
        const double lat = 51.51 + t * (55.86 - 51.51);
        // The area is 1.2 degrees wide and 0.7 high around the moving centre.
        const platform::GeoRect area{lon - 0.6, lat - 0.35, lon + 0.6, lat + 0.35};
        m_window->Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
    }

    // Must stay ahead of m_settings, whose initialiser writes the region files into this folder.
    windowdemo::ScratchFolder m_folder;
    DemoSettings m_settings;
    overview::COverviewMapWindow* m_window = nullptr;
    int m_step = 0;
};

}  // namespace

KOVRA_DEMO_WINDOW("overview", [](const windowdemo::DemoOptions&) -> QWidget* { return new OverviewDemo; });
