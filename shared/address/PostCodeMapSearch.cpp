// The searches of the map's layers: the layer lists, user places, roads
// (bisected over a table of radii) and counties.
#include "shared/address/PostCode.h"

#include "platform/map/MapModel.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"

#include <cstring>
#include <fstream>

namespace {

// Tried in the order written, so the radii must stay ascending for a symbol close to the position
// to be taken before one further off.
constexpr double kUserPlaceRadii[] = {20, 70, 130, 500};
// The bisection in GetRoadAddress works on indexes into this table, so the values must stay in
// ascending order. The steps are fine near the position and coarse far from it.
constexpr double kRoadRadii[] = {1,   2,   4,   6,   10,  20,  30,  45,  70,   100,
                                 130, 180, 240, 310, 400, 500, 750, 1000, 2500, 5000};
constexpr int kRoadRadiusCount = static_cast<int>(sizeof kRoadRadii / sizeof kRoadRadii[0]);
// A road found only beyond this radius gives its district and postcode but
// not its name.
constexpr double kMaxRoadNameRadius = 1000;
// GetCountyAddress uses the two entries differently: a hit at the first ends the whole search, a
// hit at the second is provisional.
constexpr double kCountyRadii[] = {1, 3000};
constexpr const char* kDistrictField = "District";
constexpr const char* kPostcodeField = "Postcode";
constexpr double kMetresPerKm = 1000.0;

std::string ListFileName(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

// Fills a layer list from its file, or with the default name when the file
// cannot be opened.
void ReadLayerList(const std::string& file, const std::string& defaultName, std::list<std::string>& list)
{
    // The list is emptied first, so reading the files again replaces the earlier names, including
    // those SeeIfAnyUsefulLayers had already removed.
    list.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        CLog::AddToLog(CLog::Warning, "CPostCode::ReadCountyAndRoadFiles() Error opening %s", file.c_str());
        list.push_back(defaultName);
        CLog::AddToLog(CLog::Warning, "CPostCode::ReadCountyAndRoadFiles() Default layer %s used",
                       defaultName.c_str());
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a line ending in CR LF keeps its CR after getline.
        // Left in place, it would become part of the name and FindLayer would be asked for the
        // wrong layer.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        list.push_back(line);
    }
    if (in.bad()) {
        const std::string text = "File Exception on " + file + ": " + std::strerror(errno);
        CLog::AddToLog(CLog::Warning, "CPostCode::ReadCountyAndRoadFiles() %s", text.c_str());
    }
    // A file that opens but holds no lines leaves the list empty. The default name stands in only
    // for a file that cannot be opened.
    if (list.empty()) {
        CLog::AddToLog(CLog::Warning, "CPostCode::ReadCountyAndRoadFiles() No Layers in %s", file.c_str());
    }
}

// The feature's value in a key column of its layer; false, logged as a map
// error of the caller, when the layer has no such column.
bool ReadKeyValue(platform::MapLayer& layer, const platform::MapFeature& feature, const char* field,
                  const char* caller, std::string& value)
{
    // This changes the layer's current key column and does not put it back, so the column has to
    // be set again before each value is read.
    if (!layer.SetKeyField(field)) {
        CLog::AddToLog(CLog::Error, "CPostCode::%s() Map error: no column %s in layer %s", caller, field,
                       layer.Name().c_str());
        return false;
    }
    value = layer.KeyValue(feature);
    return true;
}

}  // namespace

platform::MapModel* CPostCode::s_pctrlMapX = nullptr;
// Indexed by level from 1 to s_iRoadLevels, hence the extra element; element 0 stays empty.
std::list<std::string> CPostCode::s_RoadList[CPostCode::s_iRoadLevels + 1];
std::list<std::string> CPostCode::s_CountyList;
bool CPostCode::s_boAnyUsefulLayers = false;

// The order matters: the lists must be filled before they are pruned, and the pruning asks the map
// registered here. The map folder must be set beforehand, because the list files are looked for in
// it.
void CPostCode::SetupSearchableLayers(platform::MapModel* map)
{
    s_pctrlMapX = map;
    ReadCountyAndRoadFiles();
    SeeIfAnyUsefulLayers();
}

const std::list<std::string>& CPostCode::GetRoadList(int level)
{
    // Static because a reference to it is returned. A level outside 1 to 6, such as 0 or 7, gives
    // this empty list instead of reading outside the array.
    static const std::list<std::string> none;
    return (level >= 1 && level <= s_iRoadLevels) ? s_RoadList[level] : none;
}

void CPostCode::ReadCountyAndRoadFiles()
{
    for (int level = 1; level <= s_iRoadLevels; ++level) {
        ReadLayerList(ListFileName(s_strMapInfoMapsPath, "MainMap.roads" + std::to_string(level)),
                      s_strRoadStem + std::to_string(level), s_RoadList[level]);
    }
    ReadLayerList(ListFileName(s_strMapInfoMapsPath, "MainMap.counties"), s_strCountyStem, s_CountyList);
}

