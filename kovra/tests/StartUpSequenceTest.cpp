// The start-up's order, its fatal failures and its messages, over a
// recorder of the steps (and over the real settings on a full disk).
#include "kovra/app/StartUpSequence.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/app/StartUpProblems.h"
#include "platform/files/WriteAll.h"
#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secrets/SecretStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kovra {
namespace {

// Recorder takes the place of the program's steps, so COrbelStartUp::Run can be driven without
// windows, modems or an engine. Run calls the overrides; they note what was called, and those that
// return something answer from fields a test sets beforehand or from fixed values. The tests then
// compare the recorded steps, log lines, boxes and splash texts with what is expected.
// RealSettingsStart replaces three of the steps with the real settings and start-up box, for a
// first start on a full disk.
struct Recorder : IStartUpSteps {
    // The defaults describe a start in which nothing fails, so a test changes just the answers it
    // is about.
    bool directoryUsable = true;
    SettingsWriteTest settingsWritten = SettingsWriteTest::written;
    bool modemActive = true;
    std::optional<std::string> version = "2.1.3";
    std::optional<std::string> prefsFailure;
    std::vector<std::string> steps;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<std::string> splash;

    void Step(const std::string& name) { steps.push_back(name); }
    bool Ran(const std::string& name) const { return std::find(steps.begin(), steps.end(), name) != steps.end(); }

    void InitialiseLocale() override { Step("locale"); }
    // Plain questions such as this one, and the log, box and splash texts, are not put in steps,
    // so the expected order says nothing about when they happen.
    std::string ApplicationDirectory() override { return "/data/Kovra"; }
    std::string ExecutablePath() override { return "/opt/kovra/kovra"; }
    void SetApplicationNames(const std::string& name, const std::string& directory) override
    {
        // Arguments become part of the step's name, so a wrong name or folder fails the comparison
        // of the order too.
        Step("names " + name + " " + directory);
    }
    void OpenLog() override { Step("log"); }
    // The level is put in front of the text, so "2 ..." checks both the severity and the wording.
    void Log(int level, const std::string& line) override { log.push_back(std::to_string(level) + " " + line); }
    // The comma operator records the step first and then yields the prepared answer; other steps
    // that return a value do the same.
    bool MakeCurrentDirectory(const std::string&) override { return Step("cd"), directoryUsable; }
    std::optional<std::string> ProgramVersion() override { return version; }
    void InitialiseTimezone() override { Step("timezone"); }
    SettingsWriteTest TryWritingUserSettings() override { return Step("write test"), settingsWritten; }
    std::optional<std::string> LoadPreferences() override { return Step("prefs"), prefsFailure; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void CreateSplash() override { Step("splash"); }
    void SetSplashText(const std::string& text) override { splash.push_back(text); }
    void RemoveSplash() override { Step("splash off"); }
    void SetUpAddressLookup(const std::string& folder) override { Step("address " + folder); }
    void SetUpReportCallbacks() override { Step("report callbacks"); }
    void SetModemLimits() override { Step("modem limits"); }
    void CreateFrameAndEmptyDocument() override { Step("frame"); }
    DocumentChoice ChooseDocument() override
    {
        // The path should come back in the "read ahead" and "open" steps, and the second string as
        // the log line "0 choice line".
        return Step("choose"), DocumentChoice {"/data/Kovra/Default.xxx", "choice line"};
    }
    void StartReadingDocument(const std::string& path) override { Step("read ahead " + path); }
    void StartEngine() override { Step("engine"); }
    void CreateMonitorWindows() override { Step("monitors"); }
    void ConnectQueueFlushing() override { Step("flushing"); }
    void PrepareMainMap() override { Step("map"); }
    void RestoreWindowPlacement() override { Step("placement"); }
    void OpenDocument(const std::string& path) override { Step("open " + path); }
    void NotifyStartUp() override { Step("start event"); }
    void SetAppTitle() override { Step("title"); }
    void ShowDamagedFiles() override { Step("damaged"); }
    void ShowStartUpProblems() override { Step("problems"); }
    bool AnyModemActive() override { return Step("modems?"), modemActive; }
    void ShowModemStatusWindow() override { Step("modem window"); }
    void ShowMainWindow() override { Step("show"); }
};

TEST(StartUpSequenceTest, StepsRunInOrderAndTheWindowShowsLast)
{
    Recorder recorder;
    // No value means the start succeeded and the program goes on; a fatal failure gives the exit
    // code -1 instead.
    EXPECT_EQ(COrbelStartUp::Run(recorder), std::nullopt);
    // The whole list is compared, so a missing, extra or swapped step fails. The document is read
    // ahead before the splash but opened only after the window placement is restored. "modem
    // window" is absent because modemActive is true.
    EXPECT_EQ(recorder.steps,
              (std::vector<std::string> {"locale", "names KOVRA /data/Kovra", "log", "cd", "timezone", "write test",
                                         "prefs", "choose", "read ahead /data/Kovra/Default.xxx", "splash",
                                         "address /data/Kovra/AddressData", "report callbacks", "modem limits",
                                         "frame", "engine", "monitors", "flushing", "map",
                                         "placement", "open /data/Kovra/Default.xxx", "start event", "splash off",
                                         "title", "damaged", "problems", "modems?", "show"}));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string> {
                  "0 " + std::string(83, '-'),
                  "0 COrbelApp::InitInstance() KOVRA Starting, ApplicationDirectory=/data/Kovra",
                  "0 COrbelApp::InitInstance() Exe=/opt/kovra/kovra Version=2.1.3", "0 choice line"}));
    EXPECT_EQ(recorder.splash,
              (std::vector<std::string> {"Creating application Windows", "Creating KOVRA Engine",
                                         "Loading KOVRA /data/Kovra/Default.xxx"}));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(recorder.errors.empty());
}

