#include "kovra/app/OrbelApp.h"

#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/modem/ModemThread.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/units/BaseUnitCollections.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/EventNames.h"
#include "drevant/facade/events/OrbelEventManager.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/app/AboutBox.h"
#include "kovra/app/MonitorParts.h"
#include "kovra/app/StartUpProblems.h"
#include "kovra/frame/FrameCommands.h"
#include "lumvex/dialogs/about/OrbelAboutDialog.h"
#include "lumvex/views/AnimateCtrlEx.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/ResourceFleet.h"
#include "lumvex/views/messages/MessageView.h"
#include "platform/database/SqliteSettings.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapReaderModule.h"
#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secrets/SecretStore.h"
#include "platform/ui/ImagePlugins.h"
#include "platform/ui/PaintThreads.h"
#include "platform/ui/ThreadCalls.h"
#include "shared/address/PostCode.h"
#include "shared/log/Log.h"
#include "shared/serial/PortMap.h"
#include "shared/time/Clock.h"
#include "shared/util/FileVersion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/reports/Zentrice.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

#include <clocale>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace kovra {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramFile = "Kovra.exe";
constexpr std::uint32_t kShowMonitorMessage = 0x8702;
constexpr intptr_t kModemStatusMonitor = 5;

std::string Format(const char* format, const std::string& value)
{
    std::string text = format;
    const auto at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

drevant::CDrevant& Facade() { return drevant::CDrevant::GetInstance(); }

// The device paths of the serial ports the system has (built-in, USB,
// modem-class devices). Touches no settings: it may run on any thread.
std::vector<std::string> SystemSerialDevices()
{
    std::vector<std::string> devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        devices.push_back(port.systemLocation().toStdString());
    }
    return devices;
}

// The listing on a worker of its own; a listing made here when no thread
// can be had.
std::future<std::vector<std::string>> ListSystemSerialDevices()
{
    try {
        return std::async(std::launch::async, SystemSerialDevices);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, SystemSerialDevices);
    }
}

// Each serial port the system has gets a COMn name of its own in the
// machine settings the first time it is seen, so that the modem status
// window lists it for the user to tick.
void NameSystemSerialPorts(const std::vector<std::string>& devices)
{
    for (int port : serial_ports::NameNewDevices(devices)) {
        CLog::AddToLog(CLog::Info, "COrbelApp::InitInstance() %s is the serial port %s",
                       serial_ports::PortName(port).c_str(), serial_ports::DevicePath(port).c_str());
    }
}

}  // namespace

COrbelApp::COrbelApp(QStringList arguments)
    : m_heapPrefaulter(platform::HeapPrefaulter::StartAtOnce{}), m_arguments(std::move(arguments)), m_facadePrefs(OrbelPrefs), m_systemSerialDevices(ListSystemSerialDevices())
{
    // First, before any thread uses SQLite (PROJ opens its database below):
    // without statistics nobody reads, the databases built at start-up on
    // different threads do not wait on each other at every allocation.
    platform::TurnOffSqliteMemoryStatistics();
    // The large libraries load in the background while the start goes on,
    // one at a time (the dynamic loader takes a lock for each load, which
    // making a thread and looking up a library's own folder also need):
    // - Qt's image plugins first, here (the first icon would otherwise wait
    //   for every other load), and the secret store's libraries on a
    //   desktop that has a session bus (the preferences open the store);
    // - then, on the postcode server's set-up thread, the map reader (GDAL
    //   and the libraries it needs), which the frame's first map read
    //   needs soonest;
    // - then the painter's fill threads, made there rather than by the main
    //   window's first paint, once that load no longer holds the making of
    //   each thread;
    // - then PROJ, one of GDAL's libraries and so loaded by then, which
    //   opens its database. The address lookup's set-up follows on the same
    //   thread; nothing on the way to the first window waits for it (the
    //   tote fills in its addresses once the lookup is ready).
    platform::ui::LoadImageFormatPlugins();
    platform::LoadSecretServiceLibraries();
    CPostCode::ReserveSetUpThread([] {
        platform::LoadMapReader();
        platform::ui::MakePaintThreads();
        CProjOSTransformation::LoadProj();
        CProjOSTransformation::OpenProjDatabase();
    });
    m_userServices = std::make_unique<platform::ui::QtUserServices>();
    platform::SetUserServices(m_userServices.get());
    m_hourlySave.setInterval(kHourlySaveMs);
    QObject::connect(&m_hourlySave, &QTimer::timeout, [this] { HourlySave(); });
}

