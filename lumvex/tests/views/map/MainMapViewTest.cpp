// The main map view's handlers over a real map model and real engine
// resources, without a window.
#include "MainMapViewFixture.h"

#include "comms/messages/OrbelGlobals.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <fstream>
#include <map>

namespace main_map_view_cases {

using maptest::RecordingHost;
using maptest::TestFleet;
using platform::MapFeature;

namespace {

using maptest::kLat;
using maptest::kLon;

// Most tests here drive the view through the fleet's real units, whose messages reach it by the
// relay, or call its handlers directly. They read the outcome back from the layers of the shared
// map model, from the recording host and from the recorded user messages. The helpers resolve a
// unit's drawing by the feature ids the unit itself holds, so a test that reads a symbol or label
// also checks that those ids still lead to the right feature. Two helper tests at the end need no
// fixture, as they call static functions only.
class MainMapViewTest : public maptest::MainMapViewFixture {
protected:
    // Index 0 is the topmost layer, so the names come out from top to bottom.
    std::vector<std::string> LayerOrder() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_map.LayerCount(); ++i) {
            names.push_back(m_map.LayerAt(i).Name());
        }
        return names;
    }
    // The id is looked up on each call, so the result follows a unit whose feature was made anew.
    // The pointer is dereferenced unchecked: the unit must be in the fleet and have its symbol on
    // the map.
    const MapFeature& Symbol(const std::string& id)
    {
        return *m_view->GetSymbolFeature(m_fleet->Resource(id).GetVehicleSymbolId());
    }
    const MapFeature& Label(const std::string& id)
    {
        return *m_view->GetSymbolFeature(m_fleet->Resource(id).GetVehicleLabelId());
    }
    // The key is the unit's id in double quotes. Until the first position it also carries the
    // unit's character after the closing quote.
    std::string Key(const std::string& id)
    {
        return m_map.FindLayer("Vehicles")->KeyValue(Symbol(id));
    }
    platform::ScreenPoint Screen(const MapFeature& feature) const { return m_map.View().ToScreen(feature.Point()); }
};

TEST_F(MainMapViewTest, ProgramLayersLieAboveTheGeosetLayersAfterLoading)
{
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"Vehicles", "UserPlaces", "Radii", "roads", "areas"}));
    EXPECT_EQ(m_view->GetCurrentGeoSet(), "Sample");
    m_view->OnMapInitialiseForNewDocument();  // rebuilds the program layers only
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"Vehicles", "UserPlaces", "Radii", "roads", "areas"}));
    EXPECT_TRUE(m_user.Calls().empty());
}

TEST_F(MainMapViewTest, SavingWritesTheGeosetAsMainMapWithoutTheProgramLayers)
{
    // The unit puts features into the Vehicles layer before the save, so the two layers found
    // after reloading show that neither the layer nor its content was written.
    m_fleet->AddUnit("S1", 'B', 0);
    m_map.View().SetZoom(12.0);
    EXPECT_EQ(m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SAVE_MAP_PROPERTIES>()), 0);
    // A second model reads the file back, so the checks see what is on disk and not what the view
    // still holds in memory.
    platform::MapModel reloaded;
    std::string error;
    std::vector<std::string> errors;
    ASSERT_TRUE(reloaded.LoadGeoset(m_geoset, error, errors)) << error;
    // The geoset was loaded as "Sample"; saving gives it the new name.
    EXPECT_EQ(reloaded.GeosetName(), "MainMap");
    EXPECT_NEAR(reloaded.View().Zoom(), 12.0, 1e-9);
    // This must hold before the next line may index a layer, so it ends the test on failure.
    ASSERT_EQ(reloaded.LayerCount(), 2u);
    EXPECT_EQ(reloaded.LayerAt(0).Name(), "roads");
    EXPECT_TRUE(m_user.Calls().empty());
}

