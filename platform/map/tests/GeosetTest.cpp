/*
 * Checks that a geoset file survives loading into a MapModel and saving again, and that damaged or
 * odd geosets are handled without losing the user's text. The fixture writes three small layers
 * and a MainMap.gst into a temporary folder; the tests load them, change the model, save, and then
 * compare the file text, the parsed entries or one descriptive line per layer. Saving depends on
 * the load before it: an unchanged map leaves its file alone, and a file that failed to load as
 * damaged or unreadable is not replaced. The last two tests need no folder and check how table
 * paths and table keys are parsed.
 */
#include "platform/map/Geoset.h"
#include "platform/map/MapModel.h"
#include "MapSamples.h"

#include <gdal_priv.h>
#include <gdal_utils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::MapModel;

namespace {

// Reads in binary so that CR LF line ends can be compared byte for byte. A file that is empty or
// cannot be opened gives "".
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file when the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// A map folder with the samples written as TAB, shapefile and GeoJSON by
// GDAL, and a geoset listing them with a key the model does not use.
class GeosetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fixture writes its samples through GDAL in the test process, so the drivers have to
        // be registered before the first Translate.
        GDALAllRegister();
        // The process id keeps test programs that run side by side apart. Tests within one process
        // reuse the same folder, so it is emptied first, which also clears what a killed run left
        // behind.
        m_folder = fs::temp_directory_path() / ("geoset-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "sub");
        Translate("roads.geojson", "sub/roads.tab", "MapInfo File");
        Translate("areas.geojson", "areas.shp", "ESRI Shapefile");
        Translate("roads.geojson", "towns.geojson", "GeoJSON");
        // Table 2 is listed before table 1, so that load order by number can be told from order in
        // the file. Table 3 names a Windows folder that does not exist here, and is found by its
        // file name alone. PROJECTION and LABEL\FONT stand for the keys that the model does not
        // use.
        WriteText(m_folder / "MainMap.gst", "!GEOSET\r\n!VERSION 5.0\r\n"
                                           "begin_metadata\r\n"
                                           "\"\\GEOSET\" = \"\"\r\n"
                                           "\"\\GEOSET\\NAME\" = \"Customer map\"\r\n"
                                           "\"\\GEOSET\\CENTER\" = \"-1,51\"\r\n"
                                           "\"\\GEOSET\\ZOOMLEVEL\" = \"40\"\r\n"
                                           "\"\\GEOSET\\MAPUNIT\" = \"KILOMETERS\"\r\n"
                                           "\"\\GEOSET\\PROJECTION\" = \"kept as it is\"\r\n"
                                           "\"\\TABLE\" = \"\"\r\n"
                                           "\"\\TABLE\\2\\FILE\" = \"areas.shp\"\r\n"
                                           "\"\\TABLE\\2\\ISVISIBLE\" = \"FALSE\"\r\n"
                                           "\"\\TABLE\\1\\FILE\" = \"sub\\roads.tab\"\r\n"
                                           "\"\\TABLE\\1\\ZOOM\\ISVISIBLE\" = \"TRUE\"\r\n"
                                           "\"\\TABLE\\1\\ZOOM\\MAX\" = \"25\"\r\n"
                                           "\"\\TABLE\\1\\LABEL\\FONT\" = \"kept per table\"\r\n"
                                           "\"\\TABLE\\3\\FILE\" = \"C:\\maps\\towns.geojson\"\r\n"
                                           "\"\\TABLE\\3\\AUTOLABEL\" = \"TRUE\"\r\n"
                                           "end_metadata\r\n");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void Translate(const std::string& sample, const std::string& target, const char* driver)
    {
        // A failed ASSERT_TRUE returns from this helper alone, so SetUp carries on; gtest then
        // skips the test body because a fatal failure was recorded.
        ASSERT_TRUE(map_samples::Translate(sample, m_folder / target, driver)) << target;
    }

    // Gives one line per layer in the model's order, so that a single comparison covers order,
    // names, feature counts and properties. Flags print as 1 or 0: table 1 with ZOOM\MAX "25" and
    // no minimum reads "zoom=1:0-25".
    static std::vector<std::string> Describe(const MapModel& map)
    {
        std::vector<std::string> layers;
        for (size_t i = 0; i < map.LayerCount(); ++i) {
            const auto& layer = map.LayerAt(i);
            const auto& p = layer.Properties();
            std::ostringstream text;
            text << layer.Name() << " n=" << layer.FeatureCount() << " visible=" << p.visible
                 << " zoom=" << p.zoomLayering << ":" << p.zoomMin << "-" << p.zoomMax << " label=" << p.autoLabel;
            layers.push_back(text.str());
        }
        return layers;
    }

    fs::path m_folder;
};

// Expects roads, areas, towns, which is the order of the table numbers 1, 2, 3 and not that of the
// lines in the file. Properties without a key show their defaults, such as visible=1 for roads.
TEST_F(GeosetTest, LoadsTablesInOrderWithTheirPropertiesAndView)
{
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    ASSERT_TRUE(map.LoadGeoset(m_folder / "MainMap.gst", error, errors)) << error;
    // The message is evaluated only when the check fails, and then `errors` has a first element.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Describe(map), (std::vector<std::string>{"roads n=4 visible=1 zoom=1:0-25 label=0",
                                                       "areas n=1 visible=0 zoom=0:0-0 label=0",
                                                       "towns n=4 visible=1 zoom=0:0-0 label=1"}));
    EXPECT_EQ(map.GeosetName(), "Customer map");
    EXPECT_EQ(map.View().MapUnit(), platform::MapView::kMapUnitKilometres);
    EXPECT_DOUBLE_EQ(map.View().Zoom(), 40.0);
    // CENTER holds "-1,51", longitude first.
    EXPECT_DOUBLE_EQ(map.View().Centre().longitude, -1.0);
}

