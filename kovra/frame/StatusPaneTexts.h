// The texts of the main frame's status-bar panes: the local date and time,
// and the zoom with the cursor position while the main map is shown.
//
// The position pane follows the "DegreesDisplay" preference: 0 to 2 give
// latitude and longitude in that preference's form, 3 the British National
// Grid easting and northing, 4 a grid reference; when a conversion fails
// the pane falls back to latitude and longitude. A value outside 0 to 4 is
// logged (once per update) and the pane shows "Error". A cursor outside
// -90..90 / -180..180 (the map's "no position") gives an empty pane.
#pragma once

#include <ctime>
#include <string>

namespace kovra {

struct MapCursorState {
    bool mapShown = false;  // the main map is in the left pane
    double zoom = 0;
    bool unitIsKilometres = false;
    double latitude = 999;
    double longitude = 999;
};

std::string PositionPaneText(const MapCursorState& state, int degreesDisplay);
// The local date (day/month/year, whatever the locale) and time of `when`.
std::string DatePaneText(std::time_t when);
std::string TimePaneText(std::time_t when);

}  // namespace kovra
