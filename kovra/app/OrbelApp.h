// The program: the start-up and close steps over the real libraries, and
// the objects that live from start to end — user services on Qt, the
// preferences as the facade reads them, the fleet document, the main frame
// with the map and the tote, the event keeper and the hourly save.
//
// Invariants:
// - The user services are installed before anything may show a message
//   and removed before the Qt objects behind them go.
// - The document is saved before the engine stops (it records the active
//   modems) and the hourly save never runs once the close has begun.
// - On a first run the default document does not exist: the program starts
//   on a new empty document with that path, which the first save writes.
#pragma once

#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/DocumentPreRead.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/document/RecentFileList.h"
#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/prefs/FacadePreferences.h"
#include "kovra/app/FrameParts.h"
#include "kovra/app/FacadeParts.h"
#include "kovra/app/MonitorParts.h"
#include "kovra/app/StartUpSequence.h"
#include "kovra/app/ViewParts.h"
#include "kovra/app/ToteParts.h"
#include "kovra/frame/MainFrame.h"
#include "platform/threads/HeapPrefaulter.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/QtUserServices.h"
#include "platform/ui/ScreenFit.h"

#include <QStringList>
#include <QTimer>

#include <future>
#include <memory>
#include <string>
#include <vector>

class CMainMapWindow;
class CResourceFleet;

namespace kovra {

class COrbelApp final : public IStartUpSteps, public IShutDownSteps {
public:
    static constexpr int kHourlySaveMs = 3600000;
    static constexpr const char* kQuitQuestion =
        "Are you sure you wish to quit %s?\n\nIf you were trying to change the view between\nthe tote and the main "
        "map, please use\nthe appopriate toolbar icons or menu items.";

    explicit COrbelApp(QStringList arguments);
    ~COrbelApp() override;

    // Runs the start-up; nothing when the program runs, else its exit code.
    std::optional<int> Start();
    // The close without the question (SIGTERM, SIGINT); true when it ran.
    bool CloseUnattended();
    // The end after the event loop: the log's closing line, the postcode
    // server released.
    void Exit();

    // Where the frame plays its sounds, given before Start (default: Qt
    // Multimedia); a test records them.
    void UseSounds(std::unique_ptr<ISoundSink> sounds) { m_sounds = std::move(sounds); }

    CMainFrame* Frame() const { return m_frame.get(); }
    drevant::COrbelDoc* Document() const { return m_document.get(); }
    CToteParts* Tote() const { return m_tote.get(); }

    // ---- IStartUpSteps ----
    void InitialiseLocale() override;
    std::string ApplicationDirectory() override;
    std::string ExecutablePath() override;
    void SetApplicationNames(const std::string& name, const std::string& directory) override;
    void OpenLog() override;
    void Log(int level, const std::string& line) override;
    bool MakeCurrentDirectory(const std::string& directory) override;
    std::optional<std::string> ProgramVersion() override;
    void InitialiseTimezone() override;
    SettingsWriteTest TryWritingUserSettings() override;
    std::optional<std::string> LoadPreferences() override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void CreateSplash() override;
    void SetSplashText(const std::string& text) override;
    void RemoveSplash() override;
    void SetUpAddressLookup(const std::string& addressFolder) override;
    void SetUpReportCallbacks() override;
    void SetModemLimits() override;
    void CreateFrameAndEmptyDocument() override;
    DocumentChoice ChooseDocument() override;
    void StartReadingDocument(const std::string& path) override;
    void StartEngine() override;
    void CreateMonitorWindows() override;
    void ConnectQueueFlushing() override;
    void PrepareMainMap() override;
    void RestoreWindowPlacement() override;
    void OpenDocument(const std::string& path) override;
    void NotifyStartUp() override;
    void SetAppTitle() override;
    void ShowDamagedFiles() override;
    void ShowStartUpProblems() override;
    bool AnyModemActive() override;
    void ShowModemStatusWindow() override;
    void ShowMainWindow() override;

    // ---- IShutDownSteps ----
    bool ConfirmQuit() override;
    void DeleteSpecialModeUnits() override;
    void SaveWindowPlacement() override;
    void SavePreferences() override;
    void NotifyShutDownEvent() override;
    void SaveDocument() override;
    void StopEngine() override;
    void StopAnimations() override;

private:
    void RegisterViews();
    void ServeFrameMessages();
    void HourlySave();
    void ShowAboutBox();
    void NotifyUnitsChanged();
    void SayLaterSettingsFailures();
    // Made and read from the user settings at its first use.
    drevant::CRecentFileList& RecentFiles();

    // First: it makes the heap's pages ahead of the start's allocations.
    platform::HeapPrefaulter m_heapPrefaulter;
    // Reads the document the start will open on a worker while the windows
    // are built; made here, before any worker loads a library (which would
    // hold up making its thread), and gone once the document is open.
    std::unique_ptr<drevant::CDocumentPreRead> m_documentReader = std::make_unique<drevant::CDocumentPreRead>();
    QStringList m_arguments;
    platform::ui::QtUserInterfaceThread m_uiThread;
    std::unique_ptr<platform::ui::QtUserServices> m_userServices;
    // Every window of the program opens inside the screen's available area.
    platform::ui::CScreenFitter m_screenFitter;
    drevant::COrbelFacadePreferences m_facadePrefs;
    std::unique_ptr<drevant::CRecentFileList> m_recentFiles;
    std::unique_ptr<drevant::CDrevantDocumentHost> m_documentHost;
    std::unique_ptr<drevant::COrbelDoc> m_document;
    std::unique_ptr<CResourceFleet> m_mapFleet;
    CMainMapWindow* m_mapWindow = nullptr;
    std::unique_ptr<CToteParts> m_tote;
    std::unique_ptr<CMonitorParts> m_monitors;
    std::unique_ptr<CViewParts> m_viewParts;
    std::unique_ptr<CFacadeParts> m_facadeParts;
    CFrameViewProvider m_views;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<drevant::CWindowRelaySlot> m_frameSlot;
    std::unique_ptr<drevant::CWindowRelaySlot> m_mapSlot;
    std::unique_ptr<ISoundSink> m_sounds;  // handed to the frame's parts at start
    std::unique_ptr<CFrameParts> m_frameParts;  // the frame's messages and commands
    std::unique_ptr<drevant::events::CEventKeeper> m_eventKeeper;
    QTimer m_hourlySave;
    // The system's serial devices, listed on a worker from the moment the
    // program is made (udev's walk of every tty takes tens of milliseconds)
    // and named when the engine starts.
    std::future<std::vector<std::string>> m_systemSerialDevices;
};

}  // namespace kovra
