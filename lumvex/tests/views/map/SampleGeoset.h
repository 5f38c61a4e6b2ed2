// Test support: a small geoset of two GeoJSON layers ("roads", "areas")
// around a point, written into a folder as "MainMap.gst" with its tables, for
// tests that need a main map to load.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>

namespace maptest {

// Where the tests' sample geoset is centred.
inline constexpr double kLon = -1.5;
inline constexpr double kLat = 52.5;

inline std::filesystem::path WriteSampleGeoset(const std::filesystem::path& folder, double lon, double lat)
{
    std::filesystem::create_directories(folder);
    std::ostringstream roads;
    roads << R"({"type":"FeatureCollection","features":[)";
    for (int i = -3; i <= 3; ++i) {
        roads << (i > -3 ? "," : "") << R"({"type":"Feature","properties":{"Name":"Road )" << i + 3
              << R"("},"geometry":{"type":"LineString","coordinates":[[)" << lon - 0.5 << "," << lat + i * 0.1 << "],["
              << lon + 0.5 << "," << lat + i * 0.1 + 0.05 << "]]}}";
    }
    roads << "]}";
    std::ofstream(folder / "roads.geojson") << roads.str();
    std::ostringstream areas;
    areas << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Name":"Town"},)"
          << R"("geometry":{"type":"Polygon","coordinates":[[[)" << lon - 0.2 << "," << lat - 0.1 << "],["
          << lon + 0.2 << "," << lat - 0.1 << "],[" << lon + 0.2 << "," << lat + 0.15 << "],[" << lon - 0.2 << ","
          << lat + 0.15 << "],[" << lon - 0.2 << "," << lat - 0.1 << "]]]}}]}";
    std::ofstream(folder / "areas.geojson") << areas.str();
    const std::filesystem::path geoset = folder / "MainMap.gst";
    std::ofstream(geoset) << "!GEOSET\n!VERSION 5.0\nbegin_metadata\n"
                          << "\"\\GEOSET\\NAME\" = \"Sample\"\n"
                          << "\"\\GEOSET\\CENTER\" = \"" << lon << "," << lat << "\"\n"
                          << "\"\\GEOSET\\ZOOMLEVEL\" = \"40\"\n"
                          << "\"\\TABLE\\1\\FILE\" = \"roads.geojson\"\n"
                          << "\"\\TABLE\\2\\FILE\" = \"areas.geojson\"\n"
                          << "end_metadata\n";
    return geoset;
}

}  // namespace maptest
