/*
 * Runs a map that shows one area as a rectangle and lets the operator drag out a new one. An
 * incoming area replaces the rectangle on the features layer; a finished drag goes the other way,
 * posted to the host as the view port to set, and does not itself redraw the rectangle. Loading
 * clears the whole map, so a reload has to read the rectangle first and put it back afterwards.
 * Tool commands from two menus are mapped to one set, and commands unknown here are offered round
 * the views.
 */
#include "lumvex/views/overview/OverviewMapView.h"

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/Geoset.h"
#include "platform/map/MapPayloads.h"
#include "shared/log/Log.h"
#include "shared/time/FormatText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>

namespace overview {

namespace fs = std::filesystem;
using platform::GeoRect;

namespace {

// The map control's tools behind the tool commands.
struct ToolChoice {
    unsigned command;
    int mapTool;
};
// Select Area has no entry: OnMapToolMenu takes a tool command missing here as the rectangle tool.
constexpr ToolChoice kTools[] = {
    {kCmdPan, 1001},     // pan
    {kCmdZoomIn, 1003},  // zoom in
    {kCmdZoomOut, 1004}, // zoom out
};

// Two unbroken ranges of ids, the view's own and the main menu's, so a command numbered between
// the ends counts as a tool even without an entry in kTools.
bool IsToolCommand(unsigned command)
{
    return (command >= kCmdSelectArea && command <= kCmdZoomOut) ||
           (command >= kCmdMainSelectArea && command <= kCmdMainZoomOut);
}

// The overview menu's command for a main-menu tool command.
unsigned OwnToolCommand(unsigned command)
{
    return command >= kCmdMainSelectArea ? command - kMainToolOffset : command;
}

// NaN and infinities fail, and so does a flat area: west 2, east 2 is not proper.
bool IsProper(const GeoRect& r)
{
    return std::isfinite(r.west) && std::isfinite(r.east) && std::isfinite(r.south) && std::isfinite(r.north) &&
           r.west < r.east && r.south < r.north;
}

bool Inside(const GeoRect& inner, const GeoRect& outer)
{
    return inner.west >= outer.west && inner.east <= outer.east && inner.south >= outer.south &&
           inner.north <= outer.north;
}

// Cuts toward zero and clamps before the cast, since a double beyond short's range has no defined
// conversion: 12.9 gives 12, 40000 gives 32767.
short TruncatedZoom(double zoom)
{
    const double whole = std::trunc(zoom);
    return static_cast<short>(std::clamp(whole, static_cast<double>(SHRT_MIN), static_cast<double>(SHRT_MAX)));
}

}  // namespace

COverviewMapView::COverviewMapView(platform::MapModel& map, IOverviewHost& host, IOverviewSettings& settings)
    : m_map(map), m_host(host), m_settings(settings)
{
}

// Without a map control nothing is loaded and no tool is set. An empty geoset setting is filled in
// before loading, because GeosetFile reads the setting.
void COverviewMapView::OnCreate(bool controlCreated)
{
    if (!controlCreated) {
        const std::string text = "The overview map could not be created; the program goes on without it.";
        CLog::AddToLog(CLog::Warning, "COverviewMapView::OnCreate() %s", text.c_str());
        platform::UserServices().MessageBox(kErrorCaption, text, platform::MessageIcon::Warning,
                                            platform::MessageButtons::Ok);
        return;
    }
    if (m_settings.Geoset().empty()) {
        m_settings.SetGeoset(kDefaultGeoset);
    }
    LoadOverviewMap();
    m_host.SetMapTool(kRectangleTool);
}

// False means the load as a whole failed, and the caller can try its fallback. Single problems
// arrive in errors, are logged and still count as success. m_loadedGeoset is set only on success,
// so it names the file really loaded, which can be the fallback rather than the setting's.
bool COverviewMapView::LoadGeoset(const std::string& file)
{
    std::string error;
    std::vector<std::string> errors;
    if (!m_map.LoadGeoset(file, error, errors)) {
        CLog::AddToLog(CLog::Warning, "COverviewMapView::LoadOverviewMap() %s", error.c_str());
        return false;
    }
    // The first ones by name, the rest counted: a geoset of thousands of
    // missing tables would push the start-up lines out of the log.
    for (std::size_t i = 0; i < errors.size() && i < platform::kGeosetProblemsLogged; ++i) {
        CLog::AddToLog(CLog::Warning, "COverviewMapView::LoadOverviewMap() %s", errors[i].c_str());
    }
    if (errors.size() > platform::kGeosetProblemsLogged) {
        CLog::AddToLog(CLog::Warning, "COverviewMapView::LoadOverviewMap() and %zu more map tables or lines of %s not "
                       "loaded", errors.size() - platform::kGeosetProblemsLogged, file.c_str());
    }
    m_loadedGeoset = file;
    return true;
}

std::string COverviewMapView::GeosetFile() const
{
    const fs::path geoset = m_settings.Geoset();
    return geoset.is_relative() ? (fs::path(m_settings.MapsPath()) / geoset).string() : geoset.string();
}

void COverviewMapView::LoadOverviewMap()
{
    m_map.Clear();
    // The old id belongs to the layer of the previous load; -1 keeps OnOverviewUpdateRect from
    // deleting by it in the new one.
    m_rectangleId = -1;
    m_loadedGeoset.clear();
    const std::string geoset = m_settings.Geoset();
    // The fallback is the maps folder's own "Uk.gst", joined as a path
    // whether or not the folder's name ends in a separator.
    if (!LoadGeoset(GeosetFile()) && !LoadGeoset((fs::path(m_settings.MapsPath()) / kDefaultGeoset).string())) {
        platform::UserServices().MessageBox(kErrorCaption, NTimeText::Format(kGeosetNotFound, geoset.c_str()),
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
    // Added even when no geoset loaded, so the rectangle still has a layer to be drawn on.
    m_map.AddProgramLayer(kFeaturesLayer, 1, kFeaturesKeyLength);
    Changed();
}

platform::MapLayer* COverviewMapView::FeaturesLayer() const
{
    return m_map.FindLayer(kFeaturesLayer);
}

// ---- messages ----

bool COverviewMapView::IsRelayedMessage(std::uint32_t id)
{
    return id == platform::WM_APP_OVERVIEW_RECTANGLE;
}

intptr_t COverviewMapView::OnMessage(const platform::AppMessage& message)
{
    if (const GeoRect* area = platform::PayloadIn<platform::WM_APP_OVERVIEW_RECTANGLE>(message)) {
        return OnOverviewUpdateRect(area);
    }
    return 0;
}

// The old rectangle goes before the new area is judged, so a null or improper area just clears it.
intptr_t COverviewMapView::OnOverviewUpdateRect(const GeoRect* area)
{
    platform::MapLayer* layer = FeaturesLayer();
    if (layer == nullptr) {
        return 0;
    }
    if (m_rectangleId != -1) {
        layer->DeleteFeature(m_rectangleId);
        m_rectangleId = -1;
    }
    if (area == nullptr || !IsProper(*area)) {
        Changed();
        return 0;
    }
    platform::RegionStyle style;
    style.borderColour = kRectangleColour;
    style.borderWidth = 1;
    style.transparent = true;
    style.pattern = kRectanglePattern;
    style.colour = kRectangleColour;
    m_rectangleId = layer->AddFeature(platform::MapFeature::Rectangle(*area, style));
    if (m_settings.AutoPan()) {
        const GeoRect shown = m_map.View().Bounds();
        // Auto pan moves the centre but not the zoom, and only when part of the area is out of
        // view. West -2 and east 4 give a centre of -2 + 6 / 2 = 1.
        if (!Inside(*area, shown)) {
            m_map.View().SetCentre({area->west + (area->east - area->west) / 2,
                                    area->south + (area->north - area->south) / 2});
        }
    }
    Changed();
    return 0;
}

std::optional<GeoRect> COverviewMapView::RectangleBounds() const
{
    const platform::MapLayer* layer = FeaturesLayer();
    const platform::MapFeature* feature =
        layer != nullptr && m_rectangleId != -1 ? layer->FindFeature(m_rectangleId) : nullptr;
    if (feature == nullptr || !IsProper(feature->Bounds())) {
        return std::nullopt;
    }
    return feature->Bounds();
}

// ---- control events ----

void COverviewMapView::OnToolUsedMap(int tool, double x1, double y1, double x2, double y2)
{
    if (tool != kRectangleTool) {
        return;
    }
    // One short side is enough to replace the drag by a square of the minimum size, running east
    // and north from the starting point. The test is negated so that a NaN end point, which fails
    // the comparison, is replaced too.
    if (!(std::fabs(x2 - x1) >= kMinimumArea && std::fabs(y2 - y1) >= kMinimumArea)) {
        x2 = x1 + kMinimumArea;
        y2 = y1 + kMinimumArea;
    }
    // Posted: the message carries its own copy of the area.
    const GeoRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    m_host.RelayPost(platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(area));
}

void COverviewMapView::OnMouseMoveMap()
{
    m_host.RelaySend(platform::MakeMessage<platform::WM_APP_OVERVIEW_PANE_ACTIVITY>());
}

// ---- commands ----

bool COverviewMapView::HandlesCommand(unsigned command) const
{
    // Has to agree with the cases of OnCommand: OnUpdate marks a command handled on this answer
    // alone, and one without a case would be swallowed.
    return IsToolCommand(command) || (command >= kCmdAutoPan && command <= kCmdRevertStartup);
}

bool COverviewMapView::OnCommand(unsigned command)
{
    if (IsToolCommand(command)) {
        OnMapToolMenu(command);
        return true;
    }
    switch (command) {
    case kCmdAutoPan:
        OnMapOverviewAutopan();
        return true;
    case kCmdSetLevel1:
    case kCmdSetLevel2:
        OnMapOverviewSetlevel(command == kCmdSetLevel1 ? 1 : 2);
        return true;
    case kCmdApplyLevel1:
    case kCmdApplyLevel2:
        OnMapOverviewApplylevel(command == kCmdApplyLevel1 ? 1 : 2);
        return true;
    case kCmdSelectGeoset:
        OnMapOverviewSelectgeoset();
        return true;
    case kCmdSetStartup:
        OnMapOverviewSetstartupoverview();
        return true;
    case kCmdViewEntire:
        OnMapOverviewViewentireoverview();
        return true;
    case kCmdRevertStartup:
        OnMapOverviewRevertstartupoverview();
        return true;
    default:
        return false;
    }
}

MenuState COverviewMapView::GetMenuState(unsigned command) const
{
    MenuState state;
    if (IsToolCommand(command)) {
        state.radio = OwnToolCommand(command) == m_currentTool;
    } else if (command == kCmdAutoPan) {
        state.checked = m_settings.AutoPan();
    }
    return state;
}

bool COverviewMapView::OnCmdMsg(unsigned command)
{
    if (OnCommand(command)) {
        return true;
    }
    // The answer is read straight after the call, so a view has to claim the command during
    // UpdateAllViews, as OnUpdate does.
    mainmap::CommandRecord record;
    record.command = command;
    m_host.UpdateAllViews(mainmap::kHintRouteCommand, record);
    return record.handled;
}

// The receiving end of OnCmdMsg's record. One already handled is left alone, so a command taken by
// another view is not run again here; an enable query fills in enabled and runs nothing.
void COverviewMapView::OnUpdate(unsigned hint, mainmap::CommandRecord* record)
{
    if (hint != mainmap::kHintRouteCommand || record == nullptr || record->handled) {
        return;
    }
    record->handled = HandlesCommand(record->command);
    if (!record->handled) {
        return;
    }
    if (record->enableQuery) {
        record->enabled = GetMenuState(record->command).enabled;
    } else {
        OnCommand(record->command);
    }
}

void COverviewMapView::OnMapToolMenu(unsigned command)
{
    const unsigned own = OwnToolCommand(command);
    const auto* choice = std::find_if(std::begin(kTools), std::end(kTools),
                                      [own](const ToolChoice& tool) { return tool.command == own; });
    if (choice != std::end(kTools)) {
        m_host.SetMapTool(choice->mapTool);
        m_currentTool = choice->command;
    } else {
        m_host.SetMapTool(kRectangleTool);
        m_currentTool = kCmdSelectArea;
    }
}

void COverviewMapView::OnMapOverviewAutopan()
{
    m_settings.SetAutoPan(!m_settings.AutoPan());
}

void COverviewMapView::OnMapOverviewSetlevel(int level)
{
    // A zoom of 7.8 is stored as 7, so applying the level later does not restore the fraction.
    m_settings.SetZoomLevel(level, TruncatedZoom(m_map.View().Zoom()));
}

void COverviewMapView::OnMapOverviewApplylevel(int level)
{
    m_map.View().SetZoom(m_settings.ZoomLevel(level));
    Changed();
}

void COverviewMapView::OnMapOverviewSelectgeoset()
{
    // After a fallback the two differ: the folder is that of the file loaded, the name that of the
    // setting. If nothing loaded, the folder is empty and the name stands alone.
    const fs::path folder = fs::path(m_loadedGeoset).parent_path();
    const fs::path name = fs::path(m_settings.Geoset()).filename();
    const std::optional<std::string> chosen =
        platform::UserServices().OpenFileDialog(kChooseGeosetTitle, (folder / name).string(), kGeosetFilter);
    if (!chosen) {
        return;
    }
    m_settings.SetGeoset(*chosen);
    ReloadKeepingRectangle();
}

// Writes to the file that LoadOverviewMap tries first, so a later start or a revert loads what was
// saved here. A failed save is just logged.
void COverviewMapView::OnMapOverviewSetstartupoverview()
{
    std::string error;
    if (!m_map.SaveGeoset(GeosetFile(), m_map.GeosetName(), error)) {
        CLog::AddToLog(CLog::Warning, "COverviewMapView::OnMapOverviewSetstartupoverview() %s", error.c_str());
    }
}

void COverviewMapView::OnMapOverviewRevertstartupoverview()
{
    ReloadKeepingRectangle();
}

void COverviewMapView::ReloadKeepingRectangle()
{
    // Must come before the load, which forgets the rectangle's id. The redraw takes the usual
    // path, so auto pan applies to it.
    const std::optional<GeoRect> area = RectangleBounds();
    LoadOverviewMap();
    if (area) {
        OnOverviewUpdateRect(&*area);
    }
}

void COverviewMapView::OnMapOverviewViewentireoverview()
{
    // Starts without a value rather than at zero, which would pull the point 0, 0 into the result.
    // Layers of west 0, south 50, east 2, north 52 and 1, 49, 5, 51 join to 0, 49, 5, 52.
    std::optional<GeoRect> all;
    const platform::MapLayer* features = FeaturesLayer();
    for (size_t i = 0; i < m_map.LayerCount(); ++i) {
        const platform::MapLayer& layer = m_map.LayerAt(i);
        // An empty layer has no extent to add, and the rectangle is left out so that it cannot
        // widen the view beyond the map.
        if (layer.FeatureCount() == 0 || &layer == features) {
            continue;
        }
        const GeoRect b = layer.Bounds();
        all = all ? GeoRect{std::min(all->west, b.west), std::min(all->south, b.south), std::max(all->east, b.east),
                            std::max(all->north, b.north)}
                  : b;
    }
    // Nothing but the rectangle: the view stays as it is.
    if (all && IsProper(*all)) {
        m_map.View().SetBounds(*all);
        Changed();
    }
}

}  // namespace overview
