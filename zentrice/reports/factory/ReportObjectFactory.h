// The report calculations' factory of report objects, registered with
// CZentrice so that its report runs make real reports.
//
// Each maker of the factory interface is one entry of a table of maker
// functions (ReportMakers.cpp): building a report kind means writing its
// maker function and filling its entry. An entry left empty makes a
// stand-in that logs and writes nothing (StandInReports.h), so a run
// never meets a null object.
#pragma once

#include "zentrice/reports/ReportObjects.h"

class CReportObjectFactory : public NReportObjects::IReportObjectFactory {
public:
    // Registers the process-wide factory with CZentrice; the program's
    // start-up calls it once, tests as they need it.
    static void Register();
    static CReportObjectFactory& Instance();

    std::unique_ptr<NReportObjects::IAccessReport> CreateRealTimeEventsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateRevBandsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateGearsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreatePerformanceReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) override;
    std::unique_ptr<NReportObjects::IReportData> CreateUnitGeofenceData(const CZentrice& request,
        CMessageCollection& messages, CUserPlaceCollection& places, CVehicle& vehicle, const CShift& shift) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateUnitGeofenceReport(NReportObjects::IReportData& data) override;
    std::unique_ptr<NReportObjects::IDruskReport> CreateDruskReport(const CZentrice& request,
        CMessageCollection& emissions, CMessageCollection& events) override;

    std::unique_ptr<NReportObjects::IDailyVehicleData> CreateDailyVehicleData(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IJauntReport> CreateJauntReport(const CZentrice& request, const CTripChunk& trip,
        const CCuteChunk& powerTakeOff, const NReportObjects::ICommonVehicleData* summary,
        const IShiftInfo& shift) override;
    std::unique_ptr<NReportObjects::IDailyFleetData> CreateDailyFleetData(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IReportData> CreateFleetData(const CZentrice& request,
        const NReportObjects::IDailyFleetData& fleet) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateFleetReport(NReportObjects::IReportData& data) override;

    std::unique_ptr<NReportObjects::IEventListData> CreateAreaGeofenceData(const CZentrice& request,
        const Cint64& placeId, const CShift& inactiveShift, CUserPlaceCollection& places,
        CVehicleCollection& vehicles) override;
    void CreateAreaGeofenceEventMetrics(NReportObjects::IEventListData& data) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateAreaGeofenceReport(
        NReportObjects::IEventListData& data) override;
    std::unique_ptr<NReportObjects::IEventListData> CreateSpeedingData(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateSpeedingReport(NReportObjects::IEventListData& data) override;
    std::unique_ptr<NReportObjects::IVehicleListData> CreatePositionData(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreatePositionReport(
        NReportObjects::IVehicleListData& data) override;
    std::unique_ptr<NReportObjects::IVehicleListData> CreateFridgeData(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateFridgeReport(NReportObjects::IVehicleListData& data,
        int type) override;
    std::unique_ptr<NReportObjects::IVehicleListData> CreateTagInfo(const CZentrice& request) override;
    std::unique_ptr<NReportObjects::IReportData> CreateTagData(const CZentrice& request,
        NReportObjects::IVehicleListData& tagInfo) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateTagReport(NReportObjects::IReportData& data) override;

    std::unique_ptr<NReportObjects::IReportData> CreateDriverData(const CZentrice& request,
        const CLogonChunkSet& logons) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateDriverReport(NReportObjects::IReportData& data,
        int type) override;
};
