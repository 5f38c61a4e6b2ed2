/*
 * Turns the positioned records of a track into crumbs on one map layer, in two passes. BuildTrail
 * first adds a feature in the default look for each such record, then walks the features in track
 * order and restyles them. A single symbol style and a single CCrumbAgent run through the whole
 * second pass, so colour carries on from crumb to crumb and the order of the records decides the
 * look. ZoomToTrail reads its bounds from the layer's features, so it has an effect only after a
 * build.
 */
#include "lumvex/views/map/trail/TrackTrail.h"

#include <algorithm>
#include <utility>

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/PositionedMessage.h"
#include "lumvex/views/map/tools/MapTools.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/MapView.h"
#include "zentrice/logdb/MessageCollection.h"

namespace trail {

namespace {
constexpr const char* kCrumbFont = "Monotype Sorts";
constexpr std::uint16_t kCrumbCharacter = 228;
constexpr const char* kProgressTitle = "Preparing Track";
constexpr int kLocalPresetLevel = 1;

void ApplyAlarmLook(platform::SymbolStyle& style)
{
    style.colour = platform::kBlack;
    style.halo = true;
    style.background = kOrange;
    style.shadow = true;
    style.sizePoints = kAlarmCrumbPoints;
}
}  // namespace

std::vector<CrumbEvent> EventsOf(const CGsmDownloadRTEvents& record)
{
    std::vector<CrumbEvent> events;
    // Stops at the record's own count or at s_nMaxEvents, whichever is smaller, so a larger count
    // never becomes an index.
    for (int n = 0; n < record.GetEventCount() && n < CGsmDownloadRTEvents::s_nMaxEvents; ++n)
        events.push_back({record.GetEventCategoryByIndex(n), record.GetIndexedEvent(n)});
    return events;
}

platform::SymbolStyle DefaultCrumbStyle()
{
    platform::SymbolStyle style;
    style.font = kCrumbFont;
    style.character = kCrumbCharacter;
    return style;
}

platform::SymbolStyle GetBreadCrumbStyle(double rotation)
{
    platform::SymbolStyle style;
    style.font = kCrumbFont;
    style.character = kCrumbCharacter;
    style.colour = kMagenta;
    style.sizePoints = kCrumbPoints;
    style.rotation = rotation;
    return style;
}

// Keeps courses 0 to 359 within 0 to 359: course 90 gives 0, course 45 gives 315 and course 0
// gives 270.
int CrumbRotation(int course) { return course - 90 >= 0 ? course - 90 : course + 270; }

// Colour changes only when the depth crosses between zero and above zero over a whole record. An
// interval that starts and ends in the same record at depth 0 leaves the colour alone, and so does
// a nested start from 1 to 2.
void ChangeCrumbAccordingToEvent(platform::SymbolStyle& style, const std::vector<CrumbEvent>& events,
                                 CCrumbAgent& agent)
{
    agent.previousDepth = agent.depth;
    bool alarm = false;
    for (const CrumbEvent& event : events) {
        if (event.category == CGsmDownloadRTEvents::eCategoryStart) {
            ++agent.depth;
        } else if (event.category == CGsmDownloadRTEvents::eCategoryEnd) {
            // An end without a known start is dropped; a depth of -1 would let the next start
            // reach only 0 and miss the turn to yellow.
            if (agent.depth > 0) --agent.depth;
        } else if (event.category == CGsmDownloadRTEvents::eCategorySingle && event.number == kHarshBrakingEvent) {
            agent.SetRestoreColour(style.colour);
            agent.SetRestorePending();
            ApplyAlarmLook(style);
            alarm = true;
        }
    }
    platform::Colour next = 0;
    bool changed = false;
    if (agent.previousDepth == 0 && agent.depth > 0) {
        next = kYellow;
        changed = true;
    } else if (agent.previousDepth > 0 && agent.depth == 0) {
        next = kMagenta;
        changed = true;
    }
    if (!changed) return;
    // The alarm crumb must stay black, so the interval's colour waits for the next crumb: a start
    // and an alarm in one record at depth 0 give a black crumb, then a yellow one.
    if (alarm) agent.SetRestoreColour(next);
    else style.colour = next;
}

TrackVehicleTurn TurnForHeading(std::uint16_t heading)
{
    // Heading 90 gives the plain glyph at rotation 0, heading 270 the mirrored one also at 0;
    // exactly 180 is still plain, at 90.
    if (heading % 360 > 180) return {true, (heading + 90) % 360};
    return {false, (heading + 270) % 360};
}

void ClearTrail(platform::MapModel& map) { map.RemoveLayer(kTrackLayerName); }

TrailResult BuildTrail(platform::MapModel& map, const CMessageCollection& track, bool showEvents,
                       platform::IUserServices& services)
{
    ClearTrail(map);
    platform::MapLayer& layer = map.AddProgramLayer(kTrackLayerName, 1, kTrackKeyLength);
    // Hidden until styling ends, because PumpMessages below lets the windows handle events while
    // crumbs are only partly styled.
    layer.Properties().visible = false;

    // The rows: every positioned record, keyed by its index in the track.
    std::vector<std::pair<long, const CMessage*>> crumbs;
    for (unsigned j = 0; j < track.GetMessageCount(); ++j) {
        const CMessage* message = track.GetMessageA(j);
        const auto* fix = dynamic_cast<const CGPSFix*>(message);
        if (!fix) continue;
        const long id =
            layer.AddFeature(platform::MapFeature::Symbol({fix->GetLongitude(), fix->GetLatitude()}, DefaultCrumbStyle()));
        // The key is the index in the track, not the crumb's number: if record 1 has no position,
        // the first two keys are 0 and 2.
        layer.SetFeatureKey(id, std::to_string(j));
        crumbs.emplace_back(id, message);
    }

    TrailResult result;
    result.crumbs = crumbs.size();
    services.BeginProgress(kProgressTitle, 0, static_cast<int>(crumbs.size()));
    services.SetProgressText("Initialising Heading Data: '" + track.GetVehicleId() + "' ...");

    platform::SymbolStyle style = GetBreadCrumbStyle(0);
    CCrumbAgent agent;
    for (size_t k = 0; k < crumbs.size(); ++k) {
        // Runs on the crumb after an alarm. The style is reused, so without this the large size
        // and shadow would spread down the trail; taking the flag also clears it.
        if (agent.TakeRestorePending()) {
            style.colour = agent.TakeRestoreColour();
            style.sizePoints = kCrumbPoints;
            style.shadow = false;
        }
        style.halo = false;
        const auto* events = dynamic_cast<const CGsmDownloadRTEvents*>(crumbs[k].second);
        if (showEvents && events) ChangeCrumbAccordingToEvent(style, EventsOf(*events), agent);
        // This cast cannot give null, since a record enters crumbs only after the same cast
        // succeeded.
        style.rotation = CrumbRotation(dynamic_cast<const CGPSFix*>(crumbs[k].second)->GetCourse());
        platform::MapStyle mapStyle;
        mapStyle.symbol = style;
        layer.SetFeatureStyle(crumbs[k].first, mapStyle);
        ++result.styled;
        // Cancelling is noticed only here: with 250 crumbs, after the 100th and the 200th, and
        // with fewer than 100 not at all.
        if ((k + 1) % kProgressStep == 0) {
            services.SetProgressPosition(static_cast<int>(k + 1));
            services.PumpMessages();
            if (services.IsCancelled()) {
                result.cancelled = true;
                services.MessageBox(kCancelCaption, kCancelText, platform::MessageIcon::Warning,
                                    platform::MessageButtons::Ok);
                break;
            }
        }
    }
    // A cancelled build arrives here too, so the part already styled is shown and the progress
    // display is closed.
    layer.Properties().visible = true;
    layer.Properties().selectable = true;
    services.EndProgress();
    return result;
}

void ZoomToTrail(platform::MapModel& map, platform::MapView& view, bool metric)
{
    const platform::MapLayer* layer = map.FindLayer(kTrackLayerName);
    if (!layer || layer->FeatureCount() == 0) return;
    // Starts inside out so that the first crumb sets all four sides; the return above keeps an
    // empty layer from passing this rectangle on.
    platform::GeoRect bounds{180, 90, -180, -90};
    for (const platform::MapFeature& crumb : layer->Features()) {
        const platform::GeoPoint p = crumb.Point();
        bounds = {std::min(bounds.west, p.longitude), std::min(bounds.south, p.latitude),
                  std::max(bounds.east, p.longitude), std::max(bounds.north, p.latitude)};
    }
    view.SetBounds(bounds);
    // Compared after SetBounds, which sets the zoom being tested. A single crumb gives bounds of
    // no width, and this minimum keeps its surroundings in view.
    const double local = CMapTools::GetPresetZoom(kLocalPresetLevel, metric);
    if (view.Zoom() < local) view.SetZoom(local);
}

}  // namespace trail
