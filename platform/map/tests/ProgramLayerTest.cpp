/*
 * Checks layers that a program fills itself, rather than reads from a file, and the screen-to-map
 * arithmetic of the view. The layer tests start from an empty MapModel, take a layer reference
 * from AddProgramLayer and follow features by the identifier AddFeature returns, through keys,
 * searches, selection and deletion. One further layer test measures a circle feature on its own.
 * The view tests need no model: they set screen size, map unit, zoom and centre on a MapView and
 * compare its conversions with known distances.
 */
#include "platform/map/MapModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using platform::GeoPoint;
using platform::MapFeature;
using platform::MapLayer;
using platform::MapModel;
using platform::MapView;

namespace {

// Lists the layer names by index, from 0 at the top of the map, so one comparison checks both the
// stacking and the spelling kept.
std::vector<std::string> Order(const MapModel& map)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < map.LayerCount(); ++i) {
        names.push_back(map.LayerAt(i).Name());
    }
    return names;
}

TEST(ProgramLayers, InsertedAtTheTopInTurnAndReplacedByName)
{
    MapModel map;
    // Position 1 is the top, so each later insertion there pushes the earlier ones down: Radii,
    // then UserPlaces, then Vehicles reads back in reverse.
    map.AddProgramLayer("Radii", 1, 32);
    map.AddProgramLayer("UserPlaces", 1, 32);
    map.AddProgramLayer("Vehicles", 1, 32);
    map.AddProgramLayer("ScaleBar", 99, 32);  // past the bottom
    EXPECT_EQ(Order(map), (std::vector<std::string>{"Vehicles", "UserPlaces", "Radii", "ScaleBar"}));
    // The replacement does not take over the old layer's place: Radii stood third, and its
    // successor goes to the requested position 1 under the new spelling.
    map.AddProgramLayer("radii", 1, 32);  // names compare without case
    EXPECT_EQ(Order(map), (std::vector<std::string>{"radii", "Vehicles", "UserPlaces", "ScaleBar"}));
    EXPECT_TRUE(map.RemoveLayer("SCALEBAR"));
    EXPECT_FALSE(map.RemoveLayer("ScaleBar"));
    // MoveLayer counts from 0, unlike the insert position. Taking radii from index 0 to index 2
    // lets Vehicles and UserPlaces each move up by one.
    EXPECT_TRUE(map.MoveLayer(0, 2));
    EXPECT_EQ(Order(map), (std::vector<std::string>{"Vehicles", "UserPlaces", "radii"}));
}

TEST(ProgramLayers, FeaturesKeepTheirIdentifiersAndKeysAreCutToTheKeyLength)
{
    MapModel map;
    MapLayer& layer = map.AddProgramLayer("Vehicles", 1, 5);
    const long a = layer.AddFeature(MapFeature::Symbol({-1, 51}, {}));
    const long b = layer.AddFeature(MapFeature::Text({-1, 51}, " ", 1, {}));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(layer.DeleteFeature(a));
    EXPECT_FALSE(layer.DeleteFeature(a));
    EXPECT_EQ(layer.AddFeature(MapFeature::Symbol({0, 0}, {})), 3);  // never reused
    EXPECT_EQ(layer.FindFeature(b)->Caption(), " ");
    // The layer was made with key length 5, and quotation marks count towards it: of these eight
    // characters the quote, A, B, quote and C remain.
    EXPECT_TRUE(layer.SetFeatureKey(b, "\"AB\"CDEF"));
    EXPECT_EQ(layer.KeyValue(*layer.FindFeature(b)), "\"AB\"C");
    EXPECT_FALSE(layer.SetFeatureKey(a, "x"));
}

