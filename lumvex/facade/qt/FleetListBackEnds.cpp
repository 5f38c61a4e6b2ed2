/*
 * Forwards what the unit and schedule lists do to CDrevant, its scheduler, its collections and its
 * windows. Unit updates and deletions go through CDrevant together with the window set by
 * SetWindow, while a schedule change goes straight to the scheduler. DocumentUnitEditor supplies
 * the other half: a function the lists can call to edit a copy of a unit, with its sources and
 * preferences gathered anew at each run.
 */
#include "lumvex/facade/qt/FleetListBackEnds.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/units/BaseUnitCollections.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/units/list/ListMessages.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/facade/Lumvex.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

namespace lumvex {

// ---- units ----

CDrevantUnitListBackEnd::CDrevantUnitListBackEnd(drevant::CDrevant& backEnd) : m_backEnd(backEnd) {}

// The caller's pointer is passed by reference, so after a refused edit the unit is still in the
// caller's hands.
unitslist::EditOutcome CDrevantUnitListBackEnd::NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit)
{
    return m_backEnd.NotifySingleVehicleUpdated(unit, m_window);
}

void CDrevantUnitListBackEnd::NotifyVehicleCollectionChanged(bool reload)
{
    m_backEnd.NotifyVehicleCollectionChanged(reload);
}

// True means the unit is gone. With a resource, the back end does the removal and only the outcome
// Done counts as success; without one, the unit is removed here and the answer is whether it was
// in the collection.
bool CDrevantUnitListBackEnd::NotifySingleVehicleDeleted(const std::string& id)
{
    IOrbelDoc* document = m_backEnd.GetDocument();
    CVehicleCollection* units = document != nullptr ? document->GetVehicleCollection() : nullptr;
    CResourceCollection* resources = m_backEnd.GetResourceCollection();
    if (resources == nullptr || resources->GetResourceWithName(id) == nullptr) {
        // No resource, so no call to wait for: the unit goes at once, and
        // the scheduler and the windows are told below as for any other.
        const bool removed = units != nullptr && units->RemoveVehicle(id);
        m_backEnd.NotifySingleVehicleDeleted(id, m_window);
        return removed;
    }
    return m_backEnd.NotifySingleVehicleDeleted(id, m_window) == unitslist::EditOutcome::Done;
}

void CDrevantUnitListBackEnd::UpdateOrbelUnits(const std::string& id)
{
    // The two collections are independent and either may be absent, so each gets the update on its
    // own.
    if (auto* baseUnits = m_backEnd.GetBaseUnitCollection()) baseUnits->UpdateOrbelUnits(id);
    if (auto* nmea = m_backEnd.GetNMEAUnitCollection()) nmea->UpdateOrbelUnits(id);
}

void CDrevantUnitListBackEnd::CallUnitNow(const std::string& id)
{
    // Posted, unlike the message in ScheduleDeleted, so the list does not wait for the call to be
    // handled.
    m_backEnd.PostWindowsMessage(unitslist::CallUnitNowMessage(id));
}

void CDrevantUnitListBackEnd::SetSpecialConditions(unsigned mode)
{
    // A static member: the mode applies to the whole program and can be set before a modem
    // collection exists.
    drevant::CModemCollection::s_uiSpecialConditions = mode;
}

// ---- schedules ----

CDrevantScheduleListBackEnd::CDrevantScheduleListBackEnd(drevant::CDrevant& backEnd) : m_backEnd(backEnd) {}

void CDrevantScheduleListBackEnd::NotifyScheduleChanged(const std::string& name)
{
    // A missing scheduler loses only the notice; the warning leaves a trace of it in the log.
    if (drevant::CCallSchedulerThread* scheduler = m_backEnd.GetCallSchedulerThread())
        scheduler->NotifyScheduleChanged(name);
    else
        CLog::AddToLog(CLog::Warning, "Schedule '%s' changed while no scheduler runs", name.c_str());
}

void CDrevantScheduleListBackEnd::ScheduleDeleted(const std::string& name)
{
    // Tells the windows only. The scheduler is not called from here.
    m_backEnd.SendWindowsMessage(unitslist::ScheduleDeletedMessage(name));
}

// ---- the unit editor ----

unitslist::UnitEditorRun DocumentUnitEditor(IOrbelDoc& document, QWidget* parent)
{
    // The returned function keeps a reference to the document and the bare parent pointer, so both
    // must outlive it. The collections are fetched inside, so each run sees the document's current
    // ones.
    return [&document, parent](CVehicle& copy, const std::string& title, int startPage) {
        unitslist::UnitEditorSettings settings;
        settings.sources.schedules = document.GetLogScheduleCollection();
        settings.sources.vehicles = document.GetVehicleCollection();
        settings.sources.phonebookSets = document.GetPhonebookSetCollection();
        settings.sources.phonebook = document.GetMasterPhonebook();
        settings.sources.geofenceSets = document.GetGeofenceSetCollection();
        settings.sources.places = document.GetUserPlaceCollection();
        settings.showCompatibleMode = OrbelPrefs.ShowCompatibleMode.load() == 1;
        settings.temperatureUnit = OrbelPrefs.TemperatureUnits.load();
        // "Edit Selected Set" runs the facade's set editors.
        settings.services.editSet = [](CEditUnitZelkPrefsDialog::SetKind kind, const Cint64& id) {
            // The facade is looked up when the user asks for the set, not when the editor opens.
            // Any kind other than Phonebook goes to the geofence editor.
            CLumvex& facade = *CLumvex::GetInstance();
            if (kind == CEditUnitZelkPrefsDialog::SetKind::Phonebook)
                facade.DisplayPhonebookSetDialog(id.GetNumber());
            else
                facade.DisplayGeofenceSetDialog(id.GetNumber());
        };
        // ModalUnitEditor returns a runner that is called at once, and its result becomes the
        // result of this run.
        return unitslist::ModalUnitEditor(settings, parent)(copy, title, startPage);
    };
}

}  // namespace lumvex
