// CDrevant: the one object through which the rest of the system reaches the
// back end. It keeps the application's name, directory and window title,
// owns the window-message relay and the handler window, starts and stops
// the communications engine, shows the splash screen, names the data
// files, makes the back end's requests to the main frame and derives fleet
// names for reports.
//
// It is a process-wide singleton (GetInstance); tests derive from it to get
// instances of their own.
//
// Invariants:
// - StartUp and ShutDown run once each, on the user-interface thread;
//   nothing restarts the engine.
// - The engine's objects exist from StartUp to destruction; a worker thread
//   left running at exit keeps the relay, the handler window and everything
//   else it uses allocated (CEngine).
// - The relay exists as long as the object: windows may connect before
//   StartUp, and an emission before any window connected reaches nobody.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/DataFiles.h"
#include "drevant/facade/Engine.h"
#include "drevant/facade/MainFrameRequests.h"
#include "drevant/facade/MainWindow.h"
#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "drevant/facade/modem/UserQuestions.h"
#include "drevant/facade/operations/CallNowSpacing.h"
#include "platform/dispatch/UserServices.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "shared/address/PostCode.h"
#include "shared/watchdog/HazardWatchDog.h"
#include "zentrice/reports/Zentrice.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMessage;
class CSmsHistory;
class CSmsDeliverPDU;
class CVehicle;
class CUserPlace;
class CVehicleCollection;

namespace drevant {

class CHandlerRequests;
// The six times and three flags of a report as the report centre gives
// them: the first and last day, the start time on the first day, the end
// time on the last day, the shift's start and end (times of day), then
// whether the first-day/last-day times are used, whether the shift is used
// and whether the times are local.
struct SReportTimes {
    COleDateTime firstDay;
    COleDateTime lastDay;
    COleDateTime startTime;
    COleDateTime endTime;
    COleDateTime shiftStart;
    COleDateTime shiftEnd;
    bool usePeriodTimes = false;
    bool useShift = false;
    bool useLocalTime = false;
};

// One report of the framework family, as its extraction member describes it
// (drevant/extraction/framework).
struct SFrameworkReport;

// What the facade reads from the preferences.
class IFacadePreferences {
public:
    virtual ~IFacadePreferences();
    virtual EngineSettings GetEngineSettings() const = 0;
    // The "CompanyName" machine preference.
    virtual std::string GetCompanyName() const = 0;
    // Where the SMS flood warning goes; empty (the default): nowhere.
    virtual std::string GetSupportSmsNumber() const { return {}; }
};

class CDrevant {
public:
    static constexpr const char* kUnnamedApplication = "Unnamed Application";
    static constexpr const char* kSplashFailedText = "Failed to create splash screen";
    static constexpr int kSmsWatchDogEvents = 50;
    static constexpr int kSmsWatchDogMinutes = 30;

    static CDrevant& GetInstance();
    virtual ~CDrevant();
    CDrevant(const CDrevant&) = delete;
    CDrevant& operator=(const CDrevant&) = delete;

    // ---- start-up and shut-down ----
    // `engine` brings what start-up needs besides the window, the document
    // and the preferences (event manager, schedules, modem back end); the
    // engine's event interfaces not given are the back end's own event
    // manager (events/EngineEvents.h); without a modem back end the modem
    // threads ask the facade's own, over the document.
    void StartUp(IMainWindow* mainWindow, IOrbelDoc* document, const IFacadePreferences* preferences,
                 EngineStartUp engine = {}, EngineWaits waits = {});
    void ShutDown();

    // ---- names and title ----
    void SetApplicationName(const std::string& name) { m_applicationName = name; }
    std::string GetApplicationName() const { return m_applicationName; }
    void SetTitleFront(const std::string& front) { m_titleFront = front; }
    // Company name, a blank if there is one, the application name, " - ",
    // the title front; nothing before StartUp.
    void SetAppTitle();

    // ---- relay ----
    void SendWindowsMessage(platform::AppMessage message) { m_relay->Send(std::move(message)); }
    void PostWindowsMessage(platform::AppMessage message) { m_relay->Post(std::move(message)); }
    CWindowMessageRelay& GetWindowsMessageRelay() { return *m_relay; }
    RelaySignal& GetWindowsMessageRelaySignal() { return m_relay->GetSignal(); }
    CHandlerWindow* GetHandlerWindow() const { return m_handlerWindow.get(); }

