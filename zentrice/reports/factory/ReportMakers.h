// The table of report makers behind CReportObjectFactory: one entry per
// maker of the factory interface, each a plain function or empty. An empty
// entry makes a stand-in (StandInReports.h).
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

namespace NReportMakers {

// The result type comes first so that the pack can take the whole argument list:
// TMaker<IAccessReport, IReportData&, int> is std::unique_ptr<IAccessReport> (*)(IReportData&,
// int). As a raw function pointer it can be compared with nullptr, and a lambda with captures does
// not fit it.
template <class R, class... A>
using TMaker = std::unique_ptr<R> (*)(A...);

using NReportObjects::IAccessReport;
using NReportObjects::ICommonVehicleData;
using NReportObjects::IDailyFleetData;
using NReportObjects::IDailyVehicleData;
using NReportObjects::IDruskReport;
using NReportObjects::IEventListData;
using NReportObjects::IJauntReport;
using NReportObjects::IReportData;
using NReportObjects::IVehicleListData;

using TUnitReportMaker = TMaker<IAccessReport, const CZentrice&, CMessageCollection&, const CShift&>;

// The member order is binding for kMakers, whose designated initialisers must name the entries in
// this order. The nullptr defaults make an entry that is not named there empty, which the factory
// tests before it calls.
struct SReportMakers {
    TUnitReportMaker realTimeEventsReport = nullptr;
    TUnitReportMaker revBandsReport = nullptr;
    TUnitReportMaker gearsReport = nullptr;
    TUnitReportMaker performanceReport = nullptr;
    TMaker<IReportData, const CZentrice&, CMessageCollection&, CUserPlaceCollection&, CVehicle&, const CShift&>
        unitGeofenceData = nullptr;
    // Takes its data by reference, so the caller keeps ownership of the object that the data maker
    // gave it.
    TMaker<IAccessReport, IReportData&> unitGeofenceReport = nullptr;
    TMaker<IDruskReport, const CZentrice&, CMessageCollection&, CMessageCollection&> druskReport = nullptr;

    TMaker<IDailyVehicleData, const CZentrice&> dailyVehicleData = nullptr;
    // The vehicle data is a pointer where the other arguments are references, so its type lets a
    // null through to the maker.
    TMaker<IJauntReport, const CZentrice&, const CTripChunk&, const CCuteChunk&, const ICommonVehicleData*,
           const IShiftInfo&>
        jauntReport = nullptr;
    TMaker<IDailyFleetData, const CZentrice&> dailyFleetData = nullptr;
    TMaker<IReportData, const CZentrice&, const IDailyFleetData&> fleetData = nullptr;
    TMaker<IAccessReport, IReportData&> fleetReport = nullptr;

    TMaker<IEventListData, const CZentrice&, const Cint64&, const CShift&, CUserPlaceCollection&,
           CVehicleCollection&>
        areaGeofenceData = nullptr;
    // Returns nothing, so it cannot be a TMaker; it works on a list the caller already has.
    void (*areaGeofenceEventMetrics)(IEventListData&) = nullptr;
    TMaker<IAccessReport, IEventListData&> areaGeofenceReport = nullptr;
    TMaker<IEventListData, const CZentrice&> speedingData = nullptr;
    TMaker<IAccessReport, IEventListData&> speedingReport = nullptr;
    TMaker<IVehicleListData, const CZentrice&> positionData = nullptr;
    TMaker<IAccessReport, IVehicleListData&> positionReport = nullptr;
    TMaker<IVehicleListData, const CZentrice&> fridgeData = nullptr;
    TMaker<IAccessReport, IVehicleListData&, int> fridgeReport = nullptr;
    TMaker<IVehicleListData, const CZentrice&> tagInfo = nullptr;
    // The middle of three steps: it takes the kind of list that tagInfo makes and gives the kind
    // of data that tagReport takes.
    TMaker<IReportData, const CZentrice&, IVehicleListData&> tagData = nullptr;
    TMaker<IAccessReport, IReportData&> tagReport = nullptr;

    TMaker<IReportData, const CZentrice&, const CLogonChunkSet&> driverData = nullptr;
    TMaker<IAccessReport, IReportData&, int> driverReport = nullptr;
};

// The makers of the reports built so far.
const SReportMakers& Makers();

}  // namespace NReportMakers
