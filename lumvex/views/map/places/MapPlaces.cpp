/*
 * Draws each place as one symbol and two circles, and keeps the map features and the place object
 * in step. Adding a place stores the three feature identifiers in it, and the later calls find the
 * features through them. A hidden circle stays in the layer with an invisible style, so showing it
 * is only a restyle, while a changed place gets new circles. The highlight and the selected id are
 * set and cleared together by SelectPlace and UnHighlightUserPlace.
 */
#include "lumvex/views/map/places/MapPlaces.h"

#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"

using platform::MapFeature;
using platform::MapLayer;

namespace {

constexpr platform::Colour kInverse = 0xFFFFFF;

bool Showing(const CUserPlace& place, CMapPlaces::Area area)
{
    return area == CMapPlaces::Area::Address ? place.GetShowingAddressRadius() : place.GetShowingGeofenceRadius();
}

void SetShowing(CUserPlace& place, CMapPlaces::Area area, bool shown)
{
    if (area == CMapPlaces::Area::Address) {
        place.SetShowingAddressRadius(shown);
    } else {
        place.SetShowingGeofenceRadius(shown);
    }
}

long AreaId(const CUserPlace& place, CMapPlaces::Area area)
{
    return area == CMapPlaces::Area::Address ? place.GetAddressRegionId() : place.GetGeofenceRegionId();
}

bool UsedAs(const CUserPlace& place, CMapPlaces::Area area)
{
    return area == CMapPlaces::Area::Address ? place.GetUseAsAddress() : place.GetUseAsGeofence();
}

}  // namespace

platform::SymbolStyle CMapPlaces::SymbolStyleOf(const CUserPlace& place, double sizePoints)
{
    platform::SymbolStyle style;
    style.font = "VuvAroVarazar";
    // The cast keeps the character code within 0 to 255.
    style.character = static_cast<std::uint8_t>(place.GetSymbolChar());
    style.colour = place.GetSymbolColour();
    style.background = kSymbolBackground;
    style.halo = true;
    style.shadow = false;
    style.weight = 400;
    style.sizePoints = sizePoints;
    return style;
}

// Shown and hidden differ only in border style and pattern, which is why ShowArea can copy just
// those two. A shown geofence has border style 1 and pattern 6, a hidden one 0 and 0, with the
// same colours.
platform::RegionStyle CMapPlaces::AreaStyleOf(const CUserPlace& place, Area area, bool shown)
{
    platform::RegionStyle style;
    if (area == Area::Address) {
        style.colour = place.GetSymbolColour();
        style.borderColour = place.GetSymbolColour();
        style.borderWidth = 1;
    } else {
        style.colour = place.GetGeofenceAreaColour();
        style.borderColour = place.GetGeofenceBorderColour();
        style.borderWidth = place.GetGeofenceBorderWidth();
    }
    style.transparent = true;
    style.borderStyle = shown ? kShownBorder : 0;
    style.pattern = shown ? (area == Area::Address ? kAddressPattern : kGeofencePattern) : 0;
    return style;
}

// Without the symbol layer nothing is drawn, circles included, and the place keeps its old
// identifiers.
void CMapPlaces::AddUserPlaceToMapView(CUserPlace& place)
{
    MapLayer* symbols = Layer(kPlaceLayer);
    if (symbols == nullptr) {
        return;
    }
    const platform::GeoPoint at{place.GetLongitude(), place.GetLatitude()};
    const long symbolId = symbols->AddFeature(MapFeature::Symbol(at, SymbolStyleOf(place, m_symbolSize)));
    place.SetSymbolId(symbolId);
    symbols->SetFeatureKey(symbolId, place.GetMapLabelText());
    place.SetGeofenceRegionId(CreateArea(place, Area::Geofence));
    place.SetAddressRegionId(CreateArea(place, Area::Address));
}

// Returns the new circle's identifier, or 0 without the layer, in which case the place's shown
// flag stays untouched.
long CMapPlaces::CreateArea(CUserPlace& place, Area area)
{
    MapLayer* radii = Layer(kRadiusLayer);
    if (radii == nullptr) {
        return 0;
    }
    const bool shown = ShowAll(area) || Showing(place, area);
    const double radius = area == Area::Address ? place.GetAddressRadius() : place.GetGeofenceRadius();
    // Stored in the place because the show-all flag may have turned the area on; a later toggle
    // must start from what is drawn.
    SetShowing(place, area, shown);
    return radii->AddFeature(
        MapFeature::Circle({place.GetLongitude(), place.GetLatitude()}, radius, AreaStyleOf(place, area, shown)));
}

void CMapPlaces::DeleteUserPlaceFromMapView(CUserPlace& place)
{
    // Done first, while the symbol still exists. It also ends the current selection, so no deleted
    // symbol stays selected.
    UnHighlightUserPlace(place.GetSymbolId());
    if (MapLayer* symbols = Layer(kPlaceLayer)) {
        symbols->DeleteFeature(place.GetSymbolId());
    }
    if (MapLayer* radii = Layer(kRadiusLayer)) {
        radii->DeleteFeature(place.GetAddressRegionId());
        radii->DeleteFeature(place.GetGeofenceRegionId());
    }
}

