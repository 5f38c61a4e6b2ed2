// The trail layer "Track" of the main map: one arrow crumb per record of a
// replayed unit's track, turned to the unit's course and coloured by its
// real-time events. Built straight from the track's records: crumb k (feature
// identifier k) stands for record k-1 and carries k-1 as its key, so a
// selected crumb names its record.
// Colouring: a trail is magenta, yellow while any event interval is open,
// and each harsh-braking alarm is one large black-on-orange crumb after
// which the trail takes the colour it would have had.
// Styling a long trail reports progress every kProgressStep crumbs and may be
// cancelled; crumbs left then keep the layer's default style.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/map/MapModel.h"
#include "platform/map/MapStyle.h"

class CMessageCollection;
class CGsmDownloadRTEvents;
namespace platform {
class IUserServices;
class MapView;
}  // namespace platform

namespace trail {

inline constexpr const char* kTrackLayerName = "Track";
inline constexpr size_t kTrackKeyLength = 7;
inline constexpr int kProgressStep = 100;
inline constexpr platform::Colour kMagenta = 0xFF00FF;
inline constexpr platform::Colour kYellow = 0x00FFFF;
inline constexpr platform::Colour kOrange = 0x0080FF;
inline constexpr int kHarshBrakingEvent = 4101;
inline constexpr double kCrumbPoints = 15.0;
inline constexpr double kAlarmCrumbPoints = 30.0;
inline constexpr const char* kCancelText = "Query cancelled by user. Warning: track incomplete.";
inline constexpr const char* kCancelCaption = "User Interruption";

// The colouring state carried from crumb to crumb.
class CCrumbAgent {
public:
    void Reset() { *this = CCrumbAgent(); }
    void SetRestorePending() { m_restorePending = true; }
    bool TakeRestorePending() { return std::exchange(m_restorePending, false); }
    void SetRestoreColour(platform::Colour colour) { m_restoreColour = colour; }
    platform::Colour TakeRestoreColour() { return std::exchange(m_restoreColour, 0); }

    int depth = 0;          // open event intervals, never below 0
    int previousDepth = 0;

private:
    bool m_restorePending = false;
    platform::Colour m_restoreColour = 0;
};

// One event of a real-time events record: its category (1 an interval
// starts, 2 one ends, 0 a single event) and its number.
struct CrumbEvent {
    int category;
    int number;
};
std::vector<CrumbEvent> EventsOf(const CGsmDownloadRTEvents& record);

// The look of a crumb not yet styled (left so by a cancelled build): a
// small plain black arrow.
platform::SymbolStyle DefaultCrumbStyle();
// The arrow crumb turned by `rotation` degrees.
platform::SymbolStyle GetBreadCrumbStyle(double rotation);
// The crumb rotation for a course: course - 90, else course + 270.
int CrumbRotation(int course);
// Colours the crumb of one events record and carries the state on.
void ChangeCrumbAccordingToEvent(platform::SymbolStyle& style, const std::vector<CrumbEvent>& events,
                                 CCrumbAgent& agent);

// How the track vehicle is drawn for a heading: headings past 180 degrees
// (modulo 360) use the mirrored (left-facing) glyph turned by h + 90,
// others the right-facing glyph turned by h + 270, both modulo 360.
struct TrackVehicleTurn {
    bool mirrored;
    int rotation;
};
TrackVehicleTurn TurnForHeading(std::uint16_t heading);

struct TrailResult {
    size_t crumbs = 0;
    size_t styled = 0;     // crumbs given their style before any cancel
    bool cancelled = false;
};

// Replaces the layer "Track" with the collection's positioned records and
// styles them. The layer is put on top.
TrailResult BuildTrail(platform::MapModel& map, const CMessageCollection& track, bool showEvents,
                       platform::IUserServices& services);
void ClearTrail(platform::MapModel& map);

// The zoom the trail is shown at: its bounds, never closer than the local
// preset (13 miles, in kilometres when metric).
void ZoomToTrail(platform::MapModel& map, platform::MapView& view, bool metric);

}  // namespace trail
