/*
 * Turns the user place collection into list rows and button states, and carries out the edit,
 * delete, locate and area commands on the place whose id is selected. Actions on one place first
 * look that id up afresh through SelectedPlace, which reports a missing place and so ends the
 * action. Edits and deletions reach the collection before the optional set modifier, while map
 * commands travel as messages through Dispatcher. Deletions and relevant edits set one shared flag
 * that Close reads, so Close belongs after the last action.
 */
#include "lumvex/dialogs/settings/places/UserPlaceListModel.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/address/PostCode.h"
#include "shared/ids/OrbelCollection.h"
#include "shared/places/PlacePayloads.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/places/UserPlaceRequests.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kPlaceGone = "Error could not find specified UserPlace";
constexpr const char* kUploadNotice =
    "Changes will be uploaded to units having this as a Geofence\n when they are next called";

// By area: the messages for one place shown, one hidden, all shown, all hidden.
// The messages that show or hide a kind of area: one place's (the map
// works on a copy; the place takes back what changed) or every place's.
using PlaceSender = intptr_t (*)(platform::IDispatcher*, CUserPlace&);
using MessageMaker = platform::AppMessage (*)();
struct SAreaMessages {
    PlaceSender show, hide;
    MessageMaker showAll, hideAll;
};
// Indexed by EArea, so the address entry must stay first (0) and the geofence entry second (1);
// swapped, a button would act on the wrong kind of area.
const SAreaMessages kAreaMessages[] = {
    {&places::SendPlaceToMap<platform::WM_APP_SHOW_ADDRESS_AREA>,
     &places::SendPlaceToMap<platform::WM_APP_HIDE_ADDRESS_AREA>,
     [] { return platform::MakeMessage<platform::WM_APP_SHOW_ALL_ADDRESS_AREAS>(); },
     [] { return platform::MakeMessage<platform::WM_APP_HIDE_ALL_ADDRESS_AREAS>(); }},
    {&places::SendPlaceToMap<platform::WM_APP_SHOW_GEOFENCE_AREA>,
     &places::SendPlaceToMap<platform::WM_APP_HIDE_GEOFENCE_AREA>,
     [] { return platform::MakeMessage<platform::WM_APP_SHOW_ALL_GEOFENCE_AREAS>(); },
     [] { return platform::MakeMessage<platform::WM_APP_HIDE_ALL_GEOFENCE_AREAS>(); }},
};

// Pads to at least three digits but does not cut longer values: 50 gives "050 m" and 1500 gives
// "1500 m".
std::string Metres(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d m", value);
    return text;
}

bool Used(const CUserPlace& place, int area)
{
    return area == CUserPlaceListModel::eAddressArea ? place.GetUseAsAddress() : place.GetUseAsGeofence();
}

bool Showing(const CUserPlace& place, int area)
{
    return area == CUserPlaceListModel::eAddressArea ? place.GetShowingAddressRadius()
                                                     : place.GetShowingGeofenceRadius();
}

}  // namespace

// Keeps the pointers as given and deletes none of them, so the objects must outlive the model.
// Each may be null, and the methods check for that.
CUserPlaceListModel::CUserPlaceListModel(CUserPlaceCollection* places, ISetModifier* geofenceSetModifier,
                                         platform::IDispatcher* dispatcher)
    : m_places(places), m_modifier(geofenceSetModifier), m_dispatcher(dispatcher)
{
}

// The texts are copied, so rows do not follow a later edit and have to be fetched again after one.
// The walk moves the collection's own cursor and would upset another walk already under way.
std::vector<CUserPlaceListModel::Row> CUserPlaceListModel::Rows() const
{
    std::vector<Row> rows;
    if (m_places == nullptr) return rows;
    m_places->GotoStart();
    while (CUserPlace* place = m_places->GetNext()) {
        Row row;
        row.texts[kMapLabel] = place->GetMapLabelText();
        row.texts[kReportLabel] = place->GetReportLabelText();
        row.texts[kAddressRadius] = Metres(place->GetAddressRadius());
        row.texts[kGeofenceRadius] = Metres(place->GetGeofenceRadius());
        row.texts[kLatitude] = CPostCode::GetLatString(place->GetLatitude());
        row.texts[kLongitude] = CPostCode::GetLongString(place->GetLongitude());
        row.icon = place->GetIconIndex();
        row.place = place;
        row.id = place->GetId();
        rows.push_back(std::move(row));
    }
    return rows;
}

CUserPlaceListModel::Buttons CUserPlaceListModel::GetButtons(bool justFilledEmpty) const
{
    Buttons buttons;
    if (justFilledEmpty) return buttons;
    // Show all and hide all need no selected place, so they are set before a failed lookup can end
    // the method.
    for (int area = 0; area < 2; ++area) buttons.showAll[area] = buttons.hideAll[area] = true;
    // Looks the place up directly and not through SelectedPlace: having no selection is normal
    // here and must not raise the error message.
    const CUserPlace* place = m_places != nullptr ? m_places->GetUserPlace(m_selected) : nullptr;
    if (place == nullptr) return buttons;
    buttons.edit = buttons.remove = true;
    buttons.go = IsMainMapShowing();
    for (int area = 0; area < 2; ++area) {
        // An area the place does not use keeps both buttons off; a used one gets exactly one of
        // them. With the address in use and showing and the geofence unused, only hideArea[0]
        // becomes true.
        if (!Used(*place, area)) continue;
        buttons.showArea[area] = !Showing(*place, area);
        buttons.hideArea[area] = Showing(*place, area);
    }
    return buttons;
}

