// The main map view's handling of the operator's places: the place
// messages, centring on a place and the commands on the selected place.
#include "lumvex/views/map/MainMapView.h"

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/places/UserPlaceRequests.h"
#include "shared/sets/OrbelSetModifier.h"
#include "shared/sets/SetCollection.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kTitle = platform::kApplicationCaption;

void Tell(const std::string& text)
{
    platform::UserServices().MessageBox(kTitle, text, platform::MessageIcon::Information,
                                        platform::MessageButtons::Ok);
}

}  // namespace

// The place isn't const because adding it to the map writes the identifiers of its new features
// back into it.
intptr_t CMainMapView::OnMapCreateUserPlace(CUserPlace& place)
{
    m_places.AddUserPlaceToMapView(place);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapDeleteUserPlace(CUserPlace& place)
{
    m_places.DeleteUserPlaceFromMapView(place);
    Changed();
    return 0;
}

// Centres on the place whatever was modified, even if only its label or colour differs.
intptr_t CMainMapView::OnMapModifyUserPlace(CUserPlace& place)
{
    m_places.ModifyUserPlaceOnMapView(place);
    CentreOnUserPlace(place);
    return 0;
}

// Showing an area moves the view to the place; hiding one leaves the view where it is.
intptr_t CMainMapView::OnMapShowArea(CUserPlace& place, CMapPlaces::Area area, bool shown)
{
    m_places.ShowArea(place, area, shown);
    if (shown) {
        CentreOnUserPlace(place);
    } else {
        Changed();
    }
    return 0;
}

intptr_t CMainMapView::OnMapGotoUserPlace(const CUserPlace* place)
{
    if (place != nullptr) {
        CentreOnUserPlace(*place);
    }
    return 0;
}

void CMainMapView::CentreOnUserPlace(const CUserPlace& place)
{
    SetViewCentre({place.GetLongitude(), place.GetLatitude()});
}

// Null when there is no document, no collection, no selection (an id below 1) or no place with
// that symbol. A result that isn't null therefore proves that the document and its collection
// exist, and the callers below use both without checking again.
CUserPlace* CMainMapView::SelectedPlace()
{
    CUserPlaceCollection* places = m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr;
    const long id = m_places.SelectedPlaceId();
    return id >= 1 && places != nullptr ? places->GetUserPlaceBySymbolId(id) : nullptr;
}

void CMainMapView::OnSelectedUserPlaceEdit()
{
    CUserPlace* selected = SelectedPlace();
    if (selected == nullptr) {
        return;
    }
    // Taken before the dialog opens, so the highlight comes off the symbol the command began with.
    const long symbolId = m_places.SelectedPlaceId();
    CSetCollection* sets = m_document->GetGeofenceSetCollection();
    if (sets == nullptr) {
        CLog::AddToLog(CLog::Error, "CMainMapView::OnSelectedUserPlaceEdit() Error getting GeofenceSetCollection");
        m_places.UnHighlightUserPlace(symbolId);
        Changed();
        return;
    }
    COrbelSetModifier modifier(sets);
    // The dialog edits a copy, so cancelling leaves the stored place as it was.
    CUserPlace edited = *selected;
    bool changed = false;
    if (m_dialogs != nullptr && m_dialogs->EditUserPlace(edited, false, changed)) {
        const Cint64 id = edited.GetId();
        m_document->GetUserPlaceCollection()->ModifyUserPlace(id, edited);
        if (changed) {
            modifier.ModifyItem(id);
        }
        // The place is fetched again by id so that the shown flags are set on the collection's own
        // object and not on the local copy. After an accepted edit the areas follow the use flags:
        // a place used only as an address ends with its address area shown and its geofence
        // hidden, whatever was shown before.
        if (CUserPlace* stored = m_document->GetUserPlaceCollection()->GetUserPlace(id)) {
            m_places.ShowArea(*stored, CMapPlaces::Area::Address, stored->GetUseAsAddress());
            m_places.ShowArea(*stored, CMapPlaces::Area::Geofence, stored->GetUseAsGeofence());
        }
    }
    // Reached after a cancelled edit too, so the command always ends with no place selected.
    m_places.UnHighlightUserPlace(symbolId);
    Changed();
}

void CMainMapView::OnSelectedUserPlaceDelete()
{
    CUserPlace* selected = SelectedPlace();
    if (selected == nullptr) {
        return;
    }
    const long symbolId = m_places.SelectedPlaceId();
    char question[512];
    // A very long label is cut to fit the buffer, which also cuts the end of the question.
    std::snprintf(question, sizeof question, "Do you really want to delete User Defined Place Label \"%s\"?",
                  selected->GetMapLabelText().c_str());
    if (platform::UserServices().MessageBox(kTitle, question, platform::MessageIcon::Question,
                                            platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok) {
        m_document->GetUserPlaceCollection()->DeleteUserPlace(selected->GetId());
    }
    m_places.UnHighlightUserPlace(symbolId);
    Changed();
}

// Reads the flag that ShowArea writes, so repeated commands alternate. Unlike edit and delete,
// this keeps the place selected and highlighted.
void CMainMapView::OnSelectedUserPlaceToggleArea(CMapPlaces::Area area)
{
    CUserPlace* selected = SelectedPlace();
    if (selected == nullptr) {
        return;
    }
    const bool showing = area == CMapPlaces::Area::Address ? selected->GetShowingAddressRadius()
                                                           : selected->GetShowingGeofenceRadius();
    m_places.ShowArea(*selected, area, !showing);
    Changed();
}

void CMainMapView::OnSelectedUserPlaceAreaGeofenceReport()
{
    // Tested apart from the lookup below, because SelectedPlace returns null both for no selection
    // and for an unknown symbol, and the two have different messages.
    if (m_places.SelectedPlaceId() < 1) {
        Tell("Error - Invalid SymbolId for UserPlace");
        return;
    }
    CUserPlace* selected = SelectedPlace();
    if (selected == nullptr) {
        Tell("Error - Could not find specified UserPlace");
        return;
    }
    if (!selected->GetUseAsGeofence()) {
        Tell("This UserPlace is not set for use as a Geofence");
        return;
    }
    // The request carries its own copy of the place, so later edits or a deletion don't reach the
    // report's data.
    m_host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(
        AreaGeofenceReportRequest {selected->GetMapLabelText(), std::make_shared<const CUserPlace>(*selected)}));
}
