#include "zentrice/reports/factory/ReportObjectFactory.h"

#include <utility>

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportMakers.h"
#include "zentrice/reports/factory/StandInReports.h"

namespace {

using namespace NReportObjects;
using NReportMakers::Makers;

// The entry's object, or the stand-in when the entry is empty.
template <class R, class... A, class... Args>
std::unique_ptr<R> Make(std::unique_ptr<R> (*maker)(A...), const char* name, Args&&... args)
{
    if (maker == nullptr) {
        return NReportStandIns::Make<R>(name);
    }
    // The entry's parameters and the call's arguments are separate packs because they deduce
    // differently: the last of fridgeReport is int in A but int& in Args, and one shared pack
    // would conflict. Forwarding keeps lvalues as they are, as the makers' non-const references
    // need.
    return maker(std::forward<Args>(args)...);
}

}  // namespace

// Passes the address of the static instance, so calling it again registers the same object.
void CReportObjectFactory::Register() { CZentrice::SetReportObjectFactory(&Instance()); }

CReportObjectFactory& CReportObjectFactory::Instance()
{
    // Built on the first call, with initialisation that the language makes thread-safe, so it is
    // ready even when another static's constructor asks for it.
    static CReportObjectFactory factory;
    return factory;
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateRealTimeEventsReport(const CZentrice& request,
    CMessageCollection& messages, const CShift& shift)
{
    return Make(Makers().realTimeEventsReport, "CreateRealTimeEventsReport", request, messages, shift);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateRevBandsReport(const CZentrice& request,
    CMessageCollection& messages, const CShift& shift)
{
    return Make(Makers().revBandsReport, "CreateRevBandsReport", request, messages, shift);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateGearsReport(const CZentrice& request,
    CMessageCollection& messages, const CShift& shift)
{
    return Make(Makers().gearsReport, "CreateGearsReport", request, messages, shift);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreatePerformanceReport(const CZentrice& request,
    CMessageCollection& messages, const CShift& shift)
{
    // Takes the same arguments as the other one-unit reports; the maker reads the measuring units
    // from the request.
    return Make(Makers().performanceReport, "CreatePerformanceReport", request, messages, shift);
}

std::unique_ptr<IReportData> CReportObjectFactory::CreateUnitGeofenceData(const CZentrice& request,
    CMessageCollection& messages, CUserPlaceCollection& places, CVehicle& vehicle, const CShift& shift)
{
    return Make(Makers().unitGeofenceData, "CreateUnitGeofenceData", request, messages, places, vehicle, shift);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateUnitGeofenceReport(IReportData& data)
{
    // Nothing here extends the life of data: a report that keeps the reference is usable only
    // while the caller holds the object.
    return Make(Makers().unitGeofenceReport, "CreateUnitGeofenceReport", data);
}

std::unique_ptr<IDruskReport> CReportObjectFactory::CreateDruskReport(const CZentrice& request,
    CMessageCollection& emissions, CMessageCollection& events)
{
    // Both collections have the same type, so swapping emissions and events would still compile;
    // the order must match the maker's records, then events.
    return Make(Makers().druskReport, "CreateDruskReport", request, emissions, events);
}

std::unique_ptr<IDailyVehicleData> CReportObjectFactory::CreateDailyVehicleData(const CZentrice& request)
{
    return Make(Makers().dailyVehicleData, "CreateDailyVehicleData", request);
}

std::unique_ptr<IJauntReport> CReportObjectFactory::CreateJauntReport(const CZentrice& request,
    const CTripChunk& trip, const CCuteChunk& powerTakeOff, const ICommonVehicleData* summary,
    const IShiftInfo& shift)
{
    // The summary goes on as it is, null included; the four other arguments are references.
    return Make(Makers().jauntReport, "CreateJauntReport", request, trip, powerTakeOff, summary, shift);
}

std::unique_ptr<IDailyFleetData> CReportObjectFactory::CreateDailyFleetData(const CZentrice& request)
{
    return Make(Makers().dailyFleetData, "CreateDailyFleetData", request);
}

std::unique_ptr<IReportData> CReportObjectFactory::CreateFleetData(const CZentrice& request,
    const IDailyFleetData& fleet)
{
    // The fleet is const from here on: adding vehicles and making the summary are non-const calls,
    // which the caller has to make on its own object.
    return Make(Makers().fleetData, "CreateFleetData", request, fleet);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateFleetReport(IReportData& data)
{
    return Make(Makers().fleetReport, "CreateFleetReport", data);
}

std::unique_ptr<IEventListData> CReportObjectFactory::CreateAreaGeofenceData(const CZentrice& request,
    const Cint64& placeId, const CShift& inactiveShift, CUserPlaceCollection& places, CVehicleCollection& vehicles)
{
    return Make(Makers().areaGeofenceData, "CreateAreaGeofenceData", request, placeId, inactiveShift, places,
                vehicles);
}

void CReportObjectFactory::CreateAreaGeofenceEventMetrics(IEventListData& data)
{
    // There is no object to stand in for, so an empty entry leaves data as it is and, unlike Make,
    // logs nothing.
    if (Makers().areaGeofenceEventMetrics != nullptr) {
        Makers().areaGeofenceEventMetrics(data);
    }
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateAreaGeofenceReport(IEventListData& data)
{
    return Make(Makers().areaGeofenceReport, "CreateAreaGeofenceReport", data);
}

std::unique_ptr<IEventListData> CReportObjectFactory::CreateSpeedingData(const CZentrice& request)
{
    return Make(Makers().speedingData, "CreateSpeedingData", request);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateSpeedingReport(IEventListData& data)
{
    return Make(Makers().speedingReport, "CreateSpeedingReport", data);
}

std::unique_ptr<IVehicleListData> CReportObjectFactory::CreatePositionData(const CZentrice& request)
{
    return Make(Makers().positionData, "CreatePositionData", request);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreatePositionReport(IVehicleListData& data)
{
    return Make(Makers().positionReport, "CreatePositionReport", data);
}

std::unique_ptr<IVehicleListData> CReportObjectFactory::CreateFridgeData(const CZentrice& request)
{
    return Make(Makers().fridgeData, "CreateFridgeData", request);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateFridgeReport(IVehicleListData& data, int type)
{
    return Make(Makers().fridgeReport, "CreateFridgeReport", data, type);
}

std::unique_ptr<IVehicleListData> CReportObjectFactory::CreateTagInfo(const CZentrice& request)
{
    return Make(Makers().tagInfo, "CreateTagInfo", request);
}

std::unique_ptr<IReportData> CReportObjectFactory::CreateTagData(const CZentrice& request,
    IVehicleListData& tagInfo)
{
    return Make(Makers().tagData, "CreateTagData", request, tagInfo);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateTagReport(IReportData& data)
{
    return Make(Makers().tagReport, "CreateTagReport", data);
}

std::unique_ptr<IReportData> CReportObjectFactory::CreateDriverData(const CZentrice& request,
    const CLogonChunkSet& logons)
{
    return Make(Makers().driverData, "CreateDriverData", request, logons);
}

std::unique_ptr<IAccessReport> CReportObjectFactory::CreateDriverReport(IReportData& data, int type)
{
    return Make(Makers().driverReport, "CreateDriverReport", data, type);
}
