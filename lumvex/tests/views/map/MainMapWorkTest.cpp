// The operator's work on the main map view without a window: places and
// their areas, the commands on the selected place, tools and view changes,
// the viewport messages, markers and the show-location command.
#include "MainMapTestSupport.h"

#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/document/HomeLocation.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/tests/time/ZoneTestSupport.h"

#include <gtest/gtest.h>

#include <list>

namespace main_map_work_cases {

using maptest::RecordingHost;
using maptest::TestDocument;
using platform::MapFeature;

namespace {

// SetUp centres the view here and AddPlace defaults to the same point, so a place added without
// coordinates lies in the middle of the screen.
const double kCentreLon = -1.4;
const double kCentreLat = 50.9;

// Answers the dialogs from the test itself. A test swaps the edit function or the label answer
// before it sends the command, and reads the counts and positions afterwards.
struct TestDialogs : mainmap::IMapDialogs {
    // The default answers as a cancelled dialog would: it returns false and leaves the place
    // alone.
    std::function<bool(CUserPlace&, bool, bool&)> edit = [](CUserPlace&, bool, bool&) { return false; };
    // The answer of the position dialog; true is what leads the show-location command on to
    // editing a new place.
    bool label = false;
    std::vector<std::pair<std::string, std::string>> positions;
    int edits = 0;
    bool EditUserPlace(CUserPlace& place, bool isNew, bool& changed) override
    {
        // Counted before the answer is known, so a cancelled dialog counts too and an unchanged
        // count means that no dialog was opened.
        ++edits;
        return edit(place, isNew, changed);
    }
    bool ShowPosition(const std::string& address, const std::string& position) override
    {
        positions.emplace_back(address, position);
        return label;
    }
    void RunGazetteer() override {}
    void RunMapPresets() override {}
};

// A fleet without units; a change of view may be raised again from inside
// the labels' re-placing, as moving labels can make the map do.
struct QuietFleet : mainmap::IMapFleet {
    // Set in SetUp after the view exists, because the view's constructor already needs the fleet:
    // the two refer to each other.
    CMainMapView* view = nullptr;
    int touches = 0;
    bool reenter = false;
    void RefreshAllResourceLocations() override {}
    void TouchAllResourceLocations() override
    {
        // The flag is not cleared here, so it is the view's own guard that has to end the nesting.
        ++touches;
        if (reenter) {
            view->OnMapViewChangedMap();
        }
    }
    const CVehicle* FindVehicle(const std::string&) const override { return nullptr; }
    void GotoUnitOnMap(const std::string&, bool) override {}
};

// The main window as the places reach it: their symbol messages go to the view.
struct WindowToView : platform::IDispatcher {
    CMainMapView* view = nullptr;
    // A posted message is delivered at once, just like a sent one, so a test sees its effect on
    // the next line without an event loop.
    void Post(platform::AppMessage m) override { view->OnMessage(m); }
    intptr_t Send(platform::AppMessage m) override { return view->OnMessage(m); }
};

// Holds a whole view with its surroundings replaced by recorders. The view is declared last and so
// destroyed first, while the map, host, fleet, document and dialogs it was given still exist.
class MainMapWorkTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The services go in before the view is built and come out in TearDown, so the global
        // pointer does not outlive the fixture's recorder.
        platform::SetUserServices(&m_user);
        m_map.View().SetScreenSize(800, 600);
        m_map.View().SetCentre({kCentreLon, kCentreLat});
        m_map.View().SetZoom(20);
        mainmap::MainMapPrefs prefs;
        prefs.vehicleSymbolSize = 24;
        m_view = std::make_unique<CMainMapView>(m_map, m_host, &m_fleet, "", prefs);
        // These three pointers have to be set before a message or a label move can arrive, as the
        // helpers use them without a check for null.
        m_fleet.view = m_view.get();
        m_host.view = m_view.get();
        m_window.view = m_view.get();
        // Installed after m_window has its view, because Post and Send go straight through that
        // pointer.
        platform::SetMainWindowDispatcher(&m_window);
        // The document is set before the creation calls: the marker test expects the home symbol
        // to stand at the document's home as soon as SetUp is done.
        m_view->SetDocument(&m_doc);
        m_view->SetDialogs(&m_dialogs);
        m_view->OnCreate(true);
        m_view->OnMapInitialiseForNewDocument();
        m_view->InitialiseCurrentMapView();
    }
    void TearDown() override
    {
        // Both globals are cleared here because TearDown runs before the fixture's members are
        // destroyed; afterwards they would point at dead objects.
        platform::SetMainWindowDispatcher(nullptr);
        platform::SetUserServices(nullptr);
    }

