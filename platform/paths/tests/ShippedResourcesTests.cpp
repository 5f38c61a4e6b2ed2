/*
 * Checks the lookup of shipped resources by walking up from a program folder and by the
 * KOVRA_RESOURCES variable. The fixture gives each test its own temporary folder, in which the
 * walk is tried on three layouts; the variable is tried on the running test program itself.
 */
#include "platform/paths/ShippedResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRelative = fs::path("events") / "EventNames.sql";

class ShippedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a writable string,
        // which then holds the folder's path.
        std::string pattern = (fs::temp_directory_path() / "kovra-resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Make(const fs::path& relative)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "-- shipped\n";
        return path;
    }

    fs::path m_root;
};

TEST_F(ShippedResourcesTest, TheNearestFolderAboveTheProgramThatHoldsTheFileWins)
{
    struct Case {
        const char* layout;
        fs::path program;
        fs::path shipped;
    } cases[] = {
        {"build tree below the sources", "src/build/kovra", "src/resources"},
        {"build tree elsewhere, linked", "elsewhere/build/kovra", "elsewhere/build/resources"},
        {"installed", "usr/bin", "usr/share/kovra/resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        fs::create_directories(m_root / c.program);
        // Folders between the program and the file hold a "resources"
        // folder without it: the walk goes on past them.
        fs::create_directories(m_root / c.program / "resources" / "events");
        const fs::path expected = Make(c.shipped / kRelative);
        EXPECT_EQ(platform::FindShippedResourceFrom(m_root / c.program, kRelative), expected);
    }
    // The loop above left resources folders on this way up, but none holds this name, so the walk
    // ends with an empty path.
    EXPECT_EQ(platform::FindShippedResourceFrom(m_root / "src/build/kovra", "events/Missing.sql"), fs::path());
}

TEST_F(ShippedResourcesTest, TheVariableNamesTheOnlyFolder)
{
    const char* old = std::getenv("KOVRA_RESOURCES");
    // Copied before setenv, which may invalidate the pointer; afterwards old only tells whether
    // the variable was set.
    const std::string saved = old != nullptr ? old : "";
    setenv("KOVRA_RESOURCES", (m_root / "chosen").c_str(), 1);
    // The folder "chosen" is never created: with the variable set, the path is built from it
    // without checking that the file exists.
    EXPECT_EQ(platform::ShippedResource(kRelative), m_root / "chosen" / kRelative);
    unsetenv("KOVRA_RESOURCES");
    // This test program runs from the build tree: the project's own files.
    EXPECT_TRUE(fs::is_regular_file(platform::ShippedResource(kRelative)));
    if (old != nullptr)
        setenv("KOVRA_RESOURCES", saved.c_str(), 1);
}

}  // namespace
