/*
 * Drives the process-wide settings store against a temporary config folder and checks what it
 * answers, what it writes and what it reports. Most tests change settings through the store, call
 * Reload so that the next answers come from the file rather than memory, and compare. Others put a
 * prepared or broken file in place first, or make writing fail. The store outlives every fixture,
 * so reporters set on it have to be taken off before what they capture goes away. The last test
 * leaves the store out and checks the text format directly.
 */
#include "platform/registry/RegistryStore.h"
#include "platform/registry/tests/FileReplacements.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"
#include "platform/registry/RegistryFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::Hive;
using platform::ReadWholeFile;
using platform::RegistryStore;
using platform::RegistryValue;
using platform::WriteFileAtomically;
using ::testing::ElementsAre;

// Not a parent of kReports: both sit beside each other under Product, so tests using the two cover
// more than one section of a file.
constexpr const char* kProduct = "Software\\Maker\\Product\\Version 1";
constexpr const char* kReports = "Software\\Maker\\Product\\Reports";

// Points the store at an empty config folder of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("KOVRA_CONFIG_DIR");
        // An unset variable and an empty one both end up as "", and TearDown then unsets the
        // variable in either case.
        m_oldConfig = old ? old : "";
        // mkdtemp overwrites the six X in place, hence a mutable string; the path is usable only
        // after the call.
        std::string pattern = (fs::temp_directory_path() / "kovra-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The config subfolder is not created here: the first successful write has to make it.
        setenv("KOVRA_CONFIG_DIR", (m_dir / "config").c_str(), 1);
        // Settings and damage notes from an earlier test would still be in the store, so both are
        // dropped before this test's reporter is attached.
        store.Reload();
        store.TakeDamagedFiles();
        store.SetDamageReporter([this](const std::string& text) { m_reported.push_back(text); });
    }

    void TearDown() override
    {
        // The reporter captures this fixture, which is destroyed after the test while the store
        // lives on.
        store.SetDamageReporter({});
        if (m_oldConfig.empty()) {
            unsetenv("KOVRA_CONFIG_DIR");
        } else {
            setenv("KOVRA_CONFIG_DIR", m_oldConfig.c_str(), 1);
        }
        // Comes after the variable is restored, so that nothing remembered from the temporary
        // folder is served to later users of the store.
        store.Reload();
        fs::remove_all(m_dir);
    }

    // The file behind Hive::CurrentUser; Hive::LocalMachine is kept in machine.reg in the same
    // folder.
    fs::path UserFile() const { return m_dir / "config" / "user.reg"; }

    RegistryStore& store = RegistryStore::Instance();
    fs::path m_dir;
    std::string m_oldConfig;
    // Damage reports in the order they came; tests that provoke several clear it between rounds.
    std::vector<std::string> m_reported;
};

TEST_F(RegistryTest, MissingValuesAreDistinctFromPresentOnes)
{
    EXPECT_FALSE(store.GetValue(Hive::CurrentUser, kProduct, "Port"));
    EXPECT_FALSE(store.GetDword(Hive::CurrentUser, kProduct, "Port"));
    EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, kProduct));
    EXPECT_FALSE(fs::exists(UserFile()));  // reading writes nothing

    // Zero and the empty string are real values: the getters must return an optional holding them,
    // not nullopt as for the missing value above.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 0));
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 0u);
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kProduct, "Name", ""));
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kProduct, "Name"), "");
}

