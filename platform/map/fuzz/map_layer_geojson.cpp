// Fuzz target: a map layer file (GeoJSON text) read through GDAL into the
// map model, then searched. Reading must refuse what it cannot use with an
// error text, and a layer read must answer searches without a fault. The
// file is in memory (the fuzz scratch folder).
#include "platform/fuzz/ScratchFolder.h"
#include "platform/map/MapModel.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = platform::fuzz::EmptyScratchFolder() / "layer.geojson";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
    std::string error;
    const auto layer = platform::MapLayer::Read(file, error);
    std::filesystem::remove(file);
    if (!layer) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const platform::GeoRect bounds = layer->Bounds();
    const platform::GeoPoint points[] = {{-1.0, 51.0}, {bounds.west, bounds.south}, {0.0, 90.0}, {180.0, -89.0}};
    for (const platform::GeoPoint& point : points) {
        double last = 0.0;
        for (const auto& found : layer->SearchWithinDistance(point, 5000.0)) {
            if (found.feature == nullptr || !(found.distanceMetres >= last) || found.distanceMetres > 5000.0) {
                std::abort();
            }
            last = found.distanceMetres;
            (void)layer->KeyValue(*found.feature);
        }
        (void)platform::Intersects({point, 500.0}, bounds);
    }
    return 0;
}
