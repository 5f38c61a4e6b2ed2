// What a report run needs of the report calculations: the data and report
// objects of each report kind, made by one factory.
//
// A report run (CZentrice) reads the log database, crunches trips and driver
// logons and hands the results to the report classes, which build their
// rows and write the report database. The runs see those classes only
// through the interfaces below, made by the factory registered with
// CZentrice::SetReportObjectFactory; the report calculations fill it in, and
// tests register recording objects. Each maker takes the request, whose
// settings (periods, shift, units of measure, display and calculation
// settings, units and fleet structure) the report classes read through its
// getters, and the inputs the run computed.
//
// Invariants:
// - The run owns every object it is given and frees it before it returns,
//   also on cancel; an object given references (collections, chunk trees,
//   another data object) uses them only while the run lasts.
// - ExportInAccessFormat returns a number above 0 only when the file was
//   written; it may throw CDaoException, which the run catches, or
//   CFileException (a file in the way that cannot be removed), which passes
//   through the run to the report runner.
#pragma once

#include <memory>
#include <string>

#include "shared/ids/Cint64.h"
#include "shared/time/CuteChunk.h"

class CLogonChunkSet;
class CMessageCollection;
class CShift;
class CTripChunk;
class CUserPlaceCollection;
class CVehicle;
class CVehicleCollection;
class CZentrice;
class IShiftInfo;

namespace NReportObjects {

// A report that writes its tables into a new report database at the path.
class IAccessReport {
public:
    virtual ~IAccessReport() = default;
    virtual long ExportInAccessFormat(const std::string& path) = 0;
};

class IDruskReport : public IAccessReport {
public:
    virtual void SetOptions(bool geoReference, const double& distanceMetres) = 0;
};

// The vehicle activity report (journeys, standing, idling, jaunts, performance).
class IJauntReport : public IAccessReport {
public:
    virtual void SetReportType(int type) = 0;
    virtual void SetMinimumShowTime(long seconds) = 0;
};

// Activity totals of one day (or of all days of one unit); seconds.
class ICommonVehicleData {
public:
    virtual ~ICommonVehicleData() = default;
    virtual void AddStandingTime(int seconds) = 0;
    virtual void AddIgnitionTime(int seconds) = 0;
    virtual void AddIdlingTime(int seconds) = 0;
    virtual void AddMovingTime(int seconds) = 0;
    virtual void AddWonkyTime(int seconds) = 0;
    virtual void AddSuspiciousTime(int seconds) = 0;
    virtual void AddMissingTime(int seconds) = 0;
    virtual void AddActiveTime(int seconds) = 0;
    virtual void AddActiveIdlingTime(int seconds) = 0;
    virtual void AddActiveMovingTime(int seconds) = 0;
    virtual void AddActiveWonkyTime(int seconds) = 0;
    virtual void AddActiveOtherTime(int seconds) = 0;
    virtual void AddInactiveTime(int seconds) = 0;
    virtual void AddInactiveIdlingTime(int seconds) = 0;
    virtual void AddInactiveMovingTime(int seconds) = 0;
    virtual void AddInactiveWonkyTime(int seconds) = 0;
    virtual void AddInactiveOtherTime(int seconds) = 0;
    virtual void AddFuelConsumption(const double& litres) = 0;
    virtual void AddDistance(const double& km) = 0;
    virtual void ChallengeMaxSpeedKph(double kph) = 0;
};

// A day that keeps nothing: for reports and measurements that only walk
// the days without keeping their totals.
class CIgnoredVehicleDay : public ICommonVehicleData {
public:
    void AddStandingTime(int) override {}
    void AddIgnitionTime(int) override {}
    void AddIdlingTime(int) override {}
    void AddMovingTime(int) override {}
    void AddWonkyTime(int) override {}
    void AddSuspiciousTime(int) override {}
    void AddMissingTime(int) override {}
    void AddActiveTime(int) override {}
    void AddActiveIdlingTime(int) override {}
    void AddActiveMovingTime(int) override {}
    void AddActiveWonkyTime(int) override {}
    void AddActiveOtherTime(int) override {}
    void AddInactiveTime(int) override {}
    void AddInactiveIdlingTime(int) override {}
    void AddInactiveMovingTime(int) override {}
    void AddInactiveWonkyTime(int) override {}
    void AddInactiveOtherTime(int) override {}
    void AddFuelConsumption(const double&) override {}
    void AddDistance(const double&) override {}
    void ChallengeMaxSpeedKph(double) override {}
};

// One unit's days of activity totals.
class IDailyVehicleData {
public:
    virtual ~IDailyVehicleData() = default;
    // Opens the next day (the template gives its shift times of day); the
    // day stays owned by this object.
    virtual ICommonVehicleData& CreateAnotherDay(const CChunk& dayTemplate) = 0;
    virtual void SetFinalOdometerReading(const double& km) = 0;
    virtual void SetFinalEngineTimeReading(long seconds) = 0;
    virtual void CreateSummaryOfAllDays() = 0;
    virtual const ICommonVehicleData* GetSummaryPtr() const = 0;
};

// Every unit of a fleet, one IDailyVehicleData each.
class IDailyFleetData {
public:
    virtual ~IDailyFleetData() = default;
    virtual IDailyVehicleData& CreateAnotherVehicle(const std::string& unitId) = 0;
    virtual void CreateSummaryOfAllVehicles() = 0;
};

// A data object that turns what it was given into rows; the number of rows.
class IReportData {
public:
    virtual ~IReportData() = default;
    virtual long CreateData() = 0;
};

// Report data fed unit by unit with events (area geofence, speeding); a
// result above 0 when the unit had any.
class IEventListData : public IReportData {
public:
    virtual long CreateEventList(CMessageCollection& messages) = 0;
};

// Report data fed unit by unit (position, refrigeration, trailer tags).
// `second` is the GPS collection of the refrigeration report (else null);
// `unitNumber` the trailer-tag report's unit number (-1 when not given).
class IVehicleListData : public IReportData {
public:
    virtual void AddVehicleData(CMessageCollection& messages, CMessageCollection* second, int unitNumber) = 0;
};

// The one factory of report objects.
class IReportObjectFactory {
public:
    virtual ~IReportObjectFactory() = default;

