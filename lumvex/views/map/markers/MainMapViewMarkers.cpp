// The main map view's markers (home, spot, gazetteer label) and the
// position questions it answers: the show-location command, the nearest
// main road and the distances.
#include "lumvex/views/map/MainMapView.h"

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/facade/document/HomeLocation.h"
#include "platform/dispatch/UserServices.h"
#include "shared/address/PostCode.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"

#include <mutex>

namespace {

// The number is written out in the text, while the test uses
// CUserPlaceCollection::s_iTemporaryMaxNumberInCollection, so the two have to change together.
constexpr const char* kCollectionFull =
    "Sorry, not able to add any more labels.\nThere are already 240 in your collection.";

platform::GeoPoint PointOf(const CVehiclePos& position)
{
    // Longitude comes first in a GeoPoint, the reverse of the latitude, longitude order of the
    // home location calls; swapped values would still compile.
    return {position.GetLongitude(), position.GetLatitude()};
}

}  // namespace

// Without a document the answer is latitude 0, longitude 0, and the callers here cannot tell that
// from a stored home.
platform::GeoPoint CMainMapView::HomeLocation() const
{
    double latitude = 0.0;
    double longitude = 0.0;
    if (m_document != nullptr) {
        m_document->GetHomeLocation(latitude, longitude);
    }
    return {longitude, latitude};
}

// Takes the place from the document, not from a parameter, so a new home has to be stored there
// before this is called.
void CMainMapView::RefreshHomeSymbolLocation()
{
    m_markers.MoveHome(VehiclesLayer(), HomeLocation());
    Changed();
}

void CMainMapView::UpdateHomeSymbolLocation(double latitude, double longitude)
{
    if (m_document != nullptr) {
        m_document->SetHomeLocation(latitude, longitude);
    }
    RefreshHomeSymbolLocation();
}

// Stores the home through the same path as the menu command, which takes the centre of the view
// instead of a given place.
intptr_t CMainMapView::OnMapSetHomeSymbolLocation(const drevant::HomeLocation& home)
{
    UpdateHomeSymbolLocation(home.latitude, home.longitude);
    return 0;
}

void CMainMapView::OnMapSethomelocation()
{
    const platform::GeoPoint centre = m_map.View().Centre();
    UpdateHomeSymbolLocation(centre.latitude, centre.longitude);
}

void CMainMapView::OnMapGotohomelocation()
{
    SetViewCentre(HomeLocation());
}

intptr_t CMainMapView::OnMapSetSpotSymbolLocation(const platform::GeoPoint& at)
{
    SetViewCentre(at);
    m_markers.ShowSpot(VehiclesLayer(), at);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapHideSpotSymbol()
{
    m_markers.HideSpot(VehiclesLayer());
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapSetGazeteerAddressLocation(const platform::MapCaption& caption)
{
    SetViewCentre(caption.at);
    m_markers.ShowGazetteerLabel(VehiclesLayer(), caption.at, caption.text);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapHideGazeteerAddressLocation()
{
    m_markers.HideGazetteerLabel(VehiclesLayer());
    Changed();
    return 0;
}

// Shows the address and coordinates at the cursor position, and goes on to save a user place there
// only if the dialog answers true. The place is stored last, so leaving at any earlier step adds
// nothing to the collection.
void CMainMapView::OnMapShowlocation()
{
    const CPostCode position(m_dblCursorLat, m_dblCursorLong);
    if (m_dialogs == nullptr || !m_dialogs->ShowPosition(position.GetAddressAndPostCode(), PositionText(position))) {
        return;
    }
    CUserPlaceCollection* places = m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr;
    if (places == nullptr) {
        return;
    }
    // Tested before the edit dialog opens, so the user does not fill in a place that could not be
    // kept.
    if (places->GetNumberInCollection() >= CUserPlaceCollection::s_iTemporaryMaxNumberInCollection) {
        platform::UserServices().MessageBox(platform::kApplicationCaption, kCollectionFull, platform::MessageIcon::Information,
                                            platform::MessageButtons::Ok);
        return;
    }
    CUserPlace place;
    // The editor opens with these values already filled in: the address without its postcode as
    // the label, the cursor's coordinates, colour 0 and the first place symbol.
    place.SetReportLabelText(position.GetAddressNoPostCode());
    place.SetLatitude(m_dblCursorLat);
    place.SetLongitude(m_dblCursorLong);
    place.SetSymbolColour(0);
    place.SetSymbolChar(static_cast<std::uint8_t>(NOrbelGlobals::GetPlaceSymbols(0)));
    bool changed = false;
    if (!m_dialogs->EditUserPlace(place, true, changed)) {
        return;
    }
    m_places.AddUserPlaceToMapView(place);
    // An id is taken only once the user has confirmed, and it is set on the place before storing,
    // so the stored place and its key agree.
    const Cint64 id = places->CreateNewUserPlaceId();
    place.SetItemId(id);
    places->AddUserPlace(id, place);
    Changed();
}

std::string CMainMapView::GetNearestMainRoad(const CVehiclePos& position)
{
    // Held through both the flag test and the search, so lookups through this method run one at a
    // time.
    std::lock_guard lock(m_lookupLock);
    if (!m_bMainRoadsLayerFound) {
        return "";
    }
    return NearestMainRoad(m_map.FindLayer(s_strMainRoadsLayer), PointOf(position), m_prefs.mainRoadRadius);
}

// Measured from the document's home as it is now, not from where the home marker was last drawn.
double CMainMapView::GetDistanceFromHomeLocation(const CVehiclePos& position) const
{
    return m_map.View().Distance(PointOf(position), HomeLocation());
}

double CMainMapView::GetDistance(const CVehiclePos& a, const CVehiclePos& b) const
{
    return m_map.View().Distance(PointOf(a), PointOf(b));
}

std::string CMainMapView::GetNearestSettlement(const CVehiclePos&) const
{
    return "";
}

std::string CMainMapView::GetNearestLargeTown(const CVehiclePos&) const
{
    return "";
}
