/*
 * Drives the overview map view against a real map model, with settings, host and message boxes
 * replaced by recorders. An area reported by message becomes a rectangle on the features layer and
 * may recentre the map; a drag on the map goes the other way and is posted to the host as a new
 * view port. Commands change the tool, the stored zoom levels, the auto pan setting or the loaded
 * geoset. Small geosets are written to a temporary folder for each test, and the view is created
 * only after the settings name one of them, because creation loads it.
 */
#include "lumvex/views/overview/OverviewMapView.h"

#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace overview_map_view_cases {

namespace {

namespace fs = std::filesystem;
using namespace overview;
using platform::GeoRect;

// Keeps the settings in plain public fields, so a test can set them before the view reads them and
// see afterwards what the view stored.
class TestSettings : public IOverviewSettings {
public:
    std::string Geoset() const override { return geoset; }
    void SetGeoset(const std::string& file) override { geoset = file; }
    bool AutoPan() const override { return autoPan; }
    void SetAutoPan(bool on) override { autoPan = on; }
    // Level 1 has its own field; any other number means level 2.
    short ZoomLevel(int level) const override { return level == 1 ? level1 : level2; }
    // The conditional picks the field itself, not its value, so the assignment goes into the
    // chosen level.
    void SetZoomLevel(int level, short zoom) override { (level == 1 ? level1 : level2) = zoom; }
    std::string MapsPath() const override { return mapsPath; }

    std::string geoset;
    bool autoPan = true;
    short level1 = 500;
    short level2 = 250;
    std::string mapsPath;
};

// Keeps whole messages where tests look at the payload, and only the number where that is enough.
class RecordingHost : public IOverviewHost {
public:
    void RelayPost(platform::AppMessage message) override { posted.push_back(std::move(message)); }
    intptr_t RelaySend(platform::AppMessage message) override
    {
        sent.push_back(message.id);
        return 0;
    }
    // The parameter hides the field of the same name, hence the explicit this.
    void SetMapTool(int tool) override { this->tool = tool; }
    // Notes the command but leaves the record as it came, so an offered command looks to the view
    // as if no other view had taken it.
    void UpdateAllViews(unsigned, mainmap::CommandRecord& record) override { offered.push_back(record.command); }
    void Redraw() override { ++redraws; }

