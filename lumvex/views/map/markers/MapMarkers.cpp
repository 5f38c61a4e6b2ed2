/*
 * Keeps three markers as features of the vehicles layer, and works out the main road name and the
 * position text that the map view answers with. Create adds the features and stores their ids, and
 * the later calls reach the features through those ids, so it has to run first; Forget drops the
 * ids without touching the layer. A null layer makes the marker calls do nothing. The spot and the
 * label are hidden by changing what they show, not by removal, so their ids stay in use from one
 * showing to the next. The road and position functions keep no state.
 */
#include "lumvex/views/map/markers/MapMarkers.h"

#include "shared/address/PostCode.h"
#include "shared/grid/CoordTransform.h"

#include <algorithm>
#include <cstdio>

using platform::MapFeature;
using platform::MapLayer;

namespace {

constexpr size_t kMaxRoadName = 9;
constexpr int kGridRefPrecision = 4;
constexpr platform::Colour kSymbolBackground = 0xF0F0F0;

}  // namespace

platform::SymbolStyle CMapMarkers::MarkerStyle(const char* font, std::uint16_t character)
{
    platform::SymbolStyle style;
    style.font = font;
    style.character = character;
    style.colour = kMarkerColour;
    style.background = kSymbolBackground;
    style.halo = true;
    style.weight = 400;
    style.sizePoints = kMarkerPoints;
    return style;
}

platform::TextStyle CMapMarkers::GazetteerStyle()
{
    platform::TextStyle style;
    style.opaque = true;
    style.halo = false;
    style.shadow = false;
    style.background = kGazetteerBackground;
    style.colour = kGazetteerColour;
    style.font = "Arial";
    style.sizePoints = kGazetteerPoints;
    return style;
}

// The spot and the label start hidden, with the hidden character and an empty caption, so their
// default position does not matter until they are shown. Calling this again adds three more
// features and loses the ids of the earlier ones.
void CMapMarkers::Create(MapLayer& vehicles, const platform::GeoPoint& home)
{
    m_homeId = vehicles.AddFeature(MapFeature::Symbol(home, MarkerStyle("VuvAroVarazar", kHomeCharacter)));
    m_spotId = vehicles.AddFeature(MapFeature::Symbol({}, MarkerStyle("Arial", kSpotHidden)));
    m_gazetteerId = vehicles.AddFeature(MapFeature::Text({}, "", kLabelPosition, GazetteerStyle()));
}

void CMapMarkers::Forget()
{
    // The value -1 stands for no feature; RestyleGazetteerLabel tests for it before it looks the
    // label up.
    m_homeId = m_spotId = m_gazetteerId = -1;
}

void CMapMarkers::MoveHome(MapLayer* vehicles, const platform::GeoPoint& home) const
{
    if (vehicles != nullptr) {
        vehicles->SetFeaturePoint(m_homeId, home);
    }
}

void CMapMarkers::SetSpotCharacter(MapLayer* vehicles, std::uint16_t character) const
{
    const MapFeature* spot = vehicles != nullptr ? vehicles->FindFeature(m_spotId) : nullptr;
    if (spot == nullptr) {
        return;
    }
    // The style is copied, changed and set back whole, so the font, colours and size survive the
    // change of character.
    platform::MapStyle style = spot->Style();
    style.symbol.character = character;
    vehicles->SetFeatureStyle(m_spotId, style);
}

void CMapMarkers::ShowSpot(MapLayer* vehicles, const platform::GeoPoint& at) const
{
    // Each showing sets both the character and the point, so a spot that is already visible simply
    // moves.
    SetSpotCharacter(vehicles, kSpotShown);
    if (vehicles != nullptr) {
        vehicles->SetFeaturePoint(m_spotId, at);
    }
}

void CMapMarkers::HideSpot(MapLayer* vehicles) const
{
    SetSpotCharacter(vehicles, kSpotHidden);
}

void CMapMarkers::ShowGazetteerLabel(MapLayer* vehicles, const platform::GeoPoint& at, const std::string& text) const
{
    if (vehicles != nullptr) {
        // The caption is replaced along with the point, so the label does not show an earlier
        // address at the new place.
        vehicles->SetFeatureCaption(m_gazetteerId, text);
        vehicles->SetFeaturePoint(m_gazetteerId, at);
    }
}

