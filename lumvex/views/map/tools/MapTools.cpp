/*
 * Keeps the state behind the map tools and works out what the view should do, without moving the
 * map itself. A tool or preset command comes in, the state is updated, and a control tool number,
 * a zoom or a rectangle goes back for the caller to apply. The caller must then report the
 * resulting change through SaveCurrentMapView() and, when the zoom changed, CheckPresetDrift(), as
 * the history and the preset level rely on those calls. Distances and rectangles are read from the
 * shared map model.
 */
#include "lumvex/views/map/tools/MapTools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kPresetWidths[] = {13, 33, 133, 266};  // miles, levels 1 to 4
// Layers the whole-map extent passes over, matched by name without regard to case.
constexpr const char* kUnlistedLayers[] = {"Vehicles", "ScaleBar", "UserPlaces", "Radii"};

bool SameName(const std::string& a, const char* b)
{
    const std::string other(b);
    if (a.size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: tolower() is undefined for a negative char, which a letter outside
        // ASCII can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::array<CMapTools::Tool, 6>& CMapTools::Tools()
{
    static const std::array<Tool, 6> tools{{
        {48080, "&Select Unit", kSelectControlTool, " selected"},
        {48081, "&Pan", 1001, "Pan Tool"},
        {48082, "Zoom &In", 1003, "Zoom In Tool"},
        {48083, "Zoom &Out", 1004, "Zoom Out Tool"},
        {48084, "Centre Map", 1002, "Centre Map Tool"},
        {48085, "Measure Distance", kDistanceControlTool, "Distance Tool: "},
    }};
    return tools;
}

const CMapTools::Tool* CMapTools::FindTool(unsigned command)
{
    for (const Tool& tool : Tools()) {
        if (tool.command == command) {
            return &tool;
        }
    }
    return nullptr;
}

// An unknown command returns 0 and changes nothing. A known one also clears the measured distance,
// so choosing the distance tool again starts with no figure.
int CMapTools::ChooseTool(unsigned command)
{
    const Tool* tool = FindTool(command);
    if (tool == nullptr) {
        return 0;
    }
    m_currentTool = command;
    m_distanceText.clear();
    return tool->controlTool;
}

std::string CMapTools::ToolString(int controlTool, const std::string& selectedUnit) const
{
    for (const Tool& tool : Tools()) {
        if (tool.controlTool != controlTool) {
            continue;
        }
        if (controlTool == kSelectControlTool) {
            // A unit named T12 reads "T12" selected, with the quotes; the table's text brings its
            // own leading space.
            return selectedUnit.empty() ? "No vehicle selected" : "\"" + selectedUnit + "\"" + tool.statusText;
        }
        if (controlTool == kDistanceControlTool) {
            return tool.statusText + m_distanceText;
        }
        return tool.statusText;
    }
    return "Unknown Tool";
}

void CMapTools::OnPolyToolUsed(int controlTool, const std::vector<platform::GeoPoint>& points)
{
    if (controlTool != kDistanceControlTool) {
        return;
    }
    const platform::MapView& view = m_map.View();
    double sum = 0.0;
    // The sum starts afresh from the whole line on each call, so repeated calls do not add up.
    // Legs of 1.5 and 2.25 give "3.75 km"; fewer than two points give 0.00.
    for (size_t i = 1; i < points.size(); ++i) {
        sum += view.Distance(points[i - 1], points[i]);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.02f %s", sum,
                  view.MapUnit() != platform::MapView::kMapUnitMiles ? "km" : "miles");
    m_distanceText = text;
}

double CMapTools::GetPresetZoom(int level, bool metric)
{
    // A level outside 1 to 4 falls back to the first width, 13 miles, which keeps the index inside
    // the table.
    const int miles = level >= 1 && level <= 4 ? kPresetWidths[level - 1] : kPresetWidths[0];
    return metric ? miles * kMilesToKilometres : miles;
}

double CMapTools::ChoosePresetZoom(int level, bool metric)
{
    SaveCurrentMapView();
    m_zoomLevel = level;
    return GetPresetZoom(level, metric);
}

void CMapTools::CheckPresetDrift(double zoom, bool metric)
{
    // Level 0 means no preset. The margin is 5 in whichever unit is in use: level 1 in miles (13)
    // holds from 8 to 18.
    if (m_zoomLevel != 0 && std::abs(zoom - GetPresetZoom(m_zoomLevel, metric)) > kPresetDrift) {
        m_zoomLevel = 0;
    }
}

void CMapTools::InitialiseCurrentMapView()
{
    m_currentView = m_map.View().Bounds();
    m_previousView = {};
}

void CMapTools::SaveCurrentMapView()
{
    if (!m_recordView) {
        // The change that follows a step back is not recorded.
        m_recordView = true;
        return;
    }
    // A current view without height was never filled in and must not become a step back. Moving
    // from A to B to C leaves B as the previous view and C as the current one.
    if (Height(m_currentView) > 0.0) {
        m_previousView = m_currentView;
    }
    m_currentView = m_map.View().Bounds();
}

std::optional<platform::GeoRect> CMapTools::PreviousMap()
{
    if (!CanGoBack()) {
        return std::nullopt;
    }
    // Going back is itself a view change, so the next save is skipped; without that, the view just
    // left would become the previous one and two steps back would swap between them.
    m_recordView = false;
    m_currentView = m_previousView;
    m_previousView = {};
    return m_currentView;
}

std::optional<platform::GeoRect> CMapTools::EntireMap() const
{
    constexpr double kHuge = 1e99;
    // Starts inside out, so the first rectangle replaces all four edges: min(1e99, west) is west
    // and max(-1e99, east) is east.
    platform::GeoRect all{kHuge, kHuge, -kHuge, -kHuge};
    bool any = false;
    for (size_t i = 0; i < m_map.LayerCount(); ++i) {
        const platform::MapLayer& layer = m_map.LayerAt(i);
        bool unlisted = false;
        for (const char* name : kUnlistedLayers) {
            unlisted = unlisted || SameName(layer.Name(), name);
        }
        // An empty layer has no extent to add.
        if (unlisted || layer.FeatureCount() == 0) {
            continue;
        }
        auto widen = [&all](const platform::GeoRect& bounds) {
            all.west = std::min(all.west, bounds.west);
            all.south = std::min(all.south, bounds.south);
            all.east = std::max(all.east, bounds.east);
            all.north = std::max(all.north, bounds.north);
        };
        if (layer.IsProgramLayer()) {
            // A program layer (the track) keeps no extent of its own.
            for (const platform::MapFeature& feature : layer.Features()) {
                widen(feature.Bounds());
            }
        } else {
            widen(layer.Bounds());
        }
        any = true;
    }
    if (!any) {
        return std::nullopt;  // the view stays as it is
    }
    return all;
}