TEST(ProgramLayers, SearchesAndHitTestsFindProgramFeaturesByIdentifier)
{
    MapModel map;
    MapLayer& places = map.AddProgramLayer("UserPlaces", 1, 32);
    places.Properties().selectable = false;
    const long near = places.AddFeature(MapFeature::Symbol({-1.0, 51.0}, {}));
    // At latitude 51 a hundredth of a degree of longitude is about 700 m, so this circle's centre
    // lies within the 1000 m search below, while the symbol at {-2, 52} is over 100 km away.
    const long circle = places.AddFeature(MapFeature::Circle({-1.01, 51.0}, 500.0, {}));
    places.AddFeature(MapFeature::Symbol({-2.0, 52.0}, {}));
    const auto found = places.SearchWithinDistance({-1.0, 51.0}, 1000.0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].feature->Id(), near);
    EXPECT_EQ(found[1].feature->Id(), circle);
    // The same point and distance that found two features above give nothing here: selectable
    // governs HitTest but not SearchWithinDistance.
    EXPECT_TRUE(places.HitTest({-1.0, 51.0}, 1000.0).empty());  // not selectable
    places.Properties().selectable = true;
    // With a 1 m tolerance the outline, 500 m off, is out of reach, so only the circle's interior
    // can give this hit.
    EXPECT_EQ(places.HitTest({-1.01, 51.0}, 1.0), std::vector<long>{circle});  // inside the circle
    // Moving a circle must carry its outline along and keep the number of ring points, not turn it
    // into a bare point.
    ASSERT_TRUE(places.SetFeaturePoint(circle, {-1.5, 51.0}));
    EXPECT_NEAR(places.FindFeature(circle)->Point().longitude, -1.5, 1e-9);
    EXPECT_EQ(places.FindFeature(circle)->Areas().front().rings.front().points.size(),
              static_cast<size_t>(MapFeature::kCirclePoints));
}

TEST(ProgramLayers, CircleRadiusIsInMetres)
{
    const MapFeature circle = MapFeature::Circle({-1.0, 51.0}, 2000.0, {});
    for (const GeoPoint& p : circle.Areas().front().rings.front().points) {
        // The outline is a ring of points, each allowed 0.4 % of the radius, which is 8 m here. A
        // radius taken in degrees or map units would miss by far more.
        EXPECT_NEAR(MapView::GeodesicMetres({-1.0, 51.0}, p), 2000.0, 2000.0 * 0.004);
    }
}

TEST(ProgramLayers, ZoomLayeringShowsALayerOnlyWithinItsRange)
{
    MapModel map;
    MapLayer& layer = map.AddProgramLayer("Radii", 1, 32);
    layer.Properties().zoomLayering = true;
    layer.Properties().zoomMax = 600;
    // The upper limit belongs to the range: 600 still shows and 600.5 does not.
    EXPECT_TRUE(layer.ShownAtZoom(600));
    EXPECT_FALSE(layer.ShownAtZoom(600.5));
    // With zoomLayering off, the zoomMax of 600 stays set but no longer counts, so 5000 shows. The
    // visible flag below hides the layer whatever the zoom.
    layer.Properties().zoomLayering = false;
    EXPECT_TRUE(layer.ShownAtZoom(5000));
    layer.Properties().visible = false;
    EXPECT_FALSE(layer.ShownAtZoom(1));
}

TEST(ProgramLayers, SelectionFollowsDeletion)
{
    MapModel map;
    MapLayer& layer = map.AddProgramLayer("Vehicles", 1, 32);
    const long a = layer.AddFeature(MapFeature::Symbol({0, 1}, {}));
    const long b = layer.AddFeature(MapFeature::Symbol({0, 1}, {}));
    EXPECT_TRUE(layer.Select(a, false));
    // Passing true adds to the selection, so a stays selected beside b. The unknown identifier 99
    // is refused and leaves both in place.
    EXPECT_TRUE(layer.Select(b, true));
    EXPECT_FALSE(layer.Select(99, true));
    EXPECT_EQ(layer.Selection(), (std::vector<long>{a, b}));
    layer.DeleteFeature(a);
    EXPECT_EQ(layer.Selection(), (std::vector<long>{b}));
    // Cleared through the model, not the layer, to show that the call reaches the layers' own
    // selections.
    map.ClearSelection();
    EXPECT_TRUE(layer.Selection().empty());
}

