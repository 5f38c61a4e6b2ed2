/*
 * Checks the search for files shipped with the program, on small folder trees built for each test.
 * A test lays out files under a temporary root, then passes a program folder to ShippedFileFrom,
 * which looks in resource folders on the way up, or calls ShippedFile, which also heeds
 * KOVRA_RESOURCES. An empty path is the answer both for a file not found and for a name that is
 * refused.
 */
#include "platform/paths/ShippedFiles.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::ShippedFile;
using platform::ShippedFileFrom;

constexpr const char* kGuide = "guide/UserGuide.html";

// A temporary folder with the two layouts a program runs from, and
// $KOVRA_RESOURCES unset for the test.
class ShippedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        m_root = fs::temp_directory_path() / ("kovra-shipped-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        const char* old = std::getenv("KOVRA_RESOURCES");
        m_saved = old ? std::optional<std::string>(old) : std::nullopt;
        unsetenv("KOVRA_RESOURCES");
    }
    void TearDown() override
    {
        fs::remove_all(m_root);
        if (m_saved) {
            setenv("KOVRA_RESOURCES", m_saved->c_str(), 1);
        }
    }
    fs::path Touch(const fs::path& relative)
    {
        const fs::path file = m_root / relative;
        fs::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file) << "shipped\n";
        return file;
    }
    fs::path Folder(const fs::path& relative)
    {
        fs::create_directories(m_root / relative);
        return m_root / relative;
    }

    fs::path m_root;
    std::optional<std::string> m_saved;
};

TEST_F(ShippedFilesTest, FoundFromTheBuildTreeAndFromAnInstalledProgram)
{
    const fs::path source = Touch(fs::path("src/resources") / kGuide);
    EXPECT_EQ(ShippedFileFrom(Folder("src/build/kovra"), kGuide), source);
    const fs::path installed = Touch(fs::path("prefix/share/kovra/resources") / kGuide);
    EXPECT_EQ(ShippedFileFrom(Folder("prefix/bin"), kGuide), installed);
    // Both files made above still exist, but neither src nor prefix lies above elsewhere/bin, so
    // the walk must not find them.
    EXPECT_EQ(ShippedFileFrom(Folder("elsewhere/bin"), kGuide), fs::path());
}

TEST_F(ShippedFilesTest, NamesThatLeaveTheResourcesAreRefused)
{
    Touch("src/resources/guide/UserGuide.html");
    // A real file just outside the resources: "../secret.txt" from src/resources names it exactly,
    // so an empty answer means refused and not merely missing.
    Touch("src/secret.txt");
    const fs::path program = Folder("src/build/kovra");
    for (const char* name : {"../secret.txt", "guide/../../secret.txt", "/etc/hostname", ""}) {
        EXPECT_EQ(ShippedFileFrom(program, name), fs::path()) << name;
    }
    setenv("KOVRA_RESOURCES", (m_root / "src/resources").c_str(), 1);
    EXPECT_EQ(ShippedFile("../secret.txt"), fs::path());
}

TEST_F(ShippedFilesTest, TheResourcesVariableNamesTheFolder)
{
    const fs::path guide = Touch(fs::path("mine") / kGuide);
    setenv("KOVRA_RESOURCES", (m_root / "mine").c_str(), 1);
    EXPECT_EQ(ShippedFile(kGuide), guide);
    // The named folder exists but lacks this file, which gives an empty path and not a path to
    // nothing.
    EXPECT_EQ(ShippedFile("events/EventNames.sql"), fs::path());
}

// A "resources" folder that lacks the file (a build folder's own, say) never
// ends the walk: the nearest folder above that holds the file wins.
TEST_F(ShippedFilesTest, AFolderWithoutTheFileDoesNotEndTheWalk)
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
    const std::string name = "events/EventNames.sql";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The decoy: a resources/events folder beside the program without the file. For
        // src/build/kovra the walk must pass it and go up two levels to src/resources. The cases
        // use separate top folders, so none finds another's file.
        Folder(c.program / "resources" / "events");
        const fs::path expected = Touch(c.shipped / name);
        EXPECT_EQ(ShippedFileFrom(m_root / c.program, name), expected);
    }
}

// The test program lies in the build tree, inside the source tree: the
// project's own guide is found from there, as the program finds it.
TEST_F(ShippedFilesTest, TheProjectsGuideIsFoundFromTheBuildTree)
{
    const fs::path guide = ShippedFile(kGuide);
    // Fatal on purpose: fs::equivalent throws when a path does not exist, which would hide the
    // plain reason.
    ASSERT_FALSE(guide.empty());
    // Compares the files themselves and not their spelling, since a build folder may reach the
    // resources through a link.
    EXPECT_TRUE(fs::equivalent(guide, fs::path(KOVRA_SOURCE_ROOT) / "resources" / kGuide));
}

}  // namespace
