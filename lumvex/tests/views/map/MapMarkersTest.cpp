// The nearest-main-road rule and the show-location position texts.
#include "lumvex/views/map/markers/MapMarkers.h"

#include "shared/address/PostCode.h"
#include "shared/grid/CoordTransform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

TEST(MapMarkersTest, TheNearestMainRoadPrefersMThenAThenBAndTheShortestName)
{
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    } cases[] = {
        {{"A31", "M27"}, "M27"},
        {{"A31", "A3"}, "A3"},
        {{"Lane", "B3081"}, "B3081"},  // case matters: the a of Lane is no A road
        {{"A3(M)", "A31"}, "A3(M)"},   // an M anywhere makes an M road
        {{"A3", "A4"}, "A3"},          // the first on a tie
        {{"Motorway10", "A31"}, ""},   // the M list wins even when its names are too long
        {{"A3", "Lane"}, "A3"},
        {{"Lane", "Road"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseMainRoad(c.names), c.expected) << (c.names.empty() ? "" : c.names.front());
    }
}

// A roads layer of east-west lines, each `north` degrees north of the point.
std::unique_ptr<platform::MapLayer> Roads(const platform::GeoPoint& at,
                                          const std::vector<std::pair<std::string, double>>& roads)
{
    const auto file = std::filesystem::temp_directory_path() / ("aa_roads_vector-" + std::to_string(::getpid()) + ".geojson");
    std::ofstream out(file);
    out << "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < roads.size(); ++i) {
        const double lat = at.latitude + roads[i].second;
        out << (i ? "," : "") << "{\"type\":\"Feature\",\"properties\":{\"Name\":\"" << roads[i].first
            << "\"},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[" << at.longitude - 0.01 << "," << lat
            << "],[" << at.longitude + 0.01 << "," << lat << "]]}}";
    }
    out << "]}";
    out.close();
    std::string error;
    auto layer = platform::MapLayer::Read(file, error);
    std::filesystem::remove(file);
    EXPECT_TRUE(layer) << error;
    return layer;
}

TEST(MapMarkersTest, TheMainRoadSearchLooksWithinTheRadiusInTheLayersOrder)
{
    const platform::GeoPoint at{-1.4, 50.9};
    // M27 lies beyond 50 m; of the two A roads in reach the nearer is listed last.
    const auto roads = Roads(at, {{"A31", 0.0003}, {"M27", 0.01}, {"A3", 0.0002}});
    ASSERT_TRUE(roads);
    EXPECT_EQ(NearestMainRoad(roads.get(), at, 50), "A3");
    EXPECT_EQ(NearestMainRoad(roads.get(), at, 2000), "M27");
    EXPECT_EQ(NearestMainRoad(roads.get(), {0.0, 0.0}, 50), "");
    EXPECT_EQ(NearestMainRoad(nullptr, at, 50), "");
}

TEST(MapMarkersTest, ThePositionTextHasTheGridLineOnlyInsideTheGrid)
{
    const double lat = 50.9, lon = -1.4;
    std::string reference;
    ASSERT_TRUE(CCoordTransform::LatLong_To_GridRef(lat, lon, 4, reference));
    const std::string latLong =
        "Latitude: " + CPostCode::GetLatString(lat) + "   Longitude: " + CPostCode::GetLongString(lon);
    EXPECT_EQ(PositionText(CPostCode::NoAddress(lat, lon, 442000, 112000)),
              latLong + "\r\nGridRef.: " + reference + "   Easting: 442000   Northing: 112000");
    EXPECT_EQ(PositionText(CPostCode::NoAddress(lat, lon, -1, 112000)), latLong);
    const double northLat = 62.0, northLon = 9.0;  // beyond the grid's letters
    ASSERT_FALSE(CCoordTransform::LatLong_To_GridRef(northLat, northLon, 4, reference));
    EXPECT_EQ(PositionText(CPostCode::NoAddress(northLat, northLon, 900, 45)),
              "Latitude: " + CPostCode::GetLatString(northLat) + "   Longitude: " +
                  CPostCode::GetLongString(northLon) + "\r\nEasting: 000900   Northing: 000045");
}

}  // namespace