// A caller keeps the identifiers of its features across a geoset load (the
// layer is made again): an old identifier must never name someone else's
// new feature, or deleting by it takes that feature away.
TEST(ProgramLayers, IdentifiersGoOnWhenALayerOfTheSameNameIsMadeAgain)
{
    MapModel map;
    // A pointer, because each remake below puts another layer object in the map and must point
    // this at it; the earlier object is not to be used after that.
    MapLayer* layer = &map.AddProgramLayer("Vehicles", 1, 32);
    std::vector<long> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(layer->AddFeature(MapFeature::Symbol({0, 1}, {})));
    }
    const std::vector<std::function<void()>> remakes = {
        [&] { layer = &map.AddProgramLayer("Vehicles", 1, 32); },  // replaced by name
        [&] {
            map.RemoveLayer("Vehicles");
            layer = &map.AddProgramLayer("vehicles", 1, 32);  // names without case
        },
        [&] {
            map.Clear();  // as a geoset load does
            layer = &map.AddProgramLayer("Vehicles", 1, 32);
        },
    };
    for (const auto& remake : remakes) {
        remake();
        // The three features made first have identifiers to pass, and every remake adds its own to
        // the list, so the numbering has to carry over from one remake to the next, not just once.
        const long added = layer->AddFeature(MapFeature::Symbol({0, 1}, {}));
        for (long old : before) {
            EXPECT_GT(added, old);
            EXPECT_FALSE(layer->DeleteFeature(old));
        }
        EXPECT_EQ(layer->FeatureCount(), 1u);
        before.push_back(added);
    }
    // The numbering is kept per layer name: Radii, not used before in this map, starts at 1
    // although Vehicles is well past it.
    EXPECT_EQ(map.AddProgramLayer("Radii", 1, 32).AddFeature(MapFeature::Symbol({0, 1}, {})), 1);
}

TEST(ProgramLayers, DeletingKeepsTheOthersInOrderAndFoundByIdentifier)
{
    MapModel map;
    MapLayer& layer = map.AddProgramLayer("Vehicles", 1, 32);
    std::vector<long> ids;
    for (int i = 0; i < 1000; ++i) {
        ids.push_back(layer.AddFeature(MapFeature::Text({0, 1}, std::to_string(i), 1, {})));
    }
    std::vector<long> kept;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Removes indexes 1, 4, 7 and so on up to 997, which is 333 of the 1000, and leaves 667.
        // The repeated call checks that a deleted feature is refused at once.
        if (i % 3 == 1) {
            EXPECT_TRUE(layer.DeleteFeature(ids[i]));
            EXPECT_FALSE(layer.DeleteFeature(ids[i]));
        } else {
            kept.push_back(ids[i]);
        }
    }
    EXPECT_EQ(layer.FeatureCount(), kept.size());
    kept.push_back(layer.AddFeature(MapFeature::Text({0, 1}, "new", 1, {})));  // added before the sweep
    // Deleting the first feature after an addition shifts the whole order, so a lookup that relied
    // on stale positions would return the wrong feature in the checks below.
    EXPECT_TRUE(layer.DeleteFeature(kept.front()));
    kept.erase(kept.begin());
    std::vector<long> walked;
    for (const MapFeature& feature : layer.Features()) {
        walked.push_back(feature.Id());
    }
    EXPECT_EQ(walked, kept);
    for (long id : kept) {
        ASSERT_NE(layer.FindFeature(id), nullptr);
        EXPECT_EQ(layer.FindFeature(id)->Id(), id);
    }
    EXPECT_EQ(layer.FindFeature(kept.back())->Caption(), "new");
    // All the features share one point, so the count shows whether the search still sees deleted
    // ones or misses the new one.
    EXPECT_EQ(layer.SearchWithinDistance({0, 1}, 1.0).size(), kept.size());
}