TEST_F(RegistryTest, TypedValuesRoundTripAndTypesAreKept)
{
    // Four different bytes, so a wrong byte order shows: the data is little-endian, and 0xA1B2C3D4
    // is held as D4 C3 B2 A1.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Count", 0xA1B2C3D4));
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kProduct, "Title", "Fleet"));
    ASSERT_TRUE(store.SetBinary(Hive::CurrentUser, kProduct, "Layout", {0, 1, 0xFF}));

    EXPECT_EQ(store.GetValue(Hive::CurrentUser, kProduct, "Count"),
              (RegistryValue {RegistryValue::Type::Dword, {0xD4, 0xC3, 0xB2, 0xA1}}));
    // The data includes the terminating zero, so the five letters of "Fleet" take six bytes.
    EXPECT_EQ(store.GetValue(Hive::CurrentUser, kProduct, "Title"),
              (RegistryValue {RegistryValue::Type::String, {'F', 'l', 'e', 'e', 't', 0}}));
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, kProduct, "Layout"), (std::vector<uint8_t> {0, 1, 0xFF}));

    // Asking for another type finds nothing.
    EXPECT_FALSE(store.GetString(Hive::CurrentUser, kProduct, "Count"));
    EXPECT_FALSE(store.GetDword(Hive::CurrentUser, kProduct, "Layout"));
    EXPECT_FALSE(store.GetBinary(Hive::CurrentUser, kProduct, "Title"));

    // A DWORD must be 4 bytes; a string gets its terminating zero.
    EXPECT_FALSE(store.SetValue(Hive::CurrentUser, kProduct, "Bad", {RegistryValue::Type::Dword, {1, 2}}));
    // The refused value leaves no trace, not even an empty entry under its name.
    EXPECT_FALSE(store.GetValue(Hive::CurrentUser, kProduct, "Bad"));
    ASSERT_TRUE(store.SetValue(Hive::CurrentUser, kProduct, "Raw", {RegistryValue::Type::String, {'a', 'b'}}));
    EXPECT_EQ(store.GetValue(Hive::CurrentUser, kProduct, "Raw")->data, (std::vector<uint8_t> {'a', 'b', 0}));

    // Everything reads back the same from the file.
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Count"), 0xA1B2C3D4u);
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kProduct, "Title"), "Fleet");
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, kProduct, "Layout"), (std::vector<uint8_t> {0, 1, 0xFF}));
}

TEST_F(RegistryTest, KeysAreCreatedWithParentsAndDeletedWithSubkeys)
{
    // One write four levels below Software has to create every key on the way down.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, "Software\\Maker\\Product\\Layout\\Grid", "Width", 5));
    EXPECT_TRUE(store.KeyExists(Hive::CurrentUser, "Software\\Maker"));
    // The empty path names the hive's root.
    EXPECT_TRUE(store.KeyExists(Hive::CurrentUser, ""));
    ASSERT_TRUE(store.CreateKey(Hive::CurrentUser, "Software\\Maker\\Product\\Ports"));
    // Creating a key that already exists succeeds.
    ASSERT_TRUE(store.CreateKey(Hive::CurrentUser, "Software\\Maker\\Product\\Ports"));
    // Shares its first letters with Product but is a sibling, not a subkey. A delete that matched
    // on the bare text prefix would take it along, which the check after DeleteKey would catch.
    ASSERT_TRUE(store.CreateKey(Hive::CurrentUser, "Software\\Maker\\Product Two"));
    // Direct children only: Grid, one level further down, is not listed.
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, "Software\\Maker\\Product"), ElementsAre("Layout", "Ports"));
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, "Software\\Maker"), ElementsAre("Product", "Product Two"));
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, ""), ElementsAre("Software"));
    EXPECT_TRUE(store.SubKeyNames(Hive::CurrentUser, "Nowhere").empty());

    ASSERT_TRUE(store.DeleteKey(Hive::CurrentUser, "Software\\Maker\\Product"));
    EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, "Software\\Maker\\Product\\Layout\\Grid"));
    EXPECT_TRUE(store.KeyExists(Hive::CurrentUser, "Software\\Maker\\Product Two"));
    // Deleting a key that is gone reports false, and the root cannot be deleted at all.
    EXPECT_FALSE(store.DeleteKey(Hive::CurrentUser, "Software\\Maker\\Product"));
    EXPECT_FALSE(store.DeleteKey(Hive::CurrentUser, ""));

    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "A", 1));
    // Deleting by "a" removes the value set as "A", so the second delete finds nothing and reports
    // false.
    EXPECT_TRUE(store.DeleteValue(Hive::CurrentUser, kProduct, "a"));
    EXPECT_FALSE(store.DeleteValue(Hive::CurrentUser, kProduct, "A"));
    EXPECT_FALSE(store.GetDword(Hive::CurrentUser, kProduct, "A"));
    store.Reload();
    // The key has lost its last value but still exists after a reload, so keys without values must
    // be written to the file as well.
    EXPECT_TRUE(store.KeyExists(Hive::CurrentUser, kProduct));
    EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, "Software\\Maker\\Product\\Layout"));
}

