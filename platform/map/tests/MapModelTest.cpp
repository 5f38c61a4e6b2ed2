/*
 * Checks how MapModel loads layer files and whole folders, and how a layer answers searches by
 * distance in metres. The fixture gives each test an empty temporary folder; samples or
 * hand-written GeoJSON go into it, the model loads them, and searches around points near 1 degree
 * west, 51 degrees north are compared with distances worked out in the test. Offsets in metres
 * become degrees through 111195.08 metres per degree of latitude, multiplied by the cosine of 51
 * degrees for longitude. A last test checks the geometry functions directly.
 */
#include "platform/map/MapModel.h"
#include "MapSamples.h"

#include <gdal_priv.h>
#include <gdal_utils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::GeoPoint;
using platform::MapLayer;
using platform::MapModel;

namespace {

// The searches on the sample layers are measured from this point; NORTH ROAD, for instance, lies
// 100 m away.
const GeoPoint kCentre{-1.0, 51.0};
using map_samples::kData;

// A temporary map folder; layers are written into it from the GeoJSON
// samples through GDAL.
class MapModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        GDALAllRegister();
        // The process id keeps test programs that run side by side from emptying each other's
        // folder.
        m_folder = fs::temp_directory_path() / ("map-model-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Writes a sample in another format (and coordinate system when given).
    fs::path Write(const std::string& sample, const std::string& target, const std::string& driver,
                   const std::string& srs = "")
    {
        const fs::path out = m_folder / target;
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
        // After a failure the path is still returned, and the caller's load fails in turn.
        EXPECT_TRUE(map_samples::Translate(sample, out, driver, srs)) << target;
        return out;
    }

    // Joins name and District in the order found, so that a comparison checks the sorting as well.
    static std::vector<std::string> Names(const MapLayer& layer, const std::vector<platform::FoundFeature>& found)
    {
        std::vector<std::string> names;
        for (const auto& f : found) {
            names.push_back(f.feature->Name() + "/" + layer.Value(*f.feature, "District"));
        }
        return names;
    }

    fs::path m_folder;
};

TEST_F(MapModelTest, LayersOfEveryFormatAnswerTheSameSearches)
{
    // The same roads in four forms. The last is stored in projected metres, so its coordinates
    // pass through a conversion on the way in and out, and it is given a wider tolerance.
    struct Format {
        const char* file;
        const char* driver;
        const char* srs;
        double tolerance;  // metres
    } const formats[] = {
        {"Roads.geojson", "GeoJSON", "", 0.01},
        {"Roads.mif", "MapInfo File", "", 0.01},
        {"Roads.shp", "ESRI Shapefile", "", 0.01},
        {"Roads.tab", "MapInfo File", "EPSG:27700", 0.05},  // National Grid metres, converted back
    };
    for (const Format& format : formats) {
        // Emptied for each format, so that files of the previous round cannot be picked up with
        // the new ones.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        Write("roads.geojson", format.file, format.driver, format.srs);
        MapModel map;
        std::string error;
        ASSERT_TRUE(map.LoadLayerFile(m_folder / format.file, error)) << format.file << ": " << error;
        // The file is called Roads, so this also shows that layer names match in either case.
        const MapLayer* layer = map.FindLayer("ROADS");
        ASSERT_NE(layer, nullptr) << format.file;
        EXPECT_EQ(layer->FeatureCount(), 4u);

        // Nearest first; the two roads at the same distance in file order.
        const auto found = layer->SearchWithinDistance(kCentre, 300);
        EXPECT_EQ(Names(*layer, found), (std::vector<std::string>{"NORTH ROAD/ALPHA", "EAST ROAD/BETA",
                                                                   "EAST ROAD BIS/GAMMA"}))
            << format.file;
        ASSERT_EQ(found.size(), 3u);
        EXPECT_NEAR(found[0].distanceMetres, 100.0, format.tolerance) << format.file;
        EXPECT_NEAR(found[1].distanceMetres, 250.0, format.tolerance) << format.file;
        // The limits lie 0.1 m to either side of a road, more than the widest tolerance of 0.05 m.
        // 99.9 m misses the road at 100 m, and the fourth road, at 2000 m, is found with 2000.1
        // but not with 1999.9.
        EXPECT_TRUE(layer->SearchWithinDistance(kCentre, 99.9).empty()) << format.file;
        EXPECT_EQ(layer->SearchWithinDistance(kCentre, 2000.1).size(), 4u) << format.file;
        EXPECT_EQ(layer->SearchWithinDistance(kCentre, 1999.9).size(), 3u) << format.file;

        const platform::GeoRect bounds = layer->Bounds();
        // The sample reaches 400 m south, which is 400 / 111195.08 = 0.0036 degrees, so the edge
        // is near 50.9964. To the west, 2000 m is about 0.0286 degrees, because a degree of
        // longitude is only some 69977 m at this latitude.
        EXPECT_NEAR(bounds.south, 51.0 - 400 / 111195.08, 1e-6) << format.file;
        EXPECT_NEAR(bounds.west, -1.0 - 2000 / (111195.08 * std::cos(51.0 * M_PI / 180)), 1e-6) << format.file;
    }
}

TEST_F(MapModelTest, KeyFieldSelectsTheColumnThatKeyValueReads)
{
    MapModel map;
    std::string error;
    ASSERT_TRUE(map.LoadLayerFile(kData / "roads.geojson", error)) << error;
    MapLayer* layer = map.FindLayer("roads");
    ASSERT_NE(layer, nullptr);
    // With 150 m the road at 100 m is the single hit; the next ones are at 250 m.
    const auto found = layer->SearchWithinDistance(kCentre, 150);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].feature->Id(), 10);
    EXPECT_EQ(layer->KeyValue(*found[0].feature), "");  // no key column yet
    // The field is found in either case, and KeyField then gives the spelling of the file.
    ASSERT_TRUE(layer->SetKeyField("district"));
    EXPECT_EQ(layer->KeyField(), "District");
    EXPECT_EQ(layer->KeyValue(*found[0].feature), "ALPHA");
    EXPECT_FALSE(layer->SetKeyField("Nothing"));
    EXPECT_EQ(layer->KeyValue(*found[0].feature), "ALPHA");  // unchanged
    ASSERT_TRUE(layer->SetKeyField("Postcode"));
    EXPECT_EQ(layer->KeyValue(*found[0].feature), "AB1 2");
}

