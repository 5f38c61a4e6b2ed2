/*
 * Drives the start-up through the steps interface in one fixed order and returns an exit code only
 * when it must stop. The stops are a failed directory change, refused user settings and
 * preferences that fail to load while the disk is not full; they come before the splash and the
 * windows are created. A full disk does not end the start: it is logged, and the problems step
 * near the end is where the user hears of it.
 */
#include "kovra/app/StartUpSequence.h"

namespace kovra {

namespace {

constexpr int kSeparatorLength = 83;
constexpr const char* kLinePrefix = "COrbelApp::InitInstance() ";
constexpr const char* kAddressFolder = "AddressData";
constexpr const char* kNoModemText =
    "If you wish to communicate with remote units\nplease select COM port(s) with modems";
constexpr const char* kSaidLater = "the disk is full; said to the user once started";

// The log gets the message with the line prefix but without the advice; the user's box gets the
// message and the advice without the prefix.
int Fatal(IStartUpSteps& steps, int level, const std::string& message, const char* advice)
{
    steps.Log(level, kLinePrefix + message);
    steps.ShowError(message + advice);
    return COrbelStartUp::kFatalExitCode;
}

}  // namespace

std::optional<int> COrbelStartUp::Run(IStartUpSteps& steps)
{
    const std::string name = kApplicationName;
    steps.InitialiseLocale();
    const std::string directory = steps.ApplicationDirectory();
    const std::string executable = steps.ExecutablePath();
    steps.SetApplicationNames(name, directory);
    steps.OpenLog();
    steps.Log(kLogInfo, std::string(kSeparatorLength, '-'));
    steps.Log(kLogInfo, kLinePrefix + name + " Starting, ApplicationDirectory=" + directory);
    if (!steps.MakeCurrentDirectory(directory)) {
        return Fatal(steps, kLogError, "Failed to change directory to " + directory,
                     "\n\nPlease contact Customer Support");
    }
    steps.Log(kLogInfo, std::string(kLinePrefix) + "Exe=" + executable + " Version=" +
                            steps.ProgramVersion().value_or("Version Unknown"));
    steps.InitialiseTimezone();
    // Kept beyond the switch because a later preferences failure is judged by it: after diskFull
    // the start goes on, after written it ends with the fatal code.
    const SettingsWriteTest settings = steps.TryWritingUserSettings();
    switch (settings) {
    case SettingsWriteTest::written:
        break;
    case SettingsWriteTest::diskFull:
        steps.Log(kLogWarning,
                  kLinePrefix + std::string("Failed write to HKEY_CURRENT_USER in registry: ") + kSaidLater);
        break;
    case SettingsWriteTest::refused:
        return Fatal(steps, kLogWarning, "Failed write to HKEY_CURRENT_USER in registry, " + name + " shutting down",
                     "\n\nMust have Administrator rights.\n\nPlease contact Customer Support.");
    }
    if (const auto failure = steps.LoadPreferences()) {
        // On a full disk the machine's settings (made at the first start)
        // cannot be kept either: the cause is the disk, not the user's
        // rights, and the start-up box says so with the settings folder.
        if (settings != SettingsWriteTest::diskFull) {
            steps.ShowError(*failure);
            return kFatalExitCode;
        }
        steps.Log(kLogWarning,
                  kLinePrefix + std::string("Failed write to HKEY_LOCAL_MACHINE in registry: ") + kSaidLater);
    }
    // Chosen before the windows are built so that reading can begin meanwhile. The same path goes
    // to StartReadingDocument here and to OpenDocument later, so both concern one document.
    const DocumentChoice document = steps.ChooseDocument();
    steps.Log(kLogInfo, document.logLine);
    steps.StartReadingDocument(document.path);
    steps.CreateSplash();
    steps.SetUpAddressLookup(directory + "/" + kAddressFolder);
    steps.SetUpReportCallbacks();
    steps.SetModemLimits();
    steps.SetSplashText("Creating application Windows");
    steps.CreateFrameAndEmptyDocument();
    steps.SetSplashText("Creating " + name + " Engine");
    steps.StartEngine();
    steps.CreateMonitorWindows();
    steps.ConnectQueueFlushing();
    steps.PrepareMainMap();
    steps.RestoreWindowPlacement();
    steps.SetSplashText("Loading " + name + " " + document.path);
    steps.OpenDocument(document.path);
    steps.NotifyStartUp();
    // The splash goes before the steps that may put up a box and wait for the user.
    steps.RemoveSplash();
    steps.SetAppTitle();
    steps.ShowDamagedFiles();
    steps.ShowStartUpProblems();
    // Asked only after the engine has started and the document is open. Having no active modem is
    // no failure: the user is told, the modem status window is shown, and the main window still
    // follows.
    if (!steps.AnyModemActive()) {
        steps.ShowMessage(kNoModemText);
        steps.ShowModemStatusWindow();
    }
    steps.ShowMainWindow();
    return std::nullopt;
}

}  // namespace kovra
