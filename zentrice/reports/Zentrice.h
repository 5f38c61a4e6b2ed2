// One report request, and the runs that turn it into a report database.
//
// CZentrice holds what every report needs before it reads the log database:
// the analysis period and the daily shift in the internal form (UTC, whole
// seconds, the shift reduced to the shift reference day), the same two as
// the user entered them, the subject (a unit id or the main fleet name), the
// selected units and fleet structure, drivers, the units of measure, the
// display and calculation settings and the report file's path. Its
// Create...Report operations (the runs) each produce one report.
//
// Three process-wide callbacks reach the program above this library without
// a link to it: progress with cancel, flushing a unit's records the engine
// still holds, and address lookup. A fourth registration is the factory of
// report objects (ReportObjects.h) that the report calculations supply.
// Each callback is a plain function and a context handed back on every
// call; an unregistered one does nothing and gives a neutral result.
//
// Invariants:
// - The internal shift window starts on 21 March 1988 (the shift reference
//   day) and ends on that day or the next; only its times of day matter.
// - Local times are converted by the time-zone rules of the dates they
//   belong to, never by the offset of the current moment.
// - A request is used by one thread; the registrations are made on the
//   thread that runs the reports.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "comms/sms/DriverPresets.h"
#include "shared/geo/Location.h"
#include "shared/ids/Cint64.h"
#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"

class CLogonChunk;
class CMessageCollection;
class CUserPlaceCollection;
class CVehicle;
class CVehicleCollection;
namespace NReportObjects {
class IReportObjectFactory;
}

class CZentrice {
public:
    enum E_ReportErrorType {
        eReportWritten = 0,
        eNoData = 1,
        eNothingToReport = 2,
        eNoUnitsSelected = 3,
        eNoIgnitionData = 4,
        eReportNotWritten = 5,
        eCancelled = 6,
        eInternalError = 7,
    };
    enum E_DestinationType { eDefaultDestination = 0 };
    enum E_JauntReportType { eJourney = 0, eStanding = 1, eIdling = 2, eJaunt = 3, eNewPerformance = 4 };
    enum E_DriverReportType { eDriverDetails = 0, eDriverSummary = 1 };
    enum E_FridgeReportType { eFridgeDetails = 0, eFridgeSummary = 1 };

    using ProgressFunc = bool (*)(void* context, const std::string& text, const double& amount);
    using QueueFlushFunc = void (*)(void* context, const std::string& unitId);
    using AddressFunc = void (*)(void* context, const double& latitude, const double& longitude,
                                 std::string& address, std::string& postcode);

    CZentrice();
    CZentrice(const CZentrice& other);
    CZentrice& operator=(const CZentrice&) = delete;
    virtual ~CZentrice() = default;

    // ---- The ways to make a request ----
    static CZentrice InternalFormat(const std::string& subject, const CChunk& analysis, const CChunk& shift);
    static CZentrice UserDialogFormat(const std::string& subject, const CChunk& period, const CChunk& shift,
                                      bool useLocalTime);
    static CZentrice ReportCentreFormat(const std::string& subject, const COleDateTime& startDate,
                                        const COleDateTime& endDate, const COleDateTime& startTime,
                                        const COleDateTime& endTime, const COleDateTime& shiftStart,
                                        const COleDateTime& shiftEnd, bool usePeriodTimes, bool useShift,
                                        bool useLocalTime);

    // ---- Periods ----
    // False when either date-time is invalid (a null one passes).
    static bool CheckOK_AnalysisPeriodFromUser(const COleDateTime& a, const COleDateTime& b);
    static bool CheckOK_ShiftPeriodFromUser(const COleDateTime& a, const COleDateTime& b)
    {
        return CheckOK_AnalysisPeriodFromUser(a, b);
    }
    static bool ConvertAnalysisPeriodFromUser2Internal(const COleDateTime& start, const COleDateTime& end,
                                                       bool useLocalTime, CChunk& out);
    // The daily window of the shift's times of day; in local time each end
    // is converted by the rules in force at it on the reference date (the
    // period's first day as entered), a whole day by those at its start.
    static bool ConvertShiftPeriodFromUser2Internal(const COleDateTime& start, const COleDateTime& end,
                                                    const COleDateTime& referenceDate, bool useLocalTime,
                                                    CChunk& out);
    // The read period (whole days, two more either side) and the trip
    // period (one day more at the end) of an analysis period.
    static bool CreateInternalAnalysisPeriods(const CChunk& period, CChunk& readPeriod, CChunk& tripPeriod);