    // ---- data files ----
    void SetApplicationDirectory(const std::string& directory) { m_files.SetApplicationDirectory(directory); }
    std::string GetApplicationDirectory() const { return m_files.GetApplicationDirectory(); }
    std::string AddApplicationDirectory(const std::string& name) const { return m_files.AddApplicationDirectory(name); }
    std::string GetOrbelLogFilename() const { return m_files.GetOrbelLogFilename(m_applicationName); }
    const CDataFiles& Files() const { return m_files; }
    static bool ValidateDatabaseLocation(std::string& path) { return CDataFiles::ValidateDatabaseLocation(path); }

    // ---- splash ----
    // Shows "Customization/CompanySplash.bmp" under the application
    // directory when it exists, else the program's own picture.
    void CreateSplashScreen();
    void RemoveSplashScreen();
    void SetSplashText(const std::string& text);
    void SetSplashError(const std::string& text);
    void RepositionSplashOnTop();
    bool HasSplashScreen() const { return m_splashShown; }

    // ---- requests to the main frame ----
    CMainFrameRequests& MainFrame() { return m_mainFrame; }

    // ---- fleet names ----
    static std::string GetIndexedPartialFleetName(const std::string& path, int index);
    // Over the document's units; "" without them.
    std::string GetLowestCommonFleetName(const std::vector<std::string>& ids) const;

    // ---- accessors ----
    IOrbelDoc* GetDocument() const { return m_document; }
    CHazardWatchDog& GetSmsWatchDog() { return m_smsWatchDog; }
    CEngine* GetEngine() const { return m_engine.get(); }
    CModemCollection* GetModemCollection() const { return m_engine ? m_engine->GetModemCollection() : nullptr; }
    CLogArbitratorThread* GetLogArbitratorThread() const
    {
        return m_engine ? m_engine->GetLogArbitratorThread() : nullptr;
    }
    CCallSchedulerThread* GetCallSchedulerThread() const
    {
        return m_engine ? m_engine->GetCallSchedulerThread() : nullptr;
    }
    CBaseUnitCollection* GetBaseUnitCollection() const { return m_engine ? m_engine->GetBaseUnitCollection() : nullptr; }
    CNMEACollection* GetNMEAUnitCollection() const { return m_engine ? m_engine->GetNMEAUnitCollection() : nullptr; }
    CRTReactionThread* GetRTReactionThread() const { return m_engine ? m_engine->GetRTReactionThread() : nullptr; }
    CEngine::RequestQueue* GetCallRequestQueue() const { return m_engine ? m_engine->GetCallRequestQueue() : nullptr; }
    CEngine::NotificationQueue* GetCallNotificationQueue() const
    {
        return m_engine ? m_engine->GetCallNotificationQueue() : nullptr;
    }
    RealTimeQueue* GetRealTimeQueue() const { return m_engine ? m_engine->GetRealTimeQueue() : nullptr; }
    COutgoingSmsQueue* GetSmsQueue() const { return m_engine ? m_engine->GetSmsQueue() : nullptr; }
    CResourceCollection* GetResourceCollection() const { return m_engine ? m_engine->GetResourceCollection() : nullptr; }
    // The facade's own modem back end; null when the caller gave one.
    CDocumentModemBackEnd* GetModemBackEnd() const { return m_modemBackEnd.get(); }
    // How long the modem threads wait for the user-interface thread; set
    // before StartUp.
    void SetQuestionBounds(QuestionBounds bounds) { m_questionBounds = bounds; }

    // ---- SMS ----
    // Queues the SMS for the modem threads (any thread) and clears the
    // pointer; false when there is no SMS queue or it is full, and the SMS
    // stays with the caller.
    bool SendSMS(std::unique_ptr<CSmsSubmitPDU>& sms) const;

    // ---- SMS logging ----
    // The document's SMS history (a COrbelDoc's), or the one set.
    CSmsHistory* GetSmsHistory() const;
    void SetSmsHistory(CSmsHistory* history) { m_smsHistory = history; }
    bool ShowsUnclassifiedTraceableSms() const;
    std::string GetSupportSmsNumber() const;

