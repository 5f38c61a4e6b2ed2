// The program's start-up, in order, with its two fatal failures.
//
// Order: locale; names and data root handed to the back end; the log with
// its start line; the data root made current (fatal); the version line;
// time zone; the user settings' write test (fatal, but on a full disk,
// which the start-up box says once the window is up) and the preferences
// (fatal when the machine's settings cannot be kept, but again on a full
// disk: a first start there cannot make them and says so in the same box);
// the document path, and its reading started on a worker; the splash;
// address lookup, report callbacks and modem limits; the frame and an empty
// document; the engine; the monitor
// windows; the report library's queue flushing; the map's start tools; the
// saved placement; the document opened; the start-up event; the splash
// removed, the title set; files set aside as damaged listed; what else
// start-up found wrong (unwritable folders, ...) said in one box; the modem
// message when no modem is active; the window shown.
//
// Invariants:
// - A fatal failure shows its message with the error icon, logs it and ends
//   start-up with exit code -1 before anything after it runs (no splash,
//   no engine).
// - A document that fails to open never stops start-up: the empty document
//   of the frame stays.
// - The steps themselves live in IStartUpSteps: the program implements them
//   over the real libraries, tests with a recorder.
#pragma once

#include "kovra/app/DocumentChoice.h"

#include <optional>
#include <string>

namespace kovra {

// How writing the user settings went: a disk with no room left does not
// end the program (it can run and say so); a refusal does.
enum class SettingsWriteTest { written, diskFull, refused };

class IStartUpSteps {
public:
    virtual ~IStartUpSteps() = default;

    virtual void InitialiseLocale() = 0;
    // The data root the program keeps its files in.
    virtual std::string ApplicationDirectory() = 0;
    virtual std::string ExecutablePath() = 0;
    virtual void SetApplicationNames(const std::string& name, const std::string& directory) = 0;
    virtual void OpenLog() = 0;
    virtual void Log(int level, const std::string& line) = 0;
    // Creates the folder when missing; false when it cannot be used.
    virtual bool MakeCurrentDirectory(const std::string& directory) = 0;
    // The program's product version, or nothing.
    virtual std::optional<std::string> ProgramVersion() = 0;
    virtual void InitialiseTimezone() = 0;
    virtual SettingsWriteTest TryWritingUserSettings() = 0;
    // Nothing when loaded; else the message that ends the program.
    virtual std::optional<std::string> LoadPreferences() = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void CreateSplash() = 0;
    virtual void SetSplashText(const std::string& text) = 0;
    virtual void RemoveSplash() = 0;
    virtual void SetUpAddressLookup(const std::string& addressFolder) = 0;
    virtual void SetUpReportCallbacks() = 0;
    virtual void SetModemLimits() = 0;
    virtual void CreateFrameAndEmptyDocument() = 0;
    virtual DocumentChoice ChooseDocument() = 0;
    // Starts reading the document on a worker while the windows are built
    // (before any other worker loads libraries, which would hold up making
    // the thread); the open takes in what was read if the file is unchanged.
    virtual void StartReadingDocument(const std::string& path) = 0;
    virtual void StartEngine() = 0;
    virtual void CreateMonitorWindows() = 0;
    virtual void ConnectQueueFlushing() = 0;
    virtual void PrepareMainMap() = 0;
    virtual void RestoreWindowPlacement() = 0;
    virtual void OpenDocument(const std::string& path) = 0;
    virtual void NotifyStartUp() = 0;
    virtual void SetAppTitle() = 0;
    virtual void ShowDamagedFiles() = 0;
    // Folders that cannot be written, user files set aside as damaged and
    // settings not written, in one box with what to do (none: no box).
    virtual void ShowStartUpProblems() = 0;
    virtual bool AnyModemActive() = 0;
    virtual void ShowModemStatusWindow() = 0;
    virtual void ShowMainWindow() = 0;
};

class COrbelStartUp {
public:
    static constexpr const char* kApplicationName = "KOVRA";
    static constexpr int kFatalExitCode = -1;
    static constexpr int kLogInfo = 0;
    static constexpr int kLogError = 1;
    static constexpr int kLogWarning = 2;

    // Nothing when the program runs; the exit code when start-up ended it.
    static std::optional<int> Run(IStartUpSteps& steps);
};

}  // namespace kovra