    std::vector<platform::AppMessage> posted;
    std::vector<std::uint32_t> sent;
    std::vector<unsigned> offered;
    int tool = 0;
    int redraws = 0;
};

// A region of land over Great Britain, as a geoset of one GeoJSON layer.
void WriteRegion(const fs::path& folder, const char* geosetName)
{
    // The folder has to exist first: an ofstream that cannot open its file fails without a word.
    fs::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it. The land runs from 6 west to 2 east and from 50 to 58 north, and its ring
    // repeats the first point to close.
    std::ofstream(folder / "land.geojson")
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Name":"Land"},)"
        << R"("geometry":{"type":"Polygon","coordinates":[[[-6,50],[2,50],[2,58],[-6,58],[-6,50]]]}}]})";
    // The centre is the middle of the land, and the layer is named without a folder, so each
    // geoset sits beside its own land.geojson.
    std::ofstream(folder / geosetName) << "!GEOSET\n!VERSION 5.0\nbegin_metadata\n"
                                       << "\"\\GEOSET\\NAME\" = \"Region\"\n"
                                       << "\"\\GEOSET\\CENTER\" = \"-2,54\"\n"
                                       << "\"\\GEOSET\\ZOOMLEVEL\" = \"600\"\n"
                                       << "\"\\TABLE\\1\\FILE\" = \"land.geojson\"\n"
                                       << "end_metadata\n";
}

// Gives each test two folders, "maps" with Uk.gst and "other" with Other.gst, so that a fallback
// to the maps folder can be told from a direct hit.
class OverviewMapViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&m_boxes);
        WriteRegion(m_folder / "maps", "Uk.gst");
        WriteRegion(m_folder / "other", "Other.gst");
        m_settings.mapsPath = (m_folder / "maps").string();  // no final separator
        m_settings.geoset = (m_folder / "maps" / "Uk.gst").string();
    }
    void TearDown() override
    {
        // The recorder of boxes dies with the fixture, so the global pointer to it is cleared
        // first.
        platform::SetUserServices(nullptr);
        fs::remove_all(m_folder);
    }
    // Creates the view as if the map control were there. Settings must be in place before the
    // call; it may be repeated, as the geoset test does for each of its cases.
    COverviewMapView& Created()
    {
        m_view.OnCreate(true);
        return m_view;
    }
    // Leaves out the file choices, which are recorded in the same list as the message boxes.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& call : m_boxes.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox) {
                texts.push_back(call.texts.at(0) + ": " + call.texts.at(1));
            }
        }
        return texts;
    }
    void ReportArea(const GeoRect& area)
    {
        m_view.OnMessage(platform::MakeMessage<platform::WM_APP_OVERVIEW_RECTANGLE>(area));
    }
    // Dereferences the layer unchecked, so use it only once the view has made its features layer.
    const platform::MapLayer& Features() const { return *m_map.FindLayer(kFeaturesLayer); }

    // The process number keeps test runs at the same time out of each other's folder.
    fs::path m_folder = fs::temp_directory_path() / ("kovra-overview-" + std::to_string(::getpid()));
    platform::RecordingUserServices m_boxes;
    TestSettings m_settings;
    RecordingHost m_host;
    platform::MapModel m_map;
    // Declared last because it is built with the map, host and settings above and must be
    // destroyed before them.
    COverviewMapView m_view {m_map, m_host, m_settings};
};

