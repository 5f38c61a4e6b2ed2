// The units list's and the schedule list's back ends in the running
// program: what the lists do to the fleet reaches the engine through the
// back-end facade (CDrevant), so the scheduler, the base-unit and NMEA
// collections and the windows learn of every accepted change.
//
// Both lists store changes in the document's collections themselves; these
// back ends only tell the rest of the system. The unit editor the lists run
// is built here too, over the document's collections and the preferences
// read at each run.
//
// Invariants:
// - A unit edit is stored once, by the scheduler's resource collection, or
//   not at all (the unit then stays with the caller).
// - A deleted unit leaves the collection even when no resource was ever
//   made for it (nothing can be calling it then).
// - A deleted schedule's units move to "Default" through the back end's
//   handler window (0x820E), after the scheduler was told.
#pragma once

#include "lumvex/dialogs/schedules/list/ScheduleList.h"
#include "lumvex/dialogs/units/list/UnitList.h"
#include "platform/dispatch/UserServices.h"

class IOrbelDoc;
class QWidget;

namespace drevant {
class CDrevant;
}

namespace lumvex {

class CDrevantUnitListBackEnd final : public unitslist::IUnitListBackEnd {
public:
    explicit CDrevantUnitListBackEnd(drevant::CDrevant& backEnd);

    // The window disabled while the engine takes a change (the shown list,
    // or the main window for an edit that started elsewhere); may be null.
    void SetWindow(platform::WindowRef window) { m_window = window; }

    unitslist::EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit) override;
    void NotifyVehicleCollectionChanged(bool reload) override;
    bool NotifySingleVehicleDeleted(const std::string& id) override;
    void UpdateOrbelUnits(const std::string& id) override;
    void CallUnitNow(const std::string& id) override;
    void SetSpecialConditions(unsigned mode) override;

private:
    drevant::CDrevant& m_backEnd;
    platform::WindowRef m_window = nullptr;
};

class CDrevantScheduleListBackEnd final : public schedulelist::IScheduleListBackEnd {
public:
    explicit CDrevantScheduleListBackEnd(drevant::CDrevant& backEnd);

    void NotifyScheduleChanged(const std::string& name) override;
    void ScheduleDeleted(const std::string& name) override;

private:
    drevant::CDrevant& m_backEnd;
};

// The unit editor over the document's collections, modal over the parent;
// "ShowCompatibleMode" and "TemperatureUnits" are read at each run, and its
// set pages edit a set through the facade's set editors.
unitslist::UnitEditorRun DocumentUnitEditor(IOrbelDoc& document, QWidget* parent = nullptr);

}  // namespace lumvex
