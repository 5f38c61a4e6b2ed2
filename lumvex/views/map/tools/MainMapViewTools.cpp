// The main map view's handling of the operator's tools: the tool in hand,
// the measured distance, preset zooms, the view history, the whole map,
// view changes and the viewport messages, the right-click menus, the map
// unit and the scale bar; and the routing of the map-work commands and
// messages to the view's handlers.
#include "lumvex/views/map/MainMapView.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/document/HomeLocation.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"
#include "shared/places/PlacePayloads.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/places/UserPlaceRequests.h"

using platform::AppMessage;

namespace {

constexpr double kMaxLongitude = 180.0;
constexpr size_t kScaleBarPosition = 1;

}  // namespace

// The view setters below finish here. The change handler runs first, so the history, the drift
// check and the labels have caught up with the new view before Changed() is called.
void CMainMapView::ViewMoved()
{
    OnMapViewChangedMap();
    Changed();
}

// Moves through the model and then ViewMoved(), as do the two setters below. A move made on
// m_map.View() alone would miss the history and the overview rectangle.
void CMainMapView::SetViewCentre(const platform::GeoPoint& centre)
{
    m_map.View().SetCentre(centre);
    ViewMoved();
}

void CMainMapView::SetViewBounds(const platform::GeoRect& rect)
{
    m_map.View().SetBounds(rect);
    ViewMoved();
}

void CMainMapView::SetViewZoom(double zoom)
{
    m_map.View().SetZoom(zoom);
    ViewMoved();
}

// Brings everything that depends on the view up to date after a move, zoom or resize. A plain move
// only records the view and sends the overview rectangle; the block in the middle runs when the
// zoom or the pane's size differs from the last values kept.
void CMainMapView::OnMapViewChangedMap()
{
    // exchange() sets the guard and tells whether it was set already, so a call that arrives while
    // the work below is running is logged and dropped. The dropped call leaves the guard alone;
    // the outer call clears it on its last line.
    if (m_viewChangeGuard.exchange(1) == 1) {
        CLog::AddToLog(CLog::Warning, "CMainMapView::OnMapViewChangedMap() Re-entered!");
        return;
    }
    const platform::MapView& view = m_map.View();
    // Zoom and size are read once. The same figures are compared here and stored as the last ones
    // below, so the next change is measured against what this pass worked with.
    const double zoom = view.Zoom();
    const double width = view.ScreenWidth();
    const double height = view.ScreenHeight();
    // Must come before the overview message at the end, which sends CurrentView(): after a
    // recorded change that is the rectangle just reached, and after a step back the one
    // PreviousMap() put there.
    m_tools.SaveCurrentMapView();
    // A zoom after the first change asks the engine to touch every unit; a
    // change of size alone (the first one, at showing, included: the units
    // were placed moments before) only moves the labels, which keep their
    // pixel offset from their symbols, so the view re-places them itself.
    const bool zoomed = m_dblLastZoom > 0.0 && std::abs(zoom - m_dblLastZoom) > CMapTools::kZoomEpsilon;
    // Zoom is a computed figure, so it counts as changed only beyond kZoomEpsilon (0.00001); width
    // and height are compared exactly.
    if (std::abs(zoom - m_dblLastZoom) > CMapTools::kZoomEpsilon || width != m_dblLastScreenWidth ||
        height != m_dblLastScreenHeight) {
        // Takes the same metric preference as ChoosePresetZoom(), so the zoom is compared with the
        // width that was set. Right after a preset is chosen the difference is about 0 and the
        // level stays.
        m_tools.CheckPresetDrift(zoom, m_prefs.useMetricMeasures);
        // Without a fleet there are no units to touch, so even a real zoom falls to the label
        // pass. The start and finish calls bracket the touching of all units as one update.
        if (m_fleet != nullptr && zoomed) {
            NotifyAllVehiclesUpdateStart();
            m_fleet->TouchAllResourceLocations();
            NotifyAllVehiclesUpdateFinish();
        } else {
            ReplaceUnitLabels();
        }
        m_markers.RestyleGazetteerLabel(VehiclesLayer());
        TouchTrackLabel(m_lTrackLabelId, m_lTrackSymbolId);
        // Stored only after the work above. While m_dblLastZoom is still 0, the test for zoomed
        // fails and the first change takes the label branch.
        m_dblLastZoom = zoom;
        m_dblLastScreenWidth = width;
        m_dblLastScreenHeight = height;
    }
    // Sent on each pass that gets by the guard, plain moves included, since a move shifts the
    // rectangle without changing zoom or size.
    m_host.RelaySend(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(m_tools.CurrentView()));
    m_viewChangeGuard = 0;
}