// Loading the map properties again makes the program layers anew and every
// unit leaves and joins the map by the feature ids it holds: each unit must
// come back with one symbol and one label of its own, however often the map
// is reloaded or saved over a geoset without a name (which reloads it).
TEST_F(MainMapViewTest, EveryUnitKeepsItsOwnSymbolAndLabelThroughReloadsAndSaves)
{
    constexpr int kUnits = 100;
    for (int n = 0; n < kUnits; ++n) {
        const std::string id = "U" + std::to_string(n);
        m_fleet->AddUnit(id, 'B', 0x0000FF);
        // Each unit gets a longitude of its own, U0 at kLon and U99 at kLon + 0.0099, so a symbol
        // handed to the wrong unit shows up as a wrong position.
        m_fleet->Move(id, kLon + n * 1e-4, kLat, 90, maptest::UtcNow());
    }
    // Checks both directions: the layer must hold one symbol and one label for each unit, and the
    // ids each unit holds must lead to its own pair. Duplicates left by a reload fail the first
    // check, swapped ids the second.
    auto expectEveryUnitOnce = [&](const std::string& after) {
        SCOPED_TRACE(after);
        std::map<std::string, int> symbols, labels;
        for (const MapFeature& feature : m_map.FindLayer("Vehicles")->Features()) {
            const std::string key = m_map.FindLayer("Vehicles")->KeyValue(feature);
            // Symbols without a key are passed over, so only those that name a unit are counted.
            if (feature.GetKind() == MapFeature::Kind::Symbol && !key.empty()) ++symbols[key];
            // A label that is hidden or still waits for a position has a single space as caption,
            // which the size test leaves out. For the others the text before the line break is the
            // unit's id.
            if (feature.GetKind() == MapFeature::Kind::Text && feature.Caption().size() > 1) {
                ++labels[feature.Caption().substr(0, feature.Caption().find('\n'))];
            }
        }
        // The sizes are compared before the loop below, because operator[] there adds an entry for
        // an id that is missing and would hide the gap.
        EXPECT_EQ(symbols.size(), static_cast<size_t>(kUnits));
        EXPECT_EQ(labels.size(), static_cast<size_t>(kUnits));
        for (int n = 0; n < kUnits; ++n) {
            const std::string id = "U" + std::to_string(n);
            EXPECT_EQ(symbols["\"" + id + "\""], 1) << id;
            EXPECT_EQ(labels[id], 1) << id;
            EXPECT_EQ(Key(id), "\"" + id + "\"");
            // The line break is part of the comparison, otherwise the caption of U10 would also
            // pass for U1.
            EXPECT_EQ(Label(id).Caption().substr(0, id.size() + 1), id + "\n");
            EXPECT_DOUBLE_EQ(Symbol(id).Point().longitude, kLon + n * 1e-4);
        }
    };
    expectEveryUnitOnce("before any reload");
    for (int round = 0; round < 2; ++round) {
        // The message goes through the view's own dispatch, the same way a reload arrives in the
        // program.
        m_view->OnMessage(platform::MakeMessage<platform::WM_APP_LOAD_MAP_PROPERTIES>());
        expectEveryUnitOnce("reload " + std::to_string(round + 1));
    }
    // A geoset without a name: saving it reloads the map.
    std::string text;
    {
        // The block closes the input file before the same path is opened for writing.
        std::ifstream in(m_geoset);
        for (std::string line; std::getline(in, line);) {
            // Dropping the one line that holds the name leaves the rest of the geoset as it was,
            // so the layers still load.
            if (line.find("\\GEOSET\\NAME") == std::string::npos) text += line + "\n";
        }
    }
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the reload reads it.
    std::ofstream(m_geoset) << text;
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_LOAD_MAP_PROPERTIES>());
    // Without an empty name the save below would take the ordinary path and the case would not be
    // tested.
    ASSERT_TRUE(m_map.GeosetName().empty());
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SAVE_MAP_PROPERTIES>());
    expectEveryUnitOnce("a save over a geoset without a name");
    const size_t features = m_map.FindLayer("Vehicles")->FeatureCount();
    m_fleet->Remove("U7");  // a unit that leaves takes only its own features
    // Two features go: the symbol and the label of U7.
    EXPECT_EQ(m_map.FindLayer("Vehicles")->FeatureCount(), features - 2);
    EXPECT_EQ(Key("U8"), "\"U8\"");
}

TEST_F(MainMapViewTest, AMissingGeosetIsReportedAndLeavesTheProgramLayersAlone)
{
    // The view is made again over the map that already held the sample, so the missing roads and
    // areas layers also show that the earlier geoset's layers do not stay behind.
    Make((m_folder / "gone.gst").string(), {});
    EXPECT_EQ(LayerOrder(), (std::vector<std::string>{"Vehicles", "UserPlaces", "Radii"}));
    const auto calls = m_user.Calls();
    // SetUp loads the sample without any user message, so the one call counted here comes from the
    // second Make. The check also guards the index on the next line.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts[1], "Geoset " + (m_folder / "gone.gst").string() + " not found. MapX not installed");
}

TEST_F(MainMapViewTest, AControlThatCannotBeMadeIsReportedAndTheProgramGoesOn)
{
    // SetUp has already created the view with success; this second call only plays the failed
    // creation.
    m_view->OnCreate(false);
    const auto calls = m_user.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts[1], "Create Geoset failed. MapX not installed");
}

