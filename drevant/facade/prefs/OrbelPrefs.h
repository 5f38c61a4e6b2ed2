// Every preference of the system in one object, and where each is kept.
//
// COrbelPrefs holds the user's settings (the current user's hive, key
// s_strRegistryKeyStem + "\Version 1", "\Reports" and "\ReportCentre"), the
// machine's settings (the local machine's hive, "\Prefs" and "\Modem
// Settings") and a few values that live only while the program runs. The
// global OrbelPrefs is the one instance the program uses: the shell checks
// CanUserWriteToCurrentUser, then LoadOrbelPrefs and LoadLocalMachinePrefs at
// start-up, and SaveOrbelPrefs when it closes and after the preferences
// dialog. The back end hands the engine its settings with GetEngineSettings.
//
// Which member is kept under which value name, read how, with which default
// and initial value, is one table (PrefsTable.h) walked by every load, save
// and initialisation, so that no value is read under one name and written
// under another.
//
// Invariants:
// - Members are public and may be read from any thread while the user
//   interface thread writes them: numbers are atomic, texts, date-times and
//   lists are SharedValues (copied under their own lock).
// - FTPPassword never reaches a settings file or the log: it is kept in the
//   secret store (platform/secrets), and a clear value left by an earlier
//   version is accepted once and removed when the protected one is stored.
// - Flags hold 0 or 1; the Is/Are/Use accessors are true only for 1.
// - No operation ends the program: failures come back to the caller.
#pragma once

