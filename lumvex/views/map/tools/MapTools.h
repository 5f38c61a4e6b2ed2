// The operator's tools on the main map: which tool is in hand and the text
// the status bar shows for it, the measured distance, the preset zoom
// levels, the one-step view history and the whole-map rectangle. It works
// on the map model alone; the view applies what it decides.
//
// Invariants:
// - The current tool is one of the six tool commands (pan at start).
// - The history holds one step back at most: the previous view exists
//   (height above 0) from the first recorded change and goes when used.
// - A preset level stays set only while the zoom is within kPresetDrift of
//   its width.
#pragma once

#include "platform/map/MapModel.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CMapTools {
public:
    struct Tool {
        unsigned command;
        const char* menuText;
        int controlTool;
        const char* statusText;  // the select and distance tools add to it
    };
    static constexpr int kDistanceControlTool = 1;
    static constexpr int kSelectControlTool = 1007;
    static constexpr unsigned kFirstToolCommand = 48080;
    static constexpr unsigned kLastToolCommand = 48085;
    static constexpr unsigned kFirstZoomCommand = 48086;
    static constexpr unsigned kLastZoomCommand = 48089;
    static constexpr double kMilesToKilometres = 1.609269392;
    static constexpr double kPresetDrift = 5.0;
    static constexpr double kZoomEpsilon = 0.00001;
    static const std::array<Tool, 6>& Tools();
    static const Tool* FindTool(unsigned command);

    explicit CMapTools(platform::MapModel& map) : m_map(map) {}

    // ---- tools ----
    // Takes the tool; gives its control tool number (0 when the command is
    // not a tool).
    int ChooseTool(unsigned command);
    unsigned CurrentTool() const { return m_currentTool; }
    // The status text of a control tool: the selected unit in quotes, the
    // distance, or "Unknown Tool".
    std::string ToolString(int controlTool, const std::string& selectedUnit) const;
    // Adds up the polyline's legs in the map unit (tool 1 only).
    void OnPolyToolUsed(int controlTool, const std::vector<platform::GeoPoint>& points);
    const std::string& DistanceText() const { return m_distanceText; }

    // ---- zoom ----
    // The preset width of a level in the map's unit of measures.
    static double GetPresetZoom(int level, bool metric);
    // Records the view, sets the level and gives the zoom to set.
    double ChoosePresetZoom(int level, bool metric);
    int ZoomLevel() const { return m_zoomLevel; }
    // Forgets the level when the zoom drifted more than kPresetDrift from it.
    void CheckPresetDrift(double zoom, bool metric);

    // ---- view history ----
    void InitialiseCurrentMapView();
    void SaveCurrentMapView();
    bool CanGoBack() const { return Height(m_previousView) > 0.0; }
    // The rectangle to go back to; the history is then empty.
    std::optional<platform::GeoRect> PreviousMap();
    const platform::GeoRect& CurrentView() const { return m_currentView; }

    // The extent of every layer but the program's markers, places and scale
    // bar; none when no such layer has features.
    std::optional<platform::GeoRect> EntireMap() const;

private:
    static double Height(const platform::GeoRect& rect) { return rect.north - rect.south; }

    platform::MapModel& m_map;
    unsigned m_currentTool = 48081;
    std::string m_distanceText;
    int m_zoomLevel = 0;
    bool m_recordView = true;
    platform::GeoRect m_currentView;
    platform::GeoRect m_previousView;
};
