// The trail layer "Track": crumbs from a track's positioned records, their
// rotation and colouring by events, progress and cancel, and the zoom.
#include <gtest/gtest.h>

#include "lumvex/tests/views/replay/TrackFixtures.h"
#include "lumvex/views/map/trail/TrackTrail.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/MapView.h"
#include "zentrice/logdb/MessageCollection.h"

namespace track_trail_cases {

using namespace trail;
using platform::RecordingUserServices;

namespace {
// The minute wraps at 60, so a long loop still makes valid times, though they repeat: fix 60 is at
// 10:00 again.
MessagePtr Fix(int minute, double longitude, int course)
{
    return trackfix::Fix(COleDateTime(2024, 5, 1, 10, minute % 60, 0), longitude, 51.5, course);
}

// No wrapping here: the minute has to stay below 60.
MessagePtr Events(int minute, std::initializer_list<std::uint16_t> ids)
{
    return trackfix::Events(COleDateTime(2024, 5, 1, 10, minute, 0), -0.1, 51.5, ids);
}

// Takes both position fixes and event records. The tests rely on each added record being kept,
// since they count crumbs against records.
struct Track {
    CMessageCollection collection{CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractRTEvents};
    Track() { collection.SetVehicleID("VAN7"); collection.SetTimeBetweenFixes(0); }
    // A failed ASSERT returns only from Add, not from the test that called it; that works here
    // because Add returns void.
    void Add(MessagePtr m) { ASSERT_TRUE(collection.AppendMessageToCollection(m)); }
};

// The feature is used without a null check, so the id must exist; callers assert the layer's count
// first.
platform::Colour CrumbColour(const platform::MapLayer& layer, long id)
{
    return layer.FindFeature(id)->Style().symbol.colour;
}

// The symbol lies unrotated for a course of 90, so the rotation is the course plus 270, modulo
// 360: 45 gives 315 and 180 gives 90.
TEST(TrackTrail, CrumbRotationFollowsTheCourse)
{
    const std::pair<int, int> cases[] = {{45, 315}, {90, 0}, {0, 270}, {180, 90}, {359, 269}};
    for (auto [course, rotation] : cases) EXPECT_EQ(CrumbRotation(course), rotation) << course;
}

// Up to 180 the rotation is the heading plus 270, modulo 360. Beyond that the picture is mirrored
// and turned by the heading plus 90 instead: 181 gives 271, and 270 gives 0. A heading of 450 is
// first brought down to 90, so it is not mirrored.
TEST(TrackTrail, TrackVehicleTurnsAndMirrorsByHeading)
{
    struct Case {
        std::uint16_t heading;
        bool mirrored;
        int rotation;
    } cases[] = {{0, false, 270}, {90, false, 0}, {180, false, 90}, {181, true, 271}, {270, true, 0}, {450, false, 0}};
    for (const Case& c : cases) {
        const TrackVehicleTurn turn = TurnForHeading(c.heading);
        EXPECT_EQ(turn.mirrored, c.mirrored) << c.heading;
        EXPECT_EQ(turn.rotation, c.rotation) << c.heading;
    }
}

// The agent carries the number of open intervals from crumb to crumb, while the style is changed
// in place. Each event is a pair of category and event number.
TEST(TrackTrail, EventDepthColoursTheCrumbs)
{
    constexpr int kStart = CGsmDownloadRTEvents::eCategoryStart, kEnd = CGsmDownloadRTEvents::eCategoryEnd,
                  kSingle = CGsmDownloadRTEvents::eCategorySingle;
    // Start and end in one record: no change.
    {
        CCrumbAgent agent;
        auto style = GetBreadCrumbStyle(0);
        // The start raises the depth to 1 and the end brings it back to 0 before the colour is
        // settled.
        ChangeCrumbAccordingToEvent(style, {{kStart, 2}, {kEnd, 3}}, agent);
        EXPECT_EQ(style.colour, kMagenta);
        ChangeCrumbAccordingToEvent(style, {{kEnd, 3}}, agent);  // never below 0
        EXPECT_EQ(agent.depth, 0);
    }
    // An interval opens (yellow) and closes (magenta).
    {
        CCrumbAgent agent;
        auto style = GetBreadCrumbStyle(0);
        ChangeCrumbAccordingToEvent(style, {{kStart, 2}}, agent);
        EXPECT_EQ(style.colour, kYellow);
        ChangeCrumbAccordingToEvent(style, {{kEnd, 3}}, agent);
        EXPECT_EQ(style.colour, kMagenta);
    }
    // An alarm opening an interval: the alarm crumb keeps its look, the next
    // crumb takes yellow.
    {
        CCrumbAgent agent;
        auto style = GetBreadCrumbStyle(0);
        // The alarm look wins on this crumb. The yellow due for the open interval is held in the
        // agent, to be taken out for the next crumb.
        ChangeCrumbAccordingToEvent(style, {{kSingle, kHarshBrakingEvent}, {kStart, 2}}, agent);
        EXPECT_EQ(style.colour, platform::kBlack);
        EXPECT_EQ(style.background, kOrange);
        EXPECT_EQ(style.sizePoints, kAlarmCrumbPoints);
        EXPECT_TRUE(agent.TakeRestorePending());
        EXPECT_EQ(agent.TakeRestoreColour(), kYellow);
    }
}

// Covers the whole path from records to styled features. The expected colours are magenta before
// any event, yellow once the interval opens, black on orange for the alarm, then yellow again as
// the interval is still open.
TEST(TrackTrail, BuildsKeyedCrumbsWithAlarmAndRestore)
{
    Track track;
    track.Add(Fix(0, -0.10, 45));
    track.Add(Events(1, {2}));                  // an interval opens
    track.Add(Events(2, {4101}));               // harsh braking inside it
    track.Add(Fix(3, -0.13, 90));
    platform::MapModel map;
    RecordingUserServices services;

    const TrailResult result = BuildTrail(map, track.collection, true, services);
    EXPECT_EQ(result.crumbs, 4u);
    const platform::MapLayer* layer = map.FindLayer(kTrackLayerName);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Properties().visible);
    ASSERT_EQ(layer->FeatureCount(), 4u);
    // Feature ids start at 1 on a new layer, while the key holds the record's index from 0 as
    // text: feature 1 has key "0".
    for (long k = 1; k <= 4; ++k) EXPECT_EQ(layer->KeyValue(*layer->FindFeature(k)), std::to_string(k - 1));
    EXPECT_EQ(CrumbColour(*layer, 1), kMagenta);
    // The course is read back from the record because it is stored in a raw scale and need not
    // return as exactly 45.
    const int course = dynamic_cast<const CGPSFix*>(track.collection.GetMessageA(0u))->GetCourse();
    EXPECT_EQ(layer->FindFeature(1)->Style().symbol.rotation, CrumbRotation(course));
    EXPECT_EQ(CrumbColour(*layer, 2), kYellow);
    EXPECT_EQ(CrumbColour(*layer, 3), platform::kBlack);
    EXPECT_EQ(layer->FindFeature(3)->Style().symbol.background, kOrange);
    EXPECT_EQ(CrumbColour(*layer, 4), kYellow);
    // The size and shadow checks make sure nothing but the colour carries over after the alarm.
    EXPECT_EQ(layer->FindFeature(4)->Style().symbol.sizePoints, kCrumbPoints);
    EXPECT_FALSE(layer->FindFeature(4)->Style().symbol.shadow);