TEST_F(MainMapViewTest, PlacesAndRadiiHideAboveTheZoomLimitOfTheMapUnit)
{
    // The limit itself still counts as shown: with unit 0 a zoom of 600 shows the layers and 600.5
    // hides them, with unit 1 the same holds at 1000 and 1000.5.
    struct Case {
        int unit;
        double shownAt, hiddenAt;
    } cases[] = {{0, 600, 600.5}, {1, 1000, 1000.5}};
    for (const Case& c : cases) {
        mainmap::MainMapPrefs prefs;
        prefs.mapUnit = c.unit;
        m_map.View().SetMapUnit(c.unit);
        m_view->SetPreferences(prefs);
        // The limit is given to the layers when they are made, so they must be rebuilt after the
        // unit is changed in both the map and the preferences.
        m_view->OnMapInitialiseForNewDocument();
        for (const char* name : {"UserPlaces", "Radii"}) {
            EXPECT_TRUE(m_map.FindLayer(name)->ShownAtZoom(c.shownAt)) << name << c.unit;
            EXPECT_FALSE(m_map.FindLayer(name)->ShownAtZoom(c.hiddenAt)) << name << c.unit;
        }
        // The Vehicles layer has no such limit, so units stay visible however far the map is
        // zoomed out.
        EXPECT_TRUE(m_map.FindLayer("Vehicles")->ShownAtZoom(1e6));
    }
    // The loop ended with unit 1 and its limit of 1000. Layers built under unit 0 would hide above
    // 600, so being shown at 1000 proves that the old limit is still in force.
    m_map.View().SetMapUnit(0);  // a later change of unit keeps the limit
    EXPECT_TRUE(m_map.FindLayer("Radii")->ShownAtZoom(1000));
}

TEST_F(MainMapViewTest, TheRelayFilterPassesTheMapMessagesOnly)
{
    // The ids that must not pass lie between ones that do, such as 0x818C between 0x818B and
    // 0x818D. A filter that accepted the whole span would fail here.
    struct Case {
        std::uint32_t id;
        bool passes;
    } cases[] = {{0x8180, true}, {0x818B, true}, {0x818C, false}, {0x818D, true}, {0x818E, false},
                 {0x818F, true}, {0x8190, false}, {0x8192, false}, {0x8193, true}, {0x81A4, true},
                 {0x81A5, false}, {0x81F4, true}, {0x8690, true}, {0x8691, true}, {0x86FC, true}, {0x81B0, false}};
    for (const Case& c : cases) {
        // The host keeps adding to its list, so it is emptied for each id and the count below
        // speaks for this message alone.
        m_host.forwarded.clear();
        platform::AppMessage message;
        message.id = c.id;
        EXPECT_FALSE(m_view->WindowsMessageRelayHandler(true, message));  // the signal goes on
        EXPECT_EQ(m_host.forwarded.size(), c.passes ? 1u : 0u) << std::hex << c.id;
    }
}

TEST_F(MainMapViewTest, APostedViewportIsACopyTheSenderMayFree)
{
    m_host.forwarded.clear();
    {
        // The rectangle lives only inside this block and is gone when the forwarded message is
        // handled, as with a sender that frees its data straight after sending.
        const platform::GeoRect rect{-2.0, 52.0, -1.0, 53.0};
        m_view->WindowsMessageRelayHandler(true, platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(rect));
    }
    ASSERT_EQ(m_host.forwarded.size(), 1u);
    m_view->OnMessage(m_host.forwarded[0]);
    const platform::GeoRect bounds = m_map.View().Bounds();
    // The window is 800 by 600 and the rectangle is one degree each way, so the map may show more
    // than was asked. The test therefore wants the area covered, not matched; the 1e-9 allows for
    // rounding.
    EXPECT_LE(bounds.west, -2.0 + 1e-9);
    EXPECT_GE(bounds.east, -1.0 - 1e-9);
    EXPECT_GE(bounds.north, 53.0 - 1e-9);
}

TEST_F(MainMapViewTest, AUnitStaysInvisibleWithItsCharacterParkedUntilItsFirstPosition)
{
    m_fleet->AddUnit("VAN1", 'D', 0x0000FF);
    // Character 32 is a space, so the symbol exists on the map but draws nothing. The real
    // character waits at the end of the key until the first move takes it back and trims the key
    // to the quoted id.
    EXPECT_EQ(Symbol("VAN1").Style().symbol.character, 32);
    EXPECT_EQ(Key("VAN1"), "\"VAN1\"D");
    EXPECT_EQ(Label("VAN1").Caption(), " ");
    m_fleet->Move("VAN1", kLon, kLat, 90, maptest::UtcNow());
    EXPECT_EQ(Symbol("VAN1").Style().symbol.character, 'D');
    EXPECT_EQ(Symbol("VAN1").Style().symbol.colour, 0x0000FFu);
    EXPECT_EQ(Key("VAN1"), "\"VAN1\"");
    EXPECT_DOUBLE_EQ(Symbol("VAN1").Point().longitude, kLon);
    m_fleet->Vehicle("VAN1").SetSymbolDetails('B', 0x00FF00);  // a change of the unit's settings
    m_fleet->Resource("VAN1").CustomiseVehicleAttributes(m_fleet->Vehicle("VAN1"));
    // Once the unit has a position, a new character goes straight to the symbol and is not parked
    // in the key.
    EXPECT_EQ(Symbol("VAN1").Style().symbol.character, 'B');
    EXPECT_EQ(Key("VAN1"), "\"VAN1\"");
}

