/*
 * Checks how engine settings are read from the registry store and how the free helper functions
 * hand events, window messages and diagnostics to whatever services are installed. The settings
 * tests, and the one that writes a log, run in a temporary folder reached through an environment
 * variable. The others use recorders whose windows run on loop threads of their own, so results
 * are read through calls that first flush the loop. The store, the log file name and the main
 * window dispatcher are shared by the whole process, so each test that changes one puts it back.
 */
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"

#include "comms/messages/FixRecords.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

namespace drevant {
namespace {

namespace fs = std::filesystem;

// A registry of its own in a temporary folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kovra-engine-settings-XXXXXX").string();
        // mkdtemp writes the generated name over the six X's in place, so it needs the string's
        // own writable buffer; afterwards `pattern` holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        const char* old = std::getenv("KOVRA_CONFIG_DIR");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        m_oldConfig = old ? old : "";
        setenv("KOVRA_CONFIG_DIR", m_dir.c_str(), 1);
        // The store is a singleton that may already hold values from elsewhere, so it is reloaded
        // once the variable points to the new folder.
        store.Reload();
    }
    void TearDown() override
    {
        if (m_oldConfig.empty())
            unsetenv("KOVRA_CONFIG_DIR");
        else
            setenv("KOVRA_CONFIG_DIR", m_oldConfig.c_str(), 1);
        // Must follow the restored variable; otherwise later tests in this process would still see
        // this test's values.
        store.Reload();
        fs::remove_all(m_dir);
    }

    platform::RegistryStore& store = platform::RegistryStore::Instance();
    fs::path m_dir;
    std::string m_oldConfig;
};

TEST_F(SettingsTest, MissingValuesKeepTheirDefaultsAndStoredOnesAreRead)
{
    // Loaded while the folder is still empty, so every figure below is a built-in default.
    const EngineSettings defaults = LoadEngineSettings(store);
    EXPECT_EQ(defaults.logMessageCache, 400u);
    EXPECT_EQ(defaults.packetSize, 400u);
    EXPECT_TRUE(defaults.UseLandlinePrefix());
    EXPECT_FALSE(defaults.AreDiagnosticsOn());
    EXPECT_EQ(defaults.numberOfFailedConnectSessionsBeforeReset, 8u);
    EXPECT_EQ(defaults.steppConfigurationUpdateDelayMs, 2000u);

    ASSERT_TRUE(store.SetDword(platform::Hive::CurrentUser, kUserSettingsKey, "LogMessageCache", 1));
    ASSERT_TRUE(store.SetDword(platform::Hive::CurrentUser, kUserSettingsKey, "Use9LandLinePrefix", 0));
    ASSERT_TRUE(store.SetDword(platform::Hive::CurrentUser, kUserSettingsKey, "UseDiagnostics", 2));
    ASSERT_TRUE(store.SetDword(platform::Hive::LocalMachine, kModemSettingsKey, "NumberOfImmediateRedials", 7));
    // Stored as an unsigned 32-bit value and read back signed: 4294967294 - 4294967296 = -2.
    ASSERT_TRUE(store.SetDword(platform::Hive::LocalMachine, kMachinePrefsKey, "InstallationNumber", 0xFFFFFFFE));
    // A user value in the machine hive is not the user's setting.
    ASSERT_TRUE(store.SetDword(platform::Hive::LocalMachine, kUserSettingsKey, "PacketSize", 9));

    const EngineSettings read = LoadEngineSettings(store);
    EXPECT_EQ(read.logMessageCache, 1u);
    EXPECT_FALSE(read.UseLandlinePrefix());
    EXPECT_FALSE(read.AreDiagnosticsOn()) << "diagnostics are on only at 1";
    EXPECT_EQ(read.numberOfImmediateRedials, 7u);
    EXPECT_EQ(read.installationNumber, -2);
    // Still the default of 400; the 9 stored under the same key and name in the machine hive is
    // not picked up.
    EXPECT_EQ(read.packetSize, 400u);
}

