// The main map view: the fleet on the map. It keeps the program's layers
// ("Vehicles", "UserPlaces", "Radii") above the geoset's, draws each unit
// as a symbol and a label in the "Vehicles" layer, moves, styles, hides,
// deletes and selects them as the units' resources ask through window
// messages, and runs the commands on the selected unit. It also carries the
// operator's work on the map: the user places and their areas (places/),
// the tools, zooms, view history and right-click menus (tools/, menus/),
// the home, spot and gazetteer markers with the position lookups
// (markers/), the scale bar layer (scalebar/ draws it) and a replayed
// unit's trail with its track vehicle (trail/); those handlers are kept in
// the subfolder of their subject.
//
// The view works on the map model alone, so its handlers run without a
// window; the map control draws the same model and the main frame supplies
// the fleet, the windows around (IMainMapHost) and the preferences.
//
// Invariants:
// - After loading, the layer order from the top is "Vehicles",
//   "UserPlaces", "Radii", then the geoset's layers; a geoset that cannot be
//   loaded leaves the three program layers alone.
// - A unit's symbol key is the unit id between double quotes, followed by
//   its real symbol character until its first position is drawn; keys are
//   never cut short of the longest unit id.
// - A symbol stays invisible (character 32) until its first position; the
//   track vehicle likewise until a replayed unit gives it its symbol (0x8188).
// - A trail exists from 0x818B until 0x818A, the next 0x818B or the next
//   geoset load; crumb k names record k-1 by its key.
// - The selection is one unit id ("" none) shown by a red ring; the
//   control's own selection is never shown.
// - The relay filter runs on any thread and touches nothing but the message.
// - No failure ends the program: it is logged and shown, and the map goes on.
// - Handlers run on the user-interface thread and read only the message's
//   own payload (a copy of a unit's look or tag, a place's copy, a shared
//   track); the view never calls back into a resource.
#pragma once

#include "lumvex/views/map/MainMapTypes.h"
#include "lumvex/views/map/markers/MapMarkers.h"
#include "lumvex/views/map/menus/MapContextMenus.h"
#include "lumvex/views/map/places/MapPlaces.h"
#include "lumvex/views/map/tools/MapTools.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/MapModel.h"
#include "platform/map/MapPayloads.h"
#include "shared/log/Log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CMessageCollection;
class CResource;
class CUserPlace;
class CVehicle;
class CVehiclePos;
namespace drevant {
struct CVehicleTag;
struct HomeLocation;
struct VehicleOnMap;
}

class CMainMapView {
public:
    enum eZoomLevels : std::int32_t { eNone = 0, eLocal = 1, eDistrict = 2, eRegional = 3, eNational = 4 };

    static constexpr const char* s_strVehicleLayerName = "Vehicles";
    static constexpr const char* s_strPlaceLayerName = "UserPlaces";
    static constexpr const char* s_strRadiusLayerName = "Radii";
    static constexpr const char* s_strTrackLayerName = "Track";
    static constexpr const char* s_strScaleBarLayerName = "ScaleBar";
    static constexpr const char* s_strMainRoadsLayer = "aa_roads_vector";
    static constexpr const char* s_strGeoSetName = "MainMap";
    static constexpr int s_iLocalZoom = 13, s_iDistrictZoom = 33, s_iRegionalZoom = 133, s_iNationalZoom = 266;
    static constexpr double s_dblUserPlaceZoomMaxKm = 1000.0;
    static constexpr double s_dblUserPlaceZoomMaxMiles = 600.0;
    static constexpr char s_chSymbolToUseBeforeRealTimeFixReceivedForVehicle = ' ';
    static constexpr char s_chKeyQuote = '"';
    // Program layers' key length: enough for the longest unit id, its two
    // quotes and the parked symbol character.
    static constexpr size_t s_nKeyLength = 100 + 3;
    static constexpr double s_dblLabelOffsetX = 16.5;  // pixels right of the unit, at least
    static constexpr double s_dblLabelGapPixels = 2.0;  // between the ring's edge and the label
    // The selection ring: twice the unit's symbol, drawn with a halo this
    // many pixels past its square.
    static constexpr double s_dblRingScale = 2.0;
    static constexpr double s_dblRingHaloPixels = 3.0;
    static constexpr double s_dblLabelOffsetY = -5.5;  // pixels (up) from the unit
    // How far right of its unit a label starts: clear of the selection
    // ring the unit may wear, so that a selected unit's label reads whole.
    static double LabelOffsetX(double symbolPoints);
    static constexpr int s_iLabelTextPosition = 1;
    static constexpr int s_iPlaceLabelOffset = 10;
    static constexpr int s_iPlaceLabelPosition = 7;
    static constexpr std::uint16_t s_wRingCharacter = 79;
    static constexpr platform::Colour s_crRing = 255;
    static constexpr platform::Colour s_crSymbolBackground = 0xF0F0F0;
    static constexpr double s_dblSeparatePixelsSquared = 625.0;
    static constexpr int kPanControlTool = 1001;
    static constexpr int kMapDrawing = 1;