// Prunes the lists in place. With no map registered every name is removed, so the lists must be
// read again once there is a map; calling this alone does not bring them back.
void CPostCode::SeeIfAnyUsefulLayers()
{
    s_boAnyUsefulLayers = false;
    auto check = [](std::list<std::string>& list) {
        for (auto it = list.begin(); it != list.end();) {
            if (s_pctrlMapX != nullptr && s_pctrlMapX->FindLayer(*it) != nullptr) {
                s_boAnyUsefulLayers = true;
                ++it;
                continue;
            }
            // A listed layer the maps lack (a fresh install has no maps) only
            // narrows the address search: a warning. No map at all is an error.
            CLog::AddToLog(s_pctrlMapX != nullptr ? CLog::Warning : CLog::Error,
                           "CPostCode::SeeIfAnyUsefulLayers() Map error: %s, Layer=%s",
                           s_pctrlMapX != nullptr ? "no such layer" : "no map", it->c_str());
            CLog::AddToLog(CLog::Info, "CPostCode::SeeIfAnyUsefulLayers() Layer=%s has now been removed from list",
                           it->c_str());
            // erase returns the element after the removed one, so the loop must not advance the
            // iterator as well.
            it = list.erase(it);
        }
    };
    for (int level = 1; level <= s_iRoadLevels; ++level) {
        check(s_RoadList[level]);
    }
    check(s_CountyList);
    if (!s_boAnyUsefulLayers) {
        CLog::AddToLog(CLog::Warning, "CPostCode::SeeIfAnyUsefulLayers() No Map Layers for detecting address");
    }
}

// Null has two meanings, and callers skip the layer in both: the map lacks the name, which is
// logged, or the layer's bounds do not meet the circle, which is normal and not logged.
platform::MapLayer* CPostCode::SearchableLayer(const std::string& name, const platform::SearchCircle& circle,
                                               const char* caller)
{
    platform::MapLayer* layer = s_pctrlMapX != nullptr ? s_pctrlMapX->FindLayer(name) : nullptr;
    if (layer == nullptr) {
        CLog::AddToLog(CLog::Error, "CPostCode::%s() Map error: no layer %s", caller, name.c_str());
        return nullptr;
    }
    return platform::Intersects(circle, layer->Bounds()) ? layer : nullptr;
}

bool CPostCode::GetUserPlace(const platform::GeoPoint& point)
{
    const platform::MapLayer* layer = s_pctrlMapX != nullptr ? s_pctrlMapX->FindLayer(s_strUserPlacesLayer) : nullptr;
    if (layer == nullptr) {
        CLog::AddToLog(CLog::Error, "CPostCode::GetUserPlace() Map error: no layer %s", s_strUserPlacesLayer);
        return false;
    }
    for (double radius : kUserPlaceRadii) {
        // A matching place with an empty label does not end the search; the next radius is tried.
        if (SearchLayerForUserPlace(point, *layer, radius) && !m_strPlaceLabel.empty()) {
            return true;
        }
    }
    return false;
}

bool CPostCode::SearchLayerForUserPlace(const platform::GeoPoint& point, const platform::MapLayer& layer,
                                        double radius)
{
    if (s_pUserPlaceCollection == nullptr) {
        CLog::AddToLog(CLog::Error, "CPostCode::SearchLayerForUserPlace() s_pUserPlaceCollection not set");
        return false;
    }
    if (s_pUserPlaceCollection->GetNumberInCollection() == 0) {
        return false;
    }
    for (const platform::FoundFeature& found : layer.SearchWithinDistance(point, radius)) {
        const CUserPlace* place = s_pUserPlaceCollection->GetUserPlaceBySymbolId(found.feature->Id());
        if (place == nullptr || !place->GetUseAsAddress()) {
            continue;
        }
        double bearing = 0.0;
        // GetDistance takes longitude before latitude. Its result is scaled by 1000 to compare
        // with the place's address radius: 0.06 becomes 60, which a place with an address radius
        // of 50 refuses even though its symbol was found.
        const double metres = NOrbelMetrics::GetDistance(place->GetLongitude(), place->GetLatitude(),
                                                         point.longitude, point.latitude, bearing,
                                                         NOrbelMetrics::eDistanceHaversine, true) *
                              kMetresPerKm;
        if (metres <= place->GetAddressRadius()) {
            m_strPlaceLabel = place->GetReportLabelText();
            return true;
        }
    }
    return false;
}

