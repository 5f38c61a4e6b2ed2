// Redrawing the main map: 1,000 and 5,000 labelled units, each in a colour
// of its own, over the sample geoset at 1280 x 800. One unit moves, then the
// map is drawn again (the target is at most 16 ms on a 2-core machine at
// 1,000 units, and at most 1.5 times the bare loop at 5,000); a zoom step
// re-places all labels (0x8186 for each unit) and draws again. Each reports
// its ratio to a bare QPainter loop drawing the same cached background,
// icons and labels.
//
// Loading the map properties again (the geoset, the program layers made
// anew and every unit placed again) is measured at 1,000 and 5,000 units in
// one run; the goal is the reload at 5,000 within 6 times the reload at
// 1,000. It reports how many units are on the map after it, which must be
// all of them.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "MapBenchScene.h"
#include "lumvex/views/map/MainMapView.h"
#include "lumvex/views/map/MapPainter.h"
#include "lumvex/views/map/ResourceFleet.h"
#include "lumvex/views/map/SymbolIcons.h"
#include "shared/time/Clock.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSmallFleet = 1000;
constexpr int kLargeFleet = 5000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
using mapbench::kLat;
using mapbench::kLon;
using mapbench::NullHost;
using mapbench::Relay;
using mapbench::WriteSampleGeoset;

// The map with its fleet, built once.
struct Scene {
    fs::path folder = fs::temp_directory_path() / ("bench-map-" + std::to_string(::getpid()));
    platform::MapModel map;
    NullHost host;
    Relay relay;
    drevant::EngineServices services;
    CVehicleCollection vehicles;
    CResourceCollection resources;
    CResourceFleet fleet{resources};
    std::unique_ptr<CMainMapView> view;
    std::vector<CResourceCollection::ResourcePtr> units;

    explicit Scene(int count)
    {
        map.View().SetScreenSize(kWidth, kHeight);
        mainmap::MainMapPrefs prefs;
        prefs.mapUnit = 1;
        view = std::make_unique<CMainMapView>(map, host, &fleet, WriteSampleGeoset(folder).string(), prefs);
        host.view = relay.view = view.get();
        services.window = &relay;
        drevant::InstallEngineServices(&services);
        view->OnMapLoadproperties();
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        for (int i = 0; i < count; ++i) {
            auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(i), std::to_string(7700900000LL + i));
            unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(i % 21)), 0x0000C0 + i);
            vehicles.AddVehicle(unit);
        }
        resources.AssignVehicleCollection(&vehicles);
        const COleDateTime now = CClock::GetUTCCurrentDateTime();
        units = resources.GetResources();
        for (auto& resource : units) {
            resource->UpdateLatestPosition(CVehiclePos(kLon + 0.3 * spread(random), kLat + 0.18 * spread(random), 10,
                                                       static_cast<std::uint16_t>(random() % 360), now));
        }
    }
    ~Scene()
    {
        resources.RemoveAllResources();
        drevant::InstallEngineServices(nullptr);
        fs::remove_all(folder);
    }
};

// The scene of that many units; a scene of another size goes first (each
// installs the engine's services).
Scene& TheScene(int units)
{
    static int argc = 1;
    static char name[] = "bench_map_redraw";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    static std::unique_ptr<Scene> scene;
    static int sceneUnits = 0;
    if (!scene || sceneUnits != units) {
        scene.reset();
        scene = std::make_unique<Scene>(units);
        sceneUnits = units;
    }
    return *scene;
}

// Units whose symbol on the map carries their key.
int UnitsOnMap(const Scene& scene)
{
    const platform::MapLayer& vehicles = *scene.map.FindLayer("Vehicles");
    int units = 0;
    for (const platform::MapFeature& feature : vehicles.Features()) {
        const std::string key = vehicles.KeyValue(feature);
        units += feature.GetKind() == platform::MapFeature::Kind::Symbol && key.rfind("\"UNIT", 0) == 0;
    }
    return units;
}