    // ---- Settings ----
    void SetCalculationInfo(const CReportCalculationInfo& info) { m_CalculationInfo = info; }
    const CReportCalculationInfo& GetCalculationInfo() const { return m_CalculationInfo; }
    void SetSecondsBetweenFixExtract(unsigned long seconds);
    unsigned long GetSecondsBetweenFixExtract() const;
    void SetMinutesToDetectUnitStopped(int minutes) { m_nMinutesToDetectUnitStopped = minutes; }
    int GetMinutesToDetectUnitStopped() const { return m_nMinutesToDetectUnitStopped; }
    void SetMinimumShowTime(long seconds) { m_DisplayInfo.SetMinimumShowTime(seconds); }
    // The path of a request whose path was never set; reports treat it as
    // no path at all.
    static constexpr const char* s_szUnsetFileCreationPath = "\\C:";
    // An empty path keeps the one set before.
    void SetFileCreationPath(const std::string& path);
    const std::string& GetFileCreationPath() const { return m_strFileCreationPath; }
    void SetUseLocalTime(bool local) { m_boUseLocalTime = local; }
    bool IsUsedLocalTime() const { return m_boUseLocalTime; }
    void SetSelectedUnitsInfo(const std::vector<std::string>& units) { m_SelectedUnits = units; }
    const std::vector<std::string>& GetSelectedUnits() const { return m_SelectedUnits; }
    void SetUnitsItemData(const std::vector<unsigned int>& data) { m_UnitsItemData = data; }
    const std::vector<unsigned int>& GetUnitsItemData() const { return m_UnitsItemData; }
    void SetFleetStructureInfo(const std::vector<std::string>& directories, const std::vector<std::string>& aliases);
    const std::vector<std::string>& GetFleetDirectories() const { return m_FleetDirectories; }
    const std::vector<std::string>& GetFleetAliases() const { return m_FleetAliases; }
    void SetDriverInfo(const std::vector<CDriverDetails>& drivers);
    const std::vector<CDriverDetails>& GetDriverInfo() const { return m_Drivers; }
    void SetNameMap(const std::map<long, std::string>& names);
    void SetMeasurementUnitPrefs(long distance, long fluid, long economy, long odometer, long temperature);
    long GetDistanceUnits() const { return m_lDistanceUnits; }
    long GetFluidUnits() const { return m_lFluidUnits; }
    long GetEconomyUnits() const { return m_lEconomyUnits; }
    long GetOdometerUnits() const { return m_lOdometerUnits; }
    void SetHomeLocation(const CLocation& home) { m_HomeLocation = home; }
    const CLocation& GetHomeLocation() const { return m_HomeLocation; }
    void SetMainFleetName(const std::string& name) { m_strSubjectName = name; }
    const std::string& GetSubjectName() const { return m_strSubjectName; }
    CReportDisplayInfo& GetDisplayInfo() { return m_DisplayInfo; }
    const CReportDisplayInfo& GetDisplayInfo() const { return m_DisplayInfo; }

    const CChunk& GetAnalysisPeriod() const { return m_AnalysisPeriod; }
    const CChunk& GetShiftWindow() const { return m_ShiftWindow; }
    const CShiftInfo& GetShiftInfo() const { return m_ShiftInfo; }
    const CChunk& GetUserAnalysisPeriod() const { return m_UserAnalysisPeriod; }
    const CChunk& GetUserShift() const { return m_UserShift; }

    // ---- Process-wide callbacks ----
    static void SetUpdateProgressBarFuncPtr(ProgressFunc function, void* context);
    static void SetQueueFlushingFuncPtr(QueueFlushFunc function, void* context);
    static void SetAddressAndPostcodeFuncPtr(AddressFunc function, void* context);
    static void SetReportObjectFactory(NReportObjects::IReportObjectFactory* factory);
    // True when the user asked to cancel; false without a callback.
    static bool UpdateProgressBarDisplay_Caller(const std::string& text, const double& amount);
    // False without a callback; else true once the engine has written the unit.
    static bool FlushPendingUnitData_Caller(const std::string& unitId);
    // "Address Not Setup" and "Not Setup" (and false) without a callback.
    static bool GetAddressAndPostcode_Caller(const double& latitude, const double& longitude, std::string& address,
                                             std::string& postcode);

