// The built program as a user starts it, on empty data and settings
// folders, from a folder of its own and without being told where its
// shipped files are: one copy per session, the start lines (a first start's
// whole, its data root made), the postcode database and the event names,
// and SIGTERM closing it in order (document saved, closing line logged),
// also while start-up's "no modem" message is open.
#include "kovra/tests/ProgramMaps.h"
#include "platform/process/TiedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: a loaded 2-core machine starts the program in seconds.
constexpr auto kDeadline = 120s;
constexpr auto kPoll = 50ms;

bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return condition();
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kovra-run-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        for (const char* folder : {"home", "config", "runtime"}) {
            fs::create_directories(m_root / folder);
        }
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // Maps to load: without them start-up stops at a missing-map box.
        kovra_test::WriteProgramMaps(m_root / "home");
    }
    void TearDown() override
    {
        for (pid_t pid : m_started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(m_root);
    }

    pid_t Start() { return Start(m_root / "home"); }
    pid_t Start(const fs::path& home)
    {
        std::vector<std::string> environment = {
            "KOVRA_HOME=" + home.string(), "KOVRA_CONFIG_DIR=" + (m_root / "config").string(),
            "XDG_RUNTIME_DIR=" + (m_root / "runtime").string(), "QT_QPA_PLATFORM=offscreen"};
        // The program finds what it ships by itself, as a user starts it.
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::string_view(*variable).starts_with("KOVRA_RESOURCES=")) continue;
            environment.emplace_back(*variable);
        }
        platform::ChildCommand program({KOVRA_PROGRAM});
        program.environment = std::move(environment);
        program.workingFolder = m_root / "home";  // a folder of its own, away from the program's
        std::string error;
        const pid_t pid = platform::SpawnTiedChild(program, error);
        EXPECT_GT(pid, 0) << error;
        if (pid > 0) m_started.push_back(pid);
        return pid;
    }
    int WaitForExit(pid_t pid)
    {
        int status = -1;
        const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
        std::erase(m_started, pid);
        EXPECT_TRUE(ended) << "the program did not end";
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const { return Log(m_root / "home"); }
    std::string Log(const fs::path& home) const
    {
        std::ifstream file(home / "Kovra.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

    fs::path m_root;
    std::vector<pid_t> m_started;
};

TEST_F(ProgramRun, OneCopyStartsOnADefaultDocumentAndSigtermClosesInOrder)
{
    const pid_t first = Start();
    // Start-up runs to the "no modem" message, which stays open.
    ASSERT_TRUE(WaitFor([&] { return LogHas("MRU was Empty, strDocFile=" + (m_root / "home").string()); }))
        << Log();
    EXPECT_TRUE(LogHas("COrbelApp::InitInstance() KOVRA Starting, ApplicationDirectory="));
    // The address database is built beside the start, on the address
    // lookup's set-up thread.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(m_root / "home" / "AddressData" / "PostcodeAddress.sqlite"); }));
    // The postcode server's transformations come from PROJ, loaded as the
    // server is set up.
    EXPECT_TRUE(WaitFor([&] { return LogHas("CProjOSTransformation::SetArea() "); })) << Log();
    EXPECT_FALSE(LogHas("CreateInstance Failed")) << Log();

    const pid_t second = Start();
    EXPECT_EQ(WaitForExit(second), 0);

    ASSERT_EQ(::kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(first), 0);
    EXPECT_TRUE(fs::exists(m_root / "home" / "Default.xxx"));
    EXPECT_TRUE(LogHas("COrbelApp::ExitInstance() KOVRA Closing"));

    // The next start opens the document the first one wrote, reading the
    // event names it builds from the text the program ships.
    const pid_t again = Start();
    ASSERT_TRUE(WaitFor([&] { return LogHas("From MRU, strDocFile=" + (m_root / "home" / "Default.xxx").string()); }))
        << Log();
    EXPECT_TRUE(WaitFor([&] { return fs::is_regular_file(m_root / "home" / "Crystal Reports" / "EventNames.sqlite"); }))
        << Log();
    EXPECT_FALSE(LogHas("cannot be read")) << Log();
    ::kill(again, SIGTERM);
    EXPECT_EQ(WaitForExit(again), 0);
}

// What the program calls only now and then, and the many libraries those
// bring in, is loaded when first needed, not by the loader before main().
TEST(ProgramLink, LibrariesLoadedWhenFirstNeededAreNotLoadedAtExec)
{
    const std::string command = std::string("ldd '") + KOVRA_PROGRAM + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> ldd(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(ldd, nullptr);
    std::string listing;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, ldd.get())) > 0;) {
        listing.append(buffer, got);
    }
    ASSERT_NE(listing.find("libQt6Core.so"), std::string::npos) << listing;
    for (const char* library : {"libgdal.so", "libproj.so", "libcurl.so", "libcurl-gnutls.so", "libzip.so",
                                "libxlsxwriter.so", "libsecret-1.so", "libgio-2.0.so", "libcrypto.so"}) {
        EXPECT_EQ(listing.find(library), std::string::npos) << library << " is loaded at exec:\n" << listing;
    }
}