#include "comms/sms/DriverPresets.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/facade/prefs/SharedValue.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/secrets/SecretStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COrbelPrefs {
public:
    using Int = std::atomic<int>;
    using Short = std::atomic<short>;
    using Double = std::atomic<double>;
    using Text = drevant::SharedValue<std::string>;
    using DateTime = drevant::SharedValue<COleDateTime>;
    using SecretStoreFactory = std::function<std::unique_ptr<platform::ISecretStore>()>;

    static const char* const s_strRegistryKeyStem;  // "Software\Quorvane Solutions Ltd\Kovra"

    // Texts and lists empty, date-times at the zero date, then the initial
    // values of the user's and the machine's settings.
    COrbelPrefs();
    virtual ~COrbelPrefs();
    COrbelPrefs(const COrbelPrefs&) = delete;
    COrbelPrefs& operator=(const COrbelPrefs&) = delete;

    // ---- Keeping the settings ----
    // Reads the user's settings. When MinorVersion or CallRequestHistorySize
    // is not stored, the whole user set is initialised and saved instead
    // (the machine's settings are left alone); the result is then the save's.
    bool LoadOrbelPrefs();
    // Writes every stored user setting, the user's hive file once. False
    // when anything was not written; each value not written is logged by
    // name.
    bool SaveOrbelPrefs();
    // Reads the machine's settings and writes back the texts it had to make
    // up. nullopt on success; otherwise the message to show the user (the
    // program then ends: the user may not write the machine's settings).
    std::optional<std::string> LoadLocalMachinePrefs();
    // Writes CompanyName to the machine's hive; false (and logged) on failure.
    bool WriteCompanyName() const;
    // Writes "TestWrite" = 999 to the user's "Version 1" key.
    bool CanUserWriteToCurrentUser() const;
    // Reads every stored value as LoadOrbelPrefs and LoadLocalMachinePrefs
    // would, but writes nothing and leaves the password alone: what the
    // settings files hold now, with the defaults for what they lack.
    void ReadStoredPrefs();

    void InitialisePrefs();
    void InitialiseLocalMachinePrefs();
    // MaxCallBackRetries is at least 1.
    void VerifyAndCorrectOrbelPrefs();

    // The settings the communications engine reads, from these members.
    drevant::EngineSettings GetEngineSettings() const;

    // Where FTPPassword is kept (platform::OpenSecretStore unless replaced,
    // e.g. by a test).
    void SetSecretStoreFactory(SecretStoreFactory factory);

    // ---- Accessors ----
    unsigned GetMapUnits() const;             // 1 kilometres, 0 miles
    std::string GetMapUnitsString() const;    // "Km" or "Miles"
    // The maps folder MapsPath names: a relative path is under the data
    // root (the default, "Maps", so that data and settings copied to another
    // place read the maps there), an absolute one is used as it stands;
    // empty when MapsPath is.
    std::string MapsFolder() const;
    void SetTrackVehicleLastValues(std::uint32_t unit, const COleDateTime& start, const COleDateTime& end,
                                   std::uint32_t period, int afterStart);
    void GetTrackVehicleLastValues(std::uint32_t& unit, COleDateTime& start, COleDateTime& end, std::uint32_t& period,
                                   int& afterStart) const;
    COleDateTime GetInCabLastAutoExtractTime() const;  // invalid when never
    void SetInCabLastAutoExtractTime(const COleDateTime& when);
    void SetInCabExtractAtTime(const COleDateTime& time);
    COleDateTime GetExtractInCabAtTime() const;  // today at that time; invalid date when unset
    bool AreDiagnosticsOn() const { return UseDiagnostics == 1; }
    bool IsDiagnosticLoggingOn() const { return WriteDiagnosticsToLog == 1; }
    bool IsTextLoggingOn() const { return WriteDriverTextToLog == 1; }
    bool UseLandlinePrefix() const { return Use9LandLinePrefix == 1; }

    // ---- Members, named after their registry values ----
    Int DevOnlyUseDigitalCBSTHackMode {0};
    Int DevOnlyAutoScrollDiagnosticsScreen {0};
    Int DevOnlyEnableUnusedFileMenuItems {0};
    Int DevOnlyDisableQuitWarning {0};
    Int DevOnlyTimePerFixHackMode {0};
    Int DevOnlyEnableExtendedSMSHistory {0};
    Int DefaultToSpotLocationMode {0};
    Int WriteDiagnosticsToLog {0};
    Int TimeOnDiagnosticsScreen {0};
    Int ShowCompatibleMode {0};  // machine setting
    Int UseLocalTimeZoneForExtraction {0};
    Int AutoSaveSettings {0};
    Int UseUserPlacesInReports {0};
    Int UseAddressesInReports {0};
    Short CallRequestHistorySize {0};
    Short CallNotificationHistorySize {0};
    Short EventHistorySize {0};
    Short LogMessageCache {0};
    Short SecondsBetweenFixExtract {0};
    Short HistoryExportOption {0};
    Short MainRoadRadius {0};
    Short SmsHistorySize {0};
    Short DegreesDisplay {0};
    Short PacketSize {0};
    Short MaxCallBackRetries {0};
    Short MinsBetweenCallBackRetries {0};
    Int UseASCIIProtocol {0};
    Int Use9LandLinePrefix {0};
    Int UseDiagnostics {0};
    Int CallBackDownloadAll {0};
    Int CallBackBaseFollowupCall {0};
    Int DownloadQuickFixMsgs {0};
    Int AlertVehicleOutOfContact {0};
    Int PermitInCabReportsViaSMS {0};
    Int PermitInCabReportsViaDataCall {0};
    Int UseSMSToSendInCabMsgsByDefault {0};
    Int UseSMSToReturnInCabRepliesByDefault {0};
    Int BeepOnIncomingDriverMsg {0};
    Int MakeAppVisibleOnIncomingDriverMsg {0};
    Int ShowUnclassifiedTraceableSMS {0};
    Int VehicleSymbolSize {0};
    Int RealTimeLabelSize {0};
    Int RealTime2ndLabelSize {0};
    Int TrackedLabelSize {0};
    Int RealTimeBoldLabel {0};
    Int RealTimeItalicLabel {0};
    Int RealTime2ndBoldLabel {0};
    Int RealTime2ndItalicLabel {0};
    Int TrackedBoldLabel {0};
    Int TrackedItalicLabel {0};
    // Colours: red in the low byte, then green, then blue.
    Int RealTimeLabelColour {0};
    Int RealTimeLabelBackColour {0};
    Int RealTime2ndLabelColour {0};
    Int RealTime2ndLabelBackColour {0};
    Int TrackedLabelColour {0};
    Int TrackedLabelBackColour {0};
    Text DatabasePath;
    Int OverviewAutoPan {0};
    Short OverviewZoomLevel1 {0};
    Short OverviewZoomLevel2 {0};
    Text OverviewGST;
    Text FTPServer;
    Text FTPUserName;
    Text FTPPassword;  // kept in the secret store, never in a settings file
    Int OldestDataInCabToExtractDays {0};
    Int InCabLastExtractedAtDate {0};  // day number; -1 never
    Int InCabLastExtractedAtTime {0};  // seconds of that day
    Int InCabExtractAtTime {0};        // seconds since midnight; -1 unset
    Int UseInCabAutoExtraction {0};
    Text InCabExtractTarget;
    Text NMEAExtractTarget;
    Short MinutesToDetectVehicleStopped {0};
    Int DistanceCalculationMethod {0};
    // Which report types the report centre offers.
    Int LocationReport {0};
    Int StandingTimeReport {0};
    Int IdlingTimeReport {0};
    Int RealTimeEventsReport {0};
    Int GearsReport {0};
    Int RevBandsReport {0};
    Int PerformanceDataReport {0};
    Int GroupReport {0};
    Int UnitGeofenceReport {0};
    Int AreaGeofenceReport {0};
    Int DriverDetailsReport {0};
    Int RefrigerationReport {0};
    Int PositionReport {0};
    Int TagReport {0};
    Int OperationalReport {0};
    Int DRUSKReport {0};
    Int TankroLocationReport {0};
    Int InCabReport {0};
    Int NMEAReport {0};
    Int TavroReport {0};
    Int LocationReportToText {0};
    Int InCabReportToText {0};
    Int ExcelGraphicReport {0};
    Int SpeedingReport {0};
    Int ExtractFilterIncludeChoice {0};
    Int ExtractFilterAllDay {0};
    Int ExtractFilterStartTime {0};  // seconds since midnight
    Int ExtractFilterEndTime {0};
    Int ReportTypeID {0};
    Int DistanceUnits {0};
    Int FluidUnits {0};
    Int EconomyUnits {0};
    Int OdometerUnits {0};
    Int TemperatureUnits {0};
    Int UseMetricMeasures {0};
    Int TrackVehicleId {0};  // the replayed unit as its index in the sorted unit list
    // The same unit by its id, which a unit added since cannot shift; empty
    // in settings written before it was kept: the index names the unit then.
    Text TrackVehicleName;
    Int TrackStartDate {0};  // day numbers
    Int TrackEndDate {0};
    Int TrackAnalysisPeriod {0};
    Int TrackAnalysisAfterStartDate {0};
    // The report centre's last choices, not stored.
    drevant::SharedValue<std::vector<std::string>> ReportCentreUnits;
    drevant::SharedValue<std::vector<CDriverDetails>> ReportCentreDrivers;
    std::atomic<std::int64_t> ReportCentreUserPlace {0};  // the place's id number; 0 none
    Int ReportCentreIdlingAccuracy {0};  // 0 to 3
    DateTime AnalysisStartDate;
    DateTime AnalysisEndDate;
    DateTime FirstDayStartTime;  // times of day
    DateTime FirstDayEndTime;
    DateTime ShiftStartTime;
    DateTime ShiftEndTime;
    Double DRUSKMetres {0.0};
    Int DRUSKHighAccuracy {0};
    Int DRUSKGeoReferencing {0};
    Int UseFirstDayLastDayTime {0};
    Int UseShift {0};
    Int AnalysisPeriodAfterStart {0};
    Int PositionReduceAddress {0};
    Int PositionReductionType {0};
    Int GeofenceCalculationMethod {0};
    Int AnalysisPeriodTypeIndex {0};
    Int SelectedReportStringId {0};
    Short MinimumIdleTimeForIdleReport {0};
    Short MinimumStandTimeForStandReport {0};
    // Machine settings.
    static constexpr const char* kMapsUnderDataRoot = "Maps";
    Text MapsPath;
    Text CompanyId;
    Text CompanyName;
    Int WriteDriverTextToLog {0};
    Int PermitIdenticalEvents {0};
    Short PresetMessagesSortType {0};
    // The number the SMS watchdog reports to; empty: no automatic SMS.
    Text SupportSMSNumber;
    Int MasterPhonebookUpdate {0};  // seconds since 1970
    // Machine settings.
    Int NumberOfImmediateRedials {0};
    Int NumberOfFailedCallSessionsBeforeReset {0};
    Int NumberOfFailedConnectSessionsBeforeReset {0};
    Int SteppConfigurationUpdateDelay {0};  // milliseconds
    Int InstallationNumber {0};             // this office's number, made once by the fleet document
    Short MinorVersion {0};                 // version of the stored user settings

private:
    void ReadUserPrefs(bool withSecret);
    void ReadMachineNumbers();
    std::unique_ptr<platform::ISecretStore> OpenSecrets() const;

    SecretStoreFactory m_openSecrets;
};

// The one instance of the program.
extern COrbelPrefs OrbelPrefs;