    CMainMapView(platform::MapModel& map, mainmap::IMainMapHost& host, mainmap::IMapFleet* fleet,
                 std::string geosetFile, const mainmap::MainMapPrefs& prefs = {});

    platform::MapModel& Map() { return m_map; }
    void SetPreferences(const mainmap::MainMapPrefs& prefs);
    // Where changed preferences are read again (0x8195); empty: the ones set.
    void SetPreferencesSource(std::function<mainmap::MainMapPrefs()> source) { m_prefsSource = std::move(source); }
    // The open document and the dialogs the commands run; null: none.
    void SetDocument(mainmap::IMapDocument* document) { m_document = document; }
    void SetDialogs(mainmap::IMapDialogs* dialogs) { m_dialogs = dialogs; }

    // ---- creation and geosets ----
    // The map control is made (or could not be): sets the map up empty,
    // or reports "Create Geoset failed. MapX not installed" and goes on
    // with an empty map.
    void OnCreate(bool controlCreated);
    intptr_t OnMapLoadproperties();
    intptr_t OnMapSaveproperties();
    intptr_t OnMapInitialiseForNewDocument();
    bool FindMainRoadsLayer();
    const std::string& GetCurrentGeoSet() const { return m_strGeoSetName; }
    std::string GetMapXVersion() const { return m_strMapXVersion; }

    // ---- messages ----
    // The relay filter: accepts the map's messages, copies the 0x8690
    // rectangle, forwards to the view's window; always false.
    bool WindowsMessageRelayHandler(bool post, platform::AppMessage message);
    static bool IsRelayedMessage(std::uint32_t id);
    // The view's window procedure for the map's messages.
    intptr_t OnMessage(const platform::AppMessage& message);

    // Makes the unit's symbol and label and fills in their ids.
    intptr_t OnMapCreateNewVehicle(drevant::VehicleOnMap& unit);
    intptr_t OnMapCustomiseVehicle(const drevant::VehicleOnMap& unit);
    intptr_t OnMapNewVehicleLocation(const drevant::CVehicleTag& tag);
    intptr_t OnMapTouchLabel(const drevant::VehicleOnMap& unit);
    intptr_t OnMapDeleteVehicle(const drevant::CVehicleTag& tag);
    intptr_t OnMapInitTrackVehicle(long symbolId);
    intptr_t OnMapCentreOnFeature(long symbolId, bool centre);
    intptr_t OnMapSelectFeature(long symbolId, const std::string& unitId);
    intptr_t OnMapHideUnit(const drevant::VehicleOnMap& unit);
    intptr_t OnMapSetViewPort(const platform::GeoRect& rect);

    // The control's SelectionChanged event.
    void OnSelectionChangedMap();
    // The control's MapViewChanged event: records the view for "Previous
    // Map"; after a change of zoom or window size every unit re-places its
    // label (the offsets are in pixels) and a preset level that drifted
    // goes; in every case the overview hears of the new view (0x87A0). A
    // change raised while one is handled is dropped with a warning.
    void OnMapViewChangedMap();
    // The control's other events.
    void OnPolyToolUsed(int tool, const std::vector<platform::GeoPoint>& points);
    void OnMouseMove(double longitude, double latitude);
    void OnMapDraw(int flag);
    // A right click at the point: it becomes the cursor position and the
    // menu for the selection is chosen (none when it has vanished).
    std::optional<MapContextMenu> OnRightClick(double longitude, double latitude);

    // ---- track replay (trail/) ----
    // 0x818B: the trail of the track's positioned records (events coloured
    // when asked), the track vehicle made anew, the map zoomed to the trail.
    intptr_t OnMapUpdateTrail(const CMessageCollection& track, bool showEvents);
    // 0x818A: no trail, the track vehicle invisible again.
    intptr_t OnMapClearTrail();
    // 0x8189: the track vehicle to the tag's position, the map following it.
    // The replayed position moves the track vehicle (the tag's ids are the map's own).
    intptr_t OnMapUpdateTrackVehicle(drevant::CVehicleTag tag);
    // 0x8195: the preferences read again; the track vehicle takes the symbol
    // size and its label the track label style.
    intptr_t OnMapPrefTrackVehicleSize();
    // After a change of zoom or window size: the track vehicle's size, label
    // place and label style again; nothing while either id is -1.
    void TouchTrackLabel(long labelId, long symbolId);
    long GetTrackLabelId() const { return m_lTrackLabelId; }
    bool HasTrail() const;