COrbelApp::~COrbelApp()
{
    platform::RegistryStore::Instance().SetWriteFailureReporter({});
    m_hourlySave.stop();
    if (m_frameSlot) {
        m_frameSlot->Disconnect(Facade().GetWindowsMessageRelay());
    }
    m_frameSlot.reset();
    if (m_mapSlot) {
        m_mapSlot->Disconnect(Facade().GetWindowsMessageRelay());
    }
    m_mapSlot.reset();
    m_frameParts.reset();
    m_facadeParts.reset();
    m_viewParts.reset();
    // The frame's windows (the event viewer among them) go before what
    // they show.
    m_frame.reset();
    m_monitors.reset();
    m_eventKeeper.reset();
    m_tote.reset();
    platform::SetUserServices(nullptr);
}

std::optional<int> COrbelApp::Start()
{
    const auto exitCode = COrbelStartUp::Run(*this);
    if (!exitCode) {
        m_hourlySave.start();
    }
    return exitCode;
}

bool COrbelApp::CloseUnattended() { return m_frame && m_frame->CloseUnattended(); }

void COrbelApp::Exit()
{
    Log(COrbelStartUp::kLogInfo,
        std::string("COrbelApp::ExitInstance() ") + Facade().GetApplicationName() + " Closing");
    CPostCode::RemoveQuestDLL();
}

// ---- start-up ----

void COrbelApp::InitialiseLocale()
{
    std::setlocale(LC_ALL, "");
    // Numbers in records, sentences and files always use a decimal point.
    std::setlocale(LC_NUMERIC, "C");
}

std::string COrbelApp::ApplicationDirectory() { return platform::DataRoot().string(); }

std::string COrbelApp::ExecutablePath() { return QCoreApplication::applicationFilePath().toStdString(); }

void COrbelApp::SetApplicationNames(const std::string& name, const std::string& directory)
{
    Facade().SetApplicationName(name);
    Facade().SetApplicationDirectory(directory);
    // Boxes named after the program, and windows without a title of their
    // own, show this one name.
    QCoreApplication::setApplicationName(QString::fromStdString(name));
}

void COrbelApp::OpenLog()
{
    // On a first start the data root does not exist yet: its folder is made
    // before the log opens in it, so that the start's first lines are kept.
    const std::string name = Facade().GetOrbelLogFilename();
    std::error_code ignored;
    fs::create_directories(fs::path(name).parent_path(), ignored);
    CLog::SetLogFileName(name);
}

void COrbelApp::Log(int level, const std::string& line) { CLog::AddToLog(level, "%s", line.c_str()); }

bool COrbelApp::MakeCurrentDirectory(const std::string& directory)
{
    std::error_code error;
    fs::create_directories(directory, error);
    return ::chdir(directory.c_str()) == 0;
}

std::optional<std::string> COrbelApp::ProgramVersion()
{
    CFileVersion version;
    if (!version.Open(kProgramFile)) {
        return std::nullopt;
    }
    return version.GetFixedProductVersion();
}

void COrbelApp::InitialiseTimezone() { CClock::InitialiseTimezone(); }

SettingsWriteTest COrbelApp::TryWritingUserSettings()
{
    if (OrbelPrefs.CanUserWriteToCurrentUser()) {
        return SettingsWriteTest::written;
    }
    return IsOnAFullDisk(platform::ConfigDir().string()) ? SettingsWriteTest::diskFull : SettingsWriteTest::refused;
}

std::optional<std::string> COrbelApp::LoadPreferences()
{
    OrbelPrefs.LoadOrbelPrefs();
    return OrbelPrefs.LoadLocalMachinePrefs();
}

void COrbelApp::ShowError(const std::string& text)
{
    platform::UserServices().MessageBox(Facade().GetApplicationName(), text, platform::MessageIcon::Error,
                                        platform::MessageButtons::Ok);
}

void COrbelApp::ShowMessage(const std::string& text)
{
    platform::UserServices().MessageBox(Facade().GetApplicationName(), text, platform::MessageIcon::Information,
                                        platform::MessageButtons::Ok);
}

void COrbelApp::CreateSplash() { Facade().CreateSplashScreen(); }

void COrbelApp::SetSplashText(const std::string& text) { Facade().SetSplashText(text); }

void COrbelApp::RemoveSplash() { Facade().RemoveSplashScreen(); }