TEST_F(RegistryTest, NamesCompareCaseInsensitivelyAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, "Software\\Maker", "Port", 1));
    // The path ends in two backslashes and the query below starts with one: surplus separators are
    // ignored, so all of these reach the same key.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, "SOFTWARE\\maker\\\\", "PORT", 2));
    ASSERT_TRUE(store.CreateKey(Hive::CurrentUser, "software\\MAKER\\Sub"));
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, "\\software\\MAKER", "port"), 2u);
    // One name, not two: the second write replaced the data (1 became 2) but kept the spelling
    // "Port" from the first.
    EXPECT_THAT(store.ValueNames(Hive::CurrentUser, "software\\maker"), ElementsAre("Port"));
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, ""), ElementsAre("Software"));
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, "software"), ElementsAre("Maker"));
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, "software\\maker"), ElementsAre("Sub"));
}

TEST_F(RegistryTest, AwkwardBytesRoundTripThroughTheFile)
{
    // The text \x41 and %41 is meant literally. If the writer left such sequences unescaped, they
    // could come back as the letter A.
    std::string awkward = "a=b \"q\" \\x41 [k] %41 ; line\nfeed\r\t\x01\x7f\x80\xe9\xff";
    // The explicit length keeps the embedded zero; built from the bare literal, the string would
    // end after "x".
    std::string withZero("x\0y", 3);
    std::string keyName = "k=\"[%41]\" ; \n\r\x01\x7f\x80\xe9\xff";  // a key name holds no backslash
    std::string keyPath = "Software\\" + keyName;
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, keyPath, awkward, awkward));
    // A value may have an empty name, and its data may hold a zero in the middle: GetValue returns
    // all of it, unlike GetString.
    ASSERT_TRUE(store.SetValue(Hive::CurrentUser, keyPath, "", RegistryValue::String(withZero)));
    // Both are characters of the file's own syntax, used here as a whole name and a whole text.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, keyPath, "=", "]"));

    store.Reload();
    EXPECT_EQ(store.GetString(Hive::CurrentUser, keyPath, awkward), awkward);
    EXPECT_EQ(store.GetValue(Hive::CurrentUser, keyPath, ""), RegistryValue::String(withZero));
    EXPECT_EQ(store.GetString(Hive::CurrentUser, keyPath, ""), "x");  // up to the first zero
    EXPECT_EQ(store.GetString(Hive::CurrentUser, keyPath, "="), "]");
    EXPECT_THAT(store.SubKeyNames(Hive::CurrentUser, "Software"), ElementsAre(keyName));
    EXPECT_TRUE(store.TakeDamagedFiles().empty());

    // The file stays readable text: one line per value, no raw control or 8-bit bytes.
    std::string text = *ReadWholeFile(UserFile());
    // Unsigned, so bytes from 0x80 up are compared and printed as 128 to 255 rather than as
    // negative numbers. A raw carriage return or tab fails here too.
    for (unsigned char c : text) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
    }
}