    // One-unit reports over the shift-filtered collection.
    virtual std::unique_ptr<IAccessReport> CreateRealTimeEventsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) = 0;
    virtual std::unique_ptr<IAccessReport> CreateRevBandsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) = 0;
    virtual std::unique_ptr<IAccessReport> CreateGearsReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) = 0;
    virtual std::unique_ptr<IAccessReport> CreatePerformanceReport(const CZentrice& request,
        CMessageCollection& messages, const CShift& shift) = 0;
    virtual std::unique_ptr<IReportData> CreateUnitGeofenceData(const CZentrice& request,
        CMessageCollection& messages, CUserPlaceCollection& places, CVehicle& vehicle, const CShift& shift) = 0;
    virtual std::unique_ptr<IAccessReport> CreateUnitGeofenceReport(IReportData& data) = 0;
    virtual std::unique_ptr<IDruskReport> CreateDruskReport(const CZentrice& request,
        CMessageCollection& emissions, CMessageCollection& events) = 0;

    // Vehicle activity and group reports.
    virtual std::unique_ptr<IDailyVehicleData> CreateDailyVehicleData(const CZentrice& request) = 0;
    virtual std::unique_ptr<IJauntReport> CreateJauntReport(const CZentrice& request, const CTripChunk& trip,
        const CCuteChunk& powerTakeOff, const ICommonVehicleData* summary, const IShiftInfo& shift) = 0;
    virtual std::unique_ptr<IDailyFleetData> CreateDailyFleetData(const CZentrice& request) = 0;
    virtual std::unique_ptr<IReportData> CreateFleetData(const CZentrice& request, const IDailyFleetData& fleet) = 0;
    virtual std::unique_ptr<IAccessReport> CreateFleetReport(IReportData& data) = 0;

    // Many-unit reports.
    virtual std::unique_ptr<IEventListData> CreateAreaGeofenceData(const CZentrice& request, const Cint64& placeId,
        const CShift& inactiveShift, CUserPlaceCollection& places, CVehicleCollection& vehicles) = 0;
    virtual void CreateAreaGeofenceEventMetrics(IEventListData& data) = 0;
    virtual std::unique_ptr<IAccessReport> CreateAreaGeofenceReport(IEventListData& data) = 0;
    virtual std::unique_ptr<IEventListData> CreateSpeedingData(const CZentrice& request) = 0;
    virtual std::unique_ptr<IAccessReport> CreateSpeedingReport(IEventListData& data) = 0;
    virtual std::unique_ptr<IVehicleListData> CreatePositionData(const CZentrice& request) = 0;
    virtual std::unique_ptr<IAccessReport> CreatePositionReport(IVehicleListData& data) = 0;
    virtual std::unique_ptr<IVehicleListData> CreateFridgeData(const CZentrice& request) = 0;
    virtual std::unique_ptr<IAccessReport> CreateFridgeReport(IVehicleListData& data, int type) = 0;
    virtual std::unique_ptr<IVehicleListData> CreateTagInfo(const CZentrice& request) = 0;
    virtual std::unique_ptr<IReportData> CreateTagData(const CZentrice& request, IVehicleListData& tagInfo) = 0;
    virtual std::unique_ptr<IAccessReport> CreateTagReport(IReportData& data) = 0;

    // Driver report.
    virtual std::unique_ptr<IReportData> CreateDriverData(const CZentrice& request, const CLogonChunkSet& logons) = 0;
    virtual std::unique_ptr<IAccessReport> CreateDriverReport(IReportData& data, int type) = 0;
};

}  // namespace NReportObjects