void CMainMapView::OnPolyToolUsed(int tool, const std::vector<platform::GeoPoint>& points)
{
    m_tools.OnPolyToolUsed(tool, points);
}

// Reports activity in the main pane on each move, then keeps the position in the cursor fields,
// which OnRightClick() also sets.
void CMainMapView::OnMouseMove(double longitude, double latitude)
{
    m_host.RelaySend(platform::MakeMessage<platform::WM_APP_MAIN_PANE_ACTIVITY>());
    if (longitude < -kMaxLongitude || longitude > kMaxLongitude) {
        longitude = kMaxLongitude;
    }
    m_dblCursorLat = latitude;
    m_dblCursorLong = longitude;
}

void CMainMapView::OnMapDraw(int flag)
{
    m_host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_MAP_DRAWING>(flag == kMapDrawing ? 1 : 0));
}

// Looks the text up by control tool number (m_iControlTool, for example 1007), not by the menu
// command (48080) that m_tools keeps as its current tool.
std::string CMainMapView::GetCurrentMapToolString() const
{
    return m_tools.ToolString(m_iControlTool, m_strSelectedUnitId);
}

intptr_t CMainMapView::OnMapGetViewPort(platform::GeoRect& rect)
{
    rect = m_map.View().Bounds();
    return 0;
}

// The unit goes into both the preferences and the view before the scale bar is rebuilt, because
// the bar's figures are measured in the view's unit. ViewMoved() then runs although the rectangle
// has not been moved.
intptr_t CMainMapView::OnMapPrefMapUnit(int unit)
{
    m_prefs.mapUnit = unit;
    m_map.View().SetMapUnit(unit);
    if (IsScaleBarShown()) {
        OnViewMapscale();  // off and on again: drawn in the new unit
        OnViewMapscale();
    }
    ViewMoved();
    return 0;
}

// The layer's presence is the only record of whether the bar is shown, so there is no separate
// flag to keep in step. Toggling, the menu tick and the unit change all ask here.
bool CMainMapView::IsScaleBarShown() const
{
    return m_map.FindLayer(s_strScaleBarLayerName) != nullptr;
}

void CMainMapView::OnViewMapscale()
{
    if (IsScaleBarShown()) {
        m_map.RemoveLayer(s_strScaleBarLayerName);
    } else {
        platform::MapLayer& layer = m_map.AddProgramLayer(s_strScaleBarLayerName, kScaleBarPosition, 0);
        // The layer holds no bar of its own: userDraw hands the drawing to the program. It is not
        // selectable, so the bar does not get in the way of picking things on the map.
        layer.Properties().userDraw = true;
        layer.Properties().selectable = false;
    }
    Changed();
}

// Tools, preset zooms and the scale bar have a state to show; IsCommandChecked() tests the same
// three groups, so a new checkable command belongs in both.
bool CMainMapView::IsCommandCheckable(unsigned command) const
{
    return (command >= CMapTools::kFirstToolCommand && command <= CMapTools::kLastToolCommand) ||
           (command >= CMapTools::kFirstZoomCommand && command <= CMapTools::kLastZoomCommand) ||
           command == mainmap::kCmdMapScale;
}

bool CMainMapView::IsCommandChecked(unsigned command) const
{
    if (command >= CMapTools::kFirstToolCommand && command <= CMapTools::kLastToolCommand) {
        return m_tools.CurrentTool() == command;
    }
    if (command >= CMapTools::kFirstZoomCommand && command <= CMapTools::kLastZoomCommand) {
        // Commands count from 48086 and levels from 1, so 48088 is level 3. ZoomLevel() is 0 when
        // no preset holds, which matches none of the four and leaves them all unticked.
        return m_tools.ZoomLevel() == static_cast<int>(command - CMapTools::kFirstZoomCommand + 1);
    }
    return command == mainmap::kCmdMapScale && IsScaleBarShown();
}