TEST_F(MainMapViewTest, TheSymbolIsMirroredWhenTheUnitHeadsWest)
{
    const std::uint16_t plain = 'B';
    const std::uint16_t mirrored = NOrbelGlobals::GetReflectedSymbolChar(plain);
    // If the character were its own mirror image, every case below would pass whatever the view
    // did.
    ASSERT_NE(plain, mirrored);
    struct Case {
        std::uint16_t heading;
        std::uint16_t character;
    } cases[] = {{0, plain}, {90, plain}, {180, plain}, {181, mirrored}, {359, mirrored}, {540, plain},
                 {541, mirrored}, {90, plain}};
    m_fleet->AddUnit("CAR", 'B', 0);
    for (const Case& c : cases) {
        m_fleet->Move("CAR", kLon, kLat, c.heading, maptest::UtcNow());
        EXPECT_EQ(Symbol("CAR").Style().symbol.character, c.character) << c.heading;
    }
}

TEST_F(MainMapViewTest, TheLabelNamesTheUnitAndTimeWithTheDateForAnEarlierDay)
{
    m_fleet->AddUnit("T1", 'B', 0);
    const COleDateTime now = maptest::UtcNow();
    m_fleet->Move("T1", kLon, kLat, 0, now);
    CVehiclePos position(kLon, kLat, 0, 0, now);
    EXPECT_EQ(Label("T1").Caption(), "T1\n" + position.GetLocalTimeStampString());
    // A DATE counts days, so taking off 2.0 gives the same time of day two days earlier. The label
    // must then show the date before the time.
    const COleDateTime earlier(static_cast<DATE>(now) - 2.0);
    m_fleet->Move("T1", kLon, kLat, 0, earlier);
    CVehiclePos old(kLon, kLat, 0, 0, earlier);
    EXPECT_EQ(Label("T1").Caption(),
              "T1\n" + old.GetLocalDateStampString() + " " + old.GetLocalTimeStampString());
}

// The label keeps its pixel offset from its unit at every zoom, clear of
// the selection ring the unit wears when selected (the ring, with its
// halo, fills its square).
TEST_F(MainMapViewTest, TheLabelSitsAtAPixelOffsetThatFollowsTheZoomClearOfTheSelectionRing)
{
    m_fleet->AddUnit("L1", 'B', 0);
    m_fleet->Move("L1", kLon, kLat, 0, maptest::UtcNow());
    m_view->OnMapViewChangedMap();
    m_view->OnMapSelectFeature(m_fleet->Resource("L1").GetVehicleSymbolId(), "L1");
    const MapFeature* ring = m_view->GetSymbolFeature(m_view->GetHighlightId());
    ASSERT_NE(ring, nullptr);
    // Points become pixels at 96 to the inch: a ring of 60 points is 80 pixels wide and reaches 40
    // from its centre, to which the halo is added.
    const double ringReach = ring->Style().symbol.sizePoints * 96.0 / 72.0 / 2.0 + CMainMapView::s_dblRingHaloPixels;
    std::optional<double> offset;
    for (double zoom : {40.0, 5.0, 300.0}) {
        m_map.View().SetZoom(zoom);
        m_view->OnMapViewChangedMap();  // the engine touches every unit
        const platform::ScreenPoint unit = Screen(Symbol("L1"));
        const platform::ScreenPoint label = Screen(Label("L1"));
        EXPECT_GT(label.x - unit.x, ringReach) << zoom;
        // The first zoom sets the reference and the later ones must match it, so the test does not
        // fix the horizontal offset as a number.
        if (!offset) offset = label.x - unit.x;
        EXPECT_NEAR(label.x - unit.x, *offset, 1e-6) << zoom;
        EXPECT_NEAR(label.y - unit.y, -5.5, 1e-6) << zoom;
    }
    // The counter is read after the last zoom has been handled, so a further call with an
    // unchanged view must leave it as it is.
    const int touches = m_fleet->touches;
    m_view->OnMapViewChangedMap();  // nothing changed: nobody is touched
    EXPECT_EQ(m_fleet->touches, touches);
}