void COrbelApp::SetUpAddressLookup(const std::string& addressFolder)
{
    std::error_code ignored;
    fs::create_directories(addressFolder, ignored);
    // The postcode address database (built on a first start, checked on
    // every other) and the postcode server are set up beside the rest of
    // the start; every lookup waits for them. Without the server the
    // program runs with reduced lookups; without the database it names the
    // installation's own file, which lookups then report missing.
    CPostCode::StartAddressLookupSetUp(addressFolder, Facade().Files().GetPostcodeAddressFilename());
    CPostCode::SetAddressDataDirectory(addressFolder);
    const std::string maps = OrbelPrefs.MapsFolder();
    CPostCode::SetMapInfoMapPath(maps);
    CPostCode::SetupDegreeDisplay(OrbelPrefs.DegreesDisplay.load());
    CPostCode::SetupUsePlaceLabels(OrbelPrefs.UseUserPlacesInReports.load());
    CPostCode::SetupUseAddresses(OrbelPrefs.UseAddressesInReports.load());
    // The layers the address lookup searches are those of the main map,
    // handed to it when the frame loads the map: no lookup comes before a
    // document, so the maps are not read here a first time on their own.
}

void COrbelApp::SetUpReportCallbacks() { CZentrice::SetAddressAndPostcodeFuncPtr(CPostCode::GetAddressAndPostCode, nullptr); }

void COrbelApp::SetModemLimits()
{
    drevant::CModemThread::SetMaxNumOfImmediateRedials(OrbelPrefs.NumberOfImmediateRedials.load());
    drevant::CModemThread::SetNumFailedCallSessionsBeforeReset(OrbelPrefs.NumberOfFailedCallSessionsBeforeReset.load());
    drevant::CModemThread::SetNumFailedConnectSessionsBeforeReset(
        OrbelPrefs.NumberOfFailedConnectSessionsBeforeReset.load());
}

void COrbelApp::RegisterViews()
{
    m_views.RegisterView(view::kMainMap, [this](QWidget* parent) -> QWidget* {
        mainmap::MainMapPrefs prefs;
        prefs.mapUnit = static_cast<int>(OrbelPrefs.GetMapUnits());
        const fs::path geoset =
            fs::path(OrbelPrefs.MapsFolder()) / Facade().Files().GetMainMapGeoSetFilename();
        m_mapWindow = new CMainMapWindow(geoset.string(), m_mapFleet.get(), prefs, parent);
        return m_mapWindow;
    });
    m_views.RegisterView(view::kTote, [this](QWidget* parent) { return m_tote->CreateWindow(parent); });
    m_monitors->Register(m_views);
    m_viewParts->Register(m_views);
}