    // ---- Report runs ----
    E_ReportErrorType CreateRealTimeEventsReport(E_DestinationType destination);
    E_ReportErrorType CreateOldPerformanceReport(E_DestinationType destination);
    E_ReportErrorType CreateRevBandsReport(E_DestinationType destination);
    E_ReportErrorType CreateGearsReport(E_DestinationType destination);
    E_ReportErrorType CreateUnitGeofenceReport(E_DestinationType destination, CUserPlaceCollection& places,
                                               CVehicle& vehicle);
    E_ReportErrorType CreateDRUSKReport(E_DestinationType destination, bool geoReference,
                                        const double& distanceMetres, const std::string& unused);
    E_ReportErrorType CreateJourneyReport(E_DestinationType) { return CreateVehicleReport(eJourney); }
    E_ReportErrorType CreateStandingReport(E_DestinationType) { return CreateVehicleReport(eStanding); }
    E_ReportErrorType CreateIdlingReport(E_DestinationType) { return CreateVehicleReport(eIdling); }
    E_ReportErrorType CreateJauntReport(E_DestinationType) { return CreateVehicleReport(eJaunt); }
    E_ReportErrorType CreateNewPerformanceReport(E_DestinationType) { return CreateVehicleReport(eNewPerformance); }
    E_ReportErrorType CreateGroupReport(E_DestinationType destination);
    E_ReportErrorType CreateAreaGeofenceReport(E_DestinationType destination, const Cint64& placeId,
                                               CUserPlaceCollection& places, CVehicleCollection& vehicles);
    E_ReportErrorType CreateSpeedingReport(E_DestinationType destination);
    E_ReportErrorType CreatePositionReport(E_DestinationType destination);
    E_ReportErrorType CreateFridgeDetailsReport(E_DestinationType) { return CreateFridgeReport(eFridgeDetails); }
    E_ReportErrorType CreateFridgeSummaryReport(E_DestinationType) { return CreateFridgeReport(eFridgeSummary); }
    E_ReportErrorType CreateTagReport(E_DestinationType destination);
    E_ReportErrorType CreateDriverDetailsReport(E_DestinationType) { return CreateDriverReport(eDriverDetails); }
    E_ReportErrorType CreateDriverSummaryReport(E_DestinationType) { return CreateDriverReport(eDriverSummary); }

protected:
    CZentrice(const std::string& subject, const CChunk& analysis, const CChunk& shift);

    E_ReportErrorType CreateVehicleReport(E_JauntReportType type);
    E_ReportErrorType CreateFridgeReport(E_FridgeReportType type);
    E_ReportErrorType CreateDriverReport(E_DriverReportType type);
    static void DestroyUnitCollection(std::list<CLogonChunk*>& units);
    static void DestroyDriverCollection(std::map<int, CLogonChunk*>& drivers);

private:
    friend class CReportRun;

    CChunk m_AnalysisPeriod;
    CChunk m_ShiftWindow;
    CShiftInfo m_ShiftInfo;
    std::string m_strSubjectName = "Unknown";
    std::vector<std::string> m_SelectedUnits;
    std::vector<std::string> m_FleetDirectories;
    std::vector<std::string> m_FleetAliases;
    std::vector<unsigned int> m_UnitsItemData;
    std::vector<CDriverDetails> m_Drivers;
    std::string m_strFileCreationPath = s_szUnsetFileCreationPath;
    int m_nMinutesToDetectUnitStopped = 0;
    CChunk m_UserAnalysisPeriod;
    CChunk m_UserShift;
    bool m_boUseLocalTime = false;
    CLocation m_HomeLocation;
    long m_lDistanceUnits = 0;
    long m_lFluidUnits = 0;
    long m_lEconomyUnits = 0;
    long m_lOdometerUnits = 0;
    CReportDisplayInfo m_DisplayInfo;
    CReportCalculationInfo m_CalculationInfo;

    static ProgressFunc s_fpUpdateProgressBar;
    static void* s_ccpUpdateProgressBar;
    static QueueFlushFunc s_fpQueueFlusher;
    static void* s_ccpQueueFlusher;
    static AddressFunc s_fpGetAddressAndPostcode;
    static void* s_ccpGetAddressAndPostcode;
    static NReportObjects::IReportObjectFactory* s_pReportObjectFactory;
};
