// The overview map: a second, small map of a whole region that shows, as a
// red rectangle, the area the main map currently shows, and moves the main
// map to an area the user drags or clicks on it. Its menu chooses the tool,
// turns auto-pan on and off, keeps two zoom levels, shows the whole
// overview, sets or reverts the start-up overview and chooses its geoset.
//
// The view works on the map model alone, so every handler runs without a
// window; the overview window draws the same model, passes the control's
// events here and shows the menu this view describes.
//
// Invariants:
// - After loading, the layer "Features" is the top layer; it holds nothing
//   but the rectangle.
// - At most one rectangle exists; each report of the main map's area
//   replaces it. An empty or inverted area draws none.
// - The area sent to the main map is never smaller than 0.1 by 0.1 map
//   units (a click sends that square, its lower-left corner at the click).
// - A relative "OverviewGST" names a file of the maps folder ("MapsPath"),
//   for loading and for saving the start-up overview alike.
// - No failure ends the program: a geoset that cannot be loaded is
//   reported, and the view goes on as a message receiver.
#pragma once

#include "lumvex/views/map/MainMapTypes.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/map/MapModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace overview {

// The commands of the overview's menu and of the main menu's "Overview".
enum Command : unsigned {
    kCmdSelectArea = 48080,
    kCmdPan = 48081,
    kCmdZoomIn = 48082,
    kCmdZoomOut = 48083,
    kCmdMainSelectArea = 48110,
    kCmdMainPan = 48111,
    kCmdMainZoomIn = 48112,
    kCmdMainZoomOut = 48113,
    kCmdAutoPan = 48114,
    kCmdSetLevel1 = 48115,
    kCmdSetLevel2 = 48116,
    kCmdApplyLevel1 = 48117,
    kCmdApplyLevel2 = 48118,
    kCmdSelectGeoset = 48119,
    kCmdSetStartup = 48120,
    kCmdViewEntire = 48121,
    kCmdRevertStartup = 48122,
};
inline constexpr unsigned kMainToolOffset = kCmdMainSelectArea - kCmdSelectArea;

// The view's own rectangle tool on the map control.
inline constexpr int kRectangleTool = 1;
inline constexpr double kMinimumArea = 0.1;  // map units each way
inline constexpr const char* kFeaturesLayer = "Features";
inline constexpr size_t kFeaturesKeyLength = 32;
inline constexpr const char* kDefaultGeoset = "Uk.gst";
inline constexpr platform::Colour kRectangleColour = 255;  // red
inline constexpr int kRectanglePattern = 8;
inline constexpr const char* kErrorCaption = "Overview Map Error";
inline constexpr const char* kGeosetNotFound =
    "%s Geoset not found.\n\nSelect the overview map in menu:\n\nMap -> Overview -> Select Overview Map";
inline constexpr const char* kChooseGeosetTitle = "Select a geoset for the overview map";
inline constexpr const char* kGeosetFilter = "Geoset files (*.gst)|*.gst||";

// The preferences the overview reads and writes ("OverviewGST",
// "OverviewAutoPan", "OverviewZoomLevel1" and 2, and the machine's "MapsPath").
class IOverviewSettings {
public:
    virtual ~IOverviewSettings() = default;
    virtual std::string Geoset() const = 0;
    virtual void SetGeoset(const std::string& file) = 0;
    virtual bool AutoPan() const = 0;
    virtual void SetAutoPan(bool on) = 0;
    virtual short ZoomLevel(int level) const = 0;  // level 1 or 2
    virtual void SetZoomLevel(int level, short zoom) = 0;
    virtual std::string MapsPath() const = 0;
};

// What the view asks of its window and of the windows around.
class IOverviewHost {
public:
    virtual ~IOverviewHost() = default;
    // Through the back end's relay.
    virtual void RelayPost(platform::AppMessage message) = 0;
    virtual intptr_t RelaySend(platform::AppMessage message) = 0;
    // The map control's current tool.
    virtual void SetMapTool(int tool) = 0;
    // The document's views, offered a command nobody handled (hint 0x6600).
    virtual void UpdateAllViews(unsigned hint, mainmap::CommandRecord& record) = 0;
    // The map changed: draw it again.
    virtual void Redraw() = 0;
};

// What a menu item shows.
struct MenuState {
    bool enabled = true;
    bool checked = false;  // a check mark
    bool radio = false;    // the radio mark of the chosen tool
};

class COverviewMapView {
public:
    COverviewMapView(platform::MapModel& map, IOverviewHost& host, IOverviewSettings& settings);

    // The map control was made (or not): loads the overview and chooses the
    // rectangle tool; without a control, reports it and stays a receiver.
    void OnCreate(bool controlCreated);
    void LoadOverviewMap();

    // ---- messages ----
    // The relay filter: keeps only 0x87A0.
    static bool IsRelayedMessage(std::uint32_t id);
    intptr_t OnMessage(const platform::AppMessage& message);
    // 0x87A0: the main map shows this area now.
    intptr_t OnOverviewUpdateRect(const platform::GeoRect* area);

    // ---- control events ----
    void OnToolUsedMap(int tool, double x1, double y1, double x2, double y2);
    void OnMouseMoveMap();

    // ---- commands ----
    // Runs a command of this view; false when it is not one.
    bool OnCommand(unsigned command);
    bool HandlesCommand(unsigned command) const;
    MenuState GetMenuState(unsigned command) const;
    // Offers a command the view does not handle to the other views.
    bool OnCmdMsg(unsigned command);
    // Another view's offer (hint 0x6600) of a command nobody handled yet.
    void OnUpdate(unsigned hint, mainmap::CommandRecord* record);

    void OnMapToolMenu(unsigned command);
    void OnMapOverviewAutopan();
    void OnMapOverviewSetlevel(int level);
    void OnMapOverviewApplylevel(int level);
    void OnMapOverviewSelectgeoset();
    void OnMapOverviewSetstartupoverview();
    void OnMapOverviewRevertstartupoverview();
    void OnMapOverviewViewentireoverview();

    unsigned GetCurrentTool() const { return m_currentTool; }
    long GetRectangleId() const { return m_rectangleId; }
    // The rectangle's bounds; none before one is drawn.
    std::optional<platform::GeoRect> RectangleBounds() const;
    const std::string& GetLoadedGeoset() const { return m_loadedGeoset; }

private:
    platform::MapLayer* FeaturesLayer() const;
    // "OverviewGST" as a file: a relative name lies in the maps folder.
    std::string GeosetFile() const;
    bool LoadGeoset(const std::string& file);
    // Reloads the overview and draws the rectangle again where it was.
    void ReloadKeepingRectangle();
    void Changed() { m_host.Redraw(); }

    platform::MapModel& m_map;
    IOverviewHost& m_host;
    IOverviewSettings& m_settings;
    long m_rectangleId = -1;
    unsigned m_currentTool = kCmdSelectArea;
    std::string m_loadedGeoset;  // the file the overview shows; "" none
};

}  // namespace overview