CUserPlace* CUserPlaceListModel::SelectedPlace() const
{
    CUserPlace* place = m_places != nullptr ? m_places->GetUserPlace(m_selected) : nullptr;
    if (place == nullptr) settingsdlg::Tell(kPlaceGone, platform::MessageIcon::Error);
    return place;
}

void CUserPlaceListModel::Edit(const RunEditor& runEditor)
{
    CUserPlace* place = SelectedPlace();
    if (place == nullptr) return;
    const Cint64 id = m_selected;
    CUserPlace copy(*place);
    bool changed = false;
    if (!runEditor(copy, changed)) return;
    // The copy is stored after every OK, even when changed is false; that flag decides only the
    // upload notice and the call to the modifier.
    m_places->ModifyUserPlace(id, copy);
    if (changed) {
        m_changesMade = true;
        if (m_modifier != nullptr) m_modifier->ModifyItem(id);
    }
    // Fetched again by id, because storing may have replaced the object that `place` points to. A
    // place with address region id 0 sends nothing to the map.
    CUserPlace* stored = m_places->GetUserPlace(id);
    if (stored == nullptr || stored->GetAddressRegionId() == 0) return;
    for (int area = 0; area < 2; ++area) {
        // A place used as an address but not as a geofence sends show for the address and hide for
        // the geofence, so a use just switched off also leaves the map.
        const SAreaMessages& messages = kAreaMessages[area];
        (Used(*stored, area) ? messages.show : messages.hide)(Dispatcher(), *stored);
    }
}

bool CUserPlaceListModel::Delete()
{
    CUserPlace* place = SelectedPlace();
    if (place == nullptr) return false;
    const std::string question =
        "Do you really want to delete User Defined Place Label \"" + place->GetMapLabelText() + "\"?";
    if (!settingsdlg::AskYesNo(question)) return false;
    const Cint64 id = m_selected;
    // From here on `place` must not be used; the modifier needs only the id, which was copied
    // before the selection is reset below.
    m_places->DeleteUserPlace(id);
    m_changesMade = true;
    if (m_modifier != nullptr) m_modifier->DeleteItem(id);
    m_selected = Cint64();
    return true;
}

void CUserPlaceListModel::Goto()
{
    CUserPlace* place = SelectedPlace();
    platform::IDispatcher* dispatcher = Dispatcher();
    if (place == nullptr || dispatcher == nullptr) return;
    // The message owns a copy of the place, so what the receiver reads does not depend on the
    // collection's object.
    dispatcher->Send(platform::MakeMessage<platform::WM_APP_GO_TO_USER_PLACE>(std::make_shared<const CUserPlace>(*place)));
}

void CUserPlaceListModel::ShowArea(EArea area, bool show)
{
    CUserPlace* place = SelectedPlace();
    if (place == nullptr) return;
    (show ? kAreaMessages[area].show : kAreaMessages[area].hide)(Dispatcher(), *place);
}

void CUserPlaceListModel::ShowAll(EArea area, bool show)
{
    platform::IDispatcher* dispatcher = Dispatcher();
    if (dispatcher == nullptr) return;
    dispatcher->Send((show ? kAreaMessages[area].showAll : kAreaMessages[area].hideAll)());
}

// The flag is not cleared here, so a second call would show the notice again.
void CUserPlaceListModel::Close() const
{
    if (m_changesMade) settingsdlg::Tell(kUploadNotice, platform::MessageIcon::Information);
}

platform::IDispatcher* CUserPlaceListModel::Dispatcher() const
{
    // Resolved on each call and not stored, so the main window's dispatcher is the one current at
    // the time of the action.
    return m_dispatcher != nullptr ? m_dispatcher : platform::MainWindowDispatcher();
}

intptr_t CUserPlaceListModel::Send(std::uint32_t message, CUserPlace* place) const
{
    platform::IDispatcher* dispatcher = Dispatcher();
    if (dispatcher == nullptr) return 0;
    return dispatcher->Send({message, reinterpret_cast<intptr_t>(place), 0});
}

// Without a dispatcher the map counts as not showing, which keeps Go disabled even with a place
// selected.
bool CUserPlaceListModel::IsMainMapShowing() const
{
    platform::IDispatcher* dispatcher = Dispatcher();
    if (dispatcher == nullptr) return false;
    // The frame fills in the answer and also returns it.
    auto showing = std::make_shared<bool>(false);
    const intptr_t answer = dispatcher->Send(platform::MakeMessage<platform::WM_APP_IS_MAP_SHOWN>(showing));
    return *showing || answer != 0;
}
