// The three single markers of the main map, in the "Vehicles" layer: the
// fleet's home, the spot other windows point at (an 'X'), and the address
// label of the gazetteer's last search; and the position questions the map
// answers: the nearest main road and the show-location texts.
//
// Invariants:
// - The markers are made with the vehicles layer; the spot and the label
//   start hidden (character 32, caption ""), the home at the document's
//   home location.
// - The gazetteer label gets a new style each time it is restyled.
#pragma once

#include "platform/map/MapModel.h"

#include <string>
#include <vector>

class CPostCode;

class CMapMarkers {
public:
    static constexpr std::uint16_t kHomeCharacter = 59;
    static constexpr std::uint16_t kSpotShown = 88;  // 'X'
    static constexpr std::uint16_t kSpotHidden = 32;
    static constexpr double kMarkerPoints = 36.0;
    static constexpr platform::Colour kMarkerColour = 255;
    static constexpr platform::Colour kGazetteerBackground = 0xE8FFFF;
    static constexpr platform::Colour kGazetteerColour = 21760;  // 0x005500
    static constexpr double kGazetteerPoints = 10.0;
    static constexpr int kLabelPosition = 1;

    // Adds the three markers to the layer (the home at the point).
    void Create(platform::MapLayer& vehicles, const platform::GeoPoint& home);
    void Forget();

    void MoveHome(platform::MapLayer* vehicles, const platform::GeoPoint& home) const;
    void ShowSpot(platform::MapLayer* vehicles, const platform::GeoPoint& at) const;
    void HideSpot(platform::MapLayer* vehicles) const;
    void ShowGazetteerLabel(platform::MapLayer* vehicles, const platform::GeoPoint& at, const std::string& text) const;
    void HideGazetteerLabel(platform::MapLayer* vehicles) const;
    void RestyleGazetteerLabel(platform::MapLayer* vehicles) const;

    long HomeId() const { return m_homeId; }
    long SpotId() const { return m_spotId; }
    long GazetteerId() const { return m_gazetteerId; }

    static platform::SymbolStyle MarkerStyle(const char* font, std::uint16_t character);
    static platform::TextStyle GazetteerStyle();

private:
    void SetSpotCharacter(platform::MapLayer* vehicles, std::uint16_t character) const;

    long m_homeId = -1;
    long m_spotId = -1;
    long m_gazetteerId = -1;
};

// The nearest main road among names found near a position: the M roads if
// any, else the A roads, else the B roads (a name counts by the first of
// the capital letters M, A, B it contains anywhere); of those the shortest
// name of 1 to 9 characters, the first on a tie; "" when none.
std::string ChooseMainRoad(const std::vector<std::string>& names);
// The names of the layer's features within the radius, in the layer's
// order, then the choice above.
std::string NearestMainRoad(const platform::MapLayer* roads, const platform::GeoPoint& at, double radiusMetres);

// The show-location position text: latitude and longitude, then on a second
// line the grid reference (when there is one) with the easting and
// northing; latitude and longitude only outside the national grid.
std::string PositionText(const CPostCode& position);
