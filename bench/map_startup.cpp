// The main map's share of start-up: from an empty map to 1,000 units drawn
// over the sample geoset at 1280 x 800 (the target for the whole program's
// start-up is 1 s on a 2-core machine). Reports each stage's share: the
// geoset and program layers, the 1,000 resources creating their symbols and
// labels, their first positions, and the first picture.
#include "MapBenchScene.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "lumvex/views/map/MapPainter.h"
#include "lumvex/views/map/ResourceFleet.h"
#include "shared/time/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace {

// Also sets the pass mark of the feature check below: two features per unit, so at least 2,000 in
// the Vehicles layer.
constexpr int kUnits = 1000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_MainMapStartup(benchmark::State& state)
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // like the application itself.
    static int argc = 1;
    static char name[] = "bench_map_startup";
    static char* argv[] = {name, nullptr};
    // The final 0 leaves a platform already set in the environment alone. This has to run before
    // the QApplication is constructed, because that is when Qt picks its platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    const mapbench::fs::path folder =
        mapbench::fs::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
    const std::string geoset = mapbench::WriteSampleGeoset(folder).string();
    double stages[4] = {};
    for (auto _ : state) {
        // Everything is built afresh in each iteration. Locals are destroyed in reverse order, so
        // the view goes before the fleet, host and map it was given.
        platform::MapModel map;
        map.View().SetScreenSize(1280, 800);
        mapbench::NullHost host;
        mapbench::Relay relay;
        drevant::EngineServices services;
        CVehicleCollection vehicles;
        CResourceCollection resources;
        CResourceFleet fleet(resources);
        mainmap::MainMapPrefs prefs;
        prefs.mapUnit = 1;
        CMainMapView view(map, host, &fleet, geoset, prefs);
        // The view's constructor needs the host, so the pointers back to the view can only be
        // filled in afterwards.
        host.view = relay.view = &view;
        services.window = &relay;
        drevant::ScopedEngineServices installed(services);
        for (int i = 0; i < kUnits; ++i) {
            // The LL suffix is needed because the number exceeds a 32-bit int; unit 5 gets
            // "7700900005".
            auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(i), std::to_string(7700900000LL + i));
            unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(i % 21)), 0x0000C0);
            vehicles.AddVehicle(unit);
        }

        // The set-up above falls outside all four stages, but the benchmark's own time covers the
        // whole loop body and so exceeds total_ms.
        const auto t0 = Clock::now();
        view.OnCreate(true);
        view.OnMapLoadproperties();
        const auto t1 = Clock::now();
        view.NotifyAllVehiclesUpdateStart();
        resources.AssignVehicleCollection(&vehicles);
        const auto t2 = Clock::now();
        // Reseeding with the same value gives each iteration the same scatter of positions.
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        const COleDateTime now = CClock::GetUTCCurrentDateTime();
        for (const auto& resource : resources.GetResources()) {
            resource->UpdateLatestPosition(CVehiclePos(mapbench::kLon + 0.3 * spread(random),
                                                       mapbench::kLat + 0.18 * spread(random), 10, 90, now));
        }
        view.NotifyAllVehiclesUpdateFinish();
        const auto t3 = Clock::now();
        QImage picture(1280, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        CMapPainter(CSymbolIcons::Instance()).Draw(painter, map);
        // Ending the painter before the clock is read keeps any outstanding drawing inside the
        // last stage.
        painter.end();
        const auto t4 = Clock::now();
        stages[0] += Ms(t0, t1);
        stages[1] += Ms(t1, t2);
        stages[2] += Ms(t2, t3);
        stages[3] += Ms(t3, t4);
        if (map.FindLayer("Vehicles")->FeatureCount() < 2 * kUnits) {
            state.SkipWithError("not every unit reached the map");
        }
        // Emptied while the view, fleet and installed services still exist, since all three are
        // destroyed before the collection.
        resources.RemoveAllResources();
    }
    const double total = stages[0] + stages[1] + stages[2] + stages[3];
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["total_ms"] = total / n;
    const char* names[] = {"geoset_share", "create_units_share", "first_positions_share", "first_picture_share"};
    for (int i = 0; i < 4; ++i) {
        // Both figures are sums over the iterations, so no division by n is needed: stages of 10,
        // 20, 30 and 40 ms give 0.1, 0.2, 0.3 and 0.4.
        state.counters[names[i]] = total > 0 ? stages[i] / total : 0;
    }
    mapbench::fs::remove_all(folder);
}
BENCHMARK(BM_MainMapStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