    // A place added to the collection and drawn as the document does.
    CUserPlace& AddPlace(const std::string& label, bool address, bool geofence, std::uint32_t colour = 0x00FF00,
                         double lon = kCentreLon, double lat = kCentreLat)
    {
        CUserPlace place;
        place.SetMapLabelText(label);
        place.SetLatitude(lat);
        place.SetLongitude(lon);
        place.SetSymbolColour(colour);
        place.SetSymbolChar('A');
        place.SetAddressRadius(200);
        place.SetGeofenceRadius(500);
        place.SetUseAsAddress(address ? 1 : 0);
        place.SetUseAsGeofence(geofence ? 1 : 0);
        // The id is taken from the collection first, so that the message to the map already
        // carries the place under its final id.
        const Cint64 id = m_doc.places.CreateNewUserPlaceId();
        place.SetItemId(id);
        // Drawn before it is stored: the symbol and area ids the map gives the place are then part
        // of what goes into the collection, and the tests find the features through them.
        places::SendPlaceToMap<platform::WM_APP_CREATE_NEW_PLACE_SYMBOL>(&m_window, place);
        m_doc.places.AddUserPlace(id, place);
        // The reference is to the stored place, not to the local one. It must not be used once the
        // place is deleted, so a test that deletes keeps the ids it needs beforehand.
        return *m_doc.places.GetUserPlace(id);
    }
    // Address and geofence circles share this one layer and differ by id. The result is null when
    // no feature has the id.
    const MapFeature* Radius(long id) const { return m_map.FindLayer("Radii")->FindFeature(id); }
    const MapFeature* Symbol(long id) const { return m_map.FindLayer("UserPlaces")->FindFeature(id); }
    // Stands in for the mouse: it marks the symbol as selected in the layer and then raises the
    // selection event by hand, since the view reacts to the event.
    void Click(const CUserPlace& place)
    {
        m_map.FindLayer("UserPlaces")->Select(place.GetSymbolId(), false);
        m_view->OnSelectionChangedMap();
    }
    // Gives the second text of each recorded call, in order, for the whole test so far; a later
    // check therefore sees the earlier messages again. A call with fewer than two texts throws
    // from at() and fails the test.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& call : m_user.Calls()) {
            texts.push_back(call.texts.at(1));
        }
        return texts;
    }
    // Measures from the circle's centre to the first point of its first ring, so it checks one
    // direction of the circle. A feature without an area or ring throws instead of giving a wrong
    // radius.
    double CircleRadiusMetres(const MapFeature& circle) const
    {
        return platform::MapView::GeodesicMetres(circle.Point(), circle.Areas().at(0).rings.at(0).points.at(0));
    }

    // The log these tests read is their own: other test processes write to
    // the default log at the same time.
    kovra_test::ScopedLog m_log{"main-map-work"};
    platform::RecordingUserServices m_user;
    platform::MapModel m_map;
    RecordingHost m_host;
    QuietFleet m_fleet;
    WindowToView m_window;
    TestDocument m_doc;
    TestDialogs m_dialogs;
    // Keep this member last; its destruction has to come before that of the members above, which
    // it works with.
    std::unique_ptr<CMainMapView> m_view;
};

// ---- places ----

TEST_F(MainMapWorkTest, APlaceGetsItsSymbolAndTwoAreasWithTheirStylesAndIds)
{
    // The symbol gets a colour of its own so that the checks below can tell which area takes the
    // symbol's colour and which does not.
    CUserPlace& place = AddPlace("Depot", true, true, 0x0000FF);
    const MapFeature* symbol = Symbol(place.GetSymbolId());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(m_map.FindLayer("UserPlaces")->KeyValue(*symbol), "Depot");
    const platform::SymbolStyle& s = symbol->Style().symbol;
    EXPECT_EQ(s.font, "VuvAroVarazar");
    EXPECT_EQ(s.character, 'A');
    EXPECT_EQ(s.colour, 0x0000FFu);
    // This background without opacity is the look of an unselected place; the highlight test
    // expects the same values again after the highlight is taken away.
    EXPECT_EQ(s.background, 0xF0F0F0u);
    EXPECT_TRUE(s.halo);
    EXPECT_FALSE(s.opaque);
    EXPECT_DOUBLE_EQ(s.sizePoints, 24);

    const MapFeature* address = Radius(place.GetAddressRegionId());
    const MapFeature* geofence = Radius(place.GetGeofenceRegionId());
    ASSERT_NE(address, nullptr);
    ASSERT_NE(geofence, nullptr);
    EXPECT_NEAR(CircleRadiusMetres(*address), 200, 1);
    EXPECT_NEAR(CircleRadiusMetres(*geofence), 500, 2);
    // The address area takes the symbol's colour for both fill and border, while the geofence has
    // a colour and border width stored in the place.
    EXPECT_EQ(address->Style().region.colour, 0x0000FFu);
    EXPECT_EQ(address->Style().region.borderColour, 0x0000FFu);
    EXPECT_EQ(geofence->Style().region.colour, place.GetGeofenceAreaColour());
    EXPECT_EQ(geofence->Style().region.borderWidth, place.GetGeofenceBorderWidth());
    // Both circles exist from the start. Hidden means pattern 0 and border style 0, not a missing
    // feature, so their ids hold good before they are first shown.
    for (const MapFeature* area : {address, geofence}) {
        EXPECT_TRUE(area->Style().region.transparent);
        EXPECT_EQ(area->Style().region.pattern, 0) << "hidden until asked";
        EXPECT_EQ(area->Style().region.borderStyle, 0);
    }

    // One message takes away the symbol and both circles. The place itself stays in the
    // collection, which is why its ids can still be read below.
    places::SendPlaceToMap<platform::WM_APP_DELETE_PLACE_SYMBOL>(&m_window, place);
    EXPECT_EQ(Symbol(place.GetSymbolId()), nullptr);
    EXPECT_EQ(m_map.FindLayer("Radii")->FeatureCount(), 0u);
}