// Tries the name as given, then inside the maps folder, then Uk.gst in that folder. The last case
// points at "other", which has no Uk.gst, so nothing is left to load and the box appears.
TEST_F(OverviewMapViewTest, GeosetFallsBackToTheMapsFolderThenReports)
{
    struct Case {
        std::string geoset;
        std::string mapsPath;
        std::string loaded;  // "" none
        std::string box;
    };
    const std::string maps = (m_folder / "maps").string();
    const std::string other = (m_folder / "other" / "Other.gst").string();
    const Case cases[] = {
        {other, maps, other, ""},
        {"Other.gst", (m_folder / "other").string(), other, ""},  // relative: in the maps folder
        {"", maps, maps + "/Uk.gst", ""},                        // empty: "Uk.gst"
        {"nothing.gst", maps, maps + "/Uk.gst", ""},
        {"nothing.gst", (m_folder / "other").string(), "",
         "Overview Map Error: nothing.gst Geoset not found.\n\nSelect the overview map in menu:\n\n"
         "Map -> Overview -> Select Overview Map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geoset);
        m_boxes.Clear();
        m_settings.geoset = c.geoset;
        m_settings.mapsPath = c.mapsPath;
        Created();
        EXPECT_EQ(m_view.GetLoadedGeoset(), c.loaded);
        EXPECT_EQ(Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        ASSERT_GE(m_map.LayerCount(), 1u);
        EXPECT_EQ(m_map.LayerAt(0).Name(), kFeaturesLayer);
        // One layer for the features and one for the land. The count stays at two from case to
        // case, so creating again replaces the layers instead of piling them up.
        EXPECT_EQ(m_map.LayerCount(), c.loaded.empty() ? 1u : 2u);
        EXPECT_EQ(m_host.tool, kRectangleTool);
        // Without a map the view still takes the main map's area.
        ReportArea({-1, 51, 0, 52});
        EXPECT_EQ(Features().FeatureCount(), 1u);
    }
    // Neither a fallback nor a failure rewrites the setting; it still holds the name that was not
    // found.
    EXPECT_EQ(m_settings.geoset, "nothing.gst");
}

// Without a map control the program goes on: reported, logged, and the
// view still takes messages.
TEST_F(OverviewMapViewTest, NoMapControlIsReportedAndTheViewStaysAReceiver)
{
    m_view.OnCreate(false);
    ASSERT_EQ(Boxes().size(), 1u);
    // rfind from position 0 returns 0 only when the text begins with the caption.
    EXPECT_EQ(Boxes()[0].rfind(kErrorCaption, 0), 0u);
    ReportArea({-1, 51, 0, 52});
    // There is no map to draw on, so the report is taken without a rectangle; a drag below is
    // still passed on to the host.
    EXPECT_FALSE(m_view.RectangleBounds());
    m_view.OnToolUsedMap(kRectangleTool, -2, 53, -1, 54);
    EXPECT_EQ(m_host.posted.size(), 1u);
}

TEST_F(OverviewMapViewTest, EachReportReplacesTheRedRectangleAndEmptyAreasDrawNone)
{
    Created();
    EXPECT_FALSE(m_view.RectangleBounds());
    ReportArea({-1, 51, 0, 52});
    // Kept to show that the next report removes this feature and adds a new one under another id,
    // rather than moving it.
    const long first = m_view.GetRectangleId();
    ReportArea({-2, 52, -1, 53});
    ASSERT_EQ(Features().FeatureCount(), 1u);
    EXPECT_EQ(Features().FindFeature(first), nullptr);
    const platform::MapFeature* rectangle = Features().FindFeature(m_view.GetRectangleId());
    ASSERT_NE(rectangle, nullptr);
    EXPECT_DOUBLE_EQ(rectangle->Bounds().west, -2);
    EXPECT_DOUBLE_EQ(rectangle->Bounds().north, 53);
    const platform::RegionStyle& style = rectangle->Style().region;
    // The value 255 fills only the low byte, which is red here.
    EXPECT_EQ(style.borderColour, 255u);
    EXPECT_EQ(style.colour, 255u);
    EXPECT_EQ(style.borderWidth, 1);
    EXPECT_EQ(style.pattern, 8);
    EXPECT_TRUE(style.transparent);

    // The order is west, south, east, north. The three are an all-zero area, one with its west
    // beyond its east, and one with its south above its north. The first also has to remove the
    // good rectangle drawn before it.
    for (const GeoRect& bad : {GeoRect{}, GeoRect{0, 52, -1, 53}, GeoRect{-1, 53, 0, 52}}) {
        ReportArea(bad);
        EXPECT_EQ(Features().FeatureCount(), 0u);
        EXPECT_FALSE(m_view.RectangleBounds());
    }
    platform::AppMessage empty;  // a rectangle's number without its rectangle
    empty.id = platform::WM_APP_OVERVIEW_RECTANGLE;
    EXPECT_EQ(m_view.OnMessage(empty), 0);
    EXPECT_TRUE(COverviewMapView::IsRelayedMessage(platform::WM_APP_OVERVIEW_RECTANGLE));
    // The view port message goes out from this view, so it is not one that the relay should bring
    // in.
    EXPECT_FALSE(COverviewMapView::IsRelayedMessage(platform::WM_APP_SET_VIEW_PORT));
}

TEST_F(OverviewMapViewTest, AutoPanRecentresOnlyWhenTheAreaLeavesTheOverview)
{
    Created();
    // Size, centre and zoom are fixed so that the small area of the first case lies inside what is
    // shown and the area of the others outside.
    m_map.View().SetScreenSize(200, 200);
    m_map.View().SetCentre({-2, 54});
    m_map.View().SetZoom(100);
    struct Case {
        bool autoPan;
        GeoRect area;
        platform::GeoPoint centre;
    };
    const Case cases[] = {
        {true, {-2.1, 53.9, -1.9, 54.1}, {-2, 54}},  // inside: stays
        {false, {3, 57, 4, 58}, {-2, 54}},          // off: never moves
        {true, {3, 57, 4, 58}, {3.5, 57.5}},        // leaves: centred on it
    };
    for (const Case& c : cases) {
        // Put back for each case, so that a move in one cannot pass for a result of the next.
        m_map.View().SetCentre({-2, 54});
        m_settings.autoPan = c.autoPan;
        ReportArea(c.area);
        EXPECT_NEAR(m_map.View().Centre().longitude, c.centre.longitude, 1e-9);
        EXPECT_NEAR(m_map.View().Centre().latitude, c.centre.latitude, 1e-9);
    }
}

TEST_F(OverviewMapViewTest, DragSendsItsAreaAndAClickATenthSquare)
{
    Created();
    struct Case {
        int tool;
        double x1, y1, x2, y2;
        // Empty when the tool must not send anything.
        std::optional<GeoRect> sent;
    };
    // Corners are sorted, so a drag up and left gives the same area. A click at -2, 53 grows by a
    // tenth of a degree to -1.9, 53.1. The thin drag is only 0.05 high, so its full degree of
    // width is dropped and the same square is sent.
    const Case cases[] = {
        {kRectangleTool, -2, 53, -1, 54, GeoRect{-2, 53, -1, 54}},
        {kRectangleTool, -1, 54, -2, 53, GeoRect{-2, 53, -1, 54}},    // dragged up and left
        {kRectangleTool, -2, 53, -2, 53, GeoRect{-2, 53, -1.9, 53.1}}, // click
        {kRectangleTool, -2, 53, -1, 53.05, GeoRect{-2, 53, -1.9, 53.1}}, // too thin
        {1001, -2, 53, -1, 54, std::nullopt},
    };
    for (const Case& c : cases) {
        m_host.posted.clear();
        m_view.OnToolUsedMap(c.tool, c.x1, c.y1, c.x2, c.y2);
        if (!c.sent) {
            EXPECT_TRUE(m_host.posted.empty());
            continue;
        }
        ASSERT_EQ(m_host.posted.size(), 1u);
        EXPECT_EQ(m_host.posted[0].id, platform::WM_APP_SET_VIEW_PORT);
        const auto* area = platform::PayloadIn<platform::WM_APP_SET_VIEW_PORT>(m_host.posted[0]);
        ASSERT_NE(area, nullptr);
        // Compared with a tolerance because a sum such as -2 + 0.1 is not exact in a double.
        EXPECT_NEAR(area->west, c.sent->west, 1e-12);
        EXPECT_NEAR(area->south, c.sent->south, 1e-12);
        EXPECT_NEAR(area->east, c.sent->east, 1e-12);
        EXPECT_NEAR(area->north, c.sent->north, 1e-12);
    }
    m_view.OnMouseMoveMap();
    // The areas were posted, not sent, so the activity message of the mouse move is the only one
    // in this list.
    EXPECT_EQ(m_host.sent, std::vector<std::uint32_t>{platform::WM_APP_OVERVIEW_PANE_ACTIVITY});
}

TEST_F(OverviewMapViewTest, ToolCommandsOfBothMenusChooseToolAndRadioMark)
{
    Created();
    EXPECT_EQ(m_view.GetCurrentTool(), kCmdSelectArea);
    EXPECT_TRUE(m_view.GetMenuState(kCmdMainSelectArea).radio);
    // Each row gives a command from either menu, the tool number the host must receive, and the
    // item that must then carry the mark.
    const std::tuple<unsigned, int, unsigned> cases[] = {
        {kCmdMainZoomIn, 1003, kCmdZoomIn}, {kCmdPan, 1001, kCmdPan},       {kCmdZoomOut, 1004, kCmdZoomOut},
        {kCmdMainPan, 1001, kCmdPan},       {kCmdSelectArea, 1, kCmdSelectArea},
    };
    for (const auto& [command, tool, chosen] : cases) {
        EXPECT_TRUE(m_view.OnCommand(command));
        EXPECT_EQ(m_host.tool, tool);
        // Relies on the tool commands being numbered without gaps from select area to zoom out,
        // and on the main menu's items lying a fixed offset above them. Just one item in each menu
        // may be marked.
        for (unsigned item = kCmdSelectArea; item <= kCmdZoomOut; ++item) {
            EXPECT_EQ(m_view.GetMenuState(item).radio, item == chosen) << command << " " << item;
            EXPECT_EQ(m_view.GetMenuState(item + kMainToolOffset).radio, item == chosen);
        }
    }
    m_settings.autoPan = true;
    EXPECT_TRUE(m_view.GetMenuState(kCmdAutoPan).checked);
    // The command flips the stored setting, and the check mark is read back from there.
    m_view.OnCommand(kCmdAutoPan);
    EXPECT_FALSE(m_settings.autoPan);
    EXPECT_FALSE(m_view.GetMenuState(kCmdAutoPan).checked);
}

TEST_F(OverviewMapViewTest, ZoomLevelsAreStoredTruncatedAndApplied)
{
    Created();
    // The fraction is cut off, not rounded: 123.9 is stored as 123. Level 2 must keep its 250.
    m_map.View().SetZoom(123.9);
    m_view.OnCommand(kCmdSetLevel1);
    EXPECT_EQ(m_settings.level1, 123);
    EXPECT_EQ(m_settings.level2, 250);
    // Beyond what a short can hold, so it is stored as 32767, the largest value, instead of
    // wrapping round.
    m_map.View().SetZoom(40000.0);
    m_view.OnCommand(kCmdSetLevel2);
    EXPECT_EQ(m_settings.level2, 32767);
    m_view.OnCommand(kCmdApplyLevel1);
    // Applying gives 123, not the 123.9 that was on the map when the level was stored.
    EXPECT_NEAR(m_map.View().Zoom(), 123.0, 1e-9);
}

TEST_F(OverviewMapViewTest, ChoosingAnotherGeosetRedrawsTheRectangleAndCancelChangesNothing)
{
    Created();
    ReportArea({-1, 51, 0, 52});
    const std::string before = m_settings.geoset;
    m_view.OnCommand(kCmdSelectGeoset);  // no path queued: cancelled
    EXPECT_EQ(m_settings.geoset, before);
    EXPECT_EQ(m_view.GetLoadedGeoset(), before);
    ASSERT_TRUE(m_view.RectangleBounds());
    const auto calls = m_boxes.Calls();
    // A single call, the file choice itself: cancelling brings up no box. The choice is offered
    // the current geoset as its starting point.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{kChooseGeosetTitle, before, kGeosetFilter}));

    const std::string other = (m_folder / "other" / "Other.gst").string();
    m_boxes.QueuePath(other);
    m_view.OnCommand(kCmdSelectGeoset);
    EXPECT_EQ(m_settings.geoset, other);
    EXPECT_EQ(m_view.GetLoadedGeoset(), other);
    // Loading replaces the layers, so the area reported earlier has to be drawn again on the new
    // one.
    const auto redrawn = m_view.RectangleBounds();
    ASSERT_TRUE(redrawn);
    EXPECT_DOUBLE_EQ(redrawn->west, -1);
    EXPECT_DOUBLE_EQ(redrawn->north, 52);
    EXPECT_EQ(m_map.LayerAt(0).Name(), kFeaturesLayer);

    // Chosen before the main map reported an area: no rectangle, none drawn.
    m_view.LoadOverviewMap();
    m_boxes.QueuePath(before);
    m_view.OnCommand(kCmdSelectGeoset);
    EXPECT_EQ(Features().FeatureCount(), 0u);
}

TEST_F(OverviewMapViewTest, StartupOverviewIsSavedAndReverted)
{
    const fs::path startup = m_folder / "maps" / "Startup.gst";
    // A copy, because the startup command writes into the loaded geoset and Uk.gst should stay as
    // it was written.
    fs::copy_file(m_folder / "maps" / "Uk.gst", startup);
    m_settings.geoset = "Startup.gst";  // saved where it was loaded from, in the maps folder
    // Off, so that the area reported below cannot move the centre.
    m_settings.autoPan = false;
    Created();
    m_map.View().SetCentre({-3, 55});
    m_map.View().SetZoom(200);
    m_view.OnCommand(kCmdSetStartup);
    // Reported after the save, so the rectangle seen after the revert was carried over by the
    // view.
    ReportArea({-1, 51, 0, 52});

    // Moved away from the saved view, so the values below can only come from the revert.
    m_map.View().SetCentre({1, 51});
    m_map.View().SetZoom(50);
    m_view.OnCommand(kCmdRevertStartup);
    EXPECT_NEAR(m_map.View().Centre().longitude, -3, 1e-6);
    EXPECT_NEAR(m_map.View().Zoom(), 200, 1e-6);
    ASSERT_TRUE(m_view.RectangleBounds());
    // Still two layers: the revert loads the geoset in place of the old one, with the features
    // layer first again.
    EXPECT_EQ(m_map.LayerCount(), 2u);
    EXPECT_EQ(m_map.LayerAt(0).Name(), kFeaturesLayer);
    EXPECT_EQ(m_view.GetLoadedGeoset(), startup.string());
}

TEST_F(OverviewMapViewTest, ViewEntireOverviewShowsEveryLayerButTheRectangle)
{
    Created();
    ReportArea({10, 10, 11, 11});  // far outside the land
    m_map.View().SetScreenSize(200, 200);
    m_view.OnCommand(kCmdViewEntire);
    const GeoRect shown = m_map.View().Bounds();
    EXPECT_LE(shown.west, -6 + 1e-6);
    EXPECT_GE(shown.east, 2 - 1e-6);
    // The rectangle starts at 10 east, so an edge short of that shows that its layer was left out
    // of the extent.
    EXPECT_LT(shown.east, 10);
    EXPECT_LE(shown.south, 50 + 1e-6);
    EXPECT_GE(shown.north, 58 - 1e-6);

    // Only the rectangle's layer: the view stays as it is.
    m_settings.geoset = "nothing.gst";
    m_settings.mapsPath = m_folder.string();
    m_view.LoadOverviewMap();
    ReportArea({-1, 51, 0, 52});
    // Set after the report, since auto pan is on and might have moved the map.
    m_map.View().SetCentre({-2, 54});
    m_map.View().SetZoom(300);
    m_view.OnCommand(kCmdViewEntire);
    EXPECT_NEAR(m_map.View().Centre().longitude, -2, 1e-9);
    EXPECT_NEAR(m_map.View().Zoom(), 300, 1e-9);
}

TEST_F(OverviewMapViewTest, CommandsTravelBetweenTheViews)
{
    Created();
    // Another view's offer of the main menu's "Revert": the overview runs it.
    mainmap::CommandRecord revert;
    revert.command = kCmdRevertStartup;
    // The answer comes back in the record: handled is set when the overview ran the command and
    // stays false for one it does not know.
    m_view.OnUpdate(mainmap::kHintRouteCommand, &revert);
    EXPECT_TRUE(revert.handled);
    mainmap::CommandRecord foreign;
    foreign.command = 48136;
    m_view.OnUpdate(mainmap::kHintRouteCommand, &foreign);
    EXPECT_FALSE(foreign.handled);
    // A command the overview does not have goes to the other views.
    EXPECT_FALSE(m_view.OnCmdMsg(48136));
    // Offered once only, by OnCmdMsg. The same number arriving through OnUpdate was not offered
    // on, so two views cannot pass a command back and forth.
    EXPECT_EQ(m_host.offered, std::vector<unsigned>{48136});
}

}  // namespace

}  // namespace overview_map_view_cases
