// The map tools' table, the measured distance, the preset zooms with their
// drift, the one-step view history and the whole-map rectangle.
#include "lumvex/views/map/tools/MapTools.h"

#include <gtest/gtest.h>

namespace {

using platform::GeoPoint;
using platform::GeoRect;

// Exercises CMapTools on a real MapModel: the tests change the model's view or layers and then ask
// the tools for a text, a zoom or a rectangle. The tools hand zooms and rectangles back, and the
// caller applies them to the view. Order matters: the distance tool must be chosen before points
// are measured, and the starting view recorded before a change can be saved as a step back.
TEST(MapToolsTest, EachToolCommandGivesItsControlToolAndStatusText)
{
    platform::MapModel map;
    CMapTools tools(map);
    // Two numberings meet here: ChooseTool takes the menu command and returns the control's tool
    // number, which is what ToolString expects. So 48083 gives 1004, and 1004 gives "Zoom Out
    // Tool". The distance text ends after its colon because nothing has been measured yet.
    struct Case {
        unsigned command;
        int controlTool;
        std::string status;
    } cases[] = {
        {48080, 1007, "\"VAN01\" selected"}, {48081, 1001, "Pan Tool"},        {48082, 1003, "Zoom In Tool"},
        {48083, 1004, "Zoom Out Tool"},      {48084, 1002, "Centre Map Tool"}, {48085, 1, "Distance Tool: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools.ChooseTool(c.command), c.controlTool) << c.command;
        EXPECT_EQ(tools.CurrentTool(), c.command);
        EXPECT_EQ(tools.ToolString(c.controlTool, "VAN01"), c.status) << c.command;
    }
    EXPECT_EQ(tools.ToolString(1007, ""), "No vehicle selected");
    EXPECT_EQ(tools.ToolString(1005, "VAN01"), "Unknown Tool");
    EXPECT_EQ(tools.ChooseTool(48086), 0);  // not a tool: the tool in hand stays
    EXPECT_EQ(tools.CurrentTool(), 48085u);
}

// Two points `metres` apart along the meridian from `from`.
GeoPoint North(const GeoPoint& from, double metres)
{
    // A probe 0.01 degrees north gives the local scale. At latitude 50.9 it is roughly 1112 m
    // long, so 1000 m becomes about 0.00899 degrees.
    const GeoPoint probe{from.longitude, from.latitude + 0.01};
    return {from.longitude, from.latitude + 0.01 * metres / platform::MapView::GeodesicMetres(from, probe)};
}

TEST(MapToolsTest, ThePolylineLegsAddUpInTheMapUnit)
{
    platform::MapModel map;
    CMapTools tools(map);
    const GeoPoint a{-1.4, 50.9};
    const GeoPoint b = North(a, 1000.0);
    const GeoPoint c = North(b, 2000.0);
    map.View().SetMapUnit(platform::MapView::kMapUnitKilometres);
    tools.ChooseTool(48085);
    // The legs of 1000 m and 2000 m add up to 3000 m, shown as 3.00 km.
    tools.OnPolyToolUsed(1, {a, b, c});
    EXPECT_EQ(tools.ToolString(1, ""), "Distance Tool: 3.00 km");
    map.View().SetMapUnit(platform::MapView::kMapUnitMiles);
    // The points are measured again under the new unit: 3000 m is 1.864 miles, shown with two
    // decimals as 1.86.
    tools.OnPolyToolUsed(1, {a, b, c});
    EXPECT_EQ(tools.DistanceText(), "1.86 miles");
    tools.OnPolyToolUsed(1007, {a, c});  // only the distance tool measures
    EXPECT_EQ(tools.DistanceText(), "1.86 miles");
    tools.ChooseTool(48081);
    EXPECT_EQ(tools.DistanceText(), "");
}

TEST(MapToolsTest, PresetZoomsAreMilesOrTheirMetricEquivalent)
{
    // The metric column is the miles times 1.609269392, so 13 gives 20.920502096. The exact mile
    // of 1.609344 km would give 20.921472 and miss the 1e-9 tolerance. Levels outside 1 to 4, here
    // 0 and 9, fall back to level 1.
    struct Case {
        int level;
        double miles, metric;
    } cases[] = {{1, 13, 20.920502096}, {2, 33, 53.105889936}, {3, 133, 214.032829136},
                 {4, 266, 428.065658272}, {0, 13, 20.920502096}, {9, 13, 20.920502096}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CMapTools::GetPresetZoom(c.level, false), c.miles) << c.level;
        EXPECT_NEAR(CMapTools::GetPresetZoom(c.level, true), c.metric, 1e-9) << c.level;
    }
}

TEST(MapToolsTest, APresetLevelGoesOnlyWhenTheZoomDriftsMoreThanFive)
{
    platform::MapModel map;
    CMapTools tools(map);
    // Level 2 stands for 33 miles, so 28.0 and 38.0 lie exactly five away and keep the level,
    // while 38.01 resets it to 0.
    tools.ChoosePresetZoom(2, false);
    tools.CheckPresetDrift(38.0, false);
    EXPECT_EQ(tools.ZoomLevel(), 2);
    tools.CheckPresetDrift(28.0, false);
    EXPECT_EQ(tools.ZoomLevel(), 2);
    tools.CheckPresetDrift(38.01, false);
    EXPECT_EQ(tools.ZoomLevel(), 0);
}

TEST(MapToolsTest, PreviousMapGoesOneStepBackThenIsGone)
{
    platform::MapModel map;
    // The bounds follow from screen size, centre and zoom, so all three are set before the
    // starting view is recorded.
    map.View().SetScreenSize(400, 300);
    map.View().SetCentre({-1.5, 52.5});
    map.View().SetZoom(100);
    CMapTools tools(map);
    tools.InitialiseCurrentMapView();
    const GeoRect before = map.View().Bounds();
    EXPECT_FALSE(tools.CanGoBack());

    const double zoom = tools.ChoosePresetZoom(1, false);  // as the view does: record, zoom, view changed
    map.View().SetZoom(zoom);
    // Saved after the zoom has changed, so the step back leads to the bounds held before it.
    tools.SaveCurrentMapView();
    ASSERT_TRUE(tools.CanGoBack());

    const auto back = tools.PreviousMap();
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->west, before.west);
    EXPECT_DOUBLE_EQ(back->north, before.north);
    map.View().SetBounds(*back);
    tools.SaveCurrentMapView();  // the change a step back makes is not recorded
    EXPECT_FALSE(tools.CanGoBack());
    EXPECT_FALSE(tools.PreviousMap());
}

