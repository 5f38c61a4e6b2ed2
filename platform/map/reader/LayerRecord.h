// What the map reader module hands back for one layer file, and the name of
// the function it exports.
//
// The module (libplatform_map_reader.so) holds everything that reads layer
// files through GDAL/OGR, so that GDAL and the libraries it pulls in are
// loaded only when a map is first read, on a thread of their own, and never
// on the way to main(). The map library loads it with dlopen
// (MapReaderModule.h); both are built from the same sources by the same
// compiler, so the record crosses with its C++ types.
//
// Invariants:
// - Every point is WGS84 longitude and latitude in degrees, finite.
// - Each feature has one value per field name, in field order ("" for a
//   field not set); texts are as the file holds them (UTF-8 when `utf8`).
// - A read gives the whole layer or fails with a reason; it never throws.
#pragma once

#include "platform/map/MapGeometry.h"

#include <string>
#include <vector>

namespace platform::mapreader {

struct FeatureRecord {
    long id = 0;
    std::vector<std::string> values;
    std::vector<std::vector<GeoPoint>> lines;                // points and line strings
    std::vector<std::vector<std::vector<GeoPoint>>> areas;   // polygons: outer ring, then holes
};

struct LayerRecord {
    std::vector<std::string> fieldNames;
    bool utf8 = false;
    std::vector<FeatureRecord> features;
};

// Reads the first layer of the file into `layer`; false with the reason (not
// naming the file) when the file holds no usable map layer.
using ReadLayerFileFunction = bool(const char* file, LayerRecord& layer, std::string& reason);

// The exported name; its number changes whenever the record does, so a
// module left from another build is refused rather than misread.
inline constexpr const char* kReadLayerFileSymbol = "kovra_read_layer_file_1";
inline constexpr const char* kModuleFileName = "libplatform_map_reader.so";

}  // namespace platform::mapreader