// Finds the smallest table radius at which a layer has a usable road, carrying the best index from
// layer to layer. It relies on a hit at one radius implying a hit at every larger one. The
// object's fields are written only at the end, through TakeRoad.
bool CPostCode::GetRoadAddress(const platform::GeoPoint& point, const platform::SearchCircle& circle)
{
    int best = kRoadRadiusCount - 1;  // none yet
    bool found = false;
    RoadFind bestFind;
    // Levels run from 6 down to 1. A later layer replaces the result only with a strictly smaller
    // radius, so on a tie the layer searched first wins.
    for (int level = s_iRoadLevels; level >= 1; --level) {
        for (const std::string& name : s_RoadList[level]) {
            platform::MapLayer* layer = SearchableLayer(name, circle, "GetRoadAddress");
            if (layer == nullptr) {
                continue;
            }
            int lo = 0;
            // Example for the first layer, with a road that first turns up at radius 30: index 9
            // (100) hits, 4 (10) misses, 6 (30) hits, 5 (20) misses, and the loop stops with best
            // at 6. The next layer starts with hi at 6, so it probes only smaller radii.
            int hi = best;
            do {
                const int mid = lo + (hi - lo) / 2;
                RoadFind find;
                if (SearchLayerForRoad(point, *layer, kRoadRadii[mid], find)) {
                    hi = mid;
                    // False only when best is already 0, where the loop still makes one probe at
                    // index 0.
                    if (mid < best) {
                        best = mid;
                        bestFind = find;
                        found = true;
                    }
                } else {
                    lo = mid;
                }
            } while (hi - lo >= 2);
        }
    }
    if (!found) {
        return false;
    }
    // At radius 2500, for example, the road name is dropped, but the district and map postcode are
    // kept and the search still counts as successful.
    if (kRoadRadii[best] > kMaxRoadNameRadius) {
        bestFind.road.clear();
    }
    TakeRoad(bestFind);
    return true;
}

void CPostCode::TakeRoad(const RoadFind& find)
{
    m_strRoad = find.road;
    m_strDistrict = find.district;
    m_strMapPostcode = find.mapPostcode;
}

bool CPostCode::SearchLayerForRoad(const platform::GeoPoint& point, platform::MapLayer& layer, double radius,
                                   RoadFind& find)
{
    // Static and writing only to find, so the bisection can probe repeatedly without disturbing
    // the object's fields.
    return FindRoadInLayer(point, layer, radius, true, "SearchLayerForRoad", find);
}

bool CPostCode::SetRoadAndDistrictFromLayer(const platform::GeoPoint& point, platform::MapLayer& layer,
                                            double radius)
{
    RoadFind find;
    if (!FindRoadInLayer(point, layer, radius, false, "SetRoadAndDistrictFromLayer", find)) {
        return false;
    }
    TakeRoad(find);
    return true;
}

bool CPostCode::FindRoadInLayer(const platform::GeoPoint& point, platform::MapLayer& layer, double radius,
                                bool capitalise, const char* caller, RoadFind& find)
{
    for (const platform::FoundFeature& found : layer.SearchWithinDistance(point, radius)) {
        const std::string& name = found.feature->Name();
        if (name.empty()) {
            continue;
        }
        std::string district;
        std::string mapPostcode;
        // The column is set before each read, District first; if that is missing, Postcode is not
        // read. find is written only after both succeed, so a skipped feature leaves nothing
        // behind.
        if (!ReadKeyValue(layer, *found.feature, kDistrictField, caller, district) ||
            !ReadKeyValue(layer, *found.feature, kPostcodeField, caller, mapPostcode)) {
            continue;
        }
        find.road = capitalise ? CapitaliseString(name) : name;
        find.district = capitalise ? CapitaliseString(district) : district;
        // Never capitalised, as CapitaliseString would turn "AB1" into "Ab1".
        find.mapPostcode = mapPostcode;
        return true;
    }
    return false;
}

bool CPostCode::GetCountyAddress(const platform::GeoPoint& point, const platform::SearchCircle& circle)
{
    bool found = false;
    for (const std::string& name : s_CountyList) {
        const platform::MapLayer* layer = SearchableLayer(name, circle, "GetCountyAddress");
        if (layer == nullptr) {
            continue;
        }
        if (SearchLayerForCounty(point, *layer, kCountyRadii[0])) {
            return true;  // found at the first radius: no later layer may replace it
        }
        // The search stands to the left of || so that it runs even when found is already true. A
        // wide hit in a later layer therefore replaces the county of an earlier one, and a miss
        // leaves it as it was.
        found = SearchLayerForCounty(point, *layer, kCountyRadii[1]) || found;
    }
    return found;
}

bool CPostCode::SearchLayerForCounty(const platform::GeoPoint& point, const platform::MapLayer& layer,
                                     double radius)
{
    const std::vector<platform::FoundFeature> found = layer.SearchWithinDistance(point, radius);
    if (found.empty()) {
        return false;
    }
    // Takes the first feature returned, whatever its name; m_strCounty is untouched when nothing
    // is found.
    m_strCounty = CapitaliseString(found.front().feature->Name());
    return true;
}