TEST(StartUpSequenceTest, FatalFailuresEndBeforeTheSplashWithMinusOne)
{
    struct Case {
        bool directoryUsable;
        SettingsWriteTest settingsWritten;
        std::string logLine;
        std::string shown;
    };
    // Only one answer is bad in each case, so the failure can have no other cause. A directory
    // that cannot be entered is logged at level 1, refused settings at level 2, and the box
    // repeats the logged reason with advice added.
    const std::vector<Case> cases = {
        {false, SettingsWriteTest::written, "1 COrbelApp::InitInstance() Failed to change directory to /data/Kovra",
         "Failed to change directory to /data/Kovra\n\nPlease contact Customer Support"},
        {true, SettingsWriteTest::refused, "2 COrbelApp::InitInstance() Failed write to HKEY_CURRENT_USER in registry, KOVRA shutting down",
         "Failed write to HKEY_CURRENT_USER in registry, KOVRA shutting down\n\nMust have Administrator "
         "rights.\n\nPlease contact Customer Support."},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        recorder.directoryUsable = c.directoryUsable;
        recorder.settingsWritten = c.settingsWritten;
        EXPECT_EQ(COrbelStartUp::Run(recorder), -1);
        // Taking the last line also proves that nothing more is logged once the start has failed.
        EXPECT_EQ(recorder.log.back(), c.logLine);
        EXPECT_EQ(recorder.errors, std::vector<std::string> {c.shown});
        // In the full order "prefs" comes right after the write test, so its absence shows that
        // Run stopped at the failure.
        EXPECT_FALSE(recorder.Ran("prefs"));
        EXPECT_FALSE(recorder.Ran("splash"));
        EXPECT_FALSE(recorder.Ran("engine"));
    }
}

TEST(StartUpSequenceTest, SettingsOnAFullDiskAreLeftForTheStartUpBoxAndTheProgramRuns)
{
    Recorder recorder;
    // The same step as in the refused case above, but this answer must let the start go on rather
    // than end it with -1.
    recorder.settingsWritten = SettingsWriteTest::diskFull;
    EXPECT_EQ(COrbelStartUp::Run(recorder), std::nullopt);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_TRUE(recorder.Ran("problems"));
    EXPECT_TRUE(recorder.Ran("show"));
    // The line is searched for rather than taken from the end, because a start that goes on logs
    // more after it.
    EXPECT_NE(std::find(recorder.log.begin(), recorder.log.end(),
                        "2 COrbelApp::InitInstance() Failed write to HKEY_CURRENT_USER in registry: the disk is full; "
                        "said to the user once started"),
              recorder.log.end());
}

TEST(StartUpSequenceTest, MachineSettingsThatCannotBeKeptEndTheProgram)
{
    Recorder recorder;
    recorder.prefsFailure = "Failed to write the machine settings";
    EXPECT_EQ(COrbelStartUp::Run(recorder), -1);
    // The text from LoadPreferences is shown as it is, with nothing added.
    EXPECT_EQ(recorder.errors, std::vector<std::string> {"Failed to write the machine settings"});
    EXPECT_FALSE(recorder.Ran("splash"));
}