    // Without events every crumb is magenta (the layer made again numbers
    // its crumbs on from the old one's).
    BuildTrail(map, track.collection, false, services);
    // The layer has to be looked up again, since the pointer from before belongs to the one that
    // was replaced.
    layer = map.FindLayer(kTrackLayerName);
    ASSERT_EQ(layer->FeatureCount(), 4u);
    for (const platform::MapFeature& crumb : layer->Features()) {
        EXPECT_EQ(crumb.Style().symbol.colour, kMagenta) << layer->KeyValue(crumb);
    }
}

// Crumbs are all placed before styling begins, so a cancel leaves 250 features of which 100 are
// styled. The queued answer is used at the first cancel query, which comes after the hundredth
// crumb.
TEST(TrackTrail, CancelAfterTheFirstHundredLeavesTheRestUnstyled)
{
    Track track;
    for (int i = 0; i < 250; ++i) track.Add(Fix(i, -0.1 - i * 0.0001, 45));
    platform::MapModel map;
    RecordingUserServices services;
    services.QueueCancelled(true);

    const TrailResult result = BuildTrail(map, track.collection, true, services);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.styled, 100u);
    const platform::MapLayer* layer = map.FindLayer(kTrackLayerName);
    ASSERT_EQ(layer->FeatureCount(), 250u);
    EXPECT_EQ(CrumbColour(*layer, 100), kMagenta);
    EXPECT_EQ(CrumbColour(*layer, 101), DefaultCrumbStyle().colour);
    // A styled crumb with course 45 would be rotated by 315; 0 shows that this one was not
    // reached.
    EXPECT_EQ(layer->FindFeature(250)->Style().symbol.rotation, 0);

    // Each flag holds the result for the last call of its kind. The progress range must run from 0
    // to the crumb count.
    bool progress = false, warned = false;
    for (const auto& call : services.Calls()) {
        if (call.kind == RecordingUserServices::CallKind::BeginProgress)
            progress = call.numbers == std::vector<int>{0, 250};
        if (call.kind == RecordingUserServices::CallKind::MessageBox)
            warned = call.texts == std::vector<std::string>{kCancelCaption, kCancelText};
    }
    EXPECT_TRUE(progress);
    EXPECT_TRUE(warned);
}

// The two crumbs lie 0.001 degree apart, about 70 metres at this latitude, so fitting them alone
// would zoom in much further than 13.
TEST(TrackTrail, ZoomNeverCloserThanTheLocalPreset)
{
    Track track;
    track.Add(Fix(0, -0.1000, 0));
    track.Add(Fix(1, -0.1010, 0));
    platform::MapModel map;
    RecordingUserServices services;
    BuildTrail(map, track.collection, false, services);
    platform::MapView view;
    view.SetScreenSize(800, 600);
    ZoomToTrail(map, view, false);
    EXPECT_NEAR(view.Zoom(), 13.0, 1e-6);
    view.SetMapUnit(platform::MapView::kMapUnitKilometres);
    ZoomToTrail(map, view, true);
    // The limit is the same distance in either unit: 13 miles are about 20.92 kilometres.
    EXPECT_NEAR(view.Zoom(), 13.0 * 1.609269392, 1e-6);
}

}  // namespace

}  // namespace track_trail_cases