void COrbelApp::CreateFrameAndEmptyDocument()
{
    m_documentHost = std::make_unique<drevant::CDrevantDocumentHost>(Facade());
    m_document = std::make_unique<drevant::COrbelDoc>(*m_documentHost, &RecentFiles());
    m_document->OnNewDocument();
    m_mapFleet = std::make_unique<CResourceFleet>(*m_document->GetResourceCollection());

    CMainFrame::Hooks hooks;
    hooks.splashText = [](const std::string& text) { Facade().SetSplashText(text); };
    hooks.loadMainMap = [this] {
        if (m_mapWindow != nullptr) {
            m_mapWindow->View().OnMapLoadproperties();
            m_viewParts->MainMapLoaded();
        }
    };
    hooks.presetMapNames = [this] {
        std::vector<std::string> names;
        m_document->GetPresetMapCollection()->GetPresetMapNames(names);
        return names;
    };
    hooks.degreesDisplay = [] { return static_cast<int>(OrbelPrefs.DegreesDisplay.load()); };
    hooks.mapToolText = [this] { return m_viewParts->MapToolText(); };
    hooks.mapCursor = [this] { return m_viewParts->MapCursor(); };
    hooks.closed = [] { QCoreApplication::exit(0); };
    // The program has no File New or Open (the fleet is the one document it
    // opens at start-up): the items are left out of the menu rather than
    // shown disabled, whatever the development switch says.
    hooks.enableUnusedFileMenuItems = false;
    m_tote = std::make_unique<CToteParts>(
        Facade(), *m_document,
        [this]() -> platform::IDispatcher* { return m_frame ? &m_frame->Messages() : nullptr; },
        [this](const std::string& unit, bool centre) { m_mapFleet->GotoUnitOnMap(unit, centre); });
    CMonitorParts::Links monitorLinks;
    monitorLinks.ui = &m_uiThread;
    monitorLinks.user = m_userServices.get();
    monitorLinks.document = m_document.get();
    monitorLinks.eventKeeper = [this] { return m_eventKeeper.get(); };
    monitorLinks.mainWindow = [this]() -> platform::IDispatcher* { return m_frame ? &m_frame->Messages() : nullptr; };
    monitorLinks.mainWindowRect = [this] { return m_frame ? m_frame->frameGeometry() : QRect(); };
    m_monitors = std::make_unique<CMonitorParts>(Facade(), std::move(monitorLinks));
    m_viewParts = std::make_unique<CViewParts>(
        Facade(), *m_document, m_uiThread, [this] { return m_frame.get(); },
        [this](const std::string& unit, bool centre) { m_mapFleet->GotoUnitOnMap(unit, centre); });
    RegisterViews();
    m_frame = std::make_unique<CMainFrame>(m_views, m_uiThread, hooks);
    m_frame->SetShutDownSteps(this, [] { return OrbelPrefs.DevOnlyDisableQuitWarning.load() != 0; });
    m_frameSlot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::MainFrame, m_frame->Messages());
    m_frameSlot->Connect(Facade().GetWindowsMessageRelay());
    if (m_mapWindow != nullptr) {
        m_mapWindow->SetMainWindow(&m_frame->Messages());
        // The map's requests of the back end (a call asked for on the map)
        // go by the relay, as the tote's do; without it they were dropped.
        m_mapWindow->SetBackEnd(&Facade().GetWindowsMessageRelay());
        m_mapWindow->SetRelay(&Facade().GetWindowsMessageRelay());
        // The units' map messages reach the map through the relay.
        m_mapSlot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::MainMapView, *m_mapWindow);
        m_mapSlot->Connect(Facade().GetWindowsMessageRelay());
    }
    ServeFrameMessages();
    m_facadeParts = std::make_unique<CFacadeParts>(
        *m_document, m_frame.get(), m_mapWindow,
        dynamic_cast<messageview::CMessageView*>(m_frame->View(view::kMessage)));
    m_frameParts = std::make_unique<CFrameParts>(*m_frame, *m_document, m_mapWindow, &m_facadeParts->Operations(),
                                                 [this](unsigned command) { m_viewParts->OverviewCommand(command); },
                                                 [this] { m_viewParts->ReplayStep(); }, std::move(m_sounds));
    m_viewParts->ConnectMainMap(m_mapWindow, *m_frame);
    m_tote->BindCommands(*m_frame);
    m_viewParts->BindMessageCommands(*m_frame);
    m_monitors->BindDiagnosticCommands(*m_frame);
    m_facadeParts->BindMessagingCommands(*m_frame);
    m_facadeParts->BindListCommands(*m_frame);
    m_frame->SetCommandHandler(command::kFileSave, [this] { m_document->DoSave(m_document->GetPathName()); });
    // Asks for the name (proposing the current one) and carries on under it.
    m_frame->SetCommandHandler(command::kFileSaveAs, [this] { m_document->DoSave({}); });
    m_frame->SetCommandHandler(command::kAbout, [this] { ShowAboutBox(); });
    m_frame->hide();
    // A first start builds the event names the document reads from the
    // shipped text: built meanwhile, while the engine starts.
    drevant::CEventNamesDatabase::StartBuildingIfMissing(Facade().Files().GetEventInfoFilename(),
                                                         drevant::CEventNamesDatabase::ShippedSqlPath());
}

void COrbelApp::ServeFrameMessages()
{
    m_frame->SetMessageHandler(kShowMonitorMessage, [this](const platform::AppMessage& message) -> intptr_t {
        if (message.wParam == kModemStatusMonitor) {
            if (QWidget* window = m_frame->MonitorWindow(monitor::kModemStatus)) {
                window->show();
                window->raise();
            }
        }
        return 0;
    });
    m_frame->SetMessageHandler(platform::kCommandMessage, [this](const platform::AppMessage& message) -> intptr_t {
        return m_frame->RunCommand(static_cast<unsigned>(message.wParam)) ? 1 : 0;
    });
}

drevant::CRecentFileList& COrbelApp::RecentFiles()
{
    if (!m_recentFiles) {
        m_recentFiles = std::make_unique<drevant::CRecentFileList>(COrbelPrefs::s_strRegistryKeyStem);
        m_recentFiles->Load();
    }
    return *m_recentFiles;
}