TEST_F(MainMapWorkTest, TheShowAllFlagsRuleNewPlacesAndPlacesNotUsedThatWay)
{
    CUserPlace& address = AddPlace("Address", true, false);
    CUserPlace& neither = AddPlace("Neither", false, false);
    // Shown one by one, a geofence area appears even for a place not used as a geofence. That
    // gives the hide-all step further down something to hide.
    places::SendPlaceToMap<platform::WM_APP_SHOW_GEOFENCE_AREA>(&m_window, neither);
    ASSERT_TRUE(neither.GetShowingGeofenceRadius());

    // Among the places already there, show-all reaches those used as an address. A place created
    // later is treated differently: it shows its area whatever its uses are.
    m_view->OnCommand(mainmap::kCmdShowAllAddressAreas);
    EXPECT_TRUE(address.GetShowingAddressRadius());
    EXPECT_EQ(Radius(address.GetAddressRegionId())->Style().region.pattern, 5);
    EXPECT_EQ(Radius(address.GetAddressRegionId())->Style().region.borderStyle, 1);
    EXPECT_FALSE(neither.GetShowingAddressRadius()) << "not used as an address: hidden";

    // Created after the flag was set, so the flag decides. AddPlace draws before storing, and thus
    // the stored place already has the area marked as shown.
    CUserPlace& later = AddPlace("Later", false, false);
    EXPECT_TRUE(later.GetShowingAddressRadius()) << "a new place under show-all shows its address area";
    EXPECT_EQ(Radius(later.GetAddressRegionId())->Style().region.pattern, 5);

    // Hiding is wider than showing: it also hides the area of a place that is not used that way.
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_HIDE_ALL_GEOFENCE_AREAS>());
    EXPECT_FALSE(neither.GetShowingGeofenceRadius()) << "hiding all hides places not used as geofences too";
    EXPECT_EQ(Radius(neither.GetGeofenceRegionId())->Style().region.pattern, 0);

    // Address areas were set to show-all above. With the document giving no collection the hide
    // command leaves that flag as it was, so it still reads true.
    m_doc.hasPlaces = false;  // without a collection nothing changes
    m_view->OnCommand(mainmap::kCmdHideAllAddressAreas);
    EXPECT_TRUE(m_view->Places().ShowAll(CMapPlaces::Area::Address));
}

TEST_F(MainMapWorkTest, AChangedRadiusIsRedrawnAndTheMapCentredOnThePlace)
{
    // Off the centre by 0.2 and 0.1 degrees, so that the move of the map to the place can be told
    // from a map that stood still.
    CUserPlace& place = AddPlace("Yard", true, true, 0x00FF00, kCentreLon + 0.2, kCentreLat + 0.1);
    places::SendPlaceToMap<platform::WM_APP_SHOW_GEOFENCE_AREA>(&m_window, place);
    // Put back to a known start, whatever showing the area did to the view, so the final centre
    // can be put down to the modify message.
    m_map.View().SetCentre({kCentreLon, kCentreLat});
    // Changing the stored place does not redraw it; the map follows when the modify message is
    // sent.
    place.SetGeofenceRadius(900);
    places::SendPlaceToMap<platform::WM_APP_MODIFY_PLACE_SYMBOL>(&m_window, place);
    // The id is read after the message, so the check does not depend on the redraw keeping the old
    // feature.
    const MapFeature* geofence = Radius(place.GetGeofenceRegionId());
    ASSERT_NE(geofence, nullptr);
    EXPECT_NEAR(CircleRadiusMetres(*geofence), 900, 3);
    EXPECT_EQ(geofence->Style().region.pattern, 6) << "a shown area stays shown";
    // Still one address and one geofence circle: the redraw must not leave the old circle of 500
    // metres behind.
    EXPECT_EQ(m_map.FindLayer("Radii")->FeatureCount(), 2u);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, kCentreLon + 0.2);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().latitude, kCentreLat + 0.1);
}

