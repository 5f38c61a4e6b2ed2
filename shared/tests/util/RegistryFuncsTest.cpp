/*
 * Checks the registry-style helpers for reading and writing settings against a store kept in
 * files. A fixture points the store at an empty folder before each test and puts the old one back
 * afterwards. The tests write through the helpers or straight into the store, then read back
 * through the helpers, since both work on the same single instance. They settle when a default is
 * returned, how raw bytes become numbers or text, and what is reported for a damaged file. Texts
 * for system error codes are checked without the fixture.
 */
#include "shared/util/RegistryFuncs.h"

#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <unistd.h>

namespace {

// The damaged file further down spells out this same key, so the two must change together.
const std::string kKey = "Software\\Kovra\\Test";

// Points the registry store at a fresh temporary folder.
class RegistryFuncsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. A folder left by an earlier process with the
        // same id is cleared first, so that no old settings are picked up.
        m_dir = std::filesystem::temp_directory_path() / ("kovra-regfuncs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (const char* old = std::getenv("KOVRA_CONFIG_DIR")) {
            m_oldConfig = old;
        }
        setenv("KOVRA_CONFIG_DIR", m_dir.c_str(), 1);
        // The store is a single instance that outlives the tests, so it must be told to drop what
        // it holds. This has to come after the variable is set.
        platform::RegistryStore::Instance().Reload();
    }
    void TearDown() override
    {
        if (m_oldConfig) {
            setenv("KOVRA_CONFIG_DIR", m_oldConfig->c_str(), 1);
        } else {
            unsetenv("KOVRA_CONFIG_DIR");
        }
        // The store goes back to the former folder before the temporary one is deleted.
        platform::RegistryStore::Instance().Reload();
        std::filesystem::remove_all(m_dir);
    }

    static platform::RegistryStore& Store() { return platform::RegistryStore::Instance(); }

    std::filesystem::path m_dir;
    // Empty means the variable was not set, which lets TearDown tell that apart from a variable
    // set to an empty text.
    std::optional<std::string> m_oldConfig;
};

TEST_F(RegistryFuncsTest, MissingValuesGiveTheDefault)
{
    EXPECT_EQ(CRegistryFuncs::GetRegistryInt(HKEY_CURRENT_USER, kKey, "Missing", 42), 42);
    EXPECT_EQ(CRegistryFuncs::GetRegistryShort(HKEY_CURRENT_USER, kKey, "Missing", -7), -7);
    EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_CURRENT_USER, kKey, "Missing", "none"), "none");
}

TEST_F(RegistryFuncsTest, WritesCreateTheKeyAndReadBack)
{
    // Without this check the later KeyExists would not prove that the writes created the key.
    ASSERT_FALSE(Store().KeyExists(platform::Hive::CurrentUser, kKey));
    EXPECT_TRUE(CRegistryFuncs::WriteRegistryInt(HKEY_CURRENT_USER, kKey, "Number", -2));
    EXPECT_TRUE(CRegistryFuncs::WriteRegistryStr(HKEY_CURRENT_USER, kKey, "Text", "hello"));
    EXPECT_TRUE(Store().KeyExists(platform::Hive::CurrentUser, kKey));
    EXPECT_EQ(CRegistryFuncs::GetRegistryInt(HKEY_CURRENT_USER, kKey, "Number", 0), -2);
    EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_CURRENT_USER, kKey, "Text", ""), "hello");
    // The two roots are two hives.
    EXPECT_EQ(CRegistryFuncs::GetRegistryInt(HKEY_LOCAL_MACHINE, kKey, "Number", 9), 9);
}