TEST_F(RegistryTest, DamagedFilesAreMovedAsideAndTheHiveStartsEmpty)
{
    fs::create_directories(UserFile().parent_path());
    // Each text breaks one rule: a dword of three digits, a value before any key, an unclosed key
    // line, an unclosed string, an unknown escape in a string, a bad percent escape in a key, and
    // hex bytes of one digit.
    for (const char* damaged : {"[Key]\n\"v\"=dword:123\n", "\"orphan\"=hex:00\n", "[Key\n", "[K]\n\"v\"=\"open\n",
                                "[K]\n\"v\"=\"bad \\q\"\n", "[%zz]\n", "[K]\n\"v\"=hex:1,2\n"}) {
        ASSERT_TRUE(WriteFileAtomically(UserFile(), damaged));
        store.Reload();
        // The first text opens [Key] correctly before its bad value, so this also shows that what
        // was read ahead of the error is thrown away.
        EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, "Key")) << damaged;
        // Taking the list empties it, which is why every round expects exactly one entry.
        std::vector<fs::path> moved = store.TakeDamagedFiles();
        ASSERT_EQ(moved.size(), 1u) << damaged;
        EXPECT_THAT(moved[0].filename().string(), ::testing::StartsWith("user.reg.damaged-"));
        // The file set aside keeps its bytes unchanged, so its settings can still be recovered by
        // hand.
        EXPECT_EQ(ReadWholeFile(moved[0]), damaged);
        EXPECT_FALSE(fs::exists(UserFile()));
        // Reported once, naming the file and where it went.
        ASSERT_EQ(m_reported.size(), 1u) << damaged;
        EXPECT_THAT(m_reported[0], ::testing::HasSubstr(UserFile().string() + " is not in the settings format"));
        EXPECT_THAT(m_reported[0], ::testing::HasSubstr("moved aside as " + moved[0].filename().string()));
        m_reported.clear();
    }
    // The store goes on working.
    EXPECT_TRUE(store.SetDword(Hive::CurrentUser, "Key", "v", 1));

    // A folder where the file should be cannot be read either.
    fs::create_directories(m_dir / "config" / "machine.reg");
    // No Reload is called after the folder is made: this is the test's first question to the
    // machine hive.
    EXPECT_FALSE(store.KeyExists(Hive::LocalMachine, "Key"));
    EXPECT_EQ(store.TakeDamagedFiles().size(), 1u);
}

// A hive file cut short anywhere (at a line, at a token, inside one) would
// read as a hive with fewer settings: it is set aside and reported like any
// damaged file, and never read as defaults nor rewritten over.
TEST_F(RegistryTest, HiveCutShortAnywhereIsSetAside)
{
    // Two keys and three kinds of value, so the cuts below fall inside key lines, strings, dwords
    // and hex bytes alike.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kReports, "Title", "Fleet"));
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Pref", 0x63));
    ASSERT_TRUE(store.SetBinary(Hive::CurrentUser, kProduct, "Layout", {1, 2, 0x63}));
    const std::string whole = *ReadWholeFile(UserFile());
    // Starts at 0, an existing but empty file, which counts as damaged too, unlike a missing one.
    // The last round lacks only the final line feed.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::string part = whole.substr(0, cut);
        ASSERT_TRUE(WriteFileAtomically(UserFile(), part));
        store.Reload();
        // Must find nothing even where the cut comes after the complete Pref line, since a partial
        // hive is not to be served.
        EXPECT_FALSE(store.GetDword(Hive::CurrentUser, kProduct, "Pref")) << part;
        const std::vector<fs::path> moved = store.TakeDamagedFiles();
        ASSERT_EQ(moved.size(), 1u) << part;
        EXPECT_EQ(ReadWholeFile(moved[0]), part);
        EXPECT_EQ(m_reported.size(), 1u) << part;
        m_reported.clear();
        fs::remove(moved[0]);
    }
    // The uncut text is accepted, so the failures above come from the cut and not from the
    // content.
    ASSERT_TRUE(WriteFileAtomically(UserFile(), whole));
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Pref"), 0x63u);
    EXPECT_TRUE(store.TakeDamagedFiles().empty());

    // A file written before hives had their closing line still reads.
    const std::string earlier = "; Kovra registry store\n\n[Software\\Maker]\n\"Pref\"=dword:00000063\n";
    ASSERT_TRUE(WriteFileAtomically(UserFile(), earlier));
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, "Software\\Maker", "Pref"), 0x63u);
    EXPECT_TRUE(store.TakeDamagedFiles().empty());
}