// Loads, saves under another file name, loads that copy and saves once more. The second save must
// give the same bytes as the first, so a round trip neither drops nor reorders anything that it
// writes.
TEST_F(GeosetTest, SavedGeosetReloadsEqualAndKeepsKeysTheModelDoesNotUse)
{
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    ASSERT_TRUE(map.LoadGeoset(m_folder / "MainMap.gst", error, errors));
    map.AddProgramLayer("Vehicles", 1, 103);  // program layers are not saved
    ASSERT_TRUE(map.SaveGeoset(m_folder / "Saved.gst", "MainMap", error)) << error;
    const std::string saved = ReadText(m_folder / "Saved.gst");
    EXPECT_NE(saved.find("\"\\GEOSET\\PROJECTION\" = \"kept as it is\""), std::string::npos);
    EXPECT_NE(saved.find("\"\\TABLE\\1\\LABEL\\FONT\" = \"kept per table\""), std::string::npos);
    EXPECT_EQ(saved.find("Vehicles"), std::string::npos);
    // The program layer was not saved, so it has to leave `map` before the two models can be
    // compared.
    map.RemoveLayer("Vehicles");

    MapModel again;
    ASSERT_TRUE(again.LoadGeoset(m_folder / "Saved.gst", error, errors)) << error;
    EXPECT_EQ(Describe(again), Describe(map));
    // The reloaded name is the one passed to SaveGeoset, not the "Customer map" of the original
    // file.
    EXPECT_EQ(again.GeosetName(), "MainMap");
    EXPECT_DOUBLE_EQ(again.View().Zoom(), 40.0);
    ASSERT_TRUE(again.SaveGeoset(m_folder / "Twice.gst", "MainMap", error));
    EXPECT_EQ(ReadText(m_folder / "Twice.gst"), saved);
}

TEST_F(GeosetTest, RefusedFilesLeaveAnEmptyMapAndUnreadableTablesAreLeftOut)
{
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    // Puts a layer into the map first, so that the count of 0 below shows the failed load emptied
    // it.
    map.AddProgramLayer("Vehicles", 1, 32);
    EXPECT_FALSE(map.LoadGeoset(m_folder / "missing.gst", error, errors));
    EXPECT_EQ(map.LayerCount(), 0u);

    // The block and its table are well formed; what is missing is the !GEOSET line at the top.
    WriteText(m_folder / "bad.gst", "begin_metadata\n\"\\TABLE\\1\\FILE\" = \"areas.shp\"\nend_metadata\n");
    EXPECT_FALSE(map.LoadGeoset(m_folder / "bad.gst", error, errors));
    EXPECT_NE(error.find("not a geoset"), std::string::npos);

    WriteText(m_folder / "part.gst", "!GEOSET\nbegin_metadata\n"
                                     "\"\\TABLE\\1\\FILE\" = \"gone.tab\"\n"
                                     "garbage line\n"
                                     "\"\\TABLE\\2\\FILE\" = \"areas.shp\"\n"
                                     "end_metadata\n");
    // Cleared so that the count below covers this load alone.
    errors.clear();
    ASSERT_TRUE(map.LoadGeoset(m_folder / "part.gst", error, errors));
    EXPECT_EQ(Describe(map), (std::vector<std::string>{"areas n=1 visible=1 zoom=0:0-0 label=0"}));
    EXPECT_EQ(errors.size(), 2u);  // the skipped line and the missing table
}

