/*
 * Draws the units, their labels and the selection ring as features of the vehicles layer, driven
 * by application messages, and carries out commands on the selected unit. OnMessage hands each
 * message to a handler; the new-document and load messages build the layers that the other
 * handlers look up by name. Features are known by their ids, which OnMapCreateNewVehicle writes
 * back into the unit for later messages to use. m_strSelectedUnitId links the map selection, the
 * ring and the commands. Handlers ask for drawing through Changed, which stays silent while a
 * batch of updates is open.
 */
#include "lumvex/views/map/MainMapView.h"
#include "lumvex/views/map/SymbolIcons.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "lumvex/views/map/geoset/MainMapGeoset.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/address/PostCode.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/TrackPayloads.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using platform::AppMessage;
using platform::MapFeature;
using platform::MapLayer;

namespace {

constexpr std::uint32_t kSecondLabelMode = 'S';

// The unit id a symbol key names: the text between its two quotes (a key
// may still carry the parked symbol character after the second).
std::string UnitIdOfKey(const std::string& key)
{
    // A key of quote, AB12, quote, P gives AB12. When the first quote is missing, close takes the
    // same npos as open, so one test covers both cases.
    const size_t open = key.find(CMainMapView::s_chKeyQuote);
    const size_t close = open == std::string::npos ? open : key.find(CMainMapView::s_chKeyQuote, open + 1);
    if (close != std::string::npos) {
        return key.substr(open + 1, close - open - 1);
    }
    std::string id = key;
    id.erase(std::remove(id.begin(), id.end(), CMainMapView::s_chKeyQuote), id.end());
    return id;
}

// Builds the form UnitIdOfKey reads back. The closing quote matters: a key that ends in something
// else is taken to carry a parked symbol character.
std::string Quoted(const std::string& id)
{
    return std::string(1, CMainMapView::s_chKeyQuote) + id + CMainMapView::s_chKeyQuote;
}

}  // namespace

// fleet may be null, and each use tests for it. The host is an abstract interface the view can
// only refer to, so it must outlive the view.
CMainMapView::CMainMapView(platform::MapModel& map, mainmap::IMainMapHost& host, mainmap::IMapFleet* fleet,
                           std::string geosetFile, const mainmap::MainMapPrefs& prefs)
    : m_map(map),
      m_host(host),
      m_fleet(fleet),
      m_prefs(prefs),
      m_tools(map),
      m_places(map, prefs.vehicleSymbolSize),
      m_strGeoSetFileName(std::move(geosetFile))
{
    CreatePoolMapXObjects();
}

void CMainMapView::SetPreferences(const mainmap::MainMapPrefs& prefs)
{
    // Units already on the map keep their look until OnMapTouchLabel brings each one up to the new
    // values.
    m_prefs = prefs;
    m_places.SetSymbolSize(prefs.vehicleSymbolSize);
}

void CMainMapView::Report(const std::string& where, const std::string& text, int level,
                          platform::MessageIcon icon) const
{
    CLog::AddToLog(level, "CMainMapView::%s() %s", where.c_str(), text.c_str());
    platform::UserServices().MessageBox(platform::kApplicationCaption, text, icon, platform::MessageButtons::Ok);
}

void CMainMapView::Changed()
{
    // Inside a batch the request is dropped, not stored; NotifyAllVehiclesUpdateFinish redraws
    // once when the outermost batch ends.
    if (m_batchDepth == 0) {
        m_host.Redraw();
    }
}

// Fills the two templates that all units share. SetVehicleStyle and SetLabelStyle change a
// template and then copy it to one feature, so a field they do not set keeps the value it had
// before.
void CMainMapView::CreatePoolMapXObjects()
{
    m_vehicleStyle = {};
    m_vehicleStyle.font = "VuvAroVarazar";
    m_vehicleStyle.background = s_crSymbolBackground;
    m_vehicleStyle.halo = true;
    m_vehicleStyle.shadow = false;
    m_vehicleStyle.weight = 400;
    m_labelStyle = {};
    m_labelStyle.opaque = true;
    m_labelStyle.halo = false;
    m_labelStyle.shadow = false;
}

// ---- creation and geosets ----

void CMainMapView::OnCreate(bool controlCreated)
{
    m_bControlCreated = controlCreated;
    if (!controlCreated) {
        // The program goes on with an empty map rather than ending.
        Report("OnCreate", "Create Geoset failed. MapX not installed");
        return;
    }
    m_map.Clear();
    m_map.View().SetMapUnit(m_prefs.mapUnit);
    Changed();
}

double CMainMapView::UserPlaceZoomMax() const
{
    return m_map.View().MapUnit() != platform::MapView::kMapUnitMiles ? s_dblUserPlaceZoomMaxKm
                                                                       : s_dblUserPlaceZoomMaxMiles;
}

// Takes the same zoom limits as the place layer, so radii and places come and go together. It is
// not selectable, so a click does not pick a radius.
void CMainMapView::InitialiseRadiusLayer()
{
    MapLayer& layer = m_map.AddProgramLayer(s_strRadiusLayerName, 1, s_nKeyLength);
    layer.Properties().autoLabel = false;
    layer.Properties().selectable = false;
    layer.Properties().zoomLayering = true;
    layer.Properties().zoomMin = 0.0;
    layer.Properties().zoomMax = UserPlaceZoomMax();
}

