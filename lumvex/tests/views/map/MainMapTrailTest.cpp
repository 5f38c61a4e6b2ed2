// The main map's side of a track replay, through the view's relay filter as
// in the program: the trail built and cleared, the track vehicle made anew,
// moved, turned and mirrored by heading, its label kept beside it through
// zooms, its size and label style after a change of preferences, and a
// crumb click naming its record.
#include "MainMapViewFixture.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/tests/views/replay/TrackFixtures.h"
#include "lumvex/views/map/tools/MapTools.h"
#include "lumvex/views/map/trail/TrackTrail.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "zentrice/logdb/MessageCollection.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace main_map_trail_cases {

using maptest::RecordingHost;
using maptest::TestFleet;
using platform::MapFeature;

namespace {

using maptest::kLat;
using maptest::kLon;
constexpr std::uint32_t kTrailUnitColour = 0x123456;

class MainMapTrailTest : public maptest::MainMapViewFixture {
protected:
    void SetUp() override
    {
        MainMapViewFixture::SetUp();
        m_track->SetVehicleID("VAN7");
        m_track->SetTimeBetweenFixes(0);
    }

    // A message the replay view or a resource sends through the relay.
    void Relay(platform::AppMessage message) { m_view->WindowsMessageRelayHandler(false, std::move(message)); }
    void Add(MessagePtr record) { ASSERT_TRUE(m_track->AppendMessageToCollection(record)); }
    void AddFixes(int count, double step)
    {
        for (int i = 0; i < count; ++i) {
            Add(trackfix::Fix(COleDateTime(2024, 5, 1, 10, i % 60, 0), kLon + i * step, kLat, 45 * i % 360));
        }
    }
    void UpdateTrail(bool events) { Relay(platform::MakeMessage<platform::WM_APP_UPDATE_TRAIL>(m_track, 0, events)); }
    // The replay page's 0x8189: symbol and label 0, the view moves its own track vehicle.
    void MoveTrackVehicle(double lon, double lat, std::uint16_t heading)
    {
        Relay(platform::MakeMessage<platform::WM_APP_MOVE_TRACK_VEHICLE_ON_MAP>(drevant::CVehicleTag {
            "VAN7", CVehiclePos(lon, lat, 10.0, heading, COleDateTime(2024, 5, 1, 10, 0, 0)), 0, 0}));
    }
    const MapFeature& TrackSymbol() const { return *m_view->GetSymbolFeature(m_view->GetTrackSymbolId()); }
    const MapFeature& TrackLabel() const { return *m_view->GetSymbolFeature(m_view->GetTrackLabelId()); }
    // Where the label stands from its symbol, in pixels.
    platform::ScreenPoint LabelOffset() const
    {
        const platform::ScreenPoint symbol = m_map.View().ToScreen(TrackSymbol().Point());
        const platform::ScreenPoint label = m_map.View().ToScreen(TrackLabel().Point());
        return {label.x - symbol.x, label.y - symbol.y};
    }