void CMapPlaces::ModifyUserPlaceOnMapView(CUserPlace& place)
{
    if (MapLayer* symbols = Layer(kPlaceLayer); symbols != nullptr) {
        if (const MapFeature* symbol = symbols->FindFeature(place.GetSymbolId())) {
            // Starts from the current style, so the size and a present highlight survive, and the
            // symbol keeps its identifier. The circles below are deleted and made anew, and their
            // identifiers change.
            platform::MapStyle style = symbol->Style();
            style.symbol.character = static_cast<std::uint8_t>(place.GetSymbolChar());
            style.symbol.colour = place.GetSymbolColour();
            symbols->SetFeatureKey(place.GetSymbolId(), place.GetMapLabelText());
            symbols->SetFeatureStyle(place.GetSymbolId(), style);
            symbols->SetFeaturePoint(place.GetSymbolId(), {place.GetLongitude(), place.GetLatitude()});
        }
    }
    if (MapLayer* radii = Layer(kRadiusLayer)) {
        radii->DeleteFeature(place.GetAddressRegionId());
        radii->DeleteFeature(place.GetGeofenceRegionId());
    }
    // CreateArea reads the shown flags the place still holds, so an area that was visible before
    // comes back visible.
    place.SetGeofenceRegionId(CreateArea(place, Area::Geofence));
    place.SetAddressRegionId(CreateArea(place, Area::Address));
}

void CMapPlaces::ShowArea(CUserPlace& place, Area area, bool shown)
{
    MapLayer* radii = Layer(kRadiusLayer);
    const MapFeature* feature = radii != nullptr ? radii->FindFeature(AreaId(place, area)) : nullptr;
    if (feature != nullptr) {
        platform::MapStyle style = feature->Style();
        const platform::RegionStyle wanted = AreaStyleOf(place, area, shown);
        style.region.borderStyle = wanted.borderStyle;
        style.region.pattern = wanted.pattern;
        radii->SetFeatureStyle(AreaId(place, area), style);
    }
    // Set even when no circle was found, so that the next one made for this place is drawn
    // accordingly.
    SetShowing(place, area, shown);
}

void CMapPlaces::ShowAllAreas(CUserPlaceCollection* places, Area area, bool shown)
{
    // Without a collection the show-all flag isn't changed either.
    if (places == nullptr) {
        return;
    }
    (area == Area::Address ? m_showAllAddress : m_showAllGeofence) = shown;
    // GetNext takes no position, so the collection itself keeps it and has to be rewound first.
    places->GotoStart();
    while (CUserPlace* place = places->GetNext()) {
        // With shown true, a place used only as an address gets its address area but not its
        // geofence; with shown false the area is hidden for every place.
        ShowArea(*place, area, shown && UsedAs(*place, area));
    }
}

void CMapPlaces::HighlightUserPlace(long symbolId)
{
    MapLayer* symbols = Layer(kPlaceLayer);
    const MapFeature* symbol = symbols != nullptr ? symbols->FindFeature(symbolId) : nullptr;
    if (symbol == nullptr) {
        return;  // a failed highlight is of no consequence
    }
    platform::MapStyle style = symbol->Style();
    style.symbol.opaque = true;
    // The exclusive or flips every colour bit, so the background contrasts with the symbol:
    // 0x0000FF gives 0xFFFF00. Black would give pure white and takes a light grey instead.
    style.symbol.background = style.symbol.colour == 0 ? kBlackHighlight : style.symbol.colour ^ kInverse;
    symbols->SetFeatureStyle(symbolId, style);
}

void CMapPlaces::UnHighlightUserPlace(long symbolId)
{
    MapLayer* symbols = Layer(kPlaceLayer);
    if (symbols == nullptr) {
        return;
    }
    // A symbol that is already gone is skipped, but the selection is still cleared. Without the
    // layer the method has returned above and the selected id stays.
    if (const MapFeature* symbol = symbols->FindFeature(symbolId)) {
        platform::MapStyle style = symbol->Style();
        style.symbol.opaque = false;
        style.symbol.background = kSymbolBackground;
        symbols->SetFeatureStyle(symbolId, style);
    }
    symbols->ClearSelection();
    m_selectedPlaceId = -1;
}

void CMapPlaces::SelectPlace(long symbolId)
{
    if (m_selectedPlaceId > 0) {
        UnHighlightUserPlace(m_selectedPlaceId);
    }
    // Must follow the call above, which resets the id to -1. The id is kept even if the symbol
    // isn't found and no highlight appears.
    m_selectedPlaceId = symbolId;
    if (MapLayer* symbols = Layer(kPlaceLayer)) {
        symbols->ClearSelection();  // only the highlight shows
    }
    HighlightUserPlace(symbolId);
}
