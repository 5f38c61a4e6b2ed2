/*
 * Runs the settings commands against the document and back end reached through the context. The
 * dialogs get the document's own collections by pointer or reference, except that the geofence set
 * editor lists a temporary filtered copy of the places. Commands check what they need first and
 * leave early when the user cancels or a required collection is missing. The preferences command
 * carries the strictest order: it settles the database folder, notes what changed, stores the
 * edits, and only then tells the back end and the windows to pick them up.
 */
#include "lumvex/facade/settings/SettingsCommands.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/map/MapPayloads.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/time/Clock.h"
#include "shared/time/FormatText.h"

#include <filesystem>

namespace lumvex {
namespace {


// Gives callers a reference even when the back end has no document, by falling back to one shared
// empty document. A caller therefore need not test the document, but still has to deal with a null
// collection.
IOrbelDoc& Document(FacadeContext& context)
{
    static IOrbelDoc none;
    IOrbelDoc* document = context.backEnd.Document();
    return document ? *document : none;
}

Cint64 SetId(int64_t id) { return Cint64(static_cast<std::int64_t>(id)); }

// Takes out of every geofence set the places that exist but are no longer
// used as geofences; members whose place is gone stay.
void RemoveStoppedGeofences(CGeofenceSetCollection& sets, CUserPlaceCollection& places)
{
    // The collection keeps its own walk position, so it is rewound first; otherwise GetNext would
    // carry on from wherever an earlier walk stopped.
    sets.GotoStart();
    while (CSet* set = sets.GetNext()) {
        for (const Cint64& member : set->GetItems()) {
            CUserPlace place;
            // The lookup comes first so that the geofence flag is read only from a place that was
            // found. A failed lookup ends the test, and the member stays.
            if (places.GetUserPlaceCopy(member, place) && !place.GetUseAsGeofence())
                set->RemoveItem(member);
        }
    }
}

// The database page's folder against the current one: asks or refuses,
// and puts the current folder back when the change does not go ahead.
void ConfirmDatabaseFolder(FacadeContext& context, IPreferencesEdit& edit, const std::string& current)
{
    std::string chosen = edit.DatabaseFolder();
    // The comparison is on the exact string, so the same folder written differently, say with a
    // trailing separator, counts as a change and is asked about.
    if (chosen == current)
        return;
    if (context.backEnd.ValidateDatabaseLocation(chosen)) {
        const std::string question =
            NTimeText::Format("Are you sure you wish to change the database path from:\n\n%s\n\nto\n\n%s\n\n",
                              current.c_str(), chosen.c_str()) +
            "Changing database location results in any existing historical data becoming inaccessible.\n"
            "Reverting the database location setting back to the original path will give you access once again.";
        // Any answer but Ok counts as a refusal. Restoring the current folder affects this one
        // field only; the caller goes on to apply the user's other preference edits and then sees
        // no folder change.
        if (context.user.MessageBox("Database Location", question, platform::MessageIcon::Question,
                                    platform::MessageButtons::OkCancel) != platform::MessageAnswer::Ok) {
            edit.SetDatabaseFolder(current);
            return;
        }
        // Writes back the string that was validated and shown in the question, so the edit cannot
        // hold a different one.
        edit.SetDatabaseFolder(chosen);
        context.Tell("To resume calling, please reactivate\nyour modems using the modem status view.");
        return;
    }
    context.Tell(std::string("Invalid Path specified for database location.\n") + "Database location remains:\n\n" +
                     current,
                 "Database Location Invalid");
    edit.SetDatabaseFolder(current);
}

}  // namespace

// The list dialog takes both collections by reference, so both must exist before it runs. A
// missing place collection is shown to the user, while a missing set collection is only logged.
void OnToolsUserDefinedPlaces(FacadeContext& context)
{
    IOrbelDoc& document = Document(context);
    CUserPlaceCollection* places = document.GetUserPlaceCollection();
    if (places == nullptr) {
        CLog::AddToLog(1, "CLumvex::OnToolsUserDefinedPlaces() Error getting UserPlaceCollection");
        context.Tell("Error getting collection of User Defined Places");
        return;
    }
    CGeofenceSetCollection* sets = document.GetGeofenceSetCollection();
    if (sets == nullptr) {
        CLog::AddToLog(1, "CLumvex::OnToolsUserDefinedPlaces() Error getting GeofenceSetCollection");
        return;
    }
    context.dialogs.RunUserPlaceList(*places, *sets);
}

void OnToolsMasterPhonebook(FacadeContext& context)
{
    IOrbelDoc& document = Document(context);
    CMasterPhonebook* phonebook = document.GetMasterPhonebook();
    if (phonebook == nullptr) {
        CLog::AddToLog(1, "CLumvex::OnToolsMasterphonebook() Error getting MasterPhonebook");
        context.Tell("Error getting collection of Phonebook Entries");
        return;
    }
    CPhonebookSetCollection* sets = document.GetPhonebookSetCollection();
    // Without the sets the dialog is skipped, but the function does not return: the update stamp
    // below is still recorded.
    if (sets == nullptr)
        CLog::AddToLog(1, "CLumvex::OnToolsMasterphonebook() Error getting pPhonebookSetCollection");
    else
        context.dialogs.RunMasterPhonebook(*phonebook, sets);
    // Read after the modal dialog has closed, so the stamp takes in changes made there. The time
    // is packed into a DWORD and kept as an int in the preferences.
    context.backEnd.Prefs().MasterPhonebookUpdate =
        static_cast<int>(CClock::ConvertCOleDateTime2DWORD(phonebook->GetLastUpdated()));
}

void DisplayPhonebookSetDialog(FacadeContext& context, int64_t setId)
{
    IOrbelDoc& document = Document(context);
    SetEditorRequest request;
    request.items = document.GetMasterPhonebook();
    request.sets = document.GetPhonebookSetCollection();
    request.title = "Phonebook";
    request.itemsName = "Phone Numbers";
    request.maxUploadBytes = kPhonebookUploadLimit;
    request.selectedSet = SetId(setId);
    context.dialogs.RunSetEditor(request);
}

// Offers only places used as geofences. They are copied into a local collection, which must
// outlive the modal editor because the request holds a pointer to it; without a place collection
// the list is empty.
void DisplayGeofenceSetDialog(FacadeContext& context, int64_t setId)
{
    IOrbelDoc& document = Document(context);
    CUserPlaceCollection* places = document.GetUserPlaceCollection();
    CGeofenceSetCollection* sets = document.GetGeofenceSetCollection();
    CUserPlaceCollection geofences;
    if (places != nullptr) {
        places->ForEachUserPlace([&](const CUserPlace& place) {
            if (place.GetUseAsGeofence())
                geofences.AddUserPlace(const_cast<CUserPlace&>(place).GetItemId(), place);
            return true;
        });
        // Sweeping the sets before the editor opens keeps them from naming places that the
        // filtered list has just left out.
        if (sets != nullptr)
            RemoveStoppedGeofences(*sets, *places);
    }
    SetEditorRequest request;
    request.items = &geofences;
    request.sets = sets;
    request.title = "Geofence";
    request.itemsName = "Geofences";
    request.maxUploadBytes = kGeofenceUploadLimit;
    request.selectedSet = SetId(setId);
    context.dialogs.RunSetEditor(request);
}

void OnFileAdoptDatabaseFile(FacadeContext& context)
{
    const std::optional<std::string> path = context.user.OpenFileDialog("Open", "", kAdoptFilter);
    if (!path)
        return;
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined is reported as not
    // found, like a missing file.
    if (!std::filesystem::exists(*path, error)) {
        context.Tell(NTimeText::Format("File: \"%s\" not found", path->c_str()));
        return;
    }
    std::string unitId;
    COleDateTime first;
    COleDateTime last;
    if (!context.backEnd.AdoptDatabaseFile(*path, unitId, first, last))
        return;

    bool created = false;
    CVehicleCollection* units = Document(context).GetVehicleCollection();
    // A unit is created only for a non-empty id the collection does not know, so adopting a second
    // file of the same unit adds no duplicate. The back end is notified only if the unit was
    // really added.
    if (units != nullptr && !unitId.empty() && units->GetVehicleWithId(unitId) == nullptr) {
        auto unit = std::make_unique<CVehicle>(unitId, CClock::GetLocalDateTime().Format("Adopted @ %X %x"));
        created = units->AddVehicle(unit);
        if (created)
            context.backEnd.NotifyVehicleCollectionChanged(false);
    }
    // Adoption can succeed and still yield no unit id. The check above has then created nothing,
    // and the user is told the format is invalid.
    if (unitId.empty()) {
        context.Tell("Invalid file format");
        return;
    }
    const std::string details =
        NTimeText::Format("File: %s\n\nUnitId:\t\t%s\nStart Date:\t%s\nEnd Date:\t%s", path->c_str(), unitId.c_str(),
                          first.Format("%x").c_str(), last.Format("%x").c_str());
    context.Tell(std::string("File successfully adopted - file moved to Unit Database location.\n\n") +
                 (created ? "A new Unit has been created:\n\n" : "The Unit already exists:\n\n") + details);
}

void OnChoosePresetMap(FacadeContext& context, int index)
{
    CPresetMap preset;
    // Without a preset collection the default-constructed preset stays, and its rectangle is sent
    // all the same.
    if (CPresetMapCollection* presets = Document(context).GetPresetMapCollection())
        preset = presets->GetPresetMap(index);
    context.backEnd.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(preset.GetRectangle()));
}