// The same picture drawn straight with QPainter: the cached background,
// one ready icon image per unit and each label's box and text.
double BareLoopMs(const Scene& scene, const QImage& background)
{
    static QImage icon = [] {
        QImage image(46, 46, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(3, 3, 40, 40);
        return image;
    }();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&target);
    painter.drawImage(0, 0, background);
    QFont font("Arial");
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const platform::MapLayer& vehicles = *scene.map.FindLayer("Vehicles");
    for (const platform::MapFeature& feature : vehicles.Features()) {
        const platform::ScreenPoint s = scene.map.View().ToScreen(feature.Point());
        if (feature.GetKind() == platform::MapFeature::Kind::Symbol) {
            painter.drawImage(QPointF(s.x - 23, s.y - 23), icon);
        } else if (feature.GetKind() == platform::MapFeature::Kind::Text && feature.Caption().size() > 1) {
            const QStringList lines = QString::fromStdString(feature.Caption()).split('\n');
            double width = 0;
            for (const QString& line : lines) {
                width = std::max(width, metrics.horizontalAdvance(line));
            }
            painter.fillRect(QRectF(s.x, s.y, width + 4, metrics.height() * lines.size()), QColor(0, 0, 255));
            painter.setPen(QColor(255, 255, 0));
            for (int i = 0; i < lines.size(); ++i) {
                painter.drawText(QPointF(s.x + 2, s.y + i * metrics.height() + metrics.ascent()), lines[i]);
            }
        }
    }
    painter.end();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const Scene& scene, double totalMs, std::int64_t iterations)
{
    QImage background(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::white);
    double bare = 0;
    const int runs = 10;
    for (int i = 0; i < runs; ++i) {
        bare += BareLoopMs(scene, background);
    }
    bare /= runs;
    const double ms = totalMs / static_cast<double>(std::max<std::int64_t>(1, iterations));
    state.counters["redraw_ms"] = ms;
    state.counters["bare_qpainter_ms"] = bare;
    state.counters["ratio_to_bare"] = bare > 0 ? ms / bare : 0;
}

void BM_RedrawAfterOneUnitMoves(benchmark::State& state)
{
    Scene& scene = TheScene(static_cast<int>(state.range(0)));
    CMapPainter painter;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&target);
        painter.Draw(warm, scene.map);  // fills the background cache
    }
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    double totalMs = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto& unit = scene.units[next++ % scene.units.size()];
        CVehiclePos position;
        unit->GetLatestPosition(position);
        unit->UpdateLatestPosition(CVehiclePos(position.GetLongitude() + 0.001, position.GetLatitude(), 10,
                                               static_cast<std::uint16_t>(next % 360), now));
        QPainter p(&target);
        painter.Draw(p, scene.map);
        p.end();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, scene, totalMs, state.iterations());
}
BENCHMARK(BM_RedrawAfterOneUnitMoves)->Arg(kSmallFleet)->Arg(kLargeFleet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZoomStepWithAllLabelsMoved(benchmark::State& state)
{
    Scene& scene = TheScene(static_cast<int>(state.range(0)));
    CMapPainter painter;
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double totalMs = 0;
    bool in = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.map.View().SetZoom(scene.map.View().Zoom() * (in ? 0.5 : 2.0));
        in = !in;
        scene.view->OnMapViewChangedMap();  // 0x8186 for every unit
        QPainter p(&target);
        painter.Draw(p, scene.map);
        p.end();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, scene, totalMs, state.iterations());
}
BENCHMARK(BM_ZoomStepWithAllLabelsMoved)->Arg(kSmallFleet)->Arg(kLargeFleet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The median of a few reloads of the scene's map properties, in milliseconds.
double ReloadMs(Scene& scene)
{
    constexpr int kRounds = 3;
    std::vector<double> ms;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        scene.view->OnMapLoadproperties();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[kRounds / 2];
}

void BM_MapReloadGrowth(benchmark::State& state)
{
    for (auto _ : state) {
        const double small = ReloadMs(TheScene(kSmallFleet));
        const int smallOnMap = UnitsOnMap(TheScene(kSmallFleet));
        const double large = ReloadMs(TheScene(kLargeFleet));
        state.counters["reload_1000_ms"] = small;
        state.counters["reload_5000_ms"] = large;
        state.counters["growth_5000_over_1000"] = large / small;
        state.counters["units_on_map_1000"] = smallOnMap;
        state.counters["units_on_map_5000"] = UnitsOnMap(TheScene(kLargeFleet));
    }
}
BENCHMARK(BM_MapReloadGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
