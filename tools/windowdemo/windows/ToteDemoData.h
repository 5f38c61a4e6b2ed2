// A generated fleet for the tote's demo and benchmark: units in groups with
// real unit, schedule and resource collections behind the tote's document
// interface, a scheduler of unread counts, a host that queues nothing, and
// a feed that plays the engine's reports (calls queued, started and ended,
// next calls, fixes, SMS, in-cab messages) into the tote model.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "lumvex/views/tote/ToteCommands.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "tools/windowdemo/DemoData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace totedemo {

// Runs a tote view on a fleet held in memory. The Fleet constructor fills the document's schedule,
// vehicles and resources and then creates the view; Rebuild tells the view that the vehicles
// changed, and Feed sends it one report at a time. The view works against three small
// implementations of its interfaces: the document returns pointers to its own collections, the
// scheduler counts unread messages per unit, and the host drops what is sent to it.
class Document : public tote::IToteDocument {
public:
    CVehicleCollection* GetVehicleCollection() const override { return &vehicles; }
    CResourceCollection* GetResourceCollection() const override { return &resources; }
    CLogScheduleCollection* GetLogScheduleCollection() const override { return &schedules; }
    CUserPlaceCollection* GetUserPlaceCollection() const override { return nullptr; }
    CSetCollection* GetGeofenceSetCollection() const override { return nullptr; }

    // Mutable because the const getters above return non-const pointers to these collections.
    mutable CVehicleCollection vehicles;
    mutable CResourceCollection resources;
    mutable CLogScheduleCollection schedules;
};

class Scheduler : public tote::IToteScheduler {
public:
    int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const override
    {
        // Uses find because operator[] would add an entry and cannot be called in a const method;
        // a unit without an entry counts as 0.
        const auto it = unread.find(unitId);
        return it == unread.end() ? 0 : it->second;
    }
    bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId) override { return --unread[unitId], true; }
    // The comma operator changes the count first and then yields true; a unit's first message
    // creates its entry at 0 and raises it to 1.
    bool NotifyNewInCabMsgIsUnread(const std::string& unitId) override { return ++unread[unitId], true; }
    bool HideUnitOnMap(const std::string&) override { return true; }
    std::map<std::string, int> unread;
};

class Host : public tote::IToteHost {
public:
    void SendToBackEnd(platform::AppMessage) override {}
    void PostToBackEnd(platform::AppMessage) override {}
    intptr_t SendToMainWindow(platform::AppMessage) override { return -1; }
    void SendCommandToMainWindow(unsigned) override {}
    void GotoUnitOnMap(const std::string&, bool) override {}
    // Leaves the message untouched, so the caller still owns it after the refusal.
    bool SendSms(std::unique_ptr<CSmsSubmitPDU>&) override { return false; }
    std::string ApplicationName() const override { return "Kovra"; }
    COleDateTime LocalNow() const override { return COleDateTime::GetCurrentTime(); }
    std::optional<std::string> AddressPostCodeAndRoad(double, double) const override
    {
        return "12 High Street, Birmingham, B1 1AA, A38";
    }
};

// The constructor and Feed both name units through this function, so a report for n reaches the
// unit made for n.
inline std::string UnitId(int n) { return "UNIT" + std::to_string(1000 + n); }
// Spreads units over the groups in turn, ten depots to a region: n = 73 with 50 groups is group
// 23, in Region 3 and Depot 24. The group count must not be 0.
inline std::string GroupPath(int n, int groups)
{
    const int group = n % groups;
    return "/Fleet:/Region " + std::to_string(group / 10 + 1) + ":/Depot " + std::to_string(group + 1) + ":/";
}