// Numbers are read from the value's bytes whatever its type, at most 4.
TEST_F(RegistryFuncsTest, NumberReadsTakeUpToFourBytesOfAnyType)
{
    using platform::RegistryValue;
    struct Case {
        const char* name;
        RegistryValue value;
        long number;
        short shortNumber;
    };
    // Bytes are taken lowest first, so 34 12 gives 0x1234. The short read keeps the low 16 bits:
    // 70000 becomes 4464. LongText has five characters and a zero, six bytes in all, which is over
    // the limit and gives the default. A value without bytes is 0, not the default.
    const Case cases[] = {
        {"Dword", RegistryValue::Dword(70000), 70000, static_cast<short>(70000 - 65536)},
        {"Negative", RegistryValue::Dword(0xFFFFFFFE), -2, -2},
        {"ShortText", RegistryValue::String("1"), 0x31, 0x31},  // '1' and its zero
        {"TwoBytes", RegistryValue::Binary({0x34, 0x12}), 0x1234, 0x1234},
        {"LongText", RegistryValue::String("12345"), -1, -1},   // too long: the default
        {"Empty", RegistryValue::Binary({}), 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Store().SetValue(platform::Hive::CurrentUser, kKey, c.name, c.value));
        EXPECT_EQ(CRegistryFuncs::GetRegistryInt(HKEY_CURRENT_USER, kKey, c.name, -1), c.number) << c.name;
        EXPECT_EQ(CRegistryFuncs::GetRegistryShort(HKEY_CURRENT_USER, kKey, c.name, -1), c.shortNumber)
            << c.name;
    }
}

TEST_F(RegistryFuncsTest, TextReadsStopAtTheFirstZeroAndNeedData)
{
    using platform::RegistryValue;
    ASSERT_TRUE(Store().SetValue(platform::Hive::LocalMachine, kKey, "Embedded",
                                 RegistryValue::Binary({'a', 'b', 0, 'c'})));
    ASSERT_TRUE(Store().SetValue(platform::Hive::LocalMachine, kKey, "NoData", RegistryValue::Binary({})));
    ASSERT_TRUE(Store().SetString(platform::Hive::LocalMachine, kKey, "EmptyText", ""));
    EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, kKey, "Embedded", "d"), "ab");
    // A value without bytes gives the default here, unlike in the number reads. A stored text that
    // happens to be empty is returned as it is.
    EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, kKey, "NoData", "d"), "d");
    EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, kKey, "EmptyText", "d"), "");
}

// The settings fall back to their defaults, so the user must learn why: the
// log says so at once, and the store still holds the file for start-up.
TEST_F(RegistryFuncsTest, DamagedSettingsFileIsLoggedAndKept)
{
    const std::string previousLog = CLog::GetLogFileName();
    CLog::SetLogFileName((m_dir / "Application.log").string());
    // The section line lacks its closing bracket, which makes the file unreadable as settings. The
    // stream is a temporary, so it is closed at the end of this statement, before the read below.
    std::ofstream(m_dir / "user.reg") << "[Software\\Kovra\\Test\n\"Port\"=dword:1\n";
    // The file appeared after SetUp reloaded the store, so the damage is noticed during this read.
    // The 7 is the default.
    EXPECT_EQ(CRegistryFuncs::GetRegistryInt(HKEY_CURRENT_USER, kKey, "Port", 7), 7);
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    // Put back before the assertions, because a failing ASSERT leaves the function at once and
    // would leave later tests logging into a deleted folder.
    CLog::SetLogFileName(previousLog);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("\tERROR\t"), std::string::npos);
    EXPECT_NE(lines.front().find((m_dir / "user.reg").string() + " is not in the settings format"), std::string::npos)
        << lines.front();
    EXPECT_EQ(Store().TakeDamagedFiles().size(), 1u);
}

TEST(SystemErrorStringTest, GivesTheCLibraryText)
{
    EXPECT_EQ(CRegistryFuncs::GetSystemErrorString(ENOENT), "No such file or directory");
    EXPECT_EQ(CRegistryFuncs::GetSystemErrorString(EACCES), "Permission denied");
    // A number that is no known error code must still give some text to show.
    EXPECT_FALSE(CRegistryFuncs::GetSystemErrorString(123456).empty());
}

}  // namespace