// A change of the view's size alone (the first change at showing among
// them) re-places the labels in the view: no message per unit, and every
// label keeps its pixel offset; a later zoom still touches every unit.
TEST_F(MainMapViewTest, ASizeChangeAloneReplacesTheLabelsWithoutTouchingTheUnits)
{
    m_fleet->AddUnit("S1", 'B', 0);
    m_fleet->AddUnit("S2", 'B', 0);
    m_fleet->Move("S1", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Move("S2", kLon + 0.05, kLat - 0.03, 0, maptest::UtcNow());
    // The offsets are taken in pixels before any resize and serve as the reference for both units.
    const platform::ScreenPoint placedUnit = Screen(Symbol("S1"));
    const platform::ScreenPoint placedLabel = Screen(Label("S1"));
    const int touches = m_fleet->touches;
    // A tall, a wide and a very small view change the proportions each time, so a label placed for
    // the old size would miss its offset.
    for (const platform::ScreenPoint size : {platform::ScreenPoint{340, 674}, {1200, 300}, {90, 90}}) {
        m_map.View().SetScreenSize(size.x, size.y);
        m_view->OnMapViewChangedMap();
        EXPECT_EQ(m_fleet->touches, touches) << size.x;
        for (const char* unit : {"S1", "S2"}) {
            EXPECT_NEAR(Screen(Label(unit)).x - Screen(Symbol(unit)).x, placedLabel.x - placedUnit.x, 1e-6) << unit;
            EXPECT_NEAR(Screen(Label(unit)).y - Screen(Symbol(unit)).y, placedLabel.y - placedUnit.y, 1e-6) << unit;
        }
    }
    m_map.View().SetZoom(m_map.View().Zoom() * 2);
    m_view->OnMapViewChangedMap();
    // The counter rises by one although two units are present: it counts rounds over the fleet,
    // not units.
    EXPECT_EQ(m_fleet->touches, touches + 1);
}

TEST_F(MainMapViewTest, AnInvalidPositionChangesNothingAndAnswersMinusOne)
{
    m_fleet->AddUnit("BAD", 'B', 0);
    m_fleet->Move("BAD", kLon, kLat, 0, maptest::UtcNow());
    const std::string caption = Label("BAD").Caption();
    // Longitude 200 and latitude 95 lie outside the valid ranges. The tag carries the unit's real
    // feature ids, so the position alone is the reason for refusal, and it goes straight to the
    // view so that the answer can be read.
    drevant::CVehicleTag tag{"BAD", CVehiclePos(200.0, 95.0, 0, 0, maptest::UtcNow()),
                             m_fleet->Resource("BAD").GetVehicleSymbolId(), m_fleet->Resource("BAD").GetVehicleLabelId()};
    EXPECT_EQ(m_view->OnMessage(platform::MakeMessage<platform::WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION>(tag)), -1);
    EXPECT_DOUBLE_EQ(Symbol("BAD").Point().longitude, kLon);
    EXPECT_EQ(Label("BAD").Caption(), caption);
}

TEST_F(MainMapViewTest, LabelStylesFollowTheBaseStationModeAndHidingShrinksBothFeatures)
{
    mainmap::MainMapPrefs prefs;
    prefs.firstLabel = {0x00FFFF, 0xFF0000, 10, true, false};
    prefs.secondLabel = {0x88FF88, 0x00FF00, 12, false, true};
    // The preferences are handed over when the view is made, and Make also replaces the fleet, so
    // the units can only be added afterwards.
    Make(m_geoset.string(), prefs);
    m_fleet->AddUnit("P", 'B', 0, CVehicle::ePrimary);
    m_fleet->AddUnit("S", 'B', 0, CVehicle::eSecondary);
    m_fleet->Move("P", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Move("S", kLon, kLat, 0, maptest::UtcNow());
    const platform::TextStyle& p = Label("P").Style().text;
    const platform::TextStyle& s = Label("S").Style().text;
    EXPECT_EQ(p.colour, 0x00FFFFu);
    EXPECT_EQ(p.background, 0xFF0000u);
    EXPECT_TRUE(p.opaque && p.bold && !p.italic);
    EXPECT_EQ(p.font, "Arial");
    EXPECT_EQ(s.colour, 0x88FF88u);
    EXPECT_EQ(s.background, 0x00FF00u);
    EXPECT_DOUBLE_EQ(s.sizePoints, 12.0);
    EXPECT_TRUE(!s.bold && s.italic);

    m_fleet->Resource("P").SetHideUnitOnMap(true);
    // The setter only records the wish; this call carries it to the map. Both are needed, for
    // hiding as well as for showing again.
    m_fleet->Resource("P").HideUnitOnMap(m_fleet->Vehicle("P"));
    EXPECT_EQ(Label("P").Caption(), " ");
    // Hidden features stay on the map with a tiny size above zero, so the unit keeps its ids and
    // can be shown again.
    EXPECT_DOUBLE_EQ(Label("P").Style().text.sizePoints, 0.0001);
    EXPECT_FALSE(Label("P").Style().text.opaque);
    EXPECT_DOUBLE_EQ(Symbol("P").Style().symbol.sizePoints, 0.0001);
    EXPECT_EQ(Symbol("P").Style().symbol.character, 32);

    m_fleet->Resource("P").SetHideUnitOnMap(false);  // shown again: character, colour and place come back
    m_fleet->Resource("P").HideUnitOnMap(m_fleet->Vehicle("P"));
    EXPECT_EQ(Symbol("P").Style().symbol.character, 'B');
    EXPECT_DOUBLE_EQ(Symbol("P").Style().symbol.sizePoints, 30.0);
    EXPECT_NE(Label("P").Caption(), " ");
}

TEST_F(MainMapViewTest, SelectingAUnitDrawsTheRingWhichFollowsItWhenItMoves)
{
    m_fleet->AddUnit("SEL", 'B', 0);
    m_fleet->Move("SEL", kLon, kLat, 0, maptest::UtcNow());
    EXPECT_EQ(m_fleet->Resource("SEL").SelectResourceInMap(), 0);  // 0x818F
    EXPECT_EQ(m_view->GetSelectedUnitId(), "SEL");
    const MapFeature* ring = m_view->GetSymbolFeature(m_view->GetHighlightId());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Style().symbol.font, "Symbols");
    EXPECT_EQ(ring->Style().symbol.character, 79);
    EXPECT_EQ(ring->Style().symbol.colour, 255u);
    // The ring is twice the 30 points of a unit's symbol, so it surrounds it.
    EXPECT_DOUBLE_EQ(ring->Style().symbol.sizePoints, 60.0);
    // Selecting on the map also switches the view to the select tool and tells the other windows
    // through the relay which unit is now chosen.
    EXPECT_EQ(m_host.commandsToSelf, std::vector<unsigned>{mainmap::kCmdSelectTool});
    ASSERT_FALSE(m_host.relay.empty());
    EXPECT_EQ(m_host.relay.back().id, platform::WM_APP_TRACK_SELECTION_CHANGED);
    EXPECT_EQ(m_host.relay.back().text, "SEL");

    m_fleet->Move("SEL", kLon + 0.1, kLat, 0, maptest::UtcNow());
    EXPECT_EQ(m_view->GetSelectedUnitId(), "SEL");
    // The ring is fetched again through the current highlight id, so the test holds whether the
    // move shifts the old feature or draws a new one.
    ring = m_view->GetSymbolFeature(m_view->GetHighlightId());
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->Point().longitude, kLon + 0.1);

    m_fleet->Remove("SEL");  // deleting the selected unit clears the selection
    EXPECT_EQ(m_view->GetSelectedUnitId(), "");
    // An id of -1 means that no ring is drawn.
    EXPECT_EQ(m_view->GetHighlightId(), -1);
}