TEST_F(MainMapWorkTest, AClickedPlaceIsHighlightedInItsInverseColourUntilUnhighlighted)
{
    // The background is the colour with its bits turned over: 0x00FF00 gives 0xFF00FF. Black is
    // the exception, as it would give full white 0xFFFFFF; it gets the grey 0xE0E0E0.
    struct Case {
        std::uint32_t colour, background;
    } cases[] = {{0x00FF00, 0xFF00FF}, {0, 0xE0E0E0}};
    for (const Case& c : cases) {
        CUserPlace& place = AddPlace("P", true, true, c.colour);
        Click(place);
        EXPECT_EQ(m_view->GetSelectedPlaceId(), place.GetSymbolId());
        // The view empties the layer's selection itself once it has noted the place, so the map's
        // own selection mark does not cover the highlight.
        EXPECT_TRUE(m_map.FindLayer("UserPlaces")->Selection().empty()) << "only the highlight shows";
        EXPECT_TRUE(Symbol(place.GetSymbolId())->Style().symbol.opaque);
        EXPECT_EQ(Symbol(place.GetSymbolId())->Style().symbol.background, c.background);
        m_map.ClearSelection();
        m_view->OnSelectionChangedMap();  // a click beside every place
        // -1 stands for no selected place.
        EXPECT_EQ(m_view->GetSelectedPlaceId(), -1);
        EXPECT_FALSE(Symbol(place.GetSymbolId())->Style().symbol.opaque);
        EXPECT_EQ(Symbol(place.GetSymbolId())->Style().symbol.background, 0xF0F0F0u);
    }
}

TEST_F(MainMapWorkTest, EditingTheSelectedPlaceStoresItAndFollowsItsUses)
{
    CUserPlace& place = AddPlace("Old", true, false);
    const Cint64 id = place.GetId();
    Click(place);
    // Plays a user who changes label and radius and presses OK: the return value accepts the
    // dialog and the changed flag reports the edit.
    m_dialogs.edit = [](CUserPlace& edited, bool isNew, bool& changed) {
        EXPECT_FALSE(isNew);
        edited.SetMapLabelText("New");
        edited.SetAddressRadius(300);
        changed = true;
        return true;
    };
    m_view->OnCommand(mainmap::kCmdPlaceEdit);
    // Fetched again by id, since the command stores the edited place and the earlier reference
    // need not be the one to look at.
    CUserPlace* stored = m_doc.places.GetUserPlace(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetMapLabelText(), "New");
    EXPECT_EQ(m_map.FindLayer("UserPlaces")->KeyValue(*Symbol(stored->GetSymbolId())), "New");
    EXPECT_NEAR(CircleRadiusMetres(*Radius(stored->GetAddressRegionId())), 300, 2);
    // Neither area was shown before the edit. Afterwards the uses decide: this place is an address
    // and not a geofence, so one area shows and the other does not.
    EXPECT_TRUE(stored->GetShowingAddressRadius()) << "used as an address: its area shows";
    EXPECT_FALSE(stored->GetShowingGeofenceRadius());
    EXPECT_EQ(m_view->GetSelectedPlaceId(), -1);

    // The edit dropped the selection, so the place has to be clicked again before the next
    // command.
    Click(*stored);
    m_doc.hasSets = false;
    m_view->OnCommand(mainmap::kCmdPlaceEdit);
    EXPECT_EQ(m_dialogs.edits, 1) << "no geofence sets: no dialog";
    EXPECT_EQ(m_view->GetSelectedPlaceId(), -1);
    std::list<std::string> log;
    CLog::ReadFromLog(log);
    // back() on an empty list is undefined, hence the assertion first.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("CMainMapView::OnSelectedUserPlaceEdit() Error getting GeofenceSetCollection"),
              std::string::npos);
}