void CMapMarkers::HideGazetteerLabel(MapLayer* vehicles) const
{
    if (vehicles != nullptr) {
        vehicles->SetFeatureCaption(m_gazetteerId, "");
    }
}

void CMapMarkers::RestyleGazetteerLabel(MapLayer* vehicles) const
{
    const MapFeature* label = vehicles != nullptr && m_gazetteerId >= 0 ? vehicles->FindFeature(m_gazetteerId) : nullptr;
    if (label != nullptr) {
        platform::MapStyle style = label->Style();
        // Only the text part of the style is replaced; the label keeps its caption and its
        // position.
        style.text = GazetteerStyle();
        vehicles->SetFeatureStyle(m_gazetteerId, style);
    }
}

// Sorts the names into three lists by the first of M, A and B that they contain, takes the first
// list with an entry, and answers its shortest name of at most kMaxRoadName characters. For "A14",
// "B1050" and "A1(M)" the answer is "A1(M)": the M test comes first, so that name goes in the M
// list despite its A.
std::string ChooseMainRoad(const std::vector<std::string>& names)
{
    // Case matters: the lower-case a of "Lane" makes no A road.
    std::vector<std::string> lists[3];
    for (const std::string& name : names) {
        if (name.find('M') != std::string::npos) {
            lists[0].push_back(name);
        } else if (name.find('A') != std::string::npos) {
            lists[1].push_back(name);
        } else if (name.find('B') != std::string::npos) {
            lists[2].push_back(name);
        }
    }
    // Stays in force when all three lists are empty, and the answer is then an empty string.
    const std::vector<std::string>* chosen = &lists[2];
    for (const auto& list : lists) {
        if (!list.empty()) {
            chosen = &list;
            break;
        }
    }
    std::string best;
    for (const std::string& name : *chosen) {
        // Strictly shorter, so of two names of equal length the earlier one stays: "A14" followed
        // by "A10" gives "A14".
        if (!name.empty() && name.size() <= kMaxRoadName && (best.empty() || name.size() < best.size())) {
            best = name;
        }
    }
    return best;
}

// The radius only decides which features are candidates. How far each one lies plays no part after
// that, as ChooseMainRoad sees names alone.
std::string NearestMainRoad(const MapLayer* roads, const platform::GeoPoint& at, double radiusMetres)
{
    if (roads == nullptr) {
        return "";
    }
    std::vector<const MapFeature*> found;
    for (const platform::FoundFeature& f : roads->SearchWithinDistance(at, radiusMetres)) {
        found.push_back(f.feature);
    }
    // The layer's order, not the nearest first: ties go to the first listed.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (const MapFeature* feature : found) {
        names.push_back(feature->Name());
    }
    return ChooseMainRoad(names);
}

// Gives one of three texts: latitude and longitude alone when the easting or northing is negative,
// those with grid reference, easting and northing when the conversion succeeds, and the same
// without the reference when it fails.
std::string PositionText(const CPostCode& position)
{
    const std::string lat = position.GetLatString();
    const std::string lon = position.GetLongString();
    const int easting = position.GetEasting();
    const int northing = position.GetNorthing();
    char text[512];
    std::string reference;
    if (easting < 0 || northing < 0) {
        std::snprintf(text, sizeof text, "Latitude: %s   Longitude: %s", lat.c_str(), lon.c_str());
    } else if (CCoordTransform::LatLong_To_GridRef(position.GetLatitude(), position.GetLongitude(), kGridRefPrecision,
                                                   reference)) {
        // The casts match %06u and lose nothing, as negative values were dealt with above. Short
        // values are padded with zeros, so an easting of 5120 reads 005120.
        std::snprintf(text, sizeof text, "Latitude: %s   Longitude: %s\r\nGridRef.: %s   Easting: %06u   Northing: %06u",
                      lat.c_str(), lon.c_str(), reference.c_str(), static_cast<unsigned>(easting),
                      static_cast<unsigned>(northing));
    } else {
        std::snprintf(text, sizeof text, "Latitude: %s   Longitude: %s\r\nEasting: %06d   Northing: %06d", lat.c_str(),
                      lon.c_str(), easting, northing);
    }
    return text;
}