TEST_F(MainMapViewTest, AUserSelectionNamesTheUnitEvenWithAHundredCharacterId)
{
    const std::string longId(100, 'x');
    m_fleet->AddUnit(longId, 'B', 0);
    EXPECT_EQ(Key(longId), "\"" + longId + "\"B");  // nothing of the key is cut
    m_fleet->Move(longId, kLon, kLat, 0, maptest::UtcNow());
    EXPECT_EQ(Key(longId), "\"" + longId + "\"");
    EXPECT_EQ(Symbol(longId).Style().symbol.character, 'B');

    platform::MapLayer& vehicles = *m_map.FindLayer("Vehicles");
    // Selecting in the layer and then calling the handler plays a click by the user. No unit id is
    // passed, so the view must find it from the selected feature.
    vehicles.Select(m_fleet->Resource(longId).GetVehicleSymbolId(), false);
    m_view->OnSelectionChangedMap();
    EXPECT_EQ(m_view->GetSelectedUnitId(), longId);
    EXPECT_TRUE(vehicles.Selection().empty());  // the ring replaces the control's selection
    EXPECT_NE(m_view->GetHighlightId(), -1);

    // A place chosen instead clears the unit selection.
    platform::MapLayer& places = *m_map.FindLayer("UserPlaces");
    // AddFeature returns the new feature's id, which is what Select takes. The place must end the
    // unit's selection although no other unit was chosen.
    places.Select(places.AddFeature(MapFeature::Symbol({kLon, kLat}, {})), false);
    m_view->OnSelectionChangedMap();
    EXPECT_EQ(m_view->GetSelectedUnitId(), "");
    EXPECT_EQ(m_view->GetHighlightId(), -1);
}

// Each move of the map reaches the overview as the map's new view, as a
// move made with the control's own tools does.
TEST_F(MainMapViewTest, CentringMovesTheMapOnlyWhenAskedOrWhenTheUnitIsOffScreen)
{
    m_fleet->AddUnit("C", 'B', 0);
    // The unit stands slightly off centre but in view, so staying put and centring give different
    // results.
    m_fleet->Move("C", kLon + 0.01, kLat, 0, maptest::UtcNow());
    // The count is kept so that a request which moves nothing can be shown to send nothing to the
    // overview either.
    const size_t told = m_host.overviewRects.size();
    const auto overviewShowsTheView = [this] {
        return !m_host.overviewRects.empty() &&
               m_host.overviewRects.back().west == m_map.View().Bounds().west &&
               m_host.overviewRects.back().north == m_map.View().Bounds().north;
    };
    m_fleet->GotoUnitOnMap("C", false);  // on screen: stays
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, kLon);
    EXPECT_EQ(m_host.overviewRects.size(), told) << "the view did not move";
    m_fleet->GotoUnitOnMap("C", true);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, kLon + 0.01);
    EXPECT_TRUE(overviewShowsTheView());
    // Five degrees to the east puts the unit outside the view, so this time the map must move
    // although centring was not demanded.
    m_fleet->Move("C", kLon + 5, kLat, 0, maptest::UtcNow());
    m_fleet->GotoUnitOnMap("C", false);  // off screen: comes into view
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, kLon + 5);
    EXPECT_TRUE(overviewShowsTheView());
}