TEST_F(MainMapWorkTest, DeletingAsksFirstAndCancelKeepsThePlace)
{
    CUserPlace& place = AddPlace("Gate", true, true);
    const Cint64 id = place.GetId();
    // Kept by value because the place, and with it the reference, is gone after the second delete.
    const long symbolId = place.GetSymbolId();
    Click(place);
    // This answer serves the next question alone; the second delete finds no queued answer and is
    // taken as OK.
    m_user.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    m_view->OnCommand(mainmap::kCmdPlaceDelete);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Do you really want to delete User Defined Place Label \"Gate\"?"}));
    EXPECT_NE(m_doc.places.GetUserPlace(id), nullptr);
    // Cancel keeps the place but still ends the selection and its highlight, so a second try needs
    // a new click.
    EXPECT_EQ(m_view->GetSelectedPlaceId(), -1);
    EXPECT_FALSE(Symbol(symbolId)->Style().symbol.opaque);

    Click(*m_doc.places.GetUserPlace(id));
    m_view->OnCommand(mainmap::kCmdPlaceDelete);  // OK
    EXPECT_EQ(m_doc.places.GetNumberInCollection(), 0);
    EXPECT_EQ(Symbol(symbolId), nullptr) << "the collection's delete reached the map";
}

TEST_F(MainMapWorkTest, TheAreaTogglesAndTheAreaGeofenceReportOfTheSelectedPlace)
{
    // With nothing selected this gives the first of the three messages compared below.
    m_view->OnCommand(mainmap::kCmdPlaceAreaGeofenceReport);
    CUserPlace& plain = AddPlace("Plain", true, false);
    Click(plain);
    m_view->OnCommand(mainmap::kCmdPlaceToggleAddressArea);
    EXPECT_TRUE(plain.GetShowingAddressRadius());
    m_view->OnCommand(mainmap::kCmdPlaceToggleAddressArea);
    EXPECT_FALSE(plain.GetShowingAddressRadius());
    // The selection has survived both toggles. The place is an address but no geofence, which
    // gives the second message; without a collection the third follows.
    m_view->OnCommand(mainmap::kCmdPlaceAreaGeofenceReport);
    m_doc.hasPlaces = false;
    m_view->OnCommand(mainmap::kCmdPlaceAreaGeofenceReport);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error - Invalid SymbolId for UserPlace",
                                                    "This UserPlace is not set for use as a Geofence",
                                                    "Error - Could not find specified UserPlace"}));
    m_doc.hasPlaces = true;
    CUserPlace& fence = AddPlace("Fence", false, true);
    Click(fence);
    m_view->OnCommand(mainmap::kCmdPlaceAreaGeofenceReport);
    // Exactly one message in total, so the three refused reports sent nothing to the main window.
    // The report is asked for by the place's label.
    ASSERT_EQ(m_host.mainWindow.size(), 1u);
    EXPECT_EQ(m_host.mainWindow[0].id, 0x8700u);
    EXPECT_EQ(m_host.mainWindow[0].text, "Fence");
}

TEST_F(MainMapWorkTest, TheRightClickMenuFollowsTheSelectionAndTakesTheCursor)
{
    // A right click also moves the cursor position, which the show-location command later uses as
    // its point. Without a selected place the plain menu 8122 comes up, with one it is 8125.
    auto menu = m_view->OnRightClick(-1.25, 50.75);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->resource, 8122);
    EXPECT_DOUBLE_EQ(m_view->GetCursorLong(), -1.25);
    EXPECT_DOUBLE_EQ(m_view->GetCursorLat(), 50.75);
    CUserPlace& place = AddPlace("Menu", true, false);
    // Shown first so that the place's menu has a check mark to carry; the place is no geofence,
    // which leaves another item disabled.
    places::SendPlaceToMap<platform::WM_APP_SHOW_ADDRESS_AREA>(&m_window, place);
    Click(place);
    menu = m_view->OnRightClick(kCentreLon, kCentreLat);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->resource, 8125);
    EXPECT_TRUE(menu->Find(48151)->checked);
    EXPECT_FALSE(menu->Find(48150)->enabled);
}

// ---- tools, zoom and view changes ----

