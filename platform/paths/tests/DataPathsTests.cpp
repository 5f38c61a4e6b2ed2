/*
 * Checks how the data and config folders are picked from environment variables, and how names and
 * kept paths are mapped onto the data root and back. Each test sets its variables through the
 * fixture, then calls the path functions, which must read the environment afresh at each call, so
 * a test can move the root between two checks. The results are compared as strings and paths only;
 * no folder has to exist on disk.
 */
#include "platform/paths/DataPaths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using platform::ConfigDir;
using platform::DataPath;
using platform::DataRoot;

// Sets environment variables for one test and puts the old values back.
class EnvTest : public ::testing::Test {
protected:
    void SetEnv(const char* name, const char* value)
    {
        // Only the first call for a name records the old value. The first test sets XDG_DATA_HOME
        // twice; a second record would make TearDown restore the test's own setting.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv;
            // nullopt keeps unset apart from set but empty.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    void TearDown() override
    {
        for (auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST_F(EnvTest, FoldersFollowTheEnvironmentAtEachCall)
{
    SetEnv("HOME", "/home/op");
    SetEnv("KOVRA_HOME", nullptr);
    SetEnv("KOVRA_CONFIG_DIR", nullptr);
    SetEnv("XDG_DATA_HOME", nullptr);
    // Set but empty must count as unset, so the config folder still comes from HOME.
    SetEnv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(DataRoot(), "/home/op/.local/share/Kovra");
    EXPECT_EQ(ConfigDir(), "/home/op/.config/Kovra");

    SetEnv("XDG_DATA_HOME", "/xdg/data");
    SetEnv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(DataRoot(), "/xdg/data/Kovra");
    EXPECT_EQ(ConfigDir(), "/xdg/config/Kovra");

    // The XDG variables are still set here: the KOVRA ones must win, and their value is the folder
    // itself, with no "Kovra" appended.
    SetEnv("KOVRA_HOME", "/tmp/kovra-data");
    SetEnv("KOVRA_CONFIG_DIR", "/tmp/kovra-config");
    EXPECT_EQ(DataRoot(), "/tmp/kovra-data");
    EXPECT_EQ(ConfigDir(), "/tmp/kovra-config");
}

TEST_F(EnvTest, WindowsNamesBecomePathsUnderTheDataRoot)
{
    SetEnv("KOVRA_HOME", "/data");
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Crystal Reports\\EventNames.mdb", "/data/Crystal Reports/EventNames.mdb"},
        {"AddressData\\PostcodeAddress.mdb", "/data/AddressData/PostcodeAddress.mdb"},
        {"Orbel Permanent Log\\", "/data/Orbel Permanent Log/"},
        {"a\\\\b\\.\\c", "/data/a/b/c"},
        {"a/b", "/data/a/b"},
        {"name..with dots", "/data/name..with dots"},
        {"", "/data"},
    };
    for (const Case& c : cases) {
        // Compared as text, since path equality ignores doubled separators and would take
        // /data/a//b/c for /data/a/b/c.
        EXPECT_EQ(DataPath(c.name).string(), c.expected) << c.name;
    }
    // The trailing separator has to survive, so that a file name appended as plain text lands
    // inside the folder.
    EXPECT_EQ(DataPath("Orbel Permanent Log\\").string() + "x.log", "/data/Orbel Permanent Log/x.log");
}

TEST_F(EnvTest, NamesLeavingTheDataRootAreRefused)
{
    SetEnv("KOVRA_HOME", "/data");
    // "a/../b" is refused although it would end inside the root: a ".." part is not resolved
    // first.
    for (const char* name : {"..", "..\\secret", "a\\..\\..\\b", "a/../b", "\\abs", "/etc/passwd", "C:\\x", "c:x"}) {
        EXPECT_TRUE(DataPath(name).empty()) << name;
    }
    // The length is passed because the string would otherwise end at the NUL and become the valid
    // name "a".
    EXPECT_TRUE(DataPath(std::string("a\0b", 3)).empty());
}

// Paths the settings keep follow the data root: written relative when inside
// it, read back under whatever data root there is then.
TEST_F(EnvTest, PathsInsideTheDataRootAreStoredRelativeAndReadUnderTheRootOfTheTime)
{
    SetEnv("KOVRA_HOME", "/first/place");
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"/first/place/Maps", "Maps"},
        {"/first/place/./Docs/../Default.xxx", "Default.xxx"},
        {"/first/place/Charts/Roads", "Charts/Roads"},
        {"/first/place", "/first/place"},            // the root itself is no file in it
        {"/first/placed/Maps", "/first/placed/Maps"},  // a sibling, not inside
        {"/first/other/Maps", "/first/other/Maps"},
        {"/srv/maps", "/srv/maps"},
        {"Maps", "Maps"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::StoredUnderDataRoot(c.path), c.stored);
    }
    SetEnv("KOVRA_HOME", "/copied/here");
    EXPECT_EQ(platform::ResolvedFromDataRoot("Maps"), std::filesystem::path("/copied/here/Maps"));
    EXPECT_EQ(platform::ResolvedFromDataRoot("/srv/maps"), std::filesystem::path("/srv/maps"));
    // Empty stays empty and does not become the data root.
    EXPECT_EQ(platform::ResolvedFromDataRoot(""), std::filesystem::path());
}

}  // namespace