TEST_F(MainMapViewTest, UnitCommandsAreEnabledByTheSelectionAndSendTheirMessages)
{
    m_fleet->AddUnit("U", 'B', 0);
    m_fleet->Move("U", kLon, kLat, 0, maptest::UtcNow());
    // Each row gives a command, whether it is enabled with no unit selected, the message it sends
    // and whether it drops the selection. The reports command is the only one here that works
    // without a selection.
    struct Case {
        unsigned command;
        bool enabledWithout;
        std::uint32_t message;  // to the main window (0 none)
        bool clears;
    } cases[] = {
        {mainmap::kCmdSendMessage, false, mainmap::kComposeInCabMessage, true},
        {mainmap::kCmdSendSmsMessage, false, mainmap::kComposeSmsMessage, true},
        {mainmap::kCmdEditSelectedSchedule, false, mainmap::kEditSelectedSchedule, true},
        {mainmap::kCmdEditSelectedVehicle, false, mainmap::kEditSelectedVehicle, true},
        {mainmap::kCmdSelectedUnitReports, true, mainmap::kReportCentreForUnits, false},
        {mainmap::kCmdToteSendSms, false, 0, false},
    };
    for (const Case& c : cases) {
        // Some commands leave the unit selected, so each round starts by clearing it to test the
        // state without a selection.
        m_view->ClearVehicleSelection();
        EXPECT_EQ(m_view->IsCommandEnabled(c.command), c.enabledWithout) << c.command;
        m_fleet->Resource("U").SelectResourceInMap();
        EXPECT_TRUE(m_view->IsCommandEnabled(c.command)) << c.command;
        // Emptied after the selection and just before the command, so that whatever is found below
        // was sent by the command.
        m_host.mainWindow.clear();
        EXPECT_TRUE(m_view->OnCommand(c.command));
        if (c.message != 0) {
            ASSERT_EQ(m_host.mainWindow.size(), 1u) << c.command;
            EXPECT_EQ(m_host.mainWindow[0].id, c.message);
            EXPECT_EQ(m_host.mainWindow[0].text, "U");
        }
        EXPECT_EQ(m_view->GetSelectedUnitId().empty(), c.clears) << c.command;
    }

    m_fleet->Resource("U").SelectResourceInMap();
    EXPECT_TRUE(m_view->OnCommand(mainmap::kCmdGotoLatestLocation));
    EXPECT_EQ(m_host.commandsToMain, std::vector<unsigned>{mainmap::kCmdSwitchToTote});
    EXPECT_EQ(m_host.relay.back().id, mainmap::kShowUnitInTote);
    EXPECT_EQ(m_view->GetSelectedUnitId(), "U");

    // The unit is still selected from the step before. Calling it also depends on its data link:
    // the same selection enables the command or not as the method changes.
    EXPECT_TRUE(m_view->IsCommandEnabled(mainmap::kCmdCallVehicleNow));
    m_fleet->Vehicle("U").SetDataCommsMethod(CVehicle::eNoDataComms);
    EXPECT_FALSE(m_view->IsCommandEnabled(mainmap::kCmdCallVehicleNow));
    m_fleet->Vehicle("U").SetDataCommsMethod(CVehicle::eTrovexUnit);
    EXPECT_TRUE(m_view->OnCommand(mainmap::kCmdCallVehicleNow));
    ASSERT_EQ(m_host.backEnd.size(), 1u);
    EXPECT_EQ(m_host.backEnd[0].id, mainmap::kCallVehicleNow);
    EXPECT_EQ(m_host.backEnd[0].text, "U");
    EXPECT_EQ(m_view->GetSelectedUnitId(), "");

    // The map is moved far from the unit first, so arriving at kLon can only come from the
    // command. The unit is selected again because the call above cleared the selection.
    m_map.View().SetCentre({0, 0});
    m_fleet->Resource("U").SelectResourceInMap();
    EXPECT_TRUE(m_view->OnCommand(mainmap::kCmdCentreOnVehicle));  // back as 0x818D
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, kLon);
    EXPECT_EQ(m_view->GetSelectedUnitId(), "U");
}