TEST_F(MainMapWorkTest, EveryViewChangeTellsTheOverviewAndOnlyZoomOrSizeTouchesLabels)
{
    // Taken out of the way before counting, so that the differences below come from the pan and
    // the zooms alone.
    m_view->OnMapViewChangedMap();  // the first change after loading
    const int touches = m_fleet.touches;
    const size_t rects = m_host.overviewRects.size();
    m_map.View().SetCentre({kCentreLon + 0.1, kCentreLat});  // a pure pan
    m_view->OnMapViewChangedMap();
    EXPECT_EQ(m_fleet.touches, touches);
    ASSERT_EQ(m_host.overviewRects.size(), rects + 1);
    EXPECT_DOUBLE_EQ(m_host.overviewRects.back().west, m_map.View().Bounds().west);
    m_map.View().SetZoom(30);
    m_view->OnMapViewChangedMap();
    EXPECT_EQ(m_fleet.touches, touches + 1);
    EXPECT_EQ(m_host.overviewRects.size(), rects + 2);

    // The touch calls the view again while it is still handling the change. One more rectangle,
    // not two, shows that the inner call stopped before telling the overview.
    m_fleet.reenter = true;  // the label moves raise the event again
    m_map.View().SetZoom(40);
    m_view->OnMapViewChangedMap();
    EXPECT_EQ(m_host.overviewRects.size(), rects + 3) << "the re-entered change is dropped";
    std::list<std::string> log;
    CLog::ReadFromLog(log);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("CMainMapView::OnMapViewChangedMap() Re-entered!"), std::string::npos);
    m_fleet.reenter = false;
    m_map.View().SetZoom(50);
    m_view->OnMapViewChangedMap();
    EXPECT_EQ(m_host.overviewRects.size(), rects + 4) << "the guard is free again";
}

TEST_F(MainMapWorkTest, ToolsSetTheControlAndOnlyTheSelectToolKeepsTheUnit)
{
    // The fleet has no vehicle of this name, yet the view keeps the id; the tests need no real
    // unit for it.
    m_view->OnMapSelectFeature(999, "VAN01");
    m_view->OnCommand(mainmap::kCmdSelectTool);
    EXPECT_EQ(m_view->GetSelectedUnitId(), "VAN01");
    EXPECT_EQ(m_view->GetCurrentMapToolString(), "\"VAN01\" selected");
    m_view->OnCommand(mainmap::kCmdZoomInTool);
    EXPECT_EQ(m_view->GetSelectedUnitId(), "");
    EXPECT_EQ(m_host.controlTools.back(), 1003);
    EXPECT_EQ(m_view->GetCurrentMapToolString(), "Zoom In Tool");
    EXPECT_TRUE(m_view->IsCommandChecked(mainmap::kCmdZoomInTool));
    EXPECT_FALSE(m_view->IsCommandChecked(mainmap::kCmdPanTool));
}

TEST_F(MainMapWorkTest, PresetZoomsPreviousMapAndTheirMarks)
{
    // Unit 1 is kilometres, as the distance test shows, and it is set both in the preferences and
    // on the map so that the two agree before a preset is chosen.
    mainmap::MainMapPrefs prefs;
    prefs.useMetricMeasures = true;
    prefs.mapUnit = 1;
    m_view->SetPreferences(prefs);
    m_map.View().SetMapUnit(1);
    m_view->OnMapViewChangedMap();
    m_view->OnCommand(mainmap::kCmdLocalZoom);
    EXPECT_NEAR(m_view->GetCurrentZoomLevel(), 20.920502096, 1e-9);
    EXPECT_TRUE(m_view->IsCommandChecked(mainmap::kCmdLocalZoom));
    EXPECT_FALSE(m_view->IsCommandChecked(mainmap::kCmdDistrictZoom));

    // The mark allows a difference of up to 5 map units, the limit included: 25.92 keeps it and
    // 26.42 loses it.
    m_map.View().SetZoom(20.920502096 + 5);  // a wheel turn of 5: kept
    m_view->OnMapViewChangedMap();
    EXPECT_TRUE(m_view->IsCommandChecked(mainmap::kCmdLocalZoom));
    m_map.View().SetZoom(20.920502096 + 5.5);
    m_view->OnMapViewChangedMap();
    EXPECT_FALSE(m_view->IsCommandChecked(mainmap::kCmdLocalZoom));

    // Leaving 26.42 for the national zoom stores the old view, and going back uses it up. There is
    // one step back, so the command is disabled until the view changes by a command again.
    m_view->OnCommand(mainmap::kCmdNationalZoom);
    EXPECT_NEAR(m_view->GetCurrentZoomLevel(), 428.065658272, 1e-9);
    ASSERT_TRUE(m_view->IsCommandEnabled(mainmap::kCmdPreviousMap));
    m_view->OnCommand(mainmap::kCmdPreviousMap);
    EXPECT_NEAR(m_view->GetCurrentZoomLevel(), 20.920502096 + 5.5, 1e-6);
    EXPECT_FALSE(m_view->IsCommandEnabled(mainmap::kCmdPreviousMap));
    const double zoom = m_view->GetCurrentZoomLevel();
    m_view->OnCommand(mainmap::kCmdPreviousMap);  // disabled: nothing happens
    EXPECT_DOUBLE_EQ(m_view->GetCurrentZoomLevel(), zoom);
}