    // ---- tools, zoom and view history ----
    intptr_t OnMapGetViewPort(platform::GeoRect& rect);
    intptr_t OnMapPrefMapUnit(int unit);
    void InitialiseCurrentMapView() { m_tools.InitialiseCurrentMapView(); }
    // The tools, zoom levels and scale bar show a check mark; the other
    // commands only act.
    bool IsCommandCheckable(unsigned command) const;
    bool IsCommandChecked(unsigned command) const;
    int GetCurrentControlTool() const { return m_iControlTool; }
    // The status bar's texts and values.
    std::string GetCurrentMapToolString() const;
    double GetCurrentZoomLevel() const { return m_map.View().Zoom(); }
    long GetCurrentMapUnit() const { return m_map.View().MapUnit(); }
    double GetCursorLat() const { return m_dblCursorLat; }
    double GetCursorLong() const { return m_dblCursorLong; }
    const CMapTools& Tools() const { return m_tools; }
    // Command 48190: adds or removes the "ScaleBar" user-draw layer.
    void OnViewMapscale();
    bool IsScaleBarShown() const;
    const std::string& MapUnitsText() const { return m_prefs.mapUnitsString; }
    // Printing could not start: reported by the view's convention.
    void OnMapPrintFailed() const { Report("OnPrint", "The map could not be printed"); }

    // ---- places ----
    intptr_t OnMapCreateUserPlace(CUserPlace& place);
    intptr_t OnMapDeleteUserPlace(CUserPlace& place);
    intptr_t OnMapModifyUserPlace(CUserPlace& place);
    intptr_t OnMapShowArea(CUserPlace& place, CMapPlaces::Area area, bool shown);
    intptr_t OnMapGotoUserPlace(const CUserPlace* place);
    void CentreOnUserPlace(const CUserPlace& place);
    const CMapPlaces& Places() const { return m_places; }
    long GetSelectedPlaceId() const { return m_places.SelectedPlaceId(); }
    void OnSelectedUserPlaceEdit();
    void OnSelectedUserPlaceDelete();
    void OnSelectedUserPlaceToggleArea(CMapPlaces::Area area);
    void OnSelectedUserPlaceAreaGeofenceReport();

    // ---- markers and lookups ----
    intptr_t OnMapSetHomeSymbolLocation(const drevant::HomeLocation& home);
    void RefreshHomeSymbolLocation();
    void UpdateHomeSymbolLocation(double latitude, double longitude);
    void OnMapSethomelocation();
    void OnMapGotohomelocation();
    intptr_t OnMapSetSpotSymbolLocation(const platform::GeoPoint& at);
    intptr_t OnMapHideSpotSymbol();
    intptr_t OnMapSetGazeteerAddressLocation(const platform::MapCaption& caption);
    intptr_t OnMapHideGazeteerAddressLocation();
    void OnMapShowlocation();
    const CMapMarkers& Markers() const { return m_markers; }
    // The queries of the user-interface facade.
    std::string GetNearestMainRoad(const CVehiclePos& position);
    double GetDistanceFromHomeLocation(const CVehiclePos& position) const;
    double GetDistance(const CVehiclePos& a, const CVehiclePos& b) const;
    std::string GetNearestSettlement(const CVehiclePos& position) const;
    std::string GetNearestLargeTown(const CVehiclePos& position) const;

    // ---- commands ----
    // Runs a command of this view; false when it is not one.
    bool OnCommand(unsigned command);
    bool IsCommandEnabled(unsigned command) const;
    bool HandlesCommand(unsigned command) const;
    // Offers a command the view does not handle to the other views (hint
    // 0x6600); true when some view handled it.
    bool OnCmdMsg(unsigned command);
    // Another view's offer: runs (or answers the enabling of) a command of
    // this view that nobody has handled yet.
    void OnUpdate(unsigned hint, mainmap::CommandRecord* record);

    // ---- features of the vehicles layer ----
    long CreateNewSymbolFeature();
    long CreateNewTextFeature();
    long CreateNewLineFeature(std::vector<platform::GeoPoint> points);
    const platform::MapFeature* GetSymbolFeature(long id) const;
    bool DeleteFeature(long id);
    void GetVehicleLabelPoint(double longitude, double latitude, long labelId);
    // Every placed unit's label again at its pixel offset from its symbol,
    // for a view whose scale changed; forgets units whose features are gone.
    void ReplaceUnitLabels();
    void CorrectVehicleSize(long symbolId);
    // Centres the map on the symbol when it lies outside the view (edges
    // included); true when the map moved, which the overview then hears.
    bool CentreOnVehicleIfOffScreen(long symbolId);
    void ClearVehicleSelection();
    void NotifyAllVehiclesUpdateStart();
    void NotifyAllVehiclesUpdateFinish();