    // ---- operations for the windows (user-interface thread) ----
    // Calls units now: the one unit (remembered as the last called), else
    // the list, else the last called unit; requests within one second are
    // stamped 0.2 s apart.
    void CallVehicleNow(const std::string* id, const std::vector<std::string>* ids);
    std::string GetLastCalledUnitId() const { return m_lastCalledUnitId; }
    // Removes the special-mode units from the document (the main frame
    // closing).
    void DeleteSpecialModeVehicles(platform::WindowRef window = nullptr);
    // Files a copy of the message in each unit's log; false when a full log
    // queue kept it from a unit (logged with the unit and the message's
    // serial). Nothing is logged for a message without a valid time stamp.
    bool LogUploadMessage(const CMessage& message, const std::vector<std::string>& ids);
    // The unit collection changed: the scheduler rebuilds its resources
    // (unless left out) and the windows are told (0x81C1).
    void NotifyVehicleCollectionChanged(bool leaveSchedulerOut);
    // The resource collection removes the unit and its resource (Done), or
    // answers why not; the scheduler and the windows are told either way.
    CResourceCollection::EditOutcome NotifySingleVehicleDeleted(const std::string& id, platform::WindowRef window);
    // The windows get a copy (0x81C0); the scheduler takes the unit when it
    // adopts it (Done), else it stays with the caller. Without a scheduler
    // the unit is unknown.
    CResourceCollection::EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit,
                                                               platform::WindowRef window);
    // 0 done, -1 no position known, -2 the position is invalid.
    long GotoUnitOnMap(const std::string& id, bool flag);
    // Answers a where-request from a unit of the document (strangers and other
    // SMS get none; a reply the full queue refuses is logged); always true.
    bool ReplyToThatSMS(const CSmsDeliverPDU& received);

    // ---- reports and exports (drevant/extraction) ----
    // The one entry for every report: the report-type string id, the units,
    // the six times with the shift and period flags, the DRUSK options, the
    // drivers, the area report's place, the idling display mode and the
    // calculation settings. Tells the user itself how it went.
    void StartReport(int reportTypeStringId, const std::vector<std::string>& units, const COleDateTime& firstDay,
                     const COleDateTime& lastDay, const COleDateTime& startTime, const COleDateTime& endTime,
                     const COleDateTime& shiftStart, const COleDateTime& shiftEnd, bool useShift,
                     bool usePeriodTimes, bool useLocalTime, bool druskGeoReference, double druskMetres,
                     const std::vector<CDriverDetails>& drivers, const CUserPlace* place,
                     CReportDisplayInfo::E_IdlingDisplayMode idlingMode, const CReportCalculationInfo& calculation);

protected:
    CDrevant();

    // ---- reports and exports (drevant/extraction) ----
    // Registers what the report framework calls back (StartUp) and removes
    // the flusher again (ShutDown).
    void ConnectReports();
    void DisconnectReports();
    using ReportRun = std::function<CZentrice::E_ReportErrorType(CZentrice&)>;

    static void ConvertTimes2Chunks(const COleDateTime& firstDay, const COleDateTime& lastDay,
                                    const COleDateTime& startTime, const COleDateTime& endTime,
                                    const COleDateTime& shiftStart, const COleDateTime& shiftEnd, bool useShift,
                                    bool usePeriodTimes, bool shiftOverMidnight, CChunk& period, CChunk& shift);
    std::string ReportTitle(int reportTypeStringId, const std::vector<std::string>& units) const;
    int PopulateMapWithEmissionNames(std::map<long, std::string>& names) const;
    void PopupErrorMessagesIfNecessary(bool hasData, bool hasIgnitionMessages, bool hasValidData, bool internalError,
                                       bool cancelled) const;
    // Seams: writing out what the log arbitrator still holds for the unit
    // (bounded; false when it timed out or failed), and running a framework
    // request (`runName` is the report's progress caption).
    virtual bool FlushUnitQueueBeforeReport(const std::string& unitId);
    virtual CZentrice::E_ReportErrorType RunReportRequest(const char* runName, CZentrice& request,
                                                          const ReportRun& run);
    // The report database's path under the data root: "Crystal Reports/"
    // and the file name with the ".sqlite" extension; the folder is made
    // when missing.
    std::string ReportDatabasePath(const std::string& accessFileName) const;
    // For the reports only, in tests that do not start the engine.
    void SetReportDocument(IOrbelDoc* document) { m_document = document; }

    // A framework report: the progress window and wait cursor, the request
    // made and given its settings (`configure` gets the database path), the
    // progress handler, the run, then the progress window and cursor gone.
    CZentrice::E_ReportErrorType RunFrameworkRequest(const SFrameworkReport& report,
                                                     const std::function<CZentrice()>& makeRequest,
                                                     const std::function<void(CZentrice&, const std::string&)>& configure,
                                                     const ReportRun& run);
    // The viewer on success, else the cancel box or the no-messages box
    // ("on" when the two dates are equal, else "between").
    void ShowFrameworkOutcome(const SFrameworkReport& report, CZentrice::E_ReportErrorType result,
                              const std::string& subject, const COleDateTime& from, const COleDateTime& to);
    void SetHomeLocationOf(CZentrice& request) const;