TEST_F(MainMapWorkTest, ViewportsMapUnitAndCursorMessages)
{
    // The sides are west, south, east, north. The screen is 800 by 600 and the area has another
    // shape, so the view keeps its middle and covers its height but may reach further east and
    // west.
    const platform::GeoRect wanted{-2.0, 50.0, -1.0, 51.0};
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SET_VIEW_PORT>(wanted));
    // The message carries a shared pointer that the view fills before OnMessage returns, so the
    // result can be read at once.
    auto filled = std::make_shared<platform::GeoRect>();
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_GET_VIEW_PORT>(filled));
    const platform::GeoRect got = *filled;
    EXPECT_NEAR(got.west + got.east, wanted.west + wanted.east, 1e-9);
    EXPECT_LE(got.south, wanted.south + 1e-9);
    EXPECT_GE(got.north, wanted.north - 1e-9);

    m_view->OnCommand(mainmap::kCmdMapScale);
    ASSERT_TRUE(m_view->IsScaleBarShown());
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_MAP_UNIT_CHANGED>(1));
    EXPECT_EQ(m_view->GetCurrentMapUnit(), 1);
    EXPECT_TRUE(m_view->IsScaleBarShown());
    EXPECT_TRUE(m_map.FindLayer("ScaleBar")->Properties().userDraw);
    m_view->OnCommand(mainmap::kCmdMapScale);
    EXPECT_FALSE(m_view->IsScaleBarShown());

    // A longitude past the western edge is set to 180.0: neither -180 nor the wrapped value 178.5.
    m_view->OnMouseMove(-181.5, 50.5);
    EXPECT_DOUBLE_EQ(m_view->GetCursorLong(), 180.0) << "beyond the edge";
    m_view->OnMouseMove(-1.5, 50.5);
    EXPECT_DOUBLE_EQ(m_view->GetCursorLong(), -1.5);
    EXPECT_EQ(m_host.relay.back().id, 0x8704u);
    m_view->OnMapDraw(1);
    m_view->OnMapDraw(0);
    // Earlier messages may stand before these, so the last two are compared: the start of drawing
    // as "1" and its end as "0".
    ASSERT_GE(m_host.mainWindow.size(), 2u);
    EXPECT_EQ(m_host.mainWindow[m_host.mainWindow.size() - 2].text, "1");
    EXPECT_EQ(m_host.mainWindow.back().text, "0");
}

TEST_F(MainMapWorkTest, TheEntireMapIgnoresTheProgramLayersAndAnEmptyMapStays)
{
    const platform::GeoRect before = m_map.View().Bounds();
    // This place lies far to the east in the program's own layers; if it counted, the view would
    // have to reach 10 degrees.
    AddPlace("Far", true, true, 0, 10.0, 10.0);
    m_view->OnCommand(mainmap::kCmdShowEntireMap);
    EXPECT_DOUBLE_EQ(m_map.View().Bounds().west, before.west) << "no layers of its own: the view stays";
    m_map.AddProgramLayer("Track", 4, 10).AddFeature(MapFeature::Symbol({-3, 49}, {}));
    m_map.LayerAt(3).AddFeature(MapFeature::Symbol({-2, 52}, {}));
    m_view->OnCommand(mainmap::kCmdShowEntireMap);
    const platform::GeoRect all = m_map.View().Bounds();
    // The points (-3, 49) and (-2, 52) must both fit. The screen's shape makes the view wider than
    // the points, so the edges are compared as limits and not as exact values.
    EXPECT_LE(all.west, -3.0 + 1e-9);
    EXPECT_GE(all.north, 52.0 - 1e-9);
    EXPECT_LT(all.east, 10.0);
}

// ---- markers and lookups ----