// A settings file larger than any real one is not read into memory: it is set
// aside like a damaged one, before a save could replace it.
TEST_F(RegistryTest, OversizedFileIsSetAsideUnread)
{
    fs::create_directories(UserFile().parent_path());
    const std::string valid = "[Key]\n\"v\"=dword:00000001\n";
    // The limit itself is still allowed: a file of exactly kMaxHiveFileBytes is read, and one byte
    // more is set aside.
    for (std::size_t size : {std::size_t {RegistryStore::kMaxHiveFileBytes}, RegistryStore::kMaxHiveFileBytes + 1}) {
        // Pads with a comment line to hit the size exactly. "; " and the line feed add 3 bytes, so
        // valid.size() + 2 + (size - valid.size() - 3) + 1 gives size.
        ASSERT_TRUE(WriteFileAtomically(UserFile(), valid + "; " + std::string(size - valid.size() - 3, 'x') + "\n"));
        store.Reload();
        const bool read = size <= RegistryStore::kMaxHiveFileBytes;
        EXPECT_EQ(store.KeyExists(Hive::CurrentUser, "Key"), read) << size;
        // The file within the limit stays where it is; the larger one has been moved away.
        EXPECT_EQ(fs::exists(UserFile()), read);
        EXPECT_EQ(store.TakeDamagedFiles().size(), read ? 0u : 1u);
    }
    // Two rounds, one report: the file at the limit caused none.
    ASSERT_EQ(m_reported.size(), 1u);
    EXPECT_THAT(m_reported[0], ::testing::HasSubstr("larger than any settings file"));
}

// A section a user adds by hand after the closing line was added on
// purpose (a cut only loses the end): its whole lines are read, the read is
// logged, nothing is set aside, and the next save keeps both parts under
// one closing line. A last line without its line feed is left out.
TEST_F(RegistryTest, ASectionAddedAfterTheEndLineIsReadWhole)
{
    std::vector<std::string> notices;
    // The reporter refers to the local vector, so it has to be taken off before the test returns.
    store.SetNoticeReporter([&](const std::string& text) { notices.push_back(text); });
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Pref", 0x63));
    const std::string whole = *ReadWholeFile(UserFile());
    ASSERT_TRUE(whole.ends_with("\n; end\n"));
    // Adds a blank line, a key line and the Port line, which are the 3 lines the notice counts.
    // The Half line has no line feed and is neither read nor counted.
    ASSERT_TRUE(WriteFileAtomically(UserFile(), whole + "\n[Software\\Added]\n\"Port\"=dword:00000005\n"
                                                        "\"Half\"=dword:0000"));
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Pref"), 0x63u);
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, "Software\\Added", "Port"), 5u);
    EXPECT_FALSE(store.GetDword(Hive::CurrentUser, "Software\\Added", "Half"));
    EXPECT_TRUE(store.TakeDamagedFiles().empty());
    EXPECT_TRUE(m_reported.empty());
    EXPECT_THAT(notices, ElementsAre("Settings file " + UserFile().string() +
                                     ": 3 lines after its end line (added by hand) were read too"));

    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Other", 1));
    const std::string saved = *ReadWholeFile(UserFile());
    EXPECT_NE(saved.find("[Software\\Added]\n\"Port\"=dword:00000005\n"), std::string::npos) << saved;
    // The closing text is 7 characters long. find gives its first occurrence, so finding it at
    // size - 7 proves both that it ends the file and that the earlier closing line is gone.
    EXPECT_EQ(saved.find("\n; end\n"), saved.size() - 7) << saved;
    store.SetNoticeReporter({});
}

TEST_F(RegistryTest, HandWrittenFileIsAccepted)
{
    fs::create_directories(UserFile().parent_path());
    // Windows line ends, a comment, a blank line, an upper-case hex digit and no closing line are
    // all accepted. 0000000A is 10, and a bare hex: is a present value with no bytes.
    ASSERT_TRUE(WriteFileAtomically(UserFile(), "; comment\r\n\r\n[Software\\Maker]\r\n\"Port\"=dword:0000000A\r\n"
                                                "\"Blob\"=hex:\r\n"));
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, "Software\\Maker", "Port"), 10u);
    EXPECT_EQ(store.GetBinary(Hive::CurrentUser, "Software\\Maker", "Blob"), std::vector<uint8_t> {});
    EXPECT_TRUE(store.TakeDamagedFiles().empty());
}