TEST_F(MainMapViewTest, MapCommandsReachTheMapFromAnotherViewThroughTheDocument)
{
    // A second view of the same document (as the overview or the track
    // replay view would be) offers what it does not handle with hint 0x6600.
    m_fleet->AddUnit("R", 'B', 0);
    m_fleet->Move("R", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Resource("R").SelectResourceInMap();
    platform::MapModel otherMap;
    RecordingHost otherHost;
    CMainMapView other(otherMap, otherHost, nullptr, "");
    // Stands in for the document: what the other view offers to all views lands in the map view's
    // OnUpdate.
    otherHost.updateAllViews = [this](unsigned hint, mainmap::CommandRecord& record) {
        m_view->OnUpdate(hint, &record);
    };
    otherMap.AddProgramLayer("Vehicles", 1, 32);
    EXPECT_FALSE(other.OnCommand(0x9999));
    EXPECT_FALSE(other.OnCmdMsg(0x9999));  // nobody handles it

    // The offer as the map view receives it: it runs its own command, or
    // answers whether it is enabled, and marks the record handled.
    mainmap::CommandRecord query{mainmap::kCmdCallVehicleNow, true, false, false};
    m_view->OnUpdate(mainmap::kHintRouteCommand, &query);
    EXPECT_TRUE(query.handled);
    EXPECT_TRUE(query.enabled);
    mainmap::CommandRecord record{mainmap::kCmdSendMessage, false, false, false};
    m_view->OnUpdate(mainmap::kHintRouteCommand, &record);
    EXPECT_TRUE(record.handled);
    EXPECT_EQ(m_host.mainWindow.back().id, mainmap::kComposeInCabMessage);
    mainmap::CommandRecord done{mainmap::kCmdSendMessage, false, true, false};
    m_host.mainWindow.clear();
    m_view->OnUpdate(mainmap::kHintRouteCommand, &done);  // already handled: left alone
    EXPECT_TRUE(m_host.mainWindow.empty());
    // The record is a valid command, but the hint is not the routing one, so the view must leave
    // it unmarked.
    mainmap::CommandRecord otherHint{mainmap::kCmdSendMessage, false, false, false};
    m_view->OnUpdate(0x1234, &otherHint);
    EXPECT_FALSE(otherHint.handled);
}

TEST_F(MainMapViewTest, TheTrackVehicleTakesTheUnitsSymbolOrTheFirstVehicleSymbol)
{
    m_fleet->AddUnit("TR", 'D', 0x123456);
    // The unit has no position yet and its symbol is a space, which would make the track vehicle
    // invisible. The first vehicle symbol is used in its place, while the colour still comes from
    // the unit.
    m_fleet->Resource("TR").ProvideMapWithTrackStyle();  // never drawn: character 32
    const MapFeature* track = m_view->GetSymbolFeature(m_view->GetTrackSymbolId());
    EXPECT_EQ(track->Style().symbol.character, NOrbelGlobals::GetVehicleSymbols(0));
    EXPECT_EQ(track->Style().symbol.colour, 0x123456u);
    m_fleet->Move("TR", kLon, kLat, 0, maptest::UtcNow());
    m_fleet->Resource("TR").ProvideMapWithTrackStyle();
    EXPECT_EQ(m_view->GetSymbolFeature(m_view->GetTrackSymbolId())->Style().symbol.character, 'D');
}

TEST(MainMapHelpers, PositionsAreSeparateBeyondTwentyFivePixels)
{
    platform::MapView view;
    view.SetScreenSize(1000, 1000);
    view.SetMapUnit(1);
    view.SetZoom(10.0);  // 100 pixels a kilometre
    view.SetCentre({0, 0});
    const COleDateTime t = maptest::UtcNow();
    const CVehiclePos origin(0, 0, 0, 0, t);
    // One pixel's width in degrees is measured at the centre of the view, so the cases can be
    // written in pixels. At this scale 25 pixels are a quarter of a kilometre.
    const double degreesPerPixel = view.ToMap({501, 500}).longitude - view.ToMap({500, 500}).longitude;
    struct Case {
        double pixels;
        bool separate;
    } cases[] = {{0, false}, {24.99, false}, {25.01, true}, {100, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMainMapView::AreVehiclePosSeparate(origin, CVehiclePos(c.pixels * degreesPerPixel, 0, 0, 0, t),
                                                      view),
                  c.separate)
            << c.pixels;
    }
    EXPECT_TRUE(CMainMapView::AreVehiclePosSeparate(CVehiclePos(), origin, view));  // first not set
}

TEST(MainMapHelpers, GammaRaisesEachChannel)
{
    // Each channel becomes 255 * (c/255)^(1/gamma), cut to a whole number. Black and full channels
    // stay as they are for any gamma, and a gamma of 1 changes nothing. Below 1 the colour
    // darkens: 0x80 with 0.5 gives 255 * (128/255)^2 = 64.25, so 0x40.
    struct Case {
        platform::Colour colour;
        double gamma;
        platform::Colour expected;
    } cases[] = {
        {0x000000, 2.0, 0x000000}, {0xFFFFFF, 2.0, 0xFFFFFF}, {0x404040, 1.0, 0x404040},
        // 255 * (64/255)^(1/2) = 127.75 -> 127; (128/255)^(1/2) -> 180.67 -> 180
        {0x804040, 2.0, 0xB47F7F}, {0x0000FF, 0.5, 0x0000FF}, {0x000080, 0.5, 0x000040},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMainMapView::Gamma(c.colour, c.gamma), c.expected) << std::hex << c.colour;
    }
}

}  // namespace

}  // namespace main_map_view_cases