DocumentChoice COrbelApp::ChooseDocument()
{
    const std::string commandLine = m_arguments.size() > 1 ? m_arguments.at(1).toStdString() : std::string();
    return ChooseDocumentPath(commandLine, RecentFiles().Entries(), NOrbelGlobals::GetHomeDirectory());
}

void COrbelApp::StartReadingDocument(const std::string& path)
{
    std::error_code error;
    // Not for a first run, nor for a path the open has to report on.
    if (m_documentReader && fs::is_regular_file(path, error)) m_documentReader->Start(path);
}

void COrbelApp::StartEngine()
{
    // The log database's folders exist before anything logs or the
    // document writes its fleet tree beside them.
    NOrbelGlobals::EnsureDirectoryExists(NOrbelDatabase::GetWorkingDirectory());
    NOrbelGlobals::EnsureDirectoryExists(NOrbelDatabase::GetPersistentDirectory());
    // The engine's port table is the ports the machine settings name.
    NameSystemSerialPorts(m_systemSerialDevices.valid() ? m_systemSerialDevices.get() : SystemSerialDevices());
    drevant::EngineStartUp engine;
    engine.schedules = m_document->GetLogScheduleCollection();
    Facade().StartUp(m_frame.get(), m_document.get(), &m_facadePrefs, engine);
    m_eventKeeper = std::make_unique<drevant::events::CEventKeeper>(
        m_uiThread, Facade().GetWindowsMessageRelay(), [this] { return m_document->GetEventHistory(); });
}

void COrbelApp::CreateMonitorWindows() { m_frame->CreateMonitorWindows(); }

void COrbelApp::ConnectQueueFlushing()
{
    if (auto* arbitrator = Facade().GetLogArbitratorThread()) {
        CZentrice::SetQueueFlushingFuncPtr(drevant::CLogArbitratorThread::DespatcherFlushSingleQueue, arbitrator);
    }
}

void COrbelApp::PrepareMainMap()
{
    if (m_mapWindow != nullptr) {
        m_mapWindow->View().OnCommand(command::kPanTool);
        m_mapWindow->View().OnCommand(command::kMapScale);
    }
}

void COrbelApp::RestoreWindowPlacement() { m_frame->RestoreWindowPlacement(); }

void COrbelApp::OpenDocument(const std::string& path)
{
    // A path that cannot even be looked at (a loop of links, a folder on
    // the way that refuses this user) is opened too, so that the user is
    // told why now rather than by a failed save at close.
    const std::unique_ptr<drevant::CDocumentPreRead> reader = std::move(m_documentReader);
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (exists || error) {
        std::optional<drevant::DocumentImage> prepared = reader ? reader->Take(path) : std::nullopt;
        if (!m_document->OnOpenDocument(path, std::move(prepared))) {
            return;  // the empty document of start-up stays
        }
    } else {
        // A first run: a new document whose first save writes this path.
        m_document->OnNewDocument(path);
    }
    NotifyUnitsChanged();
}

void COrbelApp::NotifyUnitsChanged()
{
    Facade().NotifyVehicleCollectionChanged(true);  // the track replay hears of it on the relay
    if (auto* baseUnits = Facade().GetBaseUnitCollection()) {
        baseUnits->UpdateOrbelUnits({});
    }
    if (auto* nmea = Facade().GetNMEAUnitCollection()) {
        nmea->UpdateOrbelUnits({});
    }
}

void COrbelApp::NotifyStartUp() { NOrbelEventManager::NotifyOrbelStartUp(CClock::GetUTCCurrentDateTime()); }

void COrbelApp::SetAppTitle() { Facade().SetAppTitle(); }

void COrbelApp::ShowDamagedFiles()
{
    const auto damaged = platform::RegistryStore::Instance().TakeDamagedFiles();
    if (damaged.empty()) {
        return;
    }
    std::string text = "These settings files were damaged and have been set aside; the settings in them were "
                       "replaced by their defaults:\n";
    for (const auto& file : damaged) {
        text += "\n" + file.string();
        const std::string aside = file.string();
        const std::size_t suffix = aside.rfind(".damaged-");
        NOrbelEventManager::NotifyDamagedFileSetAside(suffix == std::string::npos ? aside : aside.substr(0, suffix),
                                                      file.filename().string());
    }
    platform::UserServices().MessageBox(Facade().GetApplicationName(), text, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
}

void COrbelApp::ShowStartUpProblems()
{
    const StartUpFindings findings = FindStartUpProblems(ApplicationDirectory(), NOrbelDatabase::GetPersistentDirectory());
    // What was set aside before the event history existed (the log files
    // recovered as the engine started) reaches it now, with the rest.
    for (const MovedAsideFile& file : findings.setAside) {
        NOrbelEventManager::NotifyDamagedFileSetAside(file.file.string(), file.aside.filename().string());
    }
    const std::string text = DescribeStartUpProblems(findings);
    SayLaterSettingsFailures();
    if (text.empty()) {
        return;
    }
    // One log line per line of the box: a log line ends at its first line feed.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            CLog::AddToLog(CLog::Warning, "COrbelApp::InitInstance() %s", line.c_str());
        }
    }
    platform::UserServices().MessageBox(Facade().GetApplicationName(), text, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
}