    bool ExtractToVehicleReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                int reportType, const std::string& path, long minimumShowSeconds,
                                CReportDisplayInfo::E_IdlingDisplayMode idlingMode,
                                const CReportCalculationInfo& calculation);
    bool ExtractToLocationReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                 const CReportCalculationInfo& calculation);
    bool ExtractToStandingReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                 const CReportCalculationInfo& calculation);
    bool ExtractToIdlingReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                               CReportDisplayInfo::E_IdlingDisplayMode idlingMode,
                               const CReportCalculationInfo& calculation);
    bool ExtractToNewPerformanceReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                       const CReportCalculationInfo& calculation);
    bool ExtractToOperationalReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift,
                                    const CReportCalculationInfo& calculation);
    bool ExtractToRealTimeEventsReport(const std::string& unit, bool local, const CChunk& period,
                                       const CChunk& shift);
    bool ExtractToGearsReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift);
    bool ExtractToRevBandsReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift);
    bool ExtractToUnitGeofenceReport(const std::string& unit, bool local, const CChunk& period, const CChunk& shift);
    bool ExtractToGroupReport(const std::string& title, bool local, const CChunk& period, const CChunk& shift,
                              const std::vector<std::string>& units, CVehicleCollection* vehicles,
                              const CReportCalculationInfo& calculation);
    bool ExtractToAreaGeofenceReport(const CUserPlace* place, bool local, const CChunk& period,
                                     const std::vector<std::string>& units, const CReportCalculationInfo& calculation);
    bool ExtractToSpeedingReport(const std::string& title, const SReportTimes& times, const CChunk& period,
                                 const std::vector<std::string>& units, const CReportCalculationInfo& calculation);
    bool ExtractToPositionReport(const std::string& title, const SReportTimes& times, const CChunk& period,
                                 const std::vector<std::string>& units, const CReportCalculationInfo& calculation);
    bool ExtractToDriverReport(const std::string& title, const SReportTimes& times,
                               const std::vector<CDriverDetails>& drivers, const std::vector<std::string>& units,
                               int reportType);
    bool ExtractToFridgeReport(const std::string& title, const SReportTimes& times,
                               const std::vector<std::string>& units, int reportType);
    bool ExtractToTagReport(const std::string& title, const SReportTimes& times, const std::vector<std::string>& units);
    // The Excel workbook of the units, measured from the document's home.
    void ExtractToExcelGraphic(const std::string& title, const SReportTimes& times,
                               const std::vector<std::string>& units);
    bool ExtractToDRUSKReport(const std::string& unit, const SReportTimes& times, bool geoReference, double metres);
    bool ExtractToInCabReport(const std::string& unit, bool local, const COleDateTime& firstDay,
                              const COleDateTime& lastDay);
    bool ExtractToTankroLocationReport(const std::string& unit, bool local, const COleDateTime& firstDay,
                                       const COleDateTime& lastDay);
    bool ExtractToNMEAFile(const std::string& title, bool local, const COleDateTime& firstDay,
                           const COleDateTime& lastDay, const std::vector<std::string>& units);
    bool ExtractToLocationToText(const std::string& unit, bool local, const COleDateTime& firstDay,
                                 const COleDateTime& lastDay);
    bool ExtractToInCabToText(const std::string& unit, bool local, const COleDateTime& firstDay,
                              const COleDateTime& lastDay);
    bool ExtractToFile(const std::string& unit, bool local, const COleDateTime& firstDay, const COleDateTime& lastDay,
                       int kind);

private:
    IMainWindow* m_mainWindow = nullptr;
    IOrbelDoc* m_document = nullptr;
    const IFacadePreferences* m_preferences = nullptr;
    std::string m_applicationName = kUnnamedApplication;
    std::string m_titleFront;
    bool m_splashShown = false;
    CDataFiles m_files;
    CMainFrameRequests m_mainFrame;
    CHazardWatchDog m_smsWatchDog;
    std::unique_ptr<CWindowMessageRelay> m_relay;
    std::unique_ptr<CHandlerWindow> m_handlerWindow;
    CSmsHistory* m_smsHistory = nullptr;
    std::unique_ptr<CHandlerRequests> m_requests;
    CCallNowSpacing m_callNow;
    std::string m_lastCalledUnitId;
    QuestionBounds m_questionBounds;
    std::unique_ptr<CBoundedUserQuestions> m_questions;
    std::unique_ptr<CDocumentModemBackEnd> m_modemBackEnd;
    std::unique_ptr<CEngine> m_engine;
};

}  // namespace drevant