TEST_F(ProgramRun, AFirstStartMakesItsDataRootBeforeItsFirstLogLines)
{
    const fs::path home = m_root / "new" / "data";  // no folder of it yet
    const pid_t first = Start(home);
    ASSERT_TRUE(WaitFor([&] { return Log(home).find("Exe=") != std::string::npos; })) << Log(home);
    std::istringstream log(Log(home));
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 3 && std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3U) << Log(home);
    EXPECT_TRUE(lines[0].ends_with("\t" + std::string(83, '-') + "\r")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("\tCOrbelApp::InitInstance() KOVRA Starting, ApplicationDirectory=" +
                                   home.string() + "\r"))
        << lines[1];
    EXPECT_NE(lines[2].find("\tCOrbelApp::InitInstance() Exe="), std::string::npos) << lines[2];
    ::kill(first, SIGTERM);
    WaitForExit(first);
}

TEST_F(ProgramRun, ADamagedPhonebookIsSaidAtStartUpWithWhatToDo)
{
    const pid_t first = Start();
    ASSERT_TRUE(WaitFor([&] { return LogHas("MRU was Empty"); })) << Log();
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    ASSERT_EQ(WaitForExit(first), 0);
    EXPECT_FALSE(LogHas("needs your attention")) << "a sound start says nothing";

    const fs::path phonebook = m_root / "home" / "MasterPhonebook.vcf";
    std::ofstream(phonebook) << "BEGIN:VCARD\nthis is no phonebook\n";
    const pid_t again = Start();
    ASSERT_TRUE(WaitFor([&] { return LogHas("needs your attention"); })) << Log();
    EXPECT_TRUE(LogHas("These files were damaged and have been set aside")) << Log();
    EXPECT_TRUE(LogHas("    " + phonebook.string() + "  (kept as MasterPhonebook.vcf.damaged-")) << Log();
    EXPECT_TRUE(LogHas("put a good copy (from a backup) in each file's place")) << Log();
    ::kill(again, SIGTERM);
    EXPECT_EQ(WaitForExit(again), 0);
}

// The data and settings folders copied to a new place (a new disk, a
// restored backup) and the old place gone: the next start reads the maps
// and the document under its data root there, without a missing-map box,
// and saves the document there; the settings name no folder of the old
// place.
TEST_F(ProgramRun, DataAndSettingsCopiedElsewhereAreReadAndWrittenThere)
{
    const pid_t first = Start();
    // The first start's new document has its name once its side files
    // were looked for (the last is the phonebook sets); its close saves it.
    ASSERT_TRUE(WaitFor([&] { return LogHas("MRU was Empty") && LogHas("PhonebookSetCollection.dat"); })) << Log();
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    ASSERT_EQ(WaitForExit(first), 0);
    ASSERT_TRUE(fs::exists(m_root / "home" / "Default.xxx")) << Log();

    const fs::path old = m_root;
    m_root = old.string() + "-copied";
    fs::remove_all(m_root);
    fs::copy(old, m_root, fs::copy_options::recursive);
    fs::remove_all(old);
    for (const char* settings : {"machine.reg", "user.reg"}) {
        std::stringstream text;
        text << std::ifstream(m_root / "config" / settings).rdbuf();
        EXPECT_EQ(text.str().find(old.string()), std::string::npos) << settings << ":\n" << text.str();
    }

    // The copied log goes on: only what this start adds counts.
    const std::size_t copiedLog = Log().size();
    const auto added = [&] { return Log().substr(copiedLog); };
    const auto addedHas = [&](const std::string& text) { return added().find(text) != std::string::npos; };
    const pid_t again = Start();
    // The main map loads before the document is chosen; a map that cannot
    // be read is logged and boxed there.
    const std::string document = "From MRU, strDocFile=" + (m_root / "home" / "Default.xxx").string();
    ASSERT_TRUE(WaitFor([&] { return addedHas(document) || addedHas("CMainMapView::"); })) << added();
    EXPECT_FALSE(addedHas("CMainMapView::")) << added();
    EXPECT_FALSE(addedHas("COverviewMapView::")) << added();
    ::kill(again, SIGTERM);
    EXPECT_EQ(WaitForExit(again), 0);
    EXPECT_TRUE(addedHas("KOVRA Closing")) << added();
    EXPECT_FALSE(addedHas("could not be written")) << added();
    EXPECT_FALSE(fs::exists(old));
}

}  // namespace