// Settings that cannot be written after start-up (a disk that fills up
// later in the day) are said once, when it happens. The store calls from
// whichever thread wrote, holding its lock, so this only queues the box for
// the UI thread; it goes with the frame.
void COrbelApp::SayLaterSettingsFailures()
{
    platform::RegistryStore::Instance().SetWriteFailureReporter([frame = m_frame.get()](const std::string& failure) {
        platform::ui::PostCall(frame, [text = DescribeSettingsFailureWhileRunning(failure)] {
            CLog::AddToLog(CLog::Warning, "COrbelApp %s", text.c_str());
            platform::UserServices().MessageBox(Facade().GetApplicationName(), text, platform::MessageIcon::Warning,
                                                platform::MessageButtons::Ok);
        });
    });
}

bool COrbelApp::AnyModemActive()
{
    // A modem whose device is away for now is set up all the same: the user
    // has nothing to select.
    auto* modems = Facade().GetModemCollection();
    std::vector<unsigned> ports;
    return modems != nullptr && modems->GetActiveModems(ports);
}

void COrbelApp::ShowModemStatusWindow() { m_frame->Messages().Send({kShowMonitorMessage, kModemStatusMonitor, 0}); }

void COrbelApp::ShowMainWindow()
{
    m_frame->show();
    m_frame->RaiseVisibleMonitorWindows();
}

// ---- close ----

bool COrbelApp::ConfirmQuit()
{
    const std::string name = Facade().GetApplicationName();
    return platform::UserServices().MessageBox(name, Format(kQuitQuestion, name), platform::MessageIcon::Question,
                                               platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok;
}

void COrbelApp::DeleteSpecialModeUnits() { Facade().DeleteSpecialModeVehicles(m_frame.get()); }

void COrbelApp::SaveWindowPlacement() { m_frame->SaveWindowPlacement(); }

void COrbelApp::SavePreferences()
{
    if (m_viewParts) {
        m_viewParts->SaveReplaySettings();
    }
    OrbelPrefs.SaveOrbelPrefs();
}

void COrbelApp::NotifyShutDownEvent()
{
    NOrbelEventManager::NotifyOrbelShutDown(CClock::GetUTCCurrentDateTime());
}

void COrbelApp::SaveDocument()
{
    // Quietly, as the close may run unattended; a saved document goes first
    // in the recent files, as a menu save puts it.
    const std::string path = m_document ? m_document->GetPathName() : std::string();
    if (!path.empty() && m_document->OnSaveDocument(path)) {
        m_recentFiles->Add(path);
    }
}

void COrbelApp::StopEngine() { Facade().ShutDown(); }

void COrbelApp::StopAnimations()
{
    for (platform::ui::CAnimateCtrl* animation : {static_cast<platform::ui::CAnimateCtrl*>(m_frame->CellPhone()),
                                                  static_cast<platform::ui::CAnimateCtrl*>(m_frame->MailBox())}) {
        if (animation != nullptr) {
            animation->Stop();
            animation->Close();
        }
    }
}

void COrbelApp::ShowAboutBox()
{
    COrbelAboutDialog dialog;
    const std::string mapVersion = m_mapWindow != nullptr ? m_mapWindow->View().GetMapXVersion() : std::string();
    FillAboutDialog(dialog, CollectAboutTexts(Facade().GetApplicationName(), mapVersion),
                    OrbelPrefs.CompanyName.Get());
    dialog.exec();
}

void COrbelApp::HourlySave()
{
    if (!m_frame || m_frame->IsClosing() || OrbelPrefs.AutoSaveSettings.load() != 1) {
        return;
    }
    m_document->SetSaveMapProperties(false);
    SaveDocument();
    m_document->SetSaveMapProperties(true);
}

}  // namespace kovra
