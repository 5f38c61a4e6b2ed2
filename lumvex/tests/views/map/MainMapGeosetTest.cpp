// The main map's geoset as the view loads and saves it: the customer's file
// keeps the tables that could not be read, a damaged file is set aside and
// said, and without a maps folder the close saves nothing and says nothing.
#include "MainMapViewFixture.h"

#include "lumvex/views/map/geoset/MainMapGeoset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The files beside the geoset that a damaged geoset was renamed to.
std::vector<fs::path> SetAside(const fs::path& geoset)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(geoset.parent_path())) {
        if (entry.path().filename().string().rfind(geoset.filename().string() + ".damaged-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class MainMapGeosetTest : public maptest::MainMapViewFixture {
protected:
    std::vector<std::string> Told() const
    {
        std::vector<std::string> texts;
        for (const auto& call : m_user.Calls()) texts.push_back(call.texts.at(1));
        return texts;
    }
    void Save() { EXPECT_EQ(m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SAVE_MAP_PROPERTIES>()), 0); }
};

TEST_F(MainMapGeosetTest, ATableWhoseFileIsMissingStaysInTheGeosetAndLoadsOnceItIsBack)
{
    // The sample's two tables with one between them on a share that is not
    // there, and a line the reader does not understand.
    const std::string text = "!GEOSET\r\n!VERSION 5.0\r\nbegin_metadata\r\n"
                             "\"\\GEOSET\\NAME\" = \"Sample\"\r\n"
                             "\"\\GEOSET\\CENTER\" = \"-1.5,52.5\"\r\n"
                             "\"\\GEOSET\\ZOOMLEVEL\" = \"40\"\r\n"
                             "\"\\TABLE\\1\\FILE\" = \"roads.geojson\"\r\n"
                             "\"\\TABLE\\2\\FILE\" = \"share\\gone.geojson\"\r\n"
                             "\"\\TABLE\\2\\ISVISIBLE\" = \"FALSE\"\r\n"
                             "a line of a newer writer\r\n"
                             "\"\\TABLE\\3\\FILE\" = \"areas.geojson\"\r\n"
                             "end_metadata\r\n";
    WriteText(m_geoset, text);
    Make(m_geoset.string(), {});
    // Told once, with why.
    ASSERT_EQ(Told(), std::vector<std::string> {"Some map tables or lines of geoset " + m_geoset.string() +
                                                " could not be read; the map shows the rest, and the geoset keeps "
                                                "them as they are:\n    " +
                                                m_geoset.string() + ": 1 lines skipped\n    " +
                                                (m_folder / "share" / "gone.geojson").string() +
                                                ": the file is missing"});
    m_user.Clear();
    ASSERT_EQ(m_map.LayerCount(), 5u);

    Save();  // unchanged: the file is left as it is
    EXPECT_EQ(ReadText(m_geoset), text);
    m_map.View().SetZoom(12.0);  // the user zooms: the map is written
    Save();
    EXPECT_NE(ReadText(m_geoset), text);
    EXPECT_TRUE(Told().empty());
    const std::string saved = ReadText(m_geoset);
    EXPECT_NE(saved.find("\"\\TABLE\\2\\FILE\" = \"share\\gone.geojson\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"\\TABLE\\2\\ISVISIBLE\" = \"FALSE\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("a line of a newer writer"), std::string::npos) << saved;

    fs::create_directories(m_folder / "share");
    fs::copy_file(m_folder / "areas.geojson", m_folder / "share" / "gone.geojson");
    platform::MapModel back;
    const std::optional<std::string> told = mainmap::LoadMainMapGeoset(back, m_geoset.string());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->find("gone.geojson"), std::string::npos) << *told;
    ASSERT_EQ(back.LayerCount(), 3u);
    EXPECT_EQ(back.LayerAt(1).Name(), "gone");
    EXPECT_FALSE(back.LayerAt(1).Properties().visible);
    EXPECT_NEAR(back.View().Zoom(), 12.0, 1e-9);
}

TEST_F(MainMapGeosetTest, ADamagedGeosetIsSaidAndSetAsideAndNeverOverwritten)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"random bytes", std::string("\x9c\x01\xff\x00\x7fGEO\n\x12set", 12)},
                 {"no metadata block", "!GEOSET\n!VERSION 5.0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& old : SetAside(m_geoset)) fs::remove(old);
        WriteText(m_geoset, c.bytes);
        m_user.Clear();
        Make(m_geoset.string(), {});
        const std::vector<fs::path> aside = SetAside(m_geoset);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), c.bytes);
        EXPECT_EQ(Told(), std::vector<std::string> {"Geoset " + m_geoset.string() +
                                                    " is damaged and has been set aside as " + aside[0].string() +
                                                    ". The map is empty."});
        EXPECT_EQ(m_map.LayerCount(), 3u) << "the program's layers only";

        m_user.Clear();
        Save();  // a geoset of the program's own where the damaged one was
        EXPECT_TRUE(Told().empty());
        EXPECT_EQ(ReadText(aside[0]), c.bytes);
        EXPECT_EQ(ReadText(m_geoset).rfind("!GEOSET", 0), 0u);
    }
}

TEST_F(MainMapGeosetTest, WithoutAMapsFolderTheCloseSavesNothingAndSaysNothing)
{
    const fs::path noFolder = m_folder / "Maps" / "MainMap.gst";
    Make(noFolder.string(), {});
    EXPECT_EQ(Told(), std::vector<std::string> {"Geoset " + noFolder.string() + " not found. MapX not installed"});
    m_user.Clear();
    m_map.View().SetZoom(12.0);
    Save();
    EXPECT_TRUE(Told().empty());
    EXPECT_FALSE(fs::exists(noFolder.parent_path()));
}

}  // namespace