// Tables 1 and 3 name files that do not exist, while 2 (roads) and 4 (areas) load as layers 0 and
// 1. After areas moves to the top, first.tab still leads because it followed no layer, and
// second.tab stays behind roads, which gives first, areas, roads, second.
TEST_F(GeosetTest, TablesNotLoadedAndLinesNotUnderstoodGoBackInTheirPlaces)
{
    const std::string text = "!GEOSET\n!VERSION 5.0\n!CHARSET WindowsLatin1\nbegin_metadata\n"
                             "\"\\TABLE\\1\\FILE\" = \"share\\first.tab\"\n"
                             "\"\\TABLE\\1\\ZOOM\\MAX\" = \"25.50\"\n"
                             "\"\\TABLE\\2\\FILE\" = \"sub\\roads.tab\"\n"
                             "\"\\TABLE\\3\\FILE\" = \"share\\second.tab\"\n"
                             "\"\\TABLE\\4\\FILE\" = \"areas.shp\"\n"
                             "a line of a newer writer\n"
                             "end_metadata\n"
                             "trailing words\n";
    WriteText(m_folder / "Kept.gst", text);
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    ASSERT_TRUE(map.LoadGeoset(m_folder / "Kept.gst", error, errors)) << error;
    ASSERT_EQ(map.LayerCount(), 2u);
    EXPECT_EQ(errors.size(), 3u);  // the line and two tables
    // Without a change the save would leave the file as it is, and the checks below would pass
    // without anything having been written.
    ASSERT_TRUE(map.MoveLayer(1, 0));  // the user puts areas on top: the map changed

    ASSERT_TRUE(map.SaveGeoset(m_folder / "Kept.gst", "MainMap", error)) << error;
    platform::GeosetText saved;
    ASSERT_TRUE(platform::ParseGeoset(ReadText(m_folder / "Kept.gst"), saved, error));
    std::vector<std::string> tables;
    for (const auto& [key, value] : saved.entries) {
        int number = 0;
        std::string rest;
        // Leaves out the property keys, so that FILE entries remain; another key that slipped into
        // a table would show up as an extra entry. Comparing rfind at position 0 with 0 tests for
        // a prefix, so "ZOOM\MAX" is left out too.
        if (platform::SplitTableKey(key, number, rest) && rest != "ISVISIBLE" && rest.rfind("ZOOM", 0) != 0 &&
            rest.rfind("LABEL", 0) != 0 && rest != "SELECTABLE" && rest != "AUTOLABEL") {
            tables.push_back(std::to_string(number) + " " + rest + "=" + value);
        }
    }
    // Each table that did not load follows the layer it followed.
    EXPECT_EQ(tables, (std::vector<std::string>{"1 FILE=share\\first.tab", "2 FILE=areas.shp",
                                                 "3 FILE=sub\\roads.tab", "4 FILE=share\\second.tab"}));
    const std::string savedText = ReadText(m_folder / "Kept.gst");
    // Table 1 did not load, so its number goes back as the text "25.50" and is not rewritten as
    // 25.5.
    EXPECT_NE(savedText.find("\"\\TABLE\\1\\ZOOM\\MAX\" = \"25.50\""), std::string::npos) << "as it was";
    EXPECT_EQ(saved.lines.preamble, (std::vector<std::string>{"!VERSION 5.0", "!CHARSET WindowsLatin1"}));
    EXPECT_EQ(saved.lines.skipped, std::vector<std::string>{"a line of a newer writer"});
    EXPECT_EQ(saved.lines.trailer, std::vector<std::string>{"trailing words"});
}

TEST_F(GeosetTest, AnUnchangedMapIsNotWrittenAgain)
{
    const std::string text = ReadText(m_folder / "MainMap.gst");
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    ASSERT_TRUE(map.LoadGeoset(m_folder / "MainMap.gst", error, errors));
    map.AddProgramLayer("Vehicles", 1, 103);
    ASSERT_TRUE(map.SaveGeoset(m_folder / "MainMap.gst", "MainMap", error)) << error;
    // The name passed to the save is "MainMap", yet the file keeps "Customer map": adding a
    // program layer does not count as a change.
    EXPECT_EQ(ReadText(m_folder / "MainMap.gst"), text) << "CR LF, names and number forms as they were";

    // The same call must now write, which shows that the equal text above came from an unchanged
    // map and not from a save that does nothing.
    map.LayerAt(1).Properties().visible = false;
    ASSERT_TRUE(map.SaveGeoset(m_folder / "MainMap.gst", "MainMap", error));
    const std::string changed = ReadText(m_folder / "MainMap.gst");
    EXPECT_NE(changed, text);
    fs::remove(m_folder / "MainMap.gst");
    ASSERT_TRUE(map.SaveGeoset(m_folder / "MainMap.gst", "MainMap", error)) << "a file that went is written again";
    EXPECT_EQ(ReadText(m_folder / "MainMap.gst"), changed);
}