TEST(MapToolsTest, TheWholeMapSpansEveryLayerButTheProgramsMarkersAndPlaces)
{
    platform::MapModel map;
    CMapTools tools(map);
    EXPECT_FALSE(tools.EntireMap()) << "no layers: the view stays, never an inverted rectangle";
    // This point and the circle at 20, 20 lie far outside the others, so counting either would
    // push the east edge well past 1.
    auto& vehicles = map.AddProgramLayer("Vehicles", 1, 10);
    vehicles.AddFeature(platform::MapFeature::Symbol({10, 10}, {}));
    map.AddProgramLayer("Track", 2, 10).AddFeature(platform::MapFeature::Symbol({-2, 51}, {}));
    map.AddProgramLayer("roads", 3, 10).AddFeature(platform::MapFeature::Line({{-1, 50}, {1, 53}}, {}));
    map.AddProgramLayer("Radii", 4, 10).AddFeature(platform::MapFeature::Circle({20, 20}, 1000, {}));
    map.AddProgramLayer("empty", 5, 10);
    // West comes from the Track point at -2 and the other three edges from the roads line; the
    // layer without features adds nothing.
    const auto all = tools.EntireMap();
    ASSERT_TRUE(all);
    EXPECT_DOUBLE_EQ(all->west, -2);
    EXPECT_DOUBLE_EQ(all->south, 50);
    EXPECT_DOUBLE_EQ(all->east, 1);
    EXPECT_DOUBLE_EQ(all->north, 53);
}

}  // namespace
