// The right-click menus chosen and shaped by the selection.
#include "lumvex/views/map/menus/MapContextMenus.h"

#include <gtest/gtest.h>

namespace {

// Checks BuildMapContextMenu, which turns a filled-in MapMenuSelection into an optional menu with
// a resource number, a default command and a list of items. The tests fill a fresh selection,
// build the menu and look commands up with Find, or flatten one level of items with this helper. A
// selected unit gives menu 8123, a place that was found 8125 and no selection 8122.
std::vector<unsigned> Commands(const std::vector<MapMenuItem>& items)
{
    std::vector<unsigned> commands;
    for (const MapMenuItem& item : items) {
        commands.push_back(item.command);
    }
    return commands;
}

TEST(MapContextMenusTest, TheUnitMenuFollowsTheKindOfUnit)
{
    // The unit menu opens even for a unit that is not found. As for one that cannot be called,
    // 48180 is then absent, the default moves to 48181 and the Tote item comes first.
    struct Case {
        const char* name;
        bool found, callable, benefon, trackBox;
        unsigned defaultCommand;
        const char* firstText;
    } cases[] = {
        {"callable", true, true, false, false, 48180, "&Call Unit Now\tAlt+C"},
        {"Benefon", true, true, true, false, 48180, "Request Position Now\tAlt+C"},
        {"TrackBox", true, true, false, true, 48180, "Request Download Now\tAlt+C"},
        {"not callable", true, false, false, false, 48181, "&View Unit In Tote\tCtrl+L"},
        {"not in the collection", false, false, false, false, 48181, "&View Unit In Tote\tCtrl+L"},
    };
    for (const Case& c : cases) {
        MapMenuSelection s;
        s.unitSelected = true;
        s.unitFound = c.found;
        s.unitCallable = c.callable;
        s.benefonUnit = c.benefon;
        s.trackBoxUnit = c.trackBox;
        s.placeId = 5;  // a unit wins over a place
        const auto menu = BuildMapContextMenu(s);
        // An empty result has to end the test here, because the checks below dereference the menu.
        ASSERT_TRUE(menu) << c.name;
        EXPECT_EQ(menu->resource, 8123) << c.name;
        EXPECT_EQ(menu->defaultCommand, c.defaultCommand) << c.name;
        EXPECT_EQ(menu->items.front().text, c.firstText) << c.name;
        EXPECT_EQ(menu->Find(48184), nullptr) << c.name << ": the in-cab message is never offered";
        EXPECT_EQ(menu->Find(48180) != nullptr, c.callable) << c.name;
    }
}

TEST(MapContextMenusTest, WithoutSelectionTheMapMenuDefaultsToPropertiesWithTheToolMarked)
{
    MapMenuSelection s;
    s.currentTool = 48083;
    const auto menu = BuildMapContextMenu(s);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->resource, 8122);
    EXPECT_EQ(menu->defaultCommand, 48092u);
    EXPECT_EQ(menu->Find(48092)->text, "Map Proper&ties...");
    // Commands does not descend into submenus, so the six tools are missing from this list; the
    // first 0 is the item that holds them.
    EXPECT_EQ(Commands(menu->items), (std::vector<unsigned>{0, 0, 48091, 48090, 48092, 0, 48099, 48100, 48101, 48102,
                                                            0, 48093}));
    EXPECT_EQ(Commands(menu->items.front().submenu),
              (std::vector<unsigned>{48080, 48081, 48082, 48083, 48084, 48085}));
    for (unsigned tool = 48080; tool <= 48085; ++tool) {
        // The tools sit in the first item's submenu, so Find has to search below the top level to
        // reach them.
        EXPECT_TRUE(menu->Find(tool)->radio);
        EXPECT_EQ(menu->Find(tool)->checked, tool == 48083) << tool;
    }
}

TEST(MapContextMenusTest, ThePlaceMenuGreysAndChecksItsAreaToggles)
{
    // A toggle is enabled by its "use" flag and checked only when "use" and "show" are both set:
    // the first row shows both areas yet uses neither, so nothing is checked. The report follows
    // the geofence's use, not the address's.
    struct Case {
        bool useAddress, showAddress, useGeofence, showGeofence;
        bool addressEnabled, addressChecked, geofenceEnabled, geofenceChecked, reportEnabled;
    } cases[] = {
        {false, true, false, true, false, false, false, false, false},
        {true, false, true, true, true, false, true, true, true},
        {true, true, false, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        MapMenuSelection s;
        s.placeId = 3;
        s.placeFound = true;
        s.placeUseAsAddress = c.useAddress;
        s.placeShowingAddress = c.showAddress;
        s.placeUseAsGeofence = c.useGeofence;
        s.placeShowingGeofence = c.showGeofence;
        const auto menu = BuildMapContextMenu(s);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->resource, 8125);
        EXPECT_EQ(menu->defaultCommand, 48153u);
        EXPECT_EQ(menu->Find(48151)->enabled, c.addressEnabled);
        EXPECT_EQ(menu->Find(48151)->checked, c.addressChecked);
        EXPECT_EQ(menu->Find(48150)->enabled, c.geofenceEnabled);
        EXPECT_EQ(menu->Find(48150)->checked, c.geofenceChecked);
        EXPECT_EQ(menu->Find(48152)->enabled, c.reportEnabled);
    }
    // Only the id is set and placeFound keeps its default. The id alone must neither open 8125 nor
    // fall back to the map menu 8122.
    MapMenuSelection gone;
    gone.placeId = 3;
    EXPECT_FALSE(BuildMapContextMenu(gone)) << "a place that no longer exists opens no menu";
}

}  // namespace