void CMainMapView::InitialisePlaceLayer()
{
    MapLayer& layer = m_map.AddProgramLayer(s_strPlaceLayerName, 1, s_nKeyLength);
    // The remembered place belonged to the layer just replaced, so its id must not be used on the
    // new one.
    m_places.ForgetSelection();
    layer.Properties().autoLabel = true;
    layer.Properties().labelOffset = s_iPlaceLabelOffset;
    layer.Properties().labelPosition = s_iPlaceLabelPosition;
    layer.Properties().selectable = true;
    layer.Properties().zoomLayering = true;
    layer.Properties().zoomMin = 0.0;
    layer.Properties().zoomMax = UserPlaceZoomMax();
}

void CMainMapView::InitialiseVehiclesLayer()
{
    MapLayer& layer = m_map.AddProgramLayer(s_strVehicleLayerName, 1, s_nKeyLength);
    layer.Properties().selectable = true;
    // The ring went with the former layer. Keeping its id would make ClearHighlight delete
    // whatever feature has that id in the new one.
    m_lHighlightId = -1;
    CreateTrackVehicle(layer);
    m_markers.Create(layer, HomeLocation());
}

intptr_t CMainMapView::OnMapInitialiseForNewDocument()
{
    InitialiseRadiusLayer();
    InitialisePlaceLayer();
    InitialiseVehiclesLayer();
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapLoadproperties()
{
    ClearTrail(false);  // the vehicles layer, track vehicle included, is made anew below
    // A returned text is reported and the work goes on, so the program layers are made even when
    // the geoset did not load.
    if (const auto told = mainmap::LoadMainMapGeoset(m_map, m_strGeoSetFileName)) {
        // No maps yet is what a fresh install has, and tables that did not
        // load leave the rest of the map: told, but not errors.
        const platform::GeosetFault fault = m_map.LastGeosetFault();
        // A missing geoset is logged as a warning but shown with the error icon. Fault None gives
        // a warning in both places, and the other faults an error in both.
        const bool error = fault != platform::GeosetFault::Missing && fault != platform::GeosetFault::None;
        Report("OnMapLoadproperties", *told, error ? CLog::Error : CLog::Warning,
               fault == platform::GeosetFault::None ? platform::MessageIcon::Warning : platform::MessageIcon::Error);
    }
    m_strGeoSetName = m_map.GeosetName();
    m_strMapXVersion = "Kovra map 1.0";
    InitialiseRadiusLayer();
    InitialisePlaceLayer();
    InitialiseVehiclesLayer();
    m_map.View().SetMapUnit(m_prefs.mapUnit);
    m_unitLabels.clear();  // a new vehicles layer: the engine places its units again
    // This has to follow InitialiseVehiclesLayer, because the refreshed units get their symbols in
    // that layer.
    if (m_fleet != nullptr) {
        m_fleet->RefreshAllResourceLocations();
    }
    FindMainRoadsLayer();
    CPostCode::SetupSearchableLayers(&m_map);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapSaveproperties()
{
    const mainmap::GeosetSaved saved = mainmap::SaveMainMapGeoset(m_map, m_strGeoSetFileName, s_strGeoSetName);
    if (saved.told) {
        Report("OnMapSaveproperties", *saved.told);
    }
    if (!saved.holdsMap) {
        return 0;
    }
    // A map without a geoset name takes up the file at once, program layers and units included.
    if (m_map.GeosetName().empty()) {
        OnMapLoadproperties();
    }
    return 0;
}

bool CMainMapView::FindMainRoadsLayer()
{
    m_bMainRoadsLayerFound = m_map.FindLayer(s_strMainRoadsLayer) != nullptr;
    return m_bMainRoadsLayerFound;
}

// ---- messages ----

bool CMainMapView::IsRelayedMessage(std::uint32_t id)
{
    using namespace platform;
    // The ranges compare numbers, so an id that falls between two ends is relayed without being
    // named here. The order of the message table therefore matters to this test.
    return (id >= WM_APP_NEW_DOCUMENT && id <= WM_APP_UPDATE_TRAIL) || id == WM_APP_CENTRE_MAP_ON_RESOURCE ||
           id == WM_APP_SELECT_RESOURCE_IN_MAP ||
           (id >= WM_APP_SET_SPOT_SYMBOL && id <= WM_APP_HIDE_GAZETTEER_ADDRESS) ||
           id == mainmap::kSetHomeSymbolLocation || id == WM_APP_SET_VIEW_PORT || id == WM_APP_GET_VIEW_PORT ||
           id == mainmap::kGotoUserPlace;
}

bool CMainMapView::WindowsMessageRelayHandler(bool post, AppMessage message)
{
    // Every payload is a copy of its own, so a posted message outlives its sender.
    if (IsRelayedMessage(message.id)) {
        // The message is moved away here, so its id has to be read before this line and nothing of
        // it after.
        m_host.ForwardToView(post, std::move(message));
    }
    return false;
}

intptr_t CMainMapView::OnMessage(const AppMessage& m)
{
    using namespace platform;
    using drevant::CVehicleTag;
    using drevant::VehicleOnMap;
    switch (m.id) {
    case WM_APP_NEW_DOCUMENT:
        return OnMapInitialiseForNewDocument();
    case WM_APP_SAVE_MAP_PROPERTIES:
        return OnMapSaveproperties();
    case WM_APP_LOAD_MAP_PROPERTIES:
        return OnMapLoadproperties();
    case WM_APP_CREATE_NEW_VEHICLE_SYMBOL:
        // The payload is a shared pointer because OnMapCreateNewVehicle writes the new feature ids
        // into the object itself; in a plain copy the other holders would not see them.
        return WithPayload<WM_APP_CREATE_NEW_VEHICLE_SYMBOL>(m, [this](const std::shared_ptr<VehicleOnMap>& unit) {
            return unit != nullptr ? OnMapCreateNewVehicle(*unit) : 0;
        });
    case WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES:
        return WithPayload<WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES>(
            m, [this](const VehicleOnMap& unit) { return OnMapCustomiseVehicle(unit); });
    case WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION:
        return WithPayload<WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION>(
            m, [this](const CVehicleTag& tag) { return OnMapNewVehicleLocation(tag); }, -1);
    case WM_APP_TOUCH_LATEST_POSITION:
        return WithPayload<WM_APP_TOUCH_LATEST_POSITION>(
            m, [this](const VehicleOnMap& unit) { return OnMapTouchLabel(unit); });
    case WM_APP_REMOVE_SYMBOL_FROM_MAP:
        return WithPayload<WM_APP_REMOVE_SYMBOL_FROM_MAP>(
            m, [this](const CVehicleTag& tag) { return OnMapDeleteVehicle(tag); });
    case WM_APP_PROVIDE_MAP_WITH_TRACK_STYLE:
        return OnMapInitTrackVehicle(static_cast<long>(m.wParam));
    case WM_APP_CENTRE_MAP_ON_RESOURCE:
        return OnMapCentreOnFeature(static_cast<long>(m.wParam), m.lParam != 0);
    case WM_APP_SELECT_RESOURCE_IN_MAP:
        return WithPayload<WM_APP_SELECT_RESOURCE_IN_MAP>(
            m, [this, &m](const std::string& unitId) {
                return OnMapSelectFeature(static_cast<long>(m.wParam), unitId);
            });
    case WM_APP_HIDE_UNIT_ON_MAP:
        return WithPayload<WM_APP_HIDE_UNIT_ON_MAP>(
            m, [this](const VehicleOnMap& unit) { return OnMapHideUnit(unit); });
    case WM_APP_SET_VIEW_PORT:
        return WithPayload<WM_APP_SET_VIEW_PORT>(m, [this](const GeoRect& rect) { return OnMapSetViewPort(rect); });
    case WM_APP_UPDATE_TRAIL:
        return WithPayload<WM_APP_UPDATE_TRAIL>(m, [this, &m](const std::shared_ptr<const CMessageCollection>& track) {
            return track != nullptr ? OnMapUpdateTrail(*track, m.lParam > 0) : 0;
        });
    case WM_APP_CLEAR_TRAIL:
        return OnMapClearTrail();
    case WM_APP_MOVE_TRACK_VEHICLE_ON_MAP:
        return WithPayload<WM_APP_MOVE_TRACK_VEHICLE_ON_MAP>(
            m, [this](const CVehicleTag& tag) { return OnMapUpdateTrackVehicle(tag); });
    case WM_APP_TRACK_VEHICLE_SIZE_CHANGED:
        return OnMapPrefTrackVehicleSize();
    default:
        return OnMapWorkMessage(m);
    }
}

MapLayer* CMainMapView::VehiclesLayer() const
{
    // Looked up by name on each call, because loading the map replaces the layer and a kept
    // pointer would go stale. The result is null until the layer has been made, so callers test
    // it.
    return m_map.FindLayer(s_strVehicleLayerName);
}

long CMainMapView::CreateNewSymbolFeature()
{
    MapLayer* layer = VehiclesLayer();
    if (layer == nullptr) {
        Report("CreateNewSymbolFeature", "no layer Vehicles");
        return 0;
    }
    // The empty point stays until the first position arrives; OnMapCustomiseVehicle recognises
    // such a symbol by longitude and latitude 0.
    return layer->AddFeature(MapFeature::Symbol({}, m_vehicleStyle));
}

long CMainMapView::CreateNewTextFeature()
{
    MapLayer* layer = VehiclesLayer();
    if (layer == nullptr) {
        Report("CreateNewTextFeature", "no layer Vehicles");
        return 0;
    }
    return layer->AddFeature(MapFeature::Text({}, " ", s_iLabelTextPosition, m_labelStyle));
}

long CMainMapView::CreateNewLineFeature(std::vector<platform::GeoPoint> points)
{
    MapLayer* layer = VehiclesLayer();
    return layer != nullptr ? layer->AddFeature(MapFeature::Line(std::move(points), {})) : 0;
}

const MapFeature* CMainMapView::GetSymbolFeature(long id) const
{
    const MapLayer* layer = VehiclesLayer();
    return layer != nullptr ? layer->FindFeature(id) : nullptr;
}

bool CMainMapView::DeleteFeature(long id)
{
    MapLayer* layer = VehiclesLayer();
    const bool deleted = layer != nullptr && layer->DeleteFeature(id);
    Changed();
    return deleted;
}

// Copies the whole symbol template to the feature, so colour and character are replaced as well as
// the size. A unit's own colour and character come from OnMapCustomiseVehicle.
void CMainMapView::SetVehicleStyle(long symbolId, bool hidden)
{
    m_vehicleStyle.sizePoints = hidden ? platform::kInvisiblePoints : m_prefs.vehicleSymbolSize;
    if (hidden) {
        m_vehicleStyle.character = platform::kBlankCharacter;
    }
    if (MapLayer* layer = VehiclesLayer(); layer != nullptr && layer->FindFeature(symbolId) != nullptr) {
        // Starts from the feature's own style so that its text part survives; only the symbol part
        // is replaced.
        platform::MapStyle style = layer->FindFeature(symbolId)->Style();
        style.symbol = m_vehicleStyle;
        layer->SetFeatureStyle(symbolId, style);
    }
}

void CMainMapView::SetLabelStyle(long labelId, std::uint32_t baseStationMode, bool hidden)
{
    MapLayer* layer = VehiclesLayer();
    if (layer == nullptr || layer->FindFeature(labelId) == nullptr) {
        return;
    }
    if (hidden) {
        // The text is overwritten, not kept; OnMapNewVehicleLocation writes a caption again. The
        // box turns transparent too, since an opaque background could still show behind the blank
        // text.
        layer->SetFeatureCaption(labelId, " ");
        m_labelStyle.opaque = false;
        m_labelStyle.sizePoints = platform::kInvisiblePoints;
    } else {
        // Mode 'S' takes the second label style and every other value the first.
        const mainmap::LabelStylePrefs& prefs =
            baseStationMode == kSecondLabelMode ? m_prefs.secondLabel : m_prefs.firstLabel;
        m_labelStyle.opaque = true;
        m_labelStyle.background = prefs.background;
        m_labelStyle.bold = prefs.bold;
        m_labelStyle.italic = prefs.italic;
        m_labelStyle.sizePoints = prefs.sizePoints;
        m_labelStyle.font = "Arial";
        m_labelStyle.colour = prefs.colour;
    }
    platform::MapStyle style = layer->FindFeature(labelId)->Style();
    style.text = m_labelStyle;
    layer->SetFeatureStyle(labelId, style);
}

intptr_t CMainMapView::OnMapCreateNewVehicle(drevant::VehicleOnMap& unit)
{
    const long symbolId = CreateNewSymbolFeature();
    if (symbolId == 0) {
        return 0;
    }
    SetVehicleStyle(symbolId, false);
    unit.symbolId = static_cast<std::int32_t>(symbolId);
    const long labelId = CreateNewTextFeature();
    SetLabelStyle(labelId, unit.baseStationMode, false);
    unit.labelId = static_cast<std::int32_t>(labelId);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapCustomiseVehicle(const drevant::VehicleOnMap& unit)
{
    const long symbolId = unit.symbolId;
    MapLayer* layer = VehiclesLayer();
    const MapFeature* feature = layer != nullptr ? layer->FindFeature(symbolId) : nullptr;
    if (feature == nullptr) {
        return 0;
    }
    platform::MapStyle style = feature->Style();
    const platform::GeoPoint point = feature->Point();
    // Cut to one byte because the character may have to travel as the last byte of the key.
    const auto symbolChar = static_cast<std::uint8_t>(unit.symbolChar);
    std::string key;
    // Longitude and latitude both 0 mean that no position has come yet. Example: unit AB12 with
    // symbol P gets the key quote, AB12, quote, P; the first valid position takes P off the key
    // and makes it the symbol.
    if (point.longitude == 0.0 && point.latitude == 0.0) {
        // Never drawn: invisible, the real character parked after the key.
        style.symbol.character = static_cast<std::uint8_t>(s_chSymbolToUseBeforeRealTimeFixReceivedForVehicle);
        key = Quoted(unit.unitId) + static_cast<char>(symbolChar);
    } else {
        key = layer->KeyValue(*feature);
        // A placed symbol needs no parked character, so one still on the key is dropped and the
        // rest of the key is kept.
        if (!key.empty() && key.back() != s_chKeyQuote) {
            key.pop_back();
        }
        if (key.empty()) {
            key = Quoted(unit.unitId);
        }
        style.symbol.character = symbolChar;
    }
    layer->SetFeatureKey(symbolId, key);
    style.symbol.colour = unit.symbolColour;
    layer->SetFeatureStyle(symbolId, style);
    Changed();
    return 0;
}

// Half the ring's width counts, as the ring is centred on the unit's point. If the ring came to 40
// pixels, the label would start 20 pixels plus halo and gap to the right, or at the fixed offset
// if that is larger.
double CMainMapView::LabelOffsetX(double symbolPoints)
{
    // Our symbols and the ring fill the whole square of their size; the
    // label keeps the same place whether or not its unit is selected.
    const double clearOfRing =
        CSymbolIcons::PixelsFromPoints(s_dblRingScale * symbolPoints) / 2.0 + s_dblRingHaloPixels + s_dblLabelGapPixels;
    return std::max(s_dblLabelOffsetX, clearOfRing);
}

// Moves the label rather than returning a point. The offset is added in screen pixels and the sum
// turned back into map coordinates, so the result fits the present zoom only; ReplaceUnitLabels
// works it out again for another view.
void CMainMapView::GetVehicleLabelPoint(double longitude, double latitude, long labelId)
{
    const platform::MapView& view = m_map.View();
    platform::ScreenPoint screen = view.ToScreen({longitude, latitude});
    screen.x += LabelOffsetX(m_prefs.vehicleSymbolSize);
    screen.y += s_dblLabelOffsetY;
    if (MapLayer* layer = VehiclesLayer()) {
        layer->SetFeaturePoint(labelId, view.ToMap(screen));
    }
}

// Puts each recorded label back at its pixel distance from its symbol in the present view. It asks
// for no redraw itself.
void CMainMapView::ReplaceUnitLabels()
{
    const MapLayer* layer = VehiclesLayer();
    for (auto unit = m_unitLabels.begin(); unit != m_unitLabels.end();) {
        const MapFeature* symbol = layer != nullptr ? layer->FindFeature(unit->first) : nullptr;
        // A pair is dropped once either feature is gone, and all pairs go when there is no layer.
        // erase already gives the next pair, so the loop must not step again.
        if (symbol == nullptr || layer->FindFeature(unit->second) == nullptr) {
            unit = m_unitLabels.erase(unit);
            continue;
        }
        const platform::GeoPoint point = symbol->Point();
        GetVehicleLabelPoint(point.longitude, point.latitude, unit->second);
        ++unit;
    }
}

std::string CMainMapView::VehicleLabelCaption(const std::string& unitId, const CVehiclePos& position)
{
    // One conversion to local time serves the date test and both texts.
    const COleDateTime local = position.GetLocalDateTimeStamp();
    const std::string datePrefix =
        CClock::GetDateOnly(local) == CClock::GetLocalDate() ? std::string() : CVehiclePos::DateStampText(local) + " ";
    return unitId + "\n" + datePrefix + CVehiclePos::TimeStampText(local);
}

intptr_t CMainMapView::OnMapNewVehicleLocation(const drevant::CVehicleTag& tag)
{
    // Without a valid position nothing changes, not even the selection, and the caller gets -1.
    if (!tag.position || !tag.position->IsPositionValid()) {
        return -1;
    }
    const CVehiclePos& position = *tag.position;
    bool reselect = false;
    // The ring is a separate feature at the old point, so it is removed first and drawn afresh
    // after the move. Reselecting goes through OnMapSelectFeature and so sends the selection
    // message and the select-tool command again.
    if (!m_strSelectedUnitId.empty() && tag.identifier == m_strSelectedUnitId) {
        ClearVehicleSelection();
        reselect = true;
    }
    const std::string label = VehicleLabelCaption(tag.identifier, position);

    MapLayer* layer = VehiclesLayer();
    const MapFeature* symbol = layer != nullptr ? layer->FindFeature(tag.symbolId) : nullptr;
    if (symbol != nullptr) {
        // Style and key are copied out before the layer is changed; the symbol pointer is not used
        // after the first change.
        platform::MapStyle style = symbol->Style();
        std::string key = layer->KeyValue(*symbol);
        layer->SetFeaturePoint(tag.symbolId, {position.GetLongitude(), position.GetLatitude()});
        if (!key.empty() && key.back() != s_chKeyQuote) {
            // The first position: the parked character becomes the symbol.
            style.symbol.character = static_cast<std::uint8_t>(key.back());
            key.pop_back();
            layer->SetFeatureKey(tag.symbolId, key);
        }
        // Any mirroring is undone first, so a symbol mirrored at the last position is not mirrored
        // twice. Headings 181 to 359 use the mirrored character; 0, 90, 180 and 360 use the plain
        // one.
        const std::uint16_t plain = NOrbelGlobals::GetTrueSymbolChar(style.symbol.character);
        style.symbol.character = position.GetHeading() % 360 > 180 ? NOrbelGlobals::GetReflectedSymbolChar(plain)
                                                                   : plain;
        layer->SetFeatureStyle(tag.symbolId, style);
        layer->SetFeatureCaption(tag.labelId, label);
        GetVehicleLabelPoint(position.GetLongitude(), position.GetLatitude(), tag.labelId);
        // Recorded so that ReplaceUnitLabels can move this label when the view changes.
        m_unitLabels[tag.symbolId] = tag.labelId;
    }
    Changed();
    if (reselect) {
        // The selected unit moved: its ring follows it.
        OnMapSelectFeature(tag.symbolId, tag.identifier);
    }
    return 0;
}

void CMainMapView::CorrectVehicleSize(long symbolId)
{
    MapLayer* layer = VehiclesLayer();
    const MapFeature* feature = layer != nullptr ? layer->FindFeature(symbolId) : nullptr;
    if (feature == nullptr) {
        return;
    }
    // Changes the size alone, where SetVehicleStyle would also replace colour and character.
    platform::MapStyle style = feature->Style();
    style.symbol.sizePoints = m_prefs.vehicleSymbolSize;
    layer->SetFeatureStyle(symbolId, style);
}

intptr_t CMainMapView::OnMapTouchLabel(const drevant::VehicleOnMap& unit)
{
    // A change of preferences touches every unit before it says so (0x8195):
    // the unit takes the preferences as they are now.
    if (m_prefsSource) {
        // Taken before the size and the label point are worked out, as both use the symbol size in
        // the preferences. Without a source the stored preferences stay.
        SetPreferences(m_prefsSource());
    }
    const long symbolId = unit.symbolId;
    const long labelId = unit.labelId;
    CorrectVehicleSize(symbolId);
    if (const MapFeature* symbol = GetSymbolFeature(symbolId)) {
        const platform::GeoPoint point = symbol->Point();
        GetVehicleLabelPoint(point.longitude, point.latitude, labelId);
        m_unitLabels[symbolId] = labelId;
    }
    SetLabelStyle(labelId, unit.baseStationMode, unit.hidden);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapHideUnit(const drevant::VehicleOnMap& unit)
{
    SetLabelStyle(unit.labelId, unit.baseStationMode, unit.hidden);
    SetVehicleStyle(unit.symbolId, unit.hidden);
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapDeleteVehicle(const drevant::CVehicleTag& tag)
{
    // The ring is its own feature and would stay on the map after the symbol is deleted.
    if (!m_strSelectedUnitId.empty() && tag.identifier == m_strSelectedUnitId) {
        ClearVehicleSelection();
    }
    m_unitLabels.erase(tag.symbolId);
    if (MapLayer* layer = VehiclesLayer()) {
        layer->DeleteFeature(tag.symbolId);
        layer->DeleteFeature(tag.labelId);
    }
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapInitTrackVehicle(long symbolId)
{
    MapLayer* layer = VehiclesLayer();
    const MapFeature* unit = layer != nullptr ? layer->FindFeature(symbolId) : nullptr;
    const MapFeature* track = layer != nullptr ? layer->FindFeature(m_lTrackSymbolId) : nullptr;
    if (unit == nullptr || track == nullptr) {
        return 0;
    }
    platform::MapStyle style = track->Style();
    style.symbol.colour = unit->Style().symbol.colour;
    // A hidden unit carries the blank character, which would make the track vehicle invisible as
    // well, so vehicle symbol 0 is used instead.
    style.symbol.character = unit->Style().symbol.character == platform::kBlankCharacter
                                 ? NOrbelGlobals::GetVehicleSymbols(0)
                                 : unit->Style().symbol.character;
    layer->SetFeatureStyle(m_lTrackSymbolId, style);
    Changed();
    return 0;
}

bool CMainMapView::CentreOnVehicleIfOffScreen(long symbolId)
{
    // A missing symbol and one already in sight both give false; true means that the view was
    // moved.
    const MapFeature* symbol = GetSymbolFeature(symbolId);
    if (symbol == nullptr) {
        return false;
    }
    const platform::GeoPoint p = symbol->Point();
    const platform::GeoRect bounds = m_map.View().Bounds();
    // A point exactly on an edge counts as on screen. With west -1 and east 1, longitude 1 does
    // not move the view and 1.2 does.
    if (bounds.west <= p.longitude && p.longitude <= bounds.east && bounds.south <= p.latitude &&
        p.latitude <= bounds.north) {
        return false;
    }
    SetViewCentre(p);
    return true;
}

intptr_t CMainMapView::OnMapCentreOnFeature(long symbolId, bool centre)
{
    const MapFeature* symbol = GetSymbolFeature(symbolId);
    if (symbol == nullptr) {
        return 0;
    }
    if (centre) {
        SetViewCentre(symbol->Point());
    } else {
        CentreOnVehicleIfOffScreen(symbolId);
    }
    Changed();
    return 0;
}

intptr_t CMainMapView::OnMapSetViewPort(const platform::GeoRect& rect)
{
    SetViewBounds(rect);
    return 0;
}

// ---- selection ----

void CMainMapView::ClearHighlight()
{
    // -1 means that no ring is drawn. The layer is called directly and not through DeleteFeature,
    // so the redraw is asked for only after the id is reset.
    if (m_lHighlightId != -1) {
        if (MapLayer* layer = VehiclesLayer()) {
            layer->DeleteFeature(m_lHighlightId);
        }
        m_lHighlightId = -1;
        Changed();
    }
}

void CMainMapView::ClearVehicleSelection()
{
    ClearHighlight();
    m_strSelectedUnitId.clear();
}

void CMainMapView::DrawHighlightRing(long symbolId)
{
    // Done before the symbol is looked up, since it deletes from the same layer. It also keeps the
    // ring single, and leaves none when the symbol is missing.
    ClearHighlight();
    const MapFeature* symbol = GetSymbolFeature(symbolId);
    MapLayer* layer = VehiclesLayer();
    if (symbol == nullptr || layer == nullptr) {
        return;
    }
    platform::SymbolStyle ring;
    ring.font = "Symbols";
    ring.character = s_wRingCharacter;
    ring.colour = s_crRing;
    ring.background = s_crSymbolBackground;
    ring.halo = true;
    ring.weight = 400;
    ring.sizePoints = s_dblRingScale * m_prefs.vehicleSymbolSize;
    m_lHighlightId = layer->AddFeature(MapFeature::Symbol(symbol->Point(), ring));
    Changed();
}

bool CMainMapView::SelectVehicleInMap(long symbolId)
{
    // The control's own selection is never shown: the ring replaces it. The
    // model's clearing raises no selection event, so none has to be ignored.
    m_map.ClearSelection();
    // Callers set m_strSelectedUnitId first. With it empty this call only clears, which is how
    // OnSelectionChangedMap uses it at its end.
    if (m_strSelectedUnitId.empty()) {
        ClearHighlight();
        return false;
    }
    DrawHighlightRing(symbolId);
    // Sent even when the symbol was not found and no ring was drawn, because the unit id alone
    // decides.
    m_host.RelaySend(platform::MakeMessage<platform::WM_APP_TRACK_SELECTION_CHANGED>(m_strSelectedUnitId));
    return true;
}

intptr_t CMainMapView::OnMapSelectFeature(long symbolId, const std::string& unitId)
{
    // Set first, as SelectVehicleInMap goes by this id. An empty unitId therefore deselects.
    m_strSelectedUnitId = unitId;
    if (SelectVehicleInMap(symbolId)) {
        m_host.SendCommandToSelf(mainmap::kCmdSelectTool);
    } else {
        m_strSelectedUnitId.clear();
    }
    return 0;
}

void CMainMapView::OnSelectionChangedMap()
{
    // Units come before track points, and those before places; only the first selected feature of
    // a layer counts. The id is cleared at the start, so it stays empty unless a unit is found.
    m_strSelectedUnitId.clear();
    MapLayer* vehicles = VehiclesLayer();
    if (vehicles != nullptr && !vehicles->Selection().empty()) {
        // Kept as a value, because SelectVehicleInMap clears the selection it is read from.
        const long id = vehicles->Selection().front();
        const MapFeature* feature = vehicles->FindFeature(id);
        // Only a unit's symbol names a unit: its key is the quoted id.
        const std::string key = feature != nullptr ? vehicles->KeyValue(*feature) : std::string();
        if (!key.empty() && key.front() == s_chKeyQuote) {
            m_strSelectedUnitId = UnitIdOfKey(key);
            SelectVehicleInMap(id);
            if (m_places.SelectedPlaceId() > 0) {
                m_places.UnHighlightUserPlace(m_places.SelectedPlaceId());
            }
            return;
        }
    }
    const MapLayer* track = m_map.FindLayer(s_strTrackLayerName);
    if (track != nullptr && !track->Selection().empty()) {
        const MapFeature* crumb = track->FindFeature(track->Selection().front());
        std::string row = crumb != nullptr ? track->KeyValue(*crumb) : std::string();
        m_host.RelaySend(platform::MakeMessage<platform::WM_APP_MOVE_TRACK_VEHICLE>(std::move(row)));
    } else if (const MapLayer* places = m_map.FindLayer(s_strPlaceLayerName);
               places != nullptr && !places->Selection().empty()) {
        m_places.SelectPlace(places->Selection().front());
    } else if (m_places.SelectedPlaceId() > 0) {
        m_places.UnHighlightUserPlace(m_places.SelectedPlaceId());
    }
    // Must come last, because it clears the selections read above. The id is empty here, so the
    // ring goes too and no unit is announced.
    SelectVehicleInMap(-1);
}

// ---- commands ----

bool CMainMapView::HandlesCommand(unsigned command) const
{
    // Says whether the command is this view's at all, whatever is selected. A new case in
    // OnCommand must be listed here too, or OnCommand returns before reaching it.
    if (IsMapWorkCommand(command)) {
        return true;
    }
    switch (command) {
    case mainmap::kCmdCallVehicleNow:
    case mainmap::kCmdGotoLatestLocation:
    case mainmap::kCmdSendMessage:
    case mainmap::kCmdSendSmsMessage:
    case mainmap::kCmdCentreOnVehicle:
    case mainmap::kCmdSelectedUnitReports:
    case mainmap::kCmdEditSelectedSchedule:
    case mainmap::kCmdEditSelectedVehicle:
    case mainmap::kCmdToteSendSms:
        return true;
    default:
        return false;
    }
}

bool CMainMapView::IsCommandEnabled(unsigned command) const
{
    const bool selected = !m_strSelectedUnitId.empty();
    switch (command) {
    case mainmap::kCmdCallVehicleNow: {
        // Needs a selected unit that the fleet knows and that can be called; without a fleet the
        // command is off.
        const CVehicle* unit = selected && m_fleet != nullptr ? m_fleet->FindVehicle(m_strSelectedUnitId) : nullptr;
        return unit != nullptr && unit->IsUnitCallable();
    }
    case mainmap::kCmdCentreOnVehicle:
    case mainmap::kCmdSelectedUnitReports:
        return true;
    case mainmap::kCmdPreviousMap:
        return m_tools.CanGoBack();
    default:
        return IsMapWorkCommand(command) || (selected && HandlesCommand(command));
    }
}

bool CMainMapView::OnCommand(unsigned command)
{
    if (!HandlesCommand(command)) {
        return false;
    }
    // A disabled command is swallowed: returning true keeps OnCmdMsg from offering it to the other
    // views.
    if (!IsCommandEnabled(command)) {
        return true;
    }
    if (OnMapWorkCommand(command)) {
        return true;
    }
    // A copy, so the id stays the same through the sends below even if the selection changes
    // meanwhile.
    const std::string id = m_strSelectedUnitId;
    switch (command) {
    case mainmap::kCmdCallVehicleNow:
        // Posted: the back end keeps its own copy of the id.
        m_host.PostToBackEnd(platform::MakeMessage<mainmap::kCallVehicleNow>(drevant::CallUnitsNow {id, {}}));
        ClearVehicleSelection();
        break;
    case mainmap::kCmdGotoLatestLocation:
        // The switch goes out before the unit id. The selection stays after this, as it does after
        // centring and reports, while calls, messages and edits clear it.
        m_host.SendCommandToMainWindow(mainmap::kCmdSwitchToTote);
        m_host.RelaySend(platform::MakeMessage<mainmap::kShowUnitInTote>(id));
        break;
    case mainmap::kCmdSendMessage:
        m_host.SendToMainWindow(platform::MakeMessage<mainmap::kComposeInCabMessage>(platform::TextList {id}));
        ClearVehicleSelection();
        break;
    case mainmap::kCmdSendSmsMessage:
        m_host.SendToMainWindow(platform::MakeMessage<mainmap::kComposeSmsMessage>(platform::TextList {id}));
        ClearVehicleSelection();
        break;
    case mainmap::kCmdCentreOnVehicle:
        if (m_fleet != nullptr) {
            m_fleet->GotoUnitOnMap(id, true);
        }
        break;
    case mainmap::kCmdSelectedUnitReports:
        m_host.SendToMainWindow(platform::MakeMessage<mainmap::kReportCentreForUnits>(platform::TextList {id}));
        break;
    case mainmap::kCmdEditSelectedSchedule:
        m_host.SendToMainWindow(platform::MakeMessage<mainmap::kEditSelectedSchedule>(id));
        ClearVehicleSelection();
        break;
    case mainmap::kCmdEditSelectedVehicle:
        m_host.SendToMainWindow(platform::MakeMessage<mainmap::kEditSelectedVehicle>(id));
        ClearVehicleSelection();
        break;
    default:
        break;  // only enabled here
    }
    return true;
}

bool CMainMapView::OnCmdMsg(unsigned command)
{
    // This view has first claim. Only a command it does not own goes to the others, and handled
    // comes back set by the one that took it.
    if (OnCommand(command)) {
        return true;
    }
    mainmap::CommandRecord record{command, false, false, false};
    m_host.UpdateAllViews(mainmap::kHintRouteCommand, record);
    return record.handled;
}

void CMainMapView::OnUpdate(unsigned hint, mainmap::CommandRecord* record)
{
    // A record already handled is left alone, so two views do not both run the same command.
    if (hint != mainmap::kHintRouteCommand || record == nullptr || record->handled) {
        return;
    }
    if (record->enableQuery) {
        record->handled = HandlesCommand(record->command);
        record->enabled = record->handled && IsCommandEnabled(record->command);
    } else {
        // OnCommand and not OnCmdMsg, which would send the command round the views again.
        record->handled = OnCommand(record->command);
    }
}

void CMainMapView::NotifyAllVehiclesUpdateStart()
{
    // Batches may nest; each start needs its own finish, or the redraws asked for through Changed
    // stay off.
    ++m_batchDepth;
}

void CMainMapView::NotifyAllVehiclesUpdateFinish()
{
    // After two starts, the first finish lowers the depth to 1 and draws nothing; the second
    // reaches 0 and redraws, whether or not anything changed. A finish without a start is ignored.
    if (m_batchDepth > 0 && --m_batchDepth == 0) {
        m_host.Redraw();
    }
}

// ---- helpers ----

bool CMainMapView::AreVehiclePosSeparate(const CVehiclePos& first, const CVehiclePos& second,
                                         const platform::MapView& view)
{
    if (!first.IsInitialised()) {
        return true;
    }
    const platform::ScreenPoint a = view.ToScreen({first.GetLongitude(), first.GetLatitude()});
    const platform::ScreenPoint b = view.ToScreen({second.GetLongitude(), second.GetLatitude()});
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // Comparing squares saves the root. The distance is in pixels, so two positions can be
    // separate when zoomed in and not when zoomed out.
    return dx * dx + dy * dy > s_dblSeparatePixelsSquared;
}

platform::Colour CMainMapView::Gamma(platform::Colour colour, double gamma)
{
    platform::Colour result = 0;
    // Works on the three 8-bit channels one by one. Channel 64 with gamma 2 gives 255 times the
    // root of 0.251, about 127.75, cut to 127. Bits above the low 24 come out as 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = static_cast<double>((colour >> shift) & 0xFF) / 255.0;
        const double value = 255.0 * std::pow(channel, 1.0 / gamma);
        // A result that is not finite, as from channel 0 with a negative gamma, becomes 0. The
        // clamp holds large values to 255, so they cannot spill into the next channel.
        const auto level = static_cast<platform::Colour>(std::clamp(std::isfinite(value) ? std::trunc(value) : 0.0,
                                                                    0.0, 255.0));
        result |= level << shift;
    }
    return result;
}