void OnFleetPreferences(FacadeContext& context)
{
    COrbelPrefs& prefs = context.backEnd.Prefs();
    const std::string folderBefore = context.backEnd.GetDatabaseFolder();
    std::unique_ptr<IPreferencesEdit> edit =
        context.dialogs.RunPreferences(prefs, context.backEnd.AreAnyModemsActive(), folderBefore);
    if (!edit)
        return;
    // Must run before the comparisons below, since it may put the old folder back in the edit.
    ConfirmDatabaseFolder(context, *edit, folderBefore);
    // Both changes are worked out before UpdateAll stores the edits; afterwards the preferences
    // would already hold the new radius and the difference would be lost.
    const bool radiusChanged = edit->MainRoadRadius() != prefs.MainRoadRadius.load();
    const bool folderChanged = edit->DatabaseFolder() != folderBefore;

    edit->UpdateAll();
    prefs.SaveOrbelPrefs();

    // The lookup settings are applied before the address refresh is sent, so the refresh works
    // with the new ones. Refreshing addresses and moving logs depend on a change; the other steps
    // run after each accepted dialog.
    context.backEnd.ApplyAddressLookupPrefs();
    if (radiusChanged)
        context.backEnd.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_REFRESH_ALL_ADDRESSES>());
    if (folderChanged)
        context.backEnd.MoveLogDirectories(prefs.DatabasePath.Get());
    context.backEnd.TouchAllResourceLocations();
    context.backEnd.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_TRACK_VEHICLE_SIZE_CHANGED>());
    context.backEnd.ApplyModemPrefs();
    context.backEnd.SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_MAP_UNIT_CHANGED>(static_cast<intptr_t>(prefs.GetMapUnits())));
    context.backEnd.ApplyHistorySizes();
    context.backEnd.SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_SMS_HISTORY_INITIALISED>(context.backEnd.SmsHistory()));
}

}  // namespace lumvex
