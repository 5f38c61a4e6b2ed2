// Report objects that record what a run hands them, for the report-run
// tests: every call becomes one line of a shared journal, and the test
// chooses what exports, data and event lists return.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zentrice/reports/ReportObjects.h"

namespace report_test {

// What the created objects return. The values are shared by all objects of one factory and read at
// the moment of the call, so a test that wants different results for two objects has to change
// them between the calls.
struct SRecordingSettings {
    // Returned by an export that doesn't throw; the file is written whatever the value.
    long exportResult = 1;
    // Makes an export throw a CDaoException after its file has been written.
    bool exportThrows = false;
    // Result of CreateData, for event lists and vehicle lists alike. No rows are produced; only
    // the number is returned.
    long rows = 1;
    // Result of CreateEventList, independent of how many messages were passed in.
    long eventListResult = 1;
};

// Keep it alive and in place while objects it created are in use: they refer to this very object,
// and a copy would get none of their lines. The caller owns what the Create methods return.
class CRecordingFactory : public NReportObjects::IReportObjectFactory {
public:
    // Grows in call order and is not cleared between runs, so a test using one factory for two
    // runs finds the lines of both.
    std::vector<std::string> journal;
    SRecordingSettings settings;

    // This and the next three methods record the number of messages at creation. The request and
    // the shift are ignored, so a wrong shift would not show in the journal.
    std::unique_ptr<NReportObjects::IAccessReport> CreateRealTimeEventsReport(const CZentrice&, CMessageCollection& m,
                                                                              const CShift&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateRevBandsReport(const CZentrice&, CMessageCollection& m,
                                                                        const CShift&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateGearsReport(const CZentrice&, CMessageCollection& m,
                                                                     const CShift&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreatePerformanceReport(const CZentrice&, CMessageCollection& m,
                                                                           const CShift&) override;
    // The places and the vehicle are not recorded, only the message count.
    std::unique_ptr<NReportObjects::IReportData> CreateUnitGeofenceData(const CZentrice&, CMessageCollection& m,
                                                                        CUserPlaceCollection&, CVehicle&,
                                                                        const CShift&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateUnitGeofenceReport(NReportObjects::IReportData&) override;
    std::unique_ptr<NReportObjects::IDruskReport> CreateDruskReport(const CZentrice&, CMessageCollection& e,
                                                                    CMessageCollection& ev) override;
    std::unique_ptr<NReportObjects::IDailyVehicleData> CreateDailyVehicleData(const CZentrice&) override;
    // Records the sizes of both chunks; the vehicle data and shift information leave no trace.
    std::unique_ptr<NReportObjects::IJauntReport> CreateJauntReport(const CZentrice&, const CTripChunk& trip,
                                                                    const CCuteChunk& powerTakeOff,
                                                                    const NReportObjects::ICommonVehicleData*,
                                                                    const IShiftInfo&) override;
    std::unique_ptr<NReportObjects::IDailyFleetData> CreateDailyFleetData(const CZentrice&) override;
    std::unique_ptr<NReportObjects::IReportData> CreateFleetData(const CZentrice&,
                                                                 const NReportObjects::IDailyFleetData&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateFleetReport(NReportObjects::IReportData&) override;
    // The journal shows the messages later, through CreateEventList on the returned object, not at
    // creation.
    std::unique_ptr<NReportObjects::IEventListData> CreateAreaGeofenceData(const CZentrice&, const Cint64&,
                                                                           const CShift&, CUserPlaceCollection&,
                                                                           CVehicleCollection&) override;
    void CreateAreaGeofenceEventMetrics(NReportObjects::IEventListData&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateAreaGeofenceReport(NReportObjects::IEventListData&) override;
    std::unique_ptr<NReportObjects::IEventListData> CreateSpeedingData(const CZentrice&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateSpeedingReport(NReportObjects::IEventListData&) override;
    // Vehicles are added afterwards through AddVehicleData, which writes one line per vehicle
    // added.
    std::unique_ptr<NReportObjects::IVehicleListData> CreatePositionData(const CZentrice&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreatePositionReport(NReportObjects::IVehicleListData&) override;
    std::unique_ptr<NReportObjects::IVehicleListData> CreateFridgeData(const CZentrice&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateFridgeReport(NReportObjects::IVehicleListData&,
                                                                      int type) override;
    std::unique_ptr<NReportObjects::IVehicleListData> CreateTagInfo(const CZentrice&) override;
    // The vehicle list passed in is not read, so the result doesn't depend on which vehicles were
    // added to it.
    std::unique_ptr<NReportObjects::IReportData> CreateTagData(const CZentrice&,
                                                               NReportObjects::IVehicleListData&) override;
    std::unique_ptr<NReportObjects::IAccessReport> CreateTagReport(NReportObjects::IReportData&) override;
    std::unique_ptr<NReportObjects::IReportData> CreateDriverData(const CZentrice&, const CLogonChunkSet&) override;
    // The type goes into the journal as a plain number and doesn't change the report returned.
    std::unique_ptr<NReportObjects::IAccessReport> CreateDriverReport(NReportObjects::IReportData&,
                                                                      int type) override;

    // Public and shared by the factory and its objects; a test may also call it to mark a point
    // between two steps.
    void Note(const std::string& line) { journal.push_back(line); }
    // The journal's lines that start with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
};

}  // namespace report_test