    const std::string& GetSelectedUnitId() const { return m_strSelectedUnitId; }
    long GetHighlightId() const { return m_lHighlightId; }
    long GetHomeSymbolId() const { return m_markers.HomeId(); }
    long GetTrackSymbolId() const { return m_lTrackSymbolId; }

    // ---- helpers ----
    // True when the first position is not set, else when the two lie more
    // than 25 pixels apart on screen.
    static bool AreVehiclePosSeparate(const CVehiclePos& first, const CVehiclePos& second,
                                      const platform::MapView& view);
    static platform::Colour Gamma(platform::Colour colour, double gamma);

private:
    platform::MapLayer* VehiclesLayer() const;
    void InitialiseRadiusLayer();
    void InitialisePlaceLayer();
    void InitialiseVehiclesLayer();
    void CreatePoolMapXObjects();
    double UserPlaceZoomMax() const;
    void SetVehicleStyle(long symbolId, bool hidden);
    void SetLabelStyle(long labelId, std::uint32_t baseStationMode, bool hidden);
    bool SelectVehicleInMap(long symbolId);
    void DrawHighlightRing(long symbolId);
    void ClearHighlight();
    // Logs the text (at `level`, a CLog level) and shows it in a box.
    void Report(const std::string& where, const std::string& text, int level = CLog::Error,
                platform::MessageIcon icon = platform::MessageIcon::Error) const;
    void Changed();
    // The view moved by the view's own doing: as the control's event.
    void SetViewCentre(const platform::GeoPoint& centre);
    void SetViewBounds(const platform::GeoRect& rect);
    void SetViewZoom(double zoom);
    void ViewMoved();
    CUserPlace* SelectedPlace();
    // The commands and messages of the operator's work on the map (tools,
    // zooms, places, markers, scale bar); false / 0 when not one of them.
    static bool IsMapWorkCommand(unsigned command);
    bool OnMapWorkCommand(unsigned command);
    intptr_t OnMapWorkMessage(const platform::AppMessage& message);
    // `handle` over the message's payload; `missing` when it carries none of
    // its number's type (PayloadIn reports that).
    template <std::uint32_t Id, class Handle>
    static intptr_t WithPayload(const platform::AppMessage& message, Handle handle, intptr_t missing = 0)
    {
        const platform::PayloadOf<Id>* payload = platform::PayloadIn<Id>(message);
        return payload != nullptr ? handle(*payload) : missing;
    }
    platform::GeoPoint HomeLocation() const;
    // The caption of a unit's label: its id, then the local date (when not
    // today) and time of the position.
    static std::string VehicleLabelCaption(const std::string& unitId, const CVehiclePos& position);
    // The track vehicle's symbol and label, invisible, in the vehicles layer.
    void CreateTrackVehicle(platform::MapLayer& layer);
    void ClearTrail(bool recreate);
    void MoveTrackableVehicle(const drevant::CVehicleTag& tag);
    void SetTrackLabelStyle(long labelId);
    void CorrectTrackVehicleSize();
    void ZoomToTrackExtent();

    platform::MapModel& m_map;
    mainmap::IMainMapHost& m_host;
    mainmap::IMapFleet* m_fleet;
    mainmap::MainMapPrefs m_prefs;
    std::function<mainmap::MainMapPrefs()> m_prefsSource;

    platform::SymbolStyle m_vehicleStyle;  // pooled, as each unit's symbol is styled
    platform::TextStyle m_labelStyle;      // pooled, as each unit's label is styled
    bool m_bMainRoadsLayerFound = false;
    bool m_bControlCreated = false;
    int m_batchDepth = 0;
    mainmap::IMapDocument* m_document = nullptr;
    mainmap::IMapDialogs* m_dialogs = nullptr;
    CMapTools m_tools;
    CMapPlaces m_places;
    CMapMarkers m_markers;
    int m_iControlTool = kPanControlTool;
    std::atomic<int> m_viewChangeGuard{0};
    std::mutex m_lookupLock;  // one nearest-main-road query at a time
    double m_dblCursorLat = 0.0;
    double m_dblCursorLong = 0.0;
    long m_lTrackSymbolId = -1;
    long m_lTrackLabelId = -1;
    long m_lHighlightId = -1;
    std::string m_strGeoSetName;
    std::string m_strSelectedUnitId;
    std::string m_strMapXVersion;
    std::string m_strGeoSetFileName;
    double m_dblLastZoom = 0.0;
    double m_dblLastScreenWidth = 0.0;
    double m_dblLastScreenHeight = 0.0;
    // Each unit's label by its symbol, as the engine last placed them: a
    // change of the view's size re-places the labels from it without a
    // message per unit.
    std::unordered_map<long, long> m_unitLabels;
};