// Gathers what the menu depends on into a plain selection and leaves the choice of items to
// BuildMapContextMenu().
std::optional<MapContextMenu> CMainMapView::OnRightClick(double longitude, double latitude)
{
    m_dblCursorLat = latitude;
    m_dblCursorLong = longitude;
    MapMenuSelection selection;
    selection.currentTool = m_tools.CurrentTool();
    selection.unitSelected = !m_strSelectedUnitId.empty();
    // The condition covers both tests: the fleet is asked only when a unit is selected and a fleet
    // exists. A selected id the fleet does not know leaves unitSelected true and unitFound false,
    // with the unit's other flags at their defaults.
    if (const CVehicle* unit = selection.unitSelected && m_fleet != nullptr ? m_fleet->FindVehicle(m_strSelectedUnitId)
                                                                            : nullptr) {
        selection.unitFound = true;
        selection.unitCallable = unit->IsUnitCallable();
        selection.benefonUnit = unit->IsABenefonUnit();
        selection.trackBoxUnit = unit->IsATrackBoxUnit();
    }
    selection.placeId = m_places.SelectedPlaceId();
    // Only a place id above 0 counts as a selection. As with the unit, placeId can be set while
    // placeFound stays false, when SelectedPlace() gives nothing.
    if (const CUserPlace* place = selection.placeId > 0 ? SelectedPlace() : nullptr) {
        selection.placeFound = true;
        selection.placeUseAsAddress = place->GetUseAsAddress();
        selection.placeShowingAddress = place->GetShowingAddressRadius();
        selection.placeUseAsGeofence = place->GetUseAsGeofence();
        selection.placeShowingGeofence = place->GetShowingGeofenceRadius();
    }
    return BuildMapContextMenu(selection);
}

// Tells whether OnMapWorkCommand() handles the command, without running it. The two switches list
// the same commands and must be extended together.
bool CMainMapView::IsMapWorkCommand(unsigned command)
{
    switch (command) {
    case mainmap::kCmdShowEntireMap:
    case mainmap::kCmdPreviousMap:
    case mainmap::kCmdShowLocation:
    case mainmap::kCmdUnitShowLocation:
    case mainmap::kCmdPresetMaps:
    case mainmap::kCmdSetHomeLocation:
    case mainmap::kCmdGotoHomeLocation:
    case mainmap::kCmdShowAllAddressAreas:
    case mainmap::kCmdHideAllAddressAreas:
    case mainmap::kCmdShowAllGeofenceAreas:
    case mainmap::kCmdHideAllGeofenceAreas:
    case mainmap::kCmdGazetteer:
    case mainmap::kCmdPlaceToggleGeofenceArea:
    case mainmap::kCmdPlaceToggleAddressArea:
    case mainmap::kCmdPlaceAreaGeofenceReport:
    case mainmap::kCmdPlaceEdit:
    case mainmap::kCmdPlaceDelete:
    case mainmap::kCmdMapScale:
        return true;
    default:
        return (command >= CMapTools::kFirstToolCommand && command <= CMapTools::kLastToolCommand) ||
               (command >= CMapTools::kFirstZoomCommand && command <= CMapTools::kLastZoomCommand);
    }
}