TEST_F(MainMapWorkTest, HomeSpotAndGazetteerMarkers)
{
    const MapFeature* home = m_view->GetSymbolFeature(m_view->Markers().HomeId());
    ASSERT_NE(home, nullptr);
    EXPECT_DOUBLE_EQ(home->Point().latitude, 51.0) << "made at the document's home";
    EXPECT_EQ(home->Style().symbol.character, 59);
    // Takes the map's centre as the new home and writes it into the document, so going home right
    // after must not move the map.
    m_view->OnCommand(mainmap::kCmdSetHomeLocation);
    EXPECT_DOUBLE_EQ(m_doc.homeLat, kCentreLat);
    EXPECT_DOUBLE_EQ(m_doc.homeLon, kCentreLon);
    const platform::GeoPoint centre = m_map.View().Centre();
    m_view->OnCommand(mainmap::kCmdGotoHomeLocation);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, centre.longitude) << "home is where the map is";
    // Latitude comes first in this type, whereas GeoPoint below takes longitude first; swapping
    // them would put the symbol elsewhere without a compile error.
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_HOME_LOCATION>(drevant::HomeLocation {52.0, -2.0}));
    EXPECT_DOUBLE_EQ(m_view->GetSymbolFeature(m_view->Markers().HomeId())->Point().latitude, 52.0);

    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SET_SPOT_SYMBOL>(platform::GeoPoint {-1.1, 50.5}));
    const MapFeature* spot = m_view->GetSymbolFeature(m_view->Markers().SpotId());
    EXPECT_EQ(spot->Style().symbol.character, 'X');
    EXPECT_DOUBLE_EQ(spot->Point().longitude, -1.1);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().latitude, 50.5);
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_HIDE_SPOT_SYMBOL>());
    // Hiding changes the symbol to character 32, a space, and keeps the feature, so its id stays
    // valid for the next spot.
    EXPECT_EQ(m_view->GetSymbolFeature(m_view->Markers().SpotId())->Style().symbol.character, 32);

    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_SHOW_GAZETTEER_ADDRESS>(
        platform::MapCaption {{-1.3, 50.8}, "1 High Street"}));
    const MapFeature* label = m_view->GetSymbolFeature(m_view->Markers().GazetteerId());
    EXPECT_EQ(label->Caption(), "1 High Street");
    EXPECT_EQ(label->Style().text.background, 0xE8FFFFu);
    EXPECT_EQ(label->Style().text.colour, 0x005500u);
    EXPECT_DOUBLE_EQ(m_map.View().Centre().longitude, -1.3);
    m_view->OnMessage(platform::MakeMessage<platform::WM_APP_HIDE_GAZETTEER_ADDRESS>());
    EXPECT_EQ(m_view->GetSymbolFeature(m_view->Markers().GazetteerId())->Caption(), "");
}

TEST_F(MainMapWorkTest, DistancesAreInTheMapUnit)
{
    // The points differ by 0.1 degree of latitude, about 11.12 km. The first one is also the
    // document's home, so both distance methods must agree.
    const CVehiclePos a(-1.0, 51.0, 0, 0, maptest::UtcNow());
    const CVehiclePos b(-1.0, 51.1, 0, 0, maptest::UtcNow());
    m_map.View().SetMapUnit(1);
    const double km = m_view->GetDistance(a, b);
    EXPECT_NEAR(km, 11.12, 0.02);
    EXPECT_NEAR(m_view->GetDistanceFromHomeLocation(b), km, 1e-9) << "home is at (51, -1)";
    m_map.View().SetMapUnit(0);
    // Unit 0 is miles: 11.12 km divided by 1.609344 gives about 6.91.
    EXPECT_NEAR(m_view->GetDistance(a, b), km * 1000 / 1609.344, 1e-6);
    EXPECT_EQ(m_view->GetNearestMainRoad(a), "") << "no main roads layer";
}

TEST_F(MainMapWorkTest, ShowLocationLabelsThePointUnlessTheCollectionIsFull)
{
    m_view->OnRightClick(-1.2, 50.95);
    m_dialogs.label = true;
    // The changed flag is left untouched here and the place is added all the same: for a new place
    // the returned true is enough.
    m_dialogs.edit = [](CUserPlace& place, bool isNew, bool&) {
        EXPECT_TRUE(isNew);
        EXPECT_EQ(place.GetSymbolColour(), 0u);
        place.SetMapLabelText("Here");
        return true;
    };
    m_view->OnCommand(mainmap::kCmdShowLocation);
    ASSERT_EQ(m_dialogs.positions.size(), 1u);
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(m_dialogs.positions[0].second.rfind("Latitude: ", 0), 0u);
    ASSERT_EQ(m_doc.places.GetNumberInCollection(), 1);
    m_doc.places.GotoStart();
    const CUserPlace* added = m_doc.places.GetNext();
    EXPECT_DOUBLE_EQ(added->GetLongitude(), -1.2);
    EXPECT_NE(Symbol(added->GetSymbolId()), nullptr);
    EXPECT_EQ(m_map.FindLayer("UserPlaces")->KeyValue(*Symbol(added->GetSymbolId())), "Here");

    // One place is there already, so 239 fillers bring the collection to its limit.
    while (m_doc.places.GetNumberInCollection() < 240) {
        AddPlace("Filler", false, false);
    }
    m_view->OnCommand(mainmap::kCmdUnitShowLocation);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Sorry, not able to add any more labels.\nThere are already 240 in your collection."}));
    // The refusal comes before the edit dialog, so the user is not asked to fill in a label that
    // cannot be stored.
    EXPECT_EQ(m_dialogs.edits, 1);
    EXPECT_EQ(m_doc.places.GetNumberInCollection(), 240);
}

}  // namespace

}  // namespace main_map_work_cases
