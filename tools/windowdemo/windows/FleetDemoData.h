// Generated units and call schedules for the units list and schedule demo
// windows, and back ends that only log what the windows ask of them.
#pragma once

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "lumvex/dialogs/schedules/list/ScheduleList.h"
#include "lumvex/dialogs/units/list/UnitListBackEnd.h"
#include "shared/log/Log.h"
#include "tools/windowdemo/DemoData.h"

#include <QObject>

#include <cstdio>
#include <string>

namespace fleetdemo {

// Generates three call schedules and a mixed set of units that refer to them by name, for the list
// windows to show. The two back ends beside it take the windows' notifications, log some and drop
// the others, and have no link to the generated collections. Each of the three types is a QObject,
// so an owner passed to its constructor deletes it.
struct Fleet : QObject {
    Fleet(int unitCount, QObject* owner) : QObject(owner)
    {
        const char* const names[] = {"Night", "Weekend", "Early Shift"};
        int hour = 6;
        for (const char* name : names) {
            auto schedule = std::make_unique<CLogSchedule>();
            schedule->SetScheduleName(name);
            // True for the first schedule alone, as hour starts at 6 and grows by 2 for each name.
            schedule->SetFlagDataOverwrite(hour == 6);
            COleDateTime time;
            time.SetTime(hour, 30, 0);
            schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), time));
            // The second call comes seven and a half hours after the first: 06:30 and 14:00 for
            // Night, 08:30 and 16:00 for Weekend, 10:30 and 18:00 for Early Shift.
            time.SetTime(hour + 8, 0, 0);
            schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(0x3E), time));
            hour += 2;
            schedules.AddSchedule(schedule);
        }
        const CVehicle::E_DataCommsMethod kinds[] = {CVehicle::eTrovexUnit, CVehicle::eBenefonPhone,
                                                     CVehicle::eTrackBox, CVehicle::eNoDataComms};
        for (int i = 0; i < unitCount; ++i) {
            char id[32];
            char voice[32];
            // Gives "van 01", "Truck 02", "Truck 03", "van 04", so the names mix upper and lower
            // case and are not in alphabetical order.
            std::snprintf(id, sizeof id, "%s %02d", i % 3 == 0 ? "van" : "Truck", i + 1);
            std::snprintf(voice, sizeof voice, "077008%05d", 100 + i);
            const auto kind = kinds[i % 4];
            // Every fourth unit has no data comms and so gets an empty data number.
            auto unit = std::make_unique<CVehicle>(id, kind == CVehicle::eNoDataComms ? "" : windowdemo::DataNumber(i));
            unit->SetDataCommsMethod(kind);
            // Among the first eleven units, those at index 0, 1, 5, 9 and 10 get a voice number;
            // the one at index 3 has neither number.
            if (kind == CVehicle::eBenefonPhone || i % 5 == 0) unit->SetVoicePhoneNumber(voice);
            // The units without a schedule are the same ones that have no data comms, since both
            // follow from i % 4 being 3. The others take names by i % 3, so index 4 gets Weekend.
            unit->SetLogScheduleName(i % 4 == 3 ? "" : names[i % 3]);
            vehicles.AddVehicle(unit);
        }
    }
    CLogScheduleCollection schedules;
    CVehicleCollection vehicles;
};

struct LoggingUnitBackEnd : QObject, unitslist::IUnitListBackEnd {
    explicit LoggingUnitBackEnd(QObject* owner) : QObject(owner) {}
    // The unit is only read here, and ownership stays with the caller's pointer.
    unitslist::EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) override
    {
        CLog::AddToLog(CLog::Info, "units demo: edited %s", unit->GetUniqueId().c_str());
        return unitslist::EditOutcome::CallStillInProgress;  // keeps the demo's fleet as generated
    }
    void NotifyVehicleCollectionChanged(bool) override {}
    bool NotifySingleVehicleDeleted(const std::string& id) override
    {
        CLog::AddToLog(CLog::Info, "units demo: delete %s", id.c_str());
        // Reports the deletion as not done; the request is just logged.
        return false;
    }
    void UpdateOrbelUnits(const std::string&) override {}
    void CallUnitNow(const std::string& id) override { CLog::AddToLog(CLog::Info, "units demo: call %s", id.c_str()); }
    void SetSpecialConditions(unsigned) override {}
};

// Both notifications return nothing, so unlike the unit back end this one cannot turn a change
// down.
struct LoggingScheduleBackEnd : QObject, schedulelist::IScheduleListBackEnd {
    explicit LoggingScheduleBackEnd(QObject* owner) : QObject(owner) {}
    void NotifyScheduleChanged(const std::string& name) override
    {
        CLog::AddToLog(CLog::Info, "schedules demo: changed %s", name.c_str());
    }
    void ScheduleDeleted(const std::string& name) override
    {
        CLog::AddToLog(CLog::Info, "schedules demo: deleted %s", name.c_str());
    }
};

}  // namespace fleetdemo