// The fleet and the tote model over it.
struct Fleet {
    explicit Fleet(int units, int groups = 50)
    {
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName("Daily");
        document.schedules.AddSchedule(schedule);
        const std::uint32_t colours[] = {0x000000, 0x800000, 0x008000, 0x000080, 0x808000};
        for (int n = 0; n < units; ++n) {
            auto unit = std::make_unique<CVehicle>(UnitId(n), "07700" + std::to_string(900000 + n));
            unit->SetVoicePhoneNumber("07800" + std::to_string(900000 + n));
            unit->SetDataCommsMethod(n % 3 == 0 ? CVehicle::eTrackBox : CVehicle::eTrovexUnit);
            // Units 5, 22, 39 and so on have no schedule.
            unit->SetLogScheduleName(n % 17 == 5 ? "" : "Daily");
            unit->AddFleetName(GroupPath(n, groups));
            // 21 symbols and 5 colours share no factor, so a pairing of the two indexes comes back
            // only after 105 units.
            unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(n % 21)), colours[n % 5]);
            document.vehicles.AddVehicle(unit);
        }
        document.resources.AssignVehicleCollection(&document.vehicles);
        int n = 0;
        for (const auto& resource : document.resources.GetResources()) {
            // Marks the fifth of every nine resources as not live, counted in the order of the
            // resource collection.
            resource->SetResourceLiveness(n++ % 9 != 4, nullptr);
        }
        // Comes last, so the view is created over a filled document.
        view.OnCreate();
    }

    void Rebuild() { view.OnMessage(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>(1, 0)); }

    // Makes its own request, because the notification takes it over by move. The outcome is cast
    // unchecked, so it must be a value of the completion enum.
    std::shared_ptr<const CCallNotification> Ended(const std::string& unit, int outcome, bool missingFixes) const
    {
        auto request = std::make_unique<CCallRequest>(unit);
        request->SetServicingComPort("COM7");
        auto notification = std::make_shared<CCallNotification>(std::move(request), "COM7");
        notification->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(outcome));
        notification->SetHangupTime(COleDateTime::GetCurrentTime());
        if (missingFixes) {
            notification->SetLogStats(0, CSeqNumber(), COleDateTime::GetCurrentTime(), 0, true);
        }
        return notification;
    }

    // One report of the engine for unit n, cycling through the kinds.
    void Feed(int n, int step)
    {
        const std::string unit = UnitId(n);
        const auto request = windowdemo::CallRequestOn(unit, "COM" + std::to_string(7 + n % 2));
        // The remainder picks the report, so rising steps take a unit through queued, started,
        // ended, next call, position and in-cab message, and step 6 queues again.
        switch (step % 6) {
        case 0:
            view.OnMessage(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(request));
            break;
        case 1:
            view.OnMessage(drevant::CallStartedMessage(request));
            break;
        case 2: {
            // The outcome depends on the unit alone, so n = 3 ends each call with 28; n must not
            // be negative, as it indexes the array.
            static const int outcomes[] = {13, 2, 13, 28, 35, 13, 47, 1};
            view.OnMessage(drevant::CallEndedMessage(Ended(unit, outcomes[n % 8], n % 5 == 1)));
            break;
        }
        case 3: {
            // Lies between 1:00 and 6:59 hours ahead; n = 75 gives 4 hours 15 minutes.
            const COleDateTime next = COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, 1 + n % 6, n % 60, 0);
            view.OnMessage(platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(
                drevant::ResourceScheduleView {unit, true, next, "Daily"}));
            break;
        }
        case 4:
            // The unit sets the longitude and the step the latitude and the seconds added to the
            // time, so later steps move a unit north with a newer stamp.
            view.OnMessage(windowdemo::RealTimePositionMessage(
                unit, CVehiclePos(-1.9 + 0.001 * (n % 100), 52.48 + 0.001 * step, 10.0, 90,
                                  COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, 0, 0, step))));
            break;
        default:
            view.OnMessage(windowdemo::OnSiteMessage(unit, COleDateTime::GetCurrentTime()));
            break;
        }
    }

    Document document;
    Scheduler scheduler;
    Host host;
    platform::RecordingUserServices ui;
    // Declared last because it is built from the four members above, which are also destroyed
    // after it.
    CSuperToteView view {document, scheduler, host, ui};
};

}  // namespace totedemo
