// What the main map view needs from the rest of the program, as small
// interfaces the main frame implements: the unit fleet it draws, the
// windows and the back end it talks to, and the preferences it reads. Tests
// and the demo feed them with generated data.
#pragma once

#include "platform/dispatch/Dispatcher.h"
#include "platform/map/MapStyle.h"

#include <cstdint>
#include <string>
#include <vector>

class CSetCollection;
class CUserPlace;
class CUserPlaceCollection;
class CVehicle;

namespace mainmap {

// Window messages the view sends or accepts besides the map's own messages
// (numbers from the application's message table; the map's own go by their
// names there, typed by their payload bindings).
enum Message : std::uint32_t {
    kShowUnitInTote = 0x81B5,
    kEditSelectedSchedule = 0x81E3,
    kEditSelectedVehicle = 0x81E4,
    kSetHomeSymbolLocation = 0x81F4,
    kCallVehicleNow = 0x8200,
    kComposeInCabMessage = 0x86F8,
    kGotoUserPlace = 0x86FC,
    kComposeSmsMessage = 0x86FE,
    kReportCentreForUnits = 0x8701,
};

// Menu commands of the units on the map.
enum Command : unsigned {
    kCmdEditSelectedSchedule = 48050,
    kCmdEditSelectedVehicle = 48051,
    kCmdSelectTool = 48080,
    kCmdPanTool = 48081,
    kCmdZoomInTool = 48082,
    kCmdZoomOutTool = 48083,
    kCmdCentreTool = 48084,
    kCmdDistanceTool = 48085,
    kCmdLocalZoom = 48086,
    kCmdDistrictZoom = 48087,
    kCmdRegionalZoom = 48088,
    kCmdNationalZoom = 48089,
    kCmdShowEntireMap = 48090,
    kCmdPreviousMap = 48091,
    kCmdMapProperties = 48092,
    kCmdShowLocation = 48093,
    kCmdPresetMaps = 48094,
    kCmdSetHomeLocation = 48097,
    kCmdGotoHomeLocation = 48098,
    kCmdShowAllAddressAreas = 48099,
    kCmdHideAllAddressAreas = 48100,
    kCmdShowAllGeofenceAreas = 48101,
    kCmdHideAllGeofenceAreas = 48102,
    kCmdGazetteer = 48136,
    kCmdPlaceToggleGeofenceArea = 48150,
    kCmdPlaceToggleAddressArea = 48151,
    kCmdPlaceAreaGeofenceReport = 48152,
    kCmdPlaceEdit = 48153,
    kCmdPlaceDelete = 48154,
    kCmdUnitShowLocation = 48160,
    kCmdMapScale = 48190,
    kCmdEditCopy = 57634,
    kCmdFilePrint = 57607,
    kCmdCentreOnVehicle = 48162,
    kCmdSelectedUnitReports = 48163,
    kCmdCallVehicleNow = 48180,
    kCmdGotoLatestLocation = 48181,
    kCmdToteSendSms = 48183,
    kCmdSendMessage = 48184,
    kCmdSendSmsMessage = 48200,
    kCmdSwitchToTote = 48211,
};

// The hint under which a view offers a command it does not handle to the
// other views of the document.
inline constexpr unsigned kHintRouteCommand = 0x6600;

struct CommandRecord {
    unsigned command = 0;
    bool enableQuery = false;  // asking whether the command is enabled, not running it
    bool handled = false;
    bool enabled = false;
};

// The real-time label styles and the symbol size (the user's preferences).
struct LabelStylePrefs {
    platform::Colour colour;
    platform::Colour background;
    double sizePoints;
    bool bold;
    bool italic;
};

struct MainMapPrefs {
    double vehicleSymbolSize = 30.0;                                    // "VehicleSymbolSize"
    LabelStylePrefs firstLabel{0x00FFFF, 0xFF0000, 10.0, true, false};   // "RealTimeLabel..."
    LabelStylePrefs secondLabel{0x88FF88, 0xFF0000, 10.0, true, false};  // "RealTime2ndLabel...", mode 'S'
    LabelStylePrefs trackLabel{0xFFFFFF, 0x0000FF, 10.0, true, false};   // "TrackedLabel...": white on red
    int mapUnit = 0;                                                     // 0 miles, else kilometres
    bool useMetricMeasures = false;                                      // "UseMetricMeasures"
    int mainRoadRadius = 50;                                             // "MainRoadRadius", metres
    std::string mapUnitsString = "Miles";                                // the unit's text: "Km" or "Miles"
};

// What the view reads and changes of the open document.
class IMapDocument {
public:
    virtual ~IMapDocument() = default;
    // Null when the document has none.
    virtual CUserPlaceCollection* GetUserPlaceCollection() = 0;
    virtual CSetCollection* GetGeofenceSetCollection() = 0;
    virtual void GetHomeLocation(double& latitude, double& longitude) const = 0;
    virtual void SetHomeLocation(double latitude, double longitude) = 0;
};

// The dialogs the view's commands open; the window shows them with Qt,
// tests answer them.
class IMapDialogs {
public:
    virtual ~IMapDialogs() = default;
    // The place editor over the place; true on OK, with whether the user
    // changed anything.
    virtual bool EditUserPlace(CUserPlace& place, bool isNew, bool& changed) = 0;
    // The show-position dialog; true when the user chose to label the point.
    virtual bool ShowPosition(const std::string& address, const std::string& position) = 0;
    virtual void RunGazetteer() = 0;
    virtual void RunMapPresets() = 0;
};

// The units the map draws (the engine's resource collection).
class IMapFleet {
public:
    virtual ~IMapFleet() = default;
    // Every unit's map features again: removed, created, customised, placed.
    virtual void RefreshAllResourceLocations() = 0;
    // Every unit with a position re-places its label (0x8186).
    virtual void TouchAllResourceLocations() = 0;
    virtual const CVehicle* FindVehicle(const std::string& unitId) const = 0;
    // Centres (or brings on screen) the unit; comes back as 0x818D.
    virtual void GotoUnitOnMap(const std::string& unitId, bool centre) = 0;
};

// The windows around the view.
class IMainMapHost {
public:
    virtual ~IMainMapHost() = default;
    // The relay filter's output: the accepted message to the view's window,
    // posted or sent (on the user-interface thread).
    virtual intptr_t ForwardToView(bool post, platform::AppMessage message) = 0;
    virtual intptr_t SendToMainWindow(platform::AppMessage message) = 0;
    virtual void SendCommandToMainWindow(unsigned command) = 0;
    virtual void SendCommandToSelf(unsigned command) = 0;
    virtual void PostToBackEnd(platform::AppMessage message) = 0;
    // Sent through the back end's relay to every window.
    virtual intptr_t RelaySend(platform::AppMessage message) = 0;
    // The document's UpdateAllViews with this view as sender.
    virtual void UpdateAllViews(unsigned hint, CommandRecord& record) = 0;
    // The map changed: draw it again.
    virtual void Redraw() = 0;
    // The map control's tool number for the tool the view chose.
    virtual void SetControlTool(int /*tool*/) {}
};

}  // namespace mainmap