TEST_F(RegistryTest, HivesAreSeparateFiles)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kProduct, "Port", 2));
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);
    EXPECT_EQ(store.GetDword(Hive::LocalMachine, kProduct, "Port"), 2u);
    EXPECT_TRUE(fs::exists(m_dir / "config" / "machine.reg"));
    // Deleting the whole Software tree in one hive must leave the same path in the other alone.
    EXPECT_TRUE(store.DeleteKey(Hive::LocalMachine, "Software"));
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);
}

TEST_F(RegistryTest, AChangedConfigFolderIsReadWithoutReload)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    // The store has to notice the new folder on its next call. Nothing exists there, so Port is
    // missing until the variable points back.
    setenv("KOVRA_CONFIG_DIR", (m_dir / "other").c_str(), 1);
    EXPECT_FALSE(store.GetDword(Hive::CurrentUser, kProduct, "Port"));
    setenv("KOVRA_CONFIG_DIR", (m_dir / "config").c_str(), 1);
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);
}

TEST_F(RegistryTest, FailedWriteLeavesTheStoreUnchanged)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    // The config folder replaced by a file: nothing can be written there.
    fs::remove_all(m_dir / "config");
    ASSERT_TRUE(WriteFileAtomically(m_dir / "config", "not a folder"));
    // A write, a key creation and a key deletion must each report the failure.
    EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 2));
    EXPECT_FALSE(store.CreateKey(Hive::CurrentUser, "New"));
    EXPECT_FALSE(store.DeleteKey(Hive::CurrentUser, "Software"));
    // The file is gone, so this answer comes from memory: a change that could not be saved must
    // not show there either.
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);
    EXPECT_FALSE(store.KeyExists(Hive::CurrentUser, "New"));
}

TEST_F(RegistryTest, TheFirstFailedWriteIsKeptToBeSaidOnce)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    EXPECT_EQ(store.TakeWriteFailure(), std::nullopt);
    {
        // A disk with no room left: a file size limit holds even for root.
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // Exceeding the limit raises SIGXFSZ, which would end the process by default. Ignored, it
        // lets the write fail with EFBIG, the "File too large" in the message.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = old;
        // Lowers just the soft limit, to one byte; the hard limit stays, so the old value can be
        // put back.
        full.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &full);
        EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 2));
        // A second failure, on another file, before the first is taken: the message below must
        // still name user.reg.
        EXPECT_FALSE(store.SetDword(Hive::LocalMachine, kProduct, "Port", 2));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(store.TakeWriteFailure(), "The settings file " + UserFile().string() +
                                            " could not be written (it cannot be written: File too large)");
    EXPECT_EQ(store.TakeWriteFailure(), std::nullopt) << "said once";
    fs::remove_all(m_dir / "config");
    ASSERT_TRUE(WriteFileAtomically(m_dir / "config", "not a folder"));
    // Fails for a different reason, yet is not kept: once a failure has been taken, later ones
    // stay silent.
    EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 3));
    EXPECT_EQ(store.TakeWriteFailure(), std::nullopt) << "not said again";
}

TEST_F(RegistryTest, AFullDiskIsSaidAsSuchAndOnceWhileTheProgramRuns)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    std::vector<std::string> said;
    const std::string full = "The disk holding the settings folder " + (m_dir / "config").string() +
                             " is full: the settings file " + UserFile().string() +
                             " could not be written (it cannot be written: No space left on device)";
    {
        // Makes the store's writes fail with ENOSPC while this object lives, without filling a
        // real disk.
        const platform::ScopedWriteError diskFull(ENOSPC);
        // Before the program listens (start-up): kept to be taken.
        EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 2));
        store.SetWriteFailureReporter([&](const std::string& text) { said.push_back(text); });
        EXPECT_THAT(said, ElementsAre(full)) << "a failure noted before is handed over at once";
        EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 3));
        EXPECT_FALSE(store.SetDword(Hive::LocalMachine, kProduct, "Port", 3));
    }
    EXPECT_EQ(said.size(), 1u) << "said once, not on every write";
    // Handing the failure to the reporter counts as taking it, so nothing is left to take.
    EXPECT_EQ(store.TakeWriteFailure(), std::nullopt);
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);

    // A failure that comes first while the program runs is said as it happens.
    store.Reload();
    // The Reload just above makes the store ready to speak again; without it these failures would
    // count as already said.
    said.clear();
    {
        const platform::ScopedWriteError diskFull(ENOSPC);
        EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 4));
        EXPECT_FALSE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 5));
    }
    EXPECT_THAT(said, ElementsAre(full));
    EXPECT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 6)) << "room again";
    // The reporter refers to the local list, which ends with this test.
    store.SetWriteFailureReporter({});
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kValuesEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kValuesEach; ++i) {
                // Each thread has a key of its own, but all share one hive and so one file. A save
                // built on a stale copy would drop values of the others; the counts below, read
                // from the file, would then fall short of 25.
                store.SetDword(Hive::CurrentUser, "T" + std::to_string(t), std::to_string(i), i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    store.Reload();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(store.ValueNames(Hive::CurrentUser, "T" + std::to_string(t)).size(), std::size_t(kValuesEach));
    }
}