    std::shared_ptr<CMessageCollection> m_track =
        std::make_shared<CMessageCollection>(CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractRTEvents);
};

// Where the track label starts: where a unit's label does.
double ExpectedLabelOffsetX(double symbolPoints = 30.0) { return CMainMapView::LabelOffsetX(symbolPoints); }

TEST_F(MainMapTrailTest, TheTrailIsBuiltZoomedToAndClearedWithTheTrackVehicleMadeAnew)
{
    m_fleet->AddUnit("VAN7", 'D', kTrailUnitColour);
    m_fleet->Move("VAN7", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Resource("VAN7").ProvideMapWithTrackStyle();  // a last replay left its look
    const long oldTrack = m_view->GetTrackSymbolId();
    m_map.View().SetZoom(2.0);
    m_map.View().SetCentre({10.0, 40.0});

    AddFixes(3, 0.0005);  // a few hundred metres
    UpdateTrail(true);
    const platform::MapLayer* trail = m_map.FindLayer(CMainMapView::s_strTrackLayerName);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->FeatureCount(), 3u);
    EXPECT_EQ(trail->KeyValue(*trail->FindFeature(2)), "1");
    EXPECT_NEAR(m_map.View().Zoom(), CMapTools::GetPresetZoom(1, false), 1e-6) << "never closer than local";
    EXPECT_NEAR(m_map.View().Centre().longitude, kLon + 0.0005, 1e-6);
    EXPECT_NE(m_view->GetTrackSymbolId(), oldTrack) << "made anew";
    EXPECT_EQ(TrackSymbol().Style().symbol.character, platform::kBlankCharacter);
    EXPECT_GT(m_host.overviewRects.size(), 0u) << "the overview hears of the zoom";

    // The replayed unit's resource gives it its symbol (0x8188).
    m_fleet->Resource("VAN7").ProvideMapWithTrackStyle();
    EXPECT_EQ(TrackSymbol().Style().symbol.character, 'D');
    EXPECT_EQ(TrackSymbol().Style().symbol.colour, kTrailUnitColour);

    Relay(platform::MakeMessage<platform::WM_APP_CLEAR_TRAIL>());
    EXPECT_FALSE(m_view->HasTrail());
    EXPECT_EQ(TrackSymbol().Style().symbol.character, platform::kBlankCharacter);
    Relay(platform::MakeMessage<platform::WM_APP_CLEAR_TRAIL>());  // no trail: nothing to report
    for (const auto& call : m_user.Calls()) {
        EXPECT_NE(call.kind, platform::RecordingUserServices::CallKind::MessageBox) << call.texts.back();
    }

    // A geoset load takes the trail away too.
    UpdateTrail(false);
    ASSERT_TRUE(m_view->HasTrail());
    m_view->OnMapLoadproperties();
    EXPECT_FALSE(m_view->HasTrail());
}

TEST_F(MainMapTrailTest, TheTrackVehicleTurnsMirrorsAndFollowsTheReplay)
{
    m_fleet->AddUnit("VAN7", 'D', kTrailUnitColour);
    m_fleet->Move("VAN7", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Resource("VAN7").ProvideMapWithTrackStyle();
    m_map.View().SetMapUnit(1);
    m_map.View().SetZoom(10.0);
    m_map.View().SetCentre({kLon, kLat});
    const std::uint16_t plain = NOrbelGlobals::GetTrueSymbolChar('D');
    const std::uint16_t mirrored = NOrbelGlobals::GetReflectedSymbolChar(plain);

    struct Case {
        std::uint16_t heading;
        std::uint16_t character;
        double rotation;
    } cases[] = {{90, plain, 0}, {270, mirrored, 0}, {181, mirrored, 271}, {0, plain, 270}};
    for (const Case& c : cases) {
        MoveTrackVehicle(kLon + 0.001, kLat, c.heading);
        EXPECT_EQ(TrackSymbol().Style().symbol.character, c.character) << c.heading;
        EXPECT_DOUBLE_EQ(TrackSymbol().Style().symbol.rotation, c.rotation) << c.heading;
    }
    EXPECT_DOUBLE_EQ(TrackSymbol().Point().longitude, kLon + 0.001);
    EXPECT_EQ(TrackLabel().Caption().substr(0, 5), "VAN7\n");
    EXPECT_NEAR(LabelOffset().x, ExpectedLabelOffsetX(), 0.01);
    EXPECT_NEAR(m_map.View().Centre().longitude, kLon, 1e-9) << "on screen: the map stays";
    EXPECT_EQ(TrackLabel().Style().text.background, 0x0000FFu) << "white on red";

    MoveTrackVehicle(kLon + 2.0, kLat, 90);
    EXPECT_NEAR(m_map.View().Centre().longitude, kLon + 2.0, 1e-9) << "off screen: the map follows";
}

TEST_F(MainMapTrailTest, ZoomsKeepTheLabelBesideAndPreferencesRestyleTheTrackVehicle)
{
    m_map.View().SetMapUnit(1);
    m_map.View().SetZoom(10.0);
    m_map.View().SetCentre({kLon, kLat});
    MoveTrackVehicle(kLon, kLat, 90);
    m_view->OnCommand(mainmap::kCmdDistrictZoom);  // the label's offset is in pixels
    EXPECT_NEAR(LabelOffset().x, ExpectedLabelOffsetX(), 0.01);
    EXPECT_NEAR(LabelOffset().y, CMainMapView::s_dblLabelOffsetY, 0.01);

    mainmap::MainMapPrefs prefs;
    prefs.vehicleSymbolSize = 18.0;
    prefs.trackLabel = {0x00FF00, 0x000000, 14.0, false, true};
    m_view->SetPreferencesSource([prefs] { return prefs; });
    Relay(platform::MakeMessage<platform::WM_APP_TRACK_VEHICLE_SIZE_CHANGED>());
    EXPECT_DOUBLE_EQ(TrackSymbol().Style().symbol.sizePoints, 18.0);
    const platform::TextStyle& label = TrackLabel().Style().text;
    EXPECT_EQ(label.colour, 0x00FF00u);
    EXPECT_DOUBLE_EQ(label.sizePoints, 14.0);
    EXPECT_FALSE(label.bold);
    EXPECT_TRUE(label.italic);
    EXPECT_TRUE(label.opaque);

    // The units are touched before 0x8195 comes: they read the new
    // preferences then.
    m_fleet->AddUnit("VAN7", 'D', kTrailUnitColour);
    m_fleet->Move("VAN7", kLon, kLat, 0, maptest::UtcNow());
    prefs.vehicleSymbolSize = 24.0;
    m_view->SetPreferencesSource([prefs] { return prefs; });
    m_fleet->TouchAllResourceLocations();
    EXPECT_DOUBLE_EQ(
        m_view->GetSymbolFeature(m_fleet->Resource("VAN7").GetVehicleSymbolId())->Style().symbol.sizePoints, 24.0);
}

TEST_F(MainMapTrailTest, AClickedCrumbNamesItsRecordToTheReplayView)
{
    Add(trackfix::Fix(COleDateTime(2024, 5, 1, 10, 0, 0), kLon, kLat, 0));
    Add(trackfix::Events(COleDateTime(2024, 5, 1, 10, 1, 0), kLon + 0.01, kLat, {trail::kHarshBrakingEvent}));
    UpdateTrail(true);
    platform::MapLayer* trail = m_map.FindLayer(CMainMapView::s_strTrackLayerName);
    ASSERT_TRUE(trail->Properties().selectable);
    trail->Select(2, false);
    m_view->OnSelectionChangedMap();
    bool named = false;
    for (const RecordingHost::Sent& sent : m_host.relay) {
        named = named || (sent.id == platform::WM_APP_MOVE_TRACK_VEHICLE && sent.text == "1");
    }
    EXPECT_TRUE(named);
}

}  // namespace

}  // namespace main_map_trail_cases
