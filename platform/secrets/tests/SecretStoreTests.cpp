/*
 * These tests drive the file store directly in temporary folders, check which store
 * OpenSecretStore picks from the environment, and run the Secret Service store against a real
 * keyring daemon. The peer tests come in pairs: a parent starts a private session, whose script
 * runs this same executable again with a filter naming the child test. The variable kChildSwitch
 * tells each side whether to run or skip. A child reports back only through the script's output
 * and child.log, so the parent compares the whole output. Tests that change the process
 * environment put the bus address back afterwards.
 */
#include "platform/secrets/SecretStore.h"

#include "platform/files/WholeFile.h"
#include "platform/secrets/tests/KeyringSession.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace platform;

// An empty folder of its own, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and
        // becomes the path only on success.
        std::string pattern = (fs::temp_directory_path() / "kovra-secrets-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Permission bits alone, without the file type. A failed stat gives 0, so a missing file can't
// pass for one with mode 0600.
mode_t ModeOf(const fs::path& file)
{
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(FileSecretStore, KeepsSecretsByNameInAFileOnlyTheUserCanRead)
{
    TempFolder folder;
    const fs::path file = folder.path / "config" / kSecretsFileName;
    // A umask of 077 would turn a file created as 0666 into 0600 and hide a store that never sets
    // the mode; 0 masks nothing.
    const mode_t oldMask = umask(0);  // the mode must not depend on the umask
    FileSecretStore store(file);

    // Tab and newline are the separators of the file's own format, and a lone 0xE9 is not valid
    // UTF-8. All eight bytes must come back unchanged.
    const std::string awkward = std::string("p\tw\nd\"\\\xe9", 8);
    EXPECT_EQ(store.Lookup("FTPPassword"), std::nullopt);
    ASSERT_TRUE(store.Store("FTPPassword", "first"));
    ASSERT_TRUE(store.Store("Other", awkward));
    // The second value replaces the first, and "Other", stored in between, must survive the
    // rewrite.
    ASSERT_TRUE(store.Store("FTPPassword", "second"));
    umask(oldMask);

    EXPECT_EQ(ModeOf(file), 0600u);
    // New store objects, so the values must come from the file and not from anything kept by the
    // object that wrote them.
    EXPECT_EQ(FileSecretStore(file).Lookup("FTPPassword"), "second");
    EXPECT_EQ(FileSecretStore(file).Lookup("Other"), awkward);
    const std::string text = ReadWholeFile(file).value_or("");
    EXPECT_EQ(text.find("second"), std::string::npos);

    EXPECT_TRUE(store.Remove("FTPPassword"));
    EXPECT_TRUE(store.Remove("FTPPassword")) << "nothing kept afterwards is success";
    EXPECT_EQ(store.Lookup("FTPPassword"), std::nullopt);
    EXPECT_EQ(store.Lookup("Other"), awkward);

    // A tab ends the name in a stored line, so a name holding one could not be read back.
    EXPECT_FALSE(store.Store("bad\tname", "x"));
}

TEST(FileSecretStore, DamagedLinesAreSkippedAndAnUnwritableFolderFails)
{
    TempFolder folder;
    const fs::path file = folder.path / kSecretsFileName;
    // One good line (68 69 is "hi"), then digits that are not hex, a line without a separator, and
    // an odd number of digits.
    ASSERT_TRUE(WriteFileAtomically(file, "A\t6869\nB\tzz\nno tab\nC\t616\n"));
    FileSecretStore store(file);
    EXPECT_EQ(store.Lookup("A"), "hi");
    EXPECT_EQ(store.Lookup("B"), std::nullopt);
    EXPECT_EQ(store.Lookup("C"), std::nullopt);

    // A regular file where a folder is needed makes the write fail for every user, even one whom
    // permission bits would not stop.
    ASSERT_TRUE(WriteFileAtomically(folder.path / "blocker", "a file, not a folder"));
    EXPECT_FALSE(FileSecretStore(folder.path / "blocker" / kSecretsFileName).Store("A", "x"));
}

TEST(OpenSecretStore, WithoutASessionBusUsesTheFileInTheConfigFolder)
{
    TempFolder folder;
    const char* oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because changing the environment may invalidate the pointer from getenv. Afterwards
    // oldBus only tells whether the variable was set, which an empty copy could not.
    const std::string savedBus = oldBus ? oldBus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("KOVRA_CONFIG_DIR", folder.path.c_str(), 1);

    std::unique_ptr<ISecretStore> store = OpenSecretStore();
    ASSERT_TRUE(store->Store("FTPPassword", "pw"));
    EXPECT_TRUE(fs::exists(folder.path / kSecretsFileName));
    EXPECT_NE(store->Describe().find("file"), std::string::npos);

    unsetenv("KOVRA_CONFIG_DIR");
    if (oldBus)
        setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
}

// The libraries that reach the Secret Service, as mapped into this process.
bool SecretServiceLibrariesMapped()
{
    // Matched without the version suffix. An unreadable map counts as nothing mapped.
    const std::string maps = ReadWholeFile("/proc/self/maps").value_or("");
    return maps.find("libgio-2.0.so") != std::string::npos && maps.find("libsecret-1.so") != std::string::npos;
}

// Loaded ahead only on a desktop with a session bus (no bus is reached
// while loading them); without one nothing is loaded.
TEST(OpenSecretStore, TheServicesLibrariesAreLoadedAheadOnlyWhenASessionBusIsConfigured)
{
    // The check that nothing gets loaded without a bus means something only in a process where the
    // libraries are not mapped yet.
    if (SecretServiceLibrariesMapped())
        GTEST_SKIP() << "an earlier test of this process loaded them";
    const char* oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = oldBus ? oldBus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    LoadSecretServiceLibraries();
    EXPECT_FALSE(SecretServiceLibrariesMapped());

    // Nothing listens at this address: the variable being set is enough for loading, with no bus
    // answering.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kovra-test-bus", 1);
    LoadSecretServiceLibraries();
    EXPECT_TRUE(SecretServiceLibrariesMapped());

    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (oldBus)
        setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
}

// ---- Real peer: a keyring daemon on a private session bus ----

constexpr const char* kChildSwitch = "KOVRA_SECRET_SERVICE_CHILD";
constexpr const char* kPeerSecret = "s3cret \"quoted\" p@ss";

// Run by the test below, inside the private session: the program's side.
TEST(SecretServicePeer, ChildStoresThroughTheService)
{
    if (std::getenv(kChildSwitch) == nullptr)
        GTEST_SKIP() << "runs only inside the keyring session that SecretServicePeer.SecretToolFindsWhatWasStored starts";
    // The session's script has already waited for the keyring to own its bus name, for up to 600
    // polls of 0.05 s, about 30 s of sleeping, so one question is enough here.
    ASSERT_TRUE(SecretServiceStore::IsRunning());
    std::unique_ptr<ISecretStore> store = OpenSecretStore();
    EXPECT_EQ(store->Describe(), "Secret Service");
    // Stored twice under one name: the parent's secret-tool must then find the second value.
    ASSERT_TRUE(store->Store("FTPPassword", "old"));
    ASSERT_TRUE(store->Store("FTPPassword", kPeerSecret));
    EXPECT_EQ(store->Lookup("FTPPassword"), kPeerSecret);
    ASSERT_TRUE(store->Store("Gone", "x"));
    EXPECT_TRUE(store->Remove("Gone"));
    EXPECT_EQ(store->Lookup("Gone"), std::nullopt);
}

TEST(SecretServicePeer, SecretToolFindsWhatWasStored)
{
    if (std::getenv(kChildSwitch) != nullptr)
        GTEST_SKIP() << "the parent side";
    if (const std::optional<std::string> missing = test::MissingKeyringTool())
        GTEST_SKIP() << *missing;
    TempFolder home;
    // The script is pasted between single quotes by RunInKeyringSession, so it may use double
    // quotes only. The brackets make stray bytes around the secret visible. CHILD-FAILED, or the
    // message of a keyring that never reached the bus, also lands in the output and fails the
    // comparison below; only a daemon that could not start leads to a skip.
    const test::KeyringSessionRun run = test::RunInKeyringSession(
        home.path, kChildSwitch,
        "\"$0\" --gtest_filter=SecretServicePeer.ChildStoresThroughTheService >child.log 2>&1 || echo CHILD-FAILED; "
        "printf \"[\"; secret-tool lookup application kovra name FTPPassword; printf \"]\"");
    if (run.unavailable)
        GTEST_SKIP() << *run.unavailable;
    EXPECT_EQ(run.output, std::string("[") + kPeerSecret + "]")
        << ReadWholeFile(home.path / "child.log").value_or("(no child log)");
}

// Run by the test below, inside the private session, with a libsecret that
// cannot be loaded: the program's side.
TEST(SecretServicePeer, ChildWithABrokenLibsecretKeepsItsSecretsInTheFile)
{
    if (std::getenv(kChildSwitch) == nullptr)
        GTEST_SKIP() << "runs only inside the keyring session that SecretServicePeer.ALibsecretThatCannotBeLoaded"
                        "LeavesTheFileStore starts";
    // The keyring is on the bus here, so the false answer comes from the library alone.
    EXPECT_FALSE(SecretServiceStore::IsRunning());
    std::unique_ptr<ISecretStore> store = OpenSecretStore();
    EXPECT_NE(store->Describe().find("file"), std::string::npos) << store->Describe();
    EXPECT_TRUE(store->Store("FTPPassword", "pw"));
    EXPECT_EQ(store->Lookup("FTPPassword"), "pw");
    // Used directly, past the choice OpenSecretStore makes: its calls must report failure by their
    // results.
    SecretServiceStore service;
    EXPECT_FALSE(service.Store("FTPPassword", "pw"));
    EXPECT_EQ(service.Lookup("FTPPassword"), std::nullopt);
}

// libsecret is loaded when the Secret Service is first used: a machine
// where it cannot be loaded, though the service runs, keeps its secrets in
// the file store rather than failing.
TEST(SecretServicePeer, ALibsecretThatCannotBeLoadedLeavesTheFileStore)
{
    if (std::getenv(kChildSwitch) != nullptr)
        GTEST_SKIP() << "the parent side";
    if (const std::optional<std::string> missing = test::MissingKeyringTool())
        GTEST_SKIP() << *missing;
    TempFolder home;
    // An empty file of libsecret's name, which the loader finds before the
    // system's library (for the child alone: the session's tools use theirs).
    fs::create_directories(home.path / "broken");
    // An empty file has no ELF header, so loading it fails.
    ASSERT_TRUE(WriteFileAtomically(home.path / "broken" / KOVRA_SECRET_SONAME, ""));
    // The variables set before "$0" hold for that command only, so secret-tool afterwards loads
    // the system's libsecret. The grep counts the line saying one test passed: a child that
    // skipped itself would also exit with 0, but would not give that line.
    const test::KeyringSessionRun run = test::RunInKeyringSession(
        home.path, kChildSwitch,
        "LD_LIBRARY_PATH=\"$PWD/broken\" KOVRA_CONFIG_DIR=\"$PWD/config\" \"$0\" "
        "--gtest_filter=SecretServicePeer.ChildWithABrokenLibsecret* >child.log 2>&1 || echo CHILD-FAILED; "
        "grep -c \"PASSED  ] 1 test\" child.log; secret-tool lookup application kovra name FTPPassword");
    if (run.unavailable)
        GTEST_SKIP() << *run.unavailable;
    // The count is the whole output: secret-tool adds nothing, since the secret never reached the
    // service.
    EXPECT_EQ(run.output, "1\n") << ReadWholeFile(home.path / "child.log").value_or("(no child log)");
    EXPECT_TRUE(fs::exists(home.path / "config" / kSecretsFileName));
}

}  // namespace