TEST_F(RegistryTest, BatchWritesTheHiveFileOnceAndAppliesItsChangesInOrder)
{
    // Written before the watch starts: it creates the folder that inotify needs to exist, and its
    // own rename is not counted.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kProduct, "Old", "clear"));
    FileReplacements writes(m_dir / "config");
    ASSERT_TRUE(writes.Watching());

    platform::RegistryBatch batch(Hive::CurrentUser);
    for (uint32_t i = 0; i < 50; ++i) {
        batch.SetDword(kProduct, "N" + std::to_string(i), i);
    }
    batch.SetString(kReports, "Title", "x");
    batch.SetDword(kProduct, "N7", 70);  // a later change wins
    batch.DeleteValue(kProduct, "Old");
    // Removing a value that does not exist does not fail the batch, whereas DeleteValue on the
    // store reports false for it.
    batch.DeleteValue(kProduct, "NeverThere");
    EXPECT_TRUE(store.GetDword(Hive::CurrentUser, kProduct, "N0") == std::nullopt) << "nothing before Commit";
    ASSERT_TRUE(batch.Commit());

    // 54 queued changes (50 numbers, a string, the second N7 and two deletions) end in a single
    // replacement of the file.
    EXPECT_EQ(writes.Count("user.reg"), 1);
    EXPECT_TRUE(batch.Empty());
    store.Reload();
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "N49"), 49u);
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "N7"), 70u);
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kReports, "Title"), "x");
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kProduct, "Old"), std::nullopt);
}

TEST_F(RegistryTest, FailedBatchChangesNothing)
{
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kProduct, "Port", 1));
    // A DWORD that is not 4 bytes spoils the whole batch.
    EXPECT_FALSE(store.ApplyChanges(Hive::CurrentUser, {{kProduct, "Port", RegistryValue::Dword(2)},
                                                       {kProduct, "Bad", RegistryValue {RegistryValue::Type::Dword, {1}}}}));
    // The good change came first in the list, so it must not be applied before the bad one is
    // found.
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);

    fs::remove_all(m_dir / "config");
    ASSERT_TRUE(WriteFileAtomically(m_dir / "config", "not a folder"));
    platform::RegistryBatch batch(Hive::CurrentUser);
    batch.SetDword(kProduct, "Port", 3);
    // Either change would show if it slipped through: Port would read 3, or be missing, instead of
    // 1.
    batch.DeleteValue(kProduct, "Port");
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kProduct, "Port"), 1u);
}

TEST(RegistryFileTest, SerializedHiveParsesBackEqual)
{
    using namespace platform::registry_file;
    HiveData hive;
    // The map key is the lower-case name used for comparing; the entry itself carries the spelling
    // "X" that is to survive.
    hive.Ensure("A\\b c\\D").values["x"] = {"X", RegistryValue::Dword(7)};
    // Covers the root key, an unnamed value and a line feed within a string.
    hive.Ensure("").values[""] = {"", RegistryValue::String("root\n")};
    // A percent sign in a key name, a byte above 0x7f in a value name and a binary value without
    // bytes.
    hive.Ensure("A\\%").values["\xff"] = {"\xff", RegistryValue::Binary({})};
    std::string text = SerializeHive(hive);
    EXPECT_EQ(ParseHive(text), hive) << text;
}

}  // namespace