// Runs a map command and returns true when the command is one of its own, even if there was
// nothing to do, such as no earlier view or no dialogs. False means only that the command is
// unknown here.
bool CMainMapView::OnMapWorkCommand(unsigned command)
{
    if (command >= CMapTools::kFirstToolCommand && command <= CMapTools::kLastToolCommand) {
        // The command and the control tool are separate numbers: 48085 is remembered by m_tools as
        // the current tool, while the host is given control tool 1.
        m_iControlTool = m_tools.ChooseTool(command);
        m_host.SetControlTool(m_iControlTool);
        // A unit stays selected only with the select tool in hand; taking another one, panning
        // included, drops the selection.
        if (m_iControlTool != CMapTools::kSelectControlTool) {
            ClearVehicleSelection();
        }
        return true;
    }
    if (command >= CMapTools::kFirstZoomCommand && command <= CMapTools::kLastZoomCommand) {
        // For example, 48087 gives level 2: a width of 33 miles, or about 53.1 km with metric
        // measures.
        const int level = static_cast<int>(command - CMapTools::kFirstZoomCommand + 1);
        // ChoosePresetZoom() runs first, as the argument, and records the view being left.
        // SetViewZoom() then records the new one, so the step back leads to the view before the
        // preset.
        SetViewZoom(m_tools.ChoosePresetZoom(level, m_prefs.useMetricMeasures));
        return true;
    }
    switch (command) {
    case mainmap::kCmdShowEntireMap:
        if (const auto all = m_tools.EntireMap()) {
            SetViewBounds(*all);
        }
        return true;
    case mainmap::kCmdPreviousMap:
        // PreviousMap() has already told the history to skip the next change. SetViewBounds() has
        // to follow at once to use up that skip; otherwise the operator's next move would go
        // unrecorded.
        if (const auto previous = m_tools.PreviousMap()) {
            SetViewBounds(*previous);
        }
        return true;
    case mainmap::kCmdShowLocation:
    case mainmap::kCmdUnitShowLocation:
        OnMapShowlocation();
        return true;
    case mainmap::kCmdPresetMaps:
        if (m_dialogs != nullptr) {
            m_dialogs->RunMapPresets();
        }
        return true;
    case mainmap::kCmdGazetteer:
        if (m_dialogs != nullptr) {
            m_dialogs->RunGazetteer();
        }
        return true;
    case mainmap::kCmdSetHomeLocation:
        OnMapSethomelocation();
        return true;
    case mainmap::kCmdGotoHomeLocation:
        OnMapGotohomelocation();
        return true;
    case mainmap::kCmdShowAllAddressAreas:
    case mainmap::kCmdHideAllAddressAreas:
        // Show and hide share one branch: the last argument is true only for the show command. The
        // geofence pair below works the same way.
        m_places.ShowAllAreas(m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr,
                              CMapPlaces::Area::Address, command == mainmap::kCmdShowAllAddressAreas);
        Changed();
        return true;
    case mainmap::kCmdShowAllGeofenceAreas:
    case mainmap::kCmdHideAllGeofenceAreas:
        m_places.ShowAllAreas(m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr,
                              CMapPlaces::Area::Geofence, command == mainmap::kCmdShowAllGeofenceAreas);
        Changed();
        return true;
    case mainmap::kCmdPlaceEdit:
        OnSelectedUserPlaceEdit();
        return true;
    case mainmap::kCmdPlaceDelete:
        OnSelectedUserPlaceDelete();
        return true;
    case mainmap::kCmdPlaceToggleAddressArea:
        OnSelectedUserPlaceToggleArea(CMapPlaces::Area::Address);
        return true;
    case mainmap::kCmdPlaceToggleGeofenceArea:
        OnSelectedUserPlaceToggleArea(CMapPlaces::Area::Geofence);
        return true;
    case mainmap::kCmdPlaceAreaGeofenceReport:
        OnSelectedUserPlaceAreaGeofenceReport();
        return true;
    case mainmap::kCmdMapScale:
        OnViewMapscale();
        return true;
    default:
        return false;
    }
}