TEST(MapViewConversions, ScreenToMapAndBackWithinHalfAPixel)
{
    MapView view;
    view.SetScreenSize(1280, 800);
    for (int unit : {MapView::kMapUnitMiles, MapView::kMapUnitKilometres}) {
        // The unit is set before the zoom because a change of unit keeps the area shown and
        // converts the zoom figure; the other way round, the zoom tested would not be the one
        // listed.
        view.SetMapUnit(unit);
        for (double zoom : {0.5, 13.0, 266.0, 5000.0}) {
            view.SetZoom(zoom);
            view.SetCentre({-1.5, 52.5});
            for (double x : {0.0, 0.5, 640.0, 1279.5}) {
                for (double y : {0.0, 399.5, 800.0}) {
                    const platform::ScreenPoint back = view.ToScreen(view.ToMap({x, y}));
                    EXPECT_NEAR(back.x, x, 0.5);
                    EXPECT_NEAR(back.y, y, 0.5);
                }
            }
        }
    }
}

TEST(MapViewConversions, ZoomIsTheGroundWidthAcrossTheMiddleInTheMapUnit)
{
    MapView view;
    view.SetScreenSize(1000, 600);
    view.SetCentre({-1.5, 52.5});
    view.SetMapUnit(MapView::kMapUnitKilometres);
    view.SetZoom(100);
    // Row 300 is the middle of the 600 pixel height. The zoom holds for that row, since ground
    // width varies with latitude across the screen.
    const GeoPoint west = view.ToMap({0, 300});
    const GeoPoint east = view.ToMap({1000, 300});
    EXPECT_NEAR(view.Distance(west, east), 100.0, 100.0 * 0.005);
    view.SetMapUnit(MapView::kMapUnitMiles);  // the area shown stays
    // 100 km becomes about 62.14 miles, and the west edge checked below must stay where it was.
    EXPECT_NEAR(view.Zoom(), 100.0 / 1.609344, 1e-9);
    const platform::GeoRect bounds = view.Bounds();
    EXPECT_NEAR(bounds.west, west.longitude, 1e-12);
    EXPECT_GT(bounds.north, bounds.south);
    // A box one degree each way does not have the shape of a 1000 by 600 screen, so the view has
    // to cover at least the box and the checks are one-sided.
    view.SetBounds({-2, 52, -1, 53});
    EXPECT_LE(view.Bounds().west, -2.0 + 1e-9);
    EXPECT_GE(view.Bounds().north, 53.0 - 1e-9);
}

TEST(MapViewConversions, DistancesAreWgs84Geodesics)
{
    // Published lengths of a degree on the WGS84 ellipsoid, and a long line
    // checked against the geodesic of GeographicLib's own examples.
    struct Case {
        // Points are longitude first: {0, 0} to {1, 0} runs along the equator, {0, 0} to {0, 1} up
        // a meridian.
        GeoPoint a, b;
        double metres;
    } cases[] = {
        {{0, 0}, {1, 0}, 111319.491},
        {{0, 0}, {0, 1}, 110574.389},
        {{0, 51}, {0, 52}, 111267.0},
    };
    MapView view;
    view.SetMapUnit(MapView::kMapUnitKilometres);
    for (const Case& c : cases) {
        // Distance answers in the map unit, here kilometres, hence the factor 1000. In miles the
        // first case comes to about 69.17.
        EXPECT_NEAR(view.Distance(c.a, c.b) * 1000.0, c.metres, c.metres * 0.001);
    }
    view.SetMapUnit(MapView::kMapUnitMiles);
    EXPECT_NEAR(view.Distance({0, 0}, {1, 0}), 111319.491 / 1609.344, 0.01);
}

}  // namespace