TEST(StartUpSequenceTest, NoModemShowsTheMessageAndTheModemWindowAndAnUnknownVersionIsSaid)
{
    Recorder recorder;
    recorder.modemActive = false;
    // With no version to report, Run itself has to supply the words "Version Unknown".
    recorder.version.reset();
    EXPECT_EQ(COrbelStartUp::Run(recorder), std::nullopt);
    EXPECT_EQ(recorder.messages, std::vector<std::string> {"If you wish to communicate with remote units\nplease "
                                                           "select COM port(s) with modems"});
    const auto& steps = recorder.steps;
    // Only the tail is compared: the modem window comes after the question about modems and still
    // before the main window.
    EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
              (std::vector<std::string> {"modems?", "modem window", "show"}));
    // Index 2 is the line with the executable, after the row of dashes and the "Starting" line.
    EXPECT_EQ(recorder.log[2], "0 COrbelApp::InitInstance() Exe=/opt/kovra/kovra Version=Version Unknown");
}

// The settings and the start-up box as the program has them, the rest
// recorded: what a first start on a full disk reads, writes and says.
struct RealSettingsStart : Recorder {
    explicit RealSettingsStart(const std::filesystem::path& root) : home((root / "home").string())
    {
        // The factory keeps its own copy of root, since the parameter is a reference that may be
        // gone when the factory is called. It places the secrets file inside the test's folder.
        prefs.SetSecretStoreFactory(
            [root] { return std::make_unique<platform::FileSecretStore>(root / platform::kSecretsFileName); });
    }
    SettingsWriteTest TryWritingUserSettings() override
    {
        Step("write test");
        // The disk is asked about only after a write has failed. That answer decides between
        // diskFull, with which the start goes on, and refused, which ends it.
        if (prefs.CanUserWriteToCurrentUser())
            return SettingsWriteTest::written;
        return IsOnAFullDisk(platform::ConfigDir().string()) ? SettingsWriteTest::diskFull : SettingsWriteTest::refused;
    }
    std::optional<std::string> LoadPreferences() override
    {
        Step("prefs");
        prefs.LoadOrbelPrefs();
        // A text returned here is a failure to keep the machine settings; no value means there is
        // nothing to report.
        return prefs.LoadLocalMachinePrefs();
    }
    void ShowStartUpProblems() override
    {
        Step("problems");
        // The box is composed when Run reaches this step, so it describes the disk as it is then,
        // and is kept for the test to read afterwards.
        box = DescribeStartUpProblems(FindStartUpProblems(home, home + "/UnitDatabase/"));
    }

    COrbelPrefs prefs;
    std::string home;
    std::string box;
};

TEST(StartUpSequenceTest, AFirstStartOnAFullDiskRunsAndSaysInTheStartUpBoxThatTheDiskIsFull)
{
    namespace fs = std::filesystem;
    // There is no fixture here, so the test makes its own folder and resets the shared state
    // itself, in the same order as a SetUp would.
    std::string pattern = (fs::temp_directory_path() / "kovra-first-start-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // Only the path is formed; the folder is left unmade, as it is before a first start.
    const fs::path config = root / "config";
    fs::create_directories(root / "home");
    setenv("KOVRA_CONFIG_DIR", config.c_str(), 1);
    platform::RegistryStore::Instance().Reload();
    TakeFilesMovedAside();

    // Made outside the block below, so that its log, errors and box can still be read once writing
    // works again.
    RealSettingsStart start(root);
    {
        // Nothing can be written: not the user's settings, not the machine's
        // (made at the first start), not the data folder.
        const platform::ScopedWriteError diskFull(ENOSPC);
        EXPECT_EQ(COrbelStartUp::Run(start), std::nullopt);
    }
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the boxes that were shown.
    EXPECT_EQ(start.errors, std::vector<std::string> {}) << "no box that ends the program";
    EXPECT_TRUE(start.Ran("show"));
    for (const std::string& part :
         {"The disk holding the data folder " + start.home + " is full",
          "The disk holding the settings folder " + config.string() + " is full: the settings file " +
              (config / "user.reg").string() + " could not be written",
          std::string("Free space on the disk")}) {
        EXPECT_NE(start.box.find(part), std::string::npos) << part << "\nin:\n" << start.box;
    }
    // "Administrator" occurs in the box for refused settings, so finding it here would mean the
    // full disk had been taken for missing rights.
    EXPECT_EQ(start.box.find("Administrator"), std::string::npos) << start.box;
    // The machine settings fail after the user's settings did. With the disk full this leaves a
    // log line, whereas prefsFailure in the earlier test, with the user's settings written, ends
    // the start with -1.
    EXPECT_NE(std::find(start.log.begin(), start.log.end(),
                        "2 COrbelApp::InitInstance() Failed write to HKEY_LOCAL_MACHINE in registry: the disk is full; "
                        "said to the user once started"),
              start.log.end());

    // The variable is cleared before the reload, so that the shared store does not stay tied to
    // the folder removed next.
    unsetenv("KOVRA_CONFIG_DIR");
    platform::RegistryStore::Instance().Reload();
    fs::remove_all(root);
}

}  // namespace
}  // namespace kovra