// The hole's edge lies 200 m east of the centre and the square's edge 1000 m. A point 1500 m east
// is thus 500 m away, and one at 1700 m is 700 m away, beyond the 600 m searched.
TEST_F(MapModelTest, PolygonsCountTheirInsideAsDistanceZeroAndHolesAsOutside)
{
    Write("areas.geojson", "Areas.shp", "ESRI Shapefile");
    MapModel map;
    std::string error;
    ASSERT_TRUE(map.LoadLayerFile(m_folder / "Areas.shp", error)) << error;
    const MapLayer* layer = map.FindLayer("Areas");
    ASSERT_NE(layer, nullptr);
    const double metresPerDegreeEast = 111195.08 * std::cos(51.0 * M_PI / 180);
    struct Case {
        double east;
        double expected;  // metres, or -1 when not found within 600 m
    } const cases[] = {
        {0, 200},      // in the hole: the hole's edge is 200 m away
        {500, 0},      // inside the ring
        {1500, 500},   // outside the square
        {1700, -1},
    };
    for (const Case& c : cases) {
        const GeoPoint point{-1.0 + c.east / metresPerDegreeEast, 51.0};
        const auto found = layer->SearchWithinDistance(point, 600);
        if (c.expected < 0) {
            EXPECT_TRUE(found.empty()) << c.east;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.east;
        EXPECT_NEAR(found[0].distanceMetres, c.expected, 0.01) << c.east;
        EXPECT_EQ(found[0].feature->Name(), "SQUARE WITH HOLE");
    }
}

TEST_F(MapModelTest, FolderLoadReadsLayerFilesAndReportsTheOnesRefused)
{
    Write("roads.geojson", "Roads level1.mif", "MapInfo File");
    Write("areas.geojson", "Counties.shp", "ESRI Shapefile");
    // Two files with layer extensions but unusable content: GeoJSON cut off in the middle, and
    // noise named as a shapefile. They give the two errors expected below.
    std::ofstream(m_folder / "Broken.geojson") << "{\"type\": \"FeatureCollection\", \"features\": [";
    std::ofstream(m_folder / "Noise.shp") << std::string(300, '\x7f');
    // A file of another extension is neither loaded nor reported, and the same holds for the
    // companion files that GDAL writes beside the MIF and the shapefile.
    std::ofstream(m_folder / "MainMap.roads1") << "Roads level1\n";

    MapModel map;
    std::vector<std::string> errors;
    EXPECT_EQ(map.LoadFolder(m_folder, errors), 2u);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(map.LayerCount(), 2u);
    EXPECT_NE(map.FindLayer("roads LEVEL1"), nullptr);
    EXPECT_NE(map.FindLayer("Counties"), nullptr);
    EXPECT_EQ(map.FindLayer("Broken"), nullptr);
    EXPECT_EQ(map.FindLayer("Roads level2"), nullptr);

    errors.clear();
    EXPECT_EQ(map.LoadFolder(m_folder / "missing", errors), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

// Many small features and one that covers them all: a search finds exactly
// the features within reach wherever the point lies among the index cells.
TEST_F(MapModelTest, SearchesFindEveryFeatureWithinReachAmongManyFeatures)
{
    constexpr double kMetresNorth = 111195.08;
    const double metresEast = kMetresNorth * std::cos(51.0 * M_PI / 180);
    std::ofstream out(m_folder / "Dense.geojson");
    // The default of 6 digits would round latitudes to 0.0001 degree, about 11 m, and shift the
    // points off their grid.
    out.precision(12);
    out << "{\"type\":\"FeatureCollection\",\"features\":[";
    out << "{\"type\":\"Feature\",\"id\":0,\"properties\":{\"Name\":\"ALL\"},\"geometry\":{\"type\":"
           "\"Polygon\",\"coordinates\":[[[-1.5,50.5],[0.5,50.5],[0.5,51.5],[-1.5,51.5],[-1.5,50.5]]]}}";
    long id = 1;
    // Lays 121 by 81 points 500 m apart around the centre, 9801 in all, which lie inside the
    // polygon ALL.
    for (int i = -60; i <= 60; ++i) {
        for (int j = -40; j <= 40; ++j) {
            out << ",{\"type\":\"Feature\",\"id\":" << id++ << ",\"properties\":{\"Name\":\"P\"},"
                << "\"geometry\":{\"type\":\"Point\",\"coordinates\":[" << -1.0 + 500.0 * i / metresEast << ","
                << 51.0 + 500.0 * j / kMetresNorth << "]}}";
        }
    }
    out << "]}\n";
    // Closed here so that the whole text is on disk before the model reads it.
    out.close();
    MapModel map;
    std::string error;
    ASSERT_TRUE(map.LoadLayerFile(m_folder / "Dense.geojson", error)) << error;
    const MapLayer* layer = map.FindLayer("Dense");
    ASSERT_NE(layer, nullptr);
    // Points of the row through latitude 51 at several eastings (several cells).
    for (int i : {-60, -37, -1, 0, 3, 29, 59}) {
        const GeoPoint point{-1.0 + 500.0 * i / metresEast, 51.0};
        const auto found = layer->SearchWithinDistance(point, 1100);
        // Within 1100 m lie the grid point itself, 4 at 500 m, 4 at 707 m and 4 at 1000 m; the
        // next are at 1118 m. With ALL that makes 14. At i = -60 the 4 points to the west are
        // missing, which leaves 10, and at i = 59 the one 1000 m east is missing, which leaves 13.
        const size_t expected = i == -60 ? 10u : (i == 59 ? 13u : 14u);  // fewer at the edges of the grid
        EXPECT_EQ(found.size(), expected) << i;
        ASSERT_FALSE(found.empty());
        // The search point sits on a grid point too, so ALL leads as the first feature in the file
        // when both are at distance zero.
        EXPECT_EQ(found[0].feature->Name(), "ALL") << i;
        // Compared exactly, because a point inside a polygon counts as distance zero and not as a
        // small computed number.
        EXPECT_EQ(found[0].distanceMetres, 0.0);
    }
}

TEST(MapGeometryTest, CircleMeetsRectangle)
{
    // The corners are given as west, south, east, north. The circles 400 m and 600 m south of the
    // lower edge stand on either side of the 500 m radius, and the last centre is a whole degree
    // west of the rectangle.
    const platform::GeoRect rect{-1.0, 51.0, -0.9, 51.1};
    const double metresPerDegreeNorth = 111195.08;
    struct Case {
        GeoPoint centre;
        double radius;
        bool meets;
    } const cases[] = {
        {{-0.95, 51.05}, 1, true},                                   // inside
        {{-0.95, 51.0 - 400 / metresPerDegreeNorth}, 500, true},     // 400 m south
        {{-0.95, 51.0 - 600 / metresPerDegreeNorth}, 500, false},    // 600 m south
        {{-2.0, 51.05}, 500, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Intersects({c.centre, c.radius}, rect), c.meets) << c.centre.latitude;
    }
    // Ties the constant used throughout these tests to DistanceMetres: one degree of latitude,
    // from 0 to 1 on the same meridian, must agree to a centimetre.
    EXPECT_NEAR(platform::DistanceMetres({0, 0}, {0, 1}), metresPerDegreeNorth, 0.01);
}

}  // namespace