// Unpacks each message's payload and passes it to the matching handler, returning the handler's
// result. Messages not listed give 0.
intptr_t CMainMapView::OnMapWorkMessage(const AppMessage& m)
{
    using namespace platform;
    using Place = std::shared_ptr<CUserPlace>;
    // The map works on the sender's copy of the place; the sender takes
    // back what changed.
    const auto onPlace = [](auto handle) {
        return [handle](const Place& place) { return place != nullptr ? handle(*place) : 0; };
    };
    // Builds the four show and hide handlers from one body, with the area and the flag fixed when
    // the handler is made.
    const auto showArea = [this, onPlace](CMapPlaces::Area area, bool shown) {
        return onPlace([this, area, shown](CUserPlace& place) { return OnMapShowArea(place, area, shown); });
    };
    switch (m.id) {
    case WM_APP_CREATE_NEW_PLACE_SYMBOL:
        return WithPayload<WM_APP_CREATE_NEW_PLACE_SYMBOL>(
            m, onPlace([this](CUserPlace& place) { return OnMapCreateUserPlace(place); }));
    case WM_APP_DELETE_PLACE_SYMBOL:
        return WithPayload<WM_APP_DELETE_PLACE_SYMBOL>(
            m, onPlace([this](CUserPlace& place) { return OnMapDeleteUserPlace(place); }));
    case WM_APP_MODIFY_PLACE_SYMBOL:
        return WithPayload<WM_APP_MODIFY_PLACE_SYMBOL>(
            m, onPlace([this](CUserPlace& place) { return OnMapModifyUserPlace(place); }));
    case WM_APP_SHOW_ADDRESS_AREA:
        return WithPayload<WM_APP_SHOW_ADDRESS_AREA>(m, showArea(CMapPlaces::Area::Address, true));
    case WM_APP_HIDE_ADDRESS_AREA:
        return WithPayload<WM_APP_HIDE_ADDRESS_AREA>(m, showArea(CMapPlaces::Area::Address, false));
    case WM_APP_SHOW_GEOFENCE_AREA:
        return WithPayload<WM_APP_SHOW_GEOFENCE_AREA>(m, showArea(CMapPlaces::Area::Geofence, true));
    case WM_APP_HIDE_GEOFENCE_AREA:
        return WithPayload<WM_APP_HIDE_GEOFENCE_AREA>(m, showArea(CMapPlaces::Area::Geofence, false));
    // The four messages for all areas go through the menu commands, so a message and a menu click
    // have the same effect, Changed() included.
    case WM_APP_SHOW_ALL_ADDRESS_AREAS:
        OnMapWorkCommand(mainmap::kCmdShowAllAddressAreas);
        return 0;
    case WM_APP_HIDE_ALL_ADDRESS_AREAS:
        OnMapWorkCommand(mainmap::kCmdHideAllAddressAreas);
        return 0;
    case WM_APP_SHOW_ALL_GEOFENCE_AREAS:
        OnMapWorkCommand(mainmap::kCmdShowAllGeofenceAreas);
        return 0;
    case WM_APP_HIDE_ALL_GEOFENCE_AREAS:
        OnMapWorkCommand(mainmap::kCmdHideAllGeofenceAreas);
        return 0;
    case WM_APP_GO_TO_USER_PLACE:
        return WithPayload<WM_APP_GO_TO_USER_PLACE>(
            m, [this](const std::shared_ptr<const CUserPlace>& place) { return OnMapGotoUserPlace(place.get()); });
    case WM_APP_SET_SPOT_SYMBOL:
        return WithPayload<WM_APP_SET_SPOT_SYMBOL>(
            m, [this](const GeoPoint& at) { return OnMapSetSpotSymbolLocation(at); });
    case WM_APP_HIDE_SPOT_SYMBOL:
        return OnMapHideSpotSymbol();
    case WM_APP_SHOW_GAZETTEER_ADDRESS:
        return WithPayload<WM_APP_SHOW_GAZETTEER_ADDRESS>(
            m, [this](const MapCaption& caption) { return OnMapSetGazeteerAddressLocation(caption); });
    case WM_APP_HIDE_GAZETTEER_ADDRESS:
        return OnMapHideGazeteerAddressLocation();
    case mainmap::kSetHomeSymbolLocation:
        return WithPayload<WM_APP_HOME_LOCATION>(
            m, [this](const drevant::HomeLocation& home) { return OnMapSetHomeSymbolLocation(home); });
    case WM_APP_GET_VIEW_PORT:
        // The answer travels back through the sender's shared rectangle, which is filled in place;
        // the return value is 0 either way.
        return WithPayload<WM_APP_GET_VIEW_PORT>(m, [this](const std::shared_ptr<GeoRect>& rect) {
            return rect != nullptr ? OnMapGetViewPort(*rect) : 0;
        });
    case WM_APP_MAP_UNIT_CHANGED:
        return OnMapPrefMapUnit(static_cast<int>(m.wParam));
    default:
        return 0;
    }
}