TEST(EngineServices, HelpersReachTheInstalledServicesAndFreeRecordsWithoutAnEventManager)
{
    // Declared outside the block because it is wrapped twice, the second time after the recorder
    // has deleted the first wrapper.
    CGsmDownloadFix fix;
    {
        // Its destructor at the end of this block uninstalls the services, which sets up the
        // second half of the test.
        test::EngineServicesRecorder recorder;
        DebugDumpToDiagnostics("COM1 ModemCommand:        AT", eDiagCommands);
        PostWindowsMessage(platform::MakeMessage<platform::WM_APP_MODEM_MESSAGE_COUNT>(1, 2));
        SendWindowsMessage(platform::MakeMessage<platform::WM_APP_ALL_MODEMS_DEACTIVATED>(0, 3));
        auto* traceable = new CTraceableMessage(&fix, "unit7");
        NotifyEventableMessage(traceable);
        EXPECT_EQ(traceable, nullptr);

        ASSERT_EQ(recorder.diagnostics.Lines().size(), 1u);
        EXPECT_EQ(recorder.diagnostics.Lines()[0].level, eDiagCommands);
        // Ids() sends a message with id 0 first, so the posted message has been handled by then;
        // that flushing message is not recorded. The order shows the post arriving before the
        // send.
        EXPECT_EQ(recorder.window.Ids(), (std::vector<std::uint32_t> {0x8102, 0x8110}));
        ASSERT_EQ(recorder.events.Events().size(), 1u);
        EXPECT_EQ(recorder.events.Events()[0].subject, "unit7");
        EXPECT_EQ(recorder.events.Events()[0].recordClass, 411);
    }
    // None installed: nothing is reached, nothing leaks, a send answers 0.
    auto* traceable = new CTraceableMessage(&fix, "unit7");
    // The helper takes ownership here too and clears the caller's pointer, so the test must not
    // delete the record.
    NotifyEventableMessage(traceable);
    EXPECT_EQ(traceable, nullptr);
    EXPECT_EQ(SendWindowsMessage(platform::MakeMessage<platform::WM_APP_ALL_MODEMS_DEACTIVATED>()), 0);
    // Nothing is asserted afterwards: the call only has to return.
    DebugDumpToDiagnostics("dropped", eDiagFailure);
}

TEST_F(SettingsTest, AGivenUpSmsIsLoggedByItsUnitWithoutTheNumberOrTheText)
{
    const std::string oldLog = CLog::GetLogFileName();
    const fs::path log = m_dir / "test.log";
    CLog::SetLogFileName(log.string());
    NotifySmsSendFailed("07700900111", "VAN1", "Meet at the depot", CClock::GetUTCCurrentDateTime());
    // Put back before the checks, so nothing logged later goes to a file that TearDown deletes.
    CLog::SetLogFileName(oldLog);
    // An unreadable log becomes empty text. The two checks for absent text would pass on that, so
    // the first check, which needs the unit's line, is what gives them meaning.
    const std::string text = platform::ReadWholeFile(log).value_or("");
    EXPECT_NE(text.find("An SMS for unit VAN1 was given up after failed sends"), std::string::npos) << text;
    EXPECT_EQ(text.find("07700900111"), std::string::npos);
    EXPECT_EQ(text.find("Meet at the depot"), std::string::npos);
}

// Both roads of a diagnostics line, the services' window and (without a sink
// or services) the main window, carry the same record: text and level.
TEST(EngineServices, DiagnosticsLinesReachTheWindowWithTheirLevelOnEitherRoad)
{
    test::WindowRecorder servicesWindow;
    // Given the dispatcher directly; no services are installed in this test, which is why the free
    // function below takes the other road.
    WindowDiagnostics diagnostics(&servicesWindow.dispatcher);
    diagnostics.DebugDumpToDiagnostics("text", eDiagResponses);

    test::WindowRecorder mainWindow;
    platform::IDispatcher* const before = platform::MainWindowDispatcher();
    platform::SetMainWindowDispatcher(&mainWindow.dispatcher);
    DebugDumpToDiagnostics("COM1 ModemCommand:        AT", eDiagCommands);
    // Restored before `mainWindow` goes out of scope, so the global never points to a destroyed
    // dispatcher. The line already handed over stays with that window and is read below.
    platform::SetMainWindowDispatcher(before);

    // The levels are written as plain numbers, 4 for eDiagResponses and 3 for eDiagCommands, which
    // pins the values the window receives. Both tuples deduce the text as const char*, so literals
    // of different lengths still fit one list.
    for (auto [window, text, level] : {std::tuple {&servicesWindow, "text", 4},
                                       std::tuple {&mainWindow, "COM1 ModemCommand:        AT", 3}}) {
        // Messages() returns a copy; it is kept in a local because `line` points into the payload
        // of its first element.
        const auto messages = window->Messages();
        ASSERT_EQ(messages.size(), 1u) << text;
        const auto* line = platform::PayloadIn<platform::WM_APP_DIAGNOSTICS_TEXT>(messages[0]);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->text, text);
        EXPECT_EQ(line->level, level);
    }
}

}  // namespace
}  // namespace drevant
