// The operator's own places on the main map: each place is a symbol with
// its label in "UserPlaces" and two circles in "Radii" (its address area
// and its geofence area), shown or hidden one by one or all at once, and
// the highlight of the place the user clicked.
//
// Invariants:
// - The place keeps the identifiers of its three features and whether each
//   area is shown; the map keeps nothing about places besides features.
// - A shown area has a visible border and a hatched, transparent fill in
//   its colour (fill pattern 5 address, 6 geofence); a hidden area has
//   border style and pattern 0 and is not drawn.
// - A new or changed area is shown when its show-all flag is set or the
//   place showed it before.
// - The selected place id is the symbol's identifier, -1 for none.
#pragma once

#include "platform/map/MapModel.h"

#include <functional>

class CUserPlace;
class CUserPlaceCollection;

class CMapPlaces {
public:
    static constexpr const char* kPlaceLayer = "UserPlaces";
    static constexpr const char* kRadiusLayer = "Radii";
    static constexpr platform::Colour kSymbolBackground = 0xF0F0F0;
    static constexpr platform::Colour kBlackHighlight = 0xE0E0E0;
    static constexpr int kAddressPattern = 5;
    static constexpr int kGeofencePattern = 6;
    static constexpr int kShownBorder = 1;

    enum class Area { Address, Geofence };

    CMapPlaces(platform::MapModel& map, double symbolSizePoints) : m_map(map), m_symbolSize(symbolSizePoints) {}
    void SetSymbolSize(double points) { m_symbolSize = points; }

    void AddUserPlaceToMapView(CUserPlace& place);
    void DeleteUserPlaceFromMapView(CUserPlace& place);
    // Restyles the symbol and draws both areas anew; the caller centres.
    void ModifyUserPlaceOnMapView(CUserPlace& place);

    void ShowArea(CUserPlace& place, Area area, bool shown);
    // Sets or clears the flag; every place of the collection shows the area
    // only when the flag is set and the place is used that way.
    void ShowAllAreas(CUserPlaceCollection* places, Area area, bool shown);
    bool ShowAll(Area area) const { return area == Area::Address ? m_showAllAddress : m_showAllGeofence; }

    void HighlightUserPlace(long symbolId);
    // Removes the highlight and the selection: no place is selected after.
    void UnHighlightUserPlace(long symbolId);
    // A click on a place: the previous highlight goes, the place is selected
    // and highlighted.
    void SelectPlace(long symbolId);
    long SelectedPlaceId() const { return m_selectedPlaceId; }
    // The place layer was made anew: its old features and selection are gone.
    void ForgetSelection() { m_selectedPlaceId = -1; }

    static platform::SymbolStyle SymbolStyleOf(const CUserPlace& place, double sizePoints);
    static platform::RegionStyle AreaStyleOf(const CUserPlace& place, Area area, bool shown);

private:
    long CreateArea(CUserPlace& place, Area area);
    platform::MapLayer* Layer(const char* name) { return m_map.FindLayer(name); }

    platform::MapModel& m_map;
    double m_symbolSize;
    bool m_showAllAddress = false;
    bool m_showAllGeofence = false;
    long m_selectedPlaceId = -1;
};