TEST_F(GeosetTest, AGeosetThatIsThereButDidNotLoadIsNeverOverwritten)
{
    using platform::GeosetFault;
    const fs::path file = m_folder / "User.gst";
    struct Case {
        const char* what;
        // A value that holds a zero byte is built with its length, since a plain C string would
        // end at that byte.
        std::optional<std::string> bytes;  // none: a folder of that name
        GeosetFault fault;
    } cases[] = {
        {"empty", "", GeosetFault::Damaged},
        {"random bytes", std::string("\x9c\x01\xff\x00\x7fGEO\n\x12set", 12), GeosetFault::Damaged},
        {"no metadata block", "!GEOSET\n!VERSION 5.0\n", GeosetFault::Damaged},
        {"a folder", std::nullopt, GeosetFault::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        // Both arms of the conditional must have type void, hence the cast. A folder makes the
        // path exist without being readable as a file.
        c.bytes ? WriteText(file, *c.bytes) : static_cast<void>(fs::create_directory(file));
        MapModel map;
        std::string error;
        std::vector<std::string> errors;
        EXPECT_FALSE(map.LoadGeoset(file, error, errors));
        EXPECT_EQ(map.LastGeosetFault(), c.fault) << error;
        // Changes the view so that the refusal below cannot be put down to a map with nothing to
        // save.
        map.View().SetZoom(3.0);
        EXPECT_FALSE(map.SaveGeoset(file, "MainMap", error));
        EXPECT_NE(error.find("kept as it is"), std::string::npos) << error;
        if (c.bytes) {
            EXPECT_EQ(ReadText(file), *c.bytes);
        }
    }

    // A missing file is the program's own to write.
    fs::remove_all(file);
    MapModel map;
    std::string error;
    std::vector<std::string> errors;
    EXPECT_FALSE(map.LoadGeoset(file, error, errors));
    EXPECT_EQ(map.LastGeosetFault(), GeosetFault::Missing);
    // The model has no layers at this point, and the geoset it writes must still load.
    EXPECT_TRUE(map.SaveGeoset(file, "MainMap", error)) << error;
    EXPECT_TRUE(map.LoadGeoset(file, error, errors)) << error;
    EXPECT_EQ(map.LastGeosetFault(), GeosetFault::None);
}

TEST(GeosetText, TablePathsStayBelowTheGeosetFolder)
{
    // A relative path below the folder keeps its subfolder, with backslashes turned into slashes.
    // A path with a drive, a leading slash or a step upwards is cut to its last name:
    // "..\..\secret.tab" gives "secret.tab". Where no file name is left, as in "sub\" or "..\..",
    // the result is empty.
    struct Case {
        const char* value;
        const char* path;
    } cases[] = {
        {"roads.tab", "roads.tab"},
        {"sub\\roads.tab", "sub/roads.tab"},
        {"C:\\maps\\roads.tab", "roads.tab"},
        {"C:roads.tab", "roads.tab"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\secret.tab", "secret.tab"},
        {"sub/../../x.tab", "x.tab"},
        {"..\\..", ""},
        {"..n\\..", ""},
        {"sub\\", ""},
        {".", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::GeosetTablePath(c.value), c.path) << c.value;
    }
}

TEST(GeosetText, TableKeysAreNumberedFromOne)
{
    // The word TABLE matches in either case, and what follows the number is returned whole, as
    // "ZOOM\MIN" for table 12. Refused are 0, 4097, a number too long for an int, a number that is
    // not digits, and a key that ends after its number.
    struct Case {
        const char* key;
        bool ok;
        int table;
        const char* rest;
    } cases[] = {
        {"\\TABLE\\1\\FILE", true, 1, "FILE"},
        {"\\table\\12\\ZOOM\\MIN", true, 12, "ZOOM\\MIN"},
        {"\\TABLE\\0\\FILE", false, 0, ""},
        {"\\TABLE\\4097\\FILE", false, 0, ""},
        {"\\TABLE\\99999999999999999999\\FILE", false, 0, ""},
        {"\\TABLE\\x\\FILE", false, 0, ""},
        {"\\TABLE\\3", false, 0, ""},
        {"\\GEOSET\\NAME", false, 0, ""},
    };
    for (const Case& c : cases) {
        int table = 0;
        std::string rest;
        EXPECT_EQ(platform::SplitTableKey(c.key, table, rest), c.ok) << c.key;
        // The outputs are compared for accepted keys alone, so callers should not read them after
        // a false.
        if (c.ok) {
            EXPECT_EQ(table, c.table);
            EXPECT_EQ(rest, c.rest);
        }
    }
}

}  // namespace
