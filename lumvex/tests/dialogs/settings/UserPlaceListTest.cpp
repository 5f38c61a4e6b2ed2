/*
 * Drives the list of user places against a collection of three, with recorders around it: one for
 * message boxes, one for what the sets are told and one dispatcher in the role of the main window.
 * Tests pick a row by its label, click a button, then compare the collection, the rows and the
 * recorded calls. Selecting a row can itself lead to messages, so tests that check map messages
 * empty that recorder before the step they look at. The order of recorded messages is part of what
 * is checked.
 */
#include "lumvex/dialogs/settings/places/UserPlaceListDialog.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlaceRequests.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "shared/address/PostCode.h"
#include "shared/places/PlacePayloads.h"
#include "shared/places/UserPlaceCollection.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <mutex>

using settingstest::RecordingModifier;

namespace {

// The main window's side of the map messages: records each one with the
// place's label, and answers whether the map is showing.
class MapWindow {
public:
    // Hands over the messages recorded so far and leaves an empty list, so the next call gives
    // only what came later.
    std::vector<std::pair<std::uint32_t, std::string>> Take()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_messages, {});
    }
    // Atomic because Handle reads it without taking the lock.
    std::atomic<bool> mapShowing {true};
    platform::LoopDispatcher dispatcher {[this](const platform::AppMessage& m) { return Handle(m); }};

private:
    // Answers the question about the map through the pointer in its payload and returns before the
    // recording step. Other messages are stored with their id and label.
    intptr_t Handle(const platform::AppMessage& message)
    {
        if (const auto* answer = platform::PayloadIn<platform::WM_APP_IS_MAP_SHOWN>(message)) {
            **answer = mapShowing;
            return 0;
        }
        // Null for a message that names no place, such as showing or hiding all areas; those are
        // recorded with an empty label. The label is stored as a string, so the record doesn't
        // depend on how long the place lives.
        const CUserPlace* place = PlaceIn(message);
        std::lock_guard lock(m_lock);
        m_messages.emplace_back(message.id, place != nullptr ? place->GetMapLabelText() : "");
        return 0;
    }
    // The place a message names: an area's copy, or the place to go to.
    static const CUserPlace* PlaceIn(const platform::AppMessage& m)
    {
        using namespace platform;
        // The four area messages carry the same payload type, so one loop can try them all. Going
        // to a place has its own type and is tried separately.
        for (const auto* shared : {PayloadIn<WM_APP_SHOW_ADDRESS_AREA>(m), PayloadIn<WM_APP_HIDE_ADDRESS_AREA>(m),
                                   PayloadIn<WM_APP_SHOW_GEOFENCE_AREA>(m), PayloadIn<WM_APP_HIDE_GEOFENCE_AREA>(m)}) {
            // The pointer is borrowed from the message's payload, so it must be used while the
            // message is still there.
            if (shared != nullptr) return shared->get();
        }
        if (const auto* shown = PayloadIn<WM_APP_GO_TO_USER_PLACE>(m)) return shown->get();
        return nullptr;
    }
    std::mutex m_lock;
    std::vector<std::pair<std::uint32_t, std::string>> m_messages;
};

struct PlaceSpec {
    const char* label;
    int addressRadius;
    int geofenceRadius;
    double latitude;
    double longitude;
    bool address;
    bool geofence;
    bool showingAddress;
};

// Neither the labels nor the numbers are in sorted order here, so rows left unsorted would fail
// the tests. The mixed case matters too: "Depot" comes before "port" and "quarry" whether or not
// case counts, but the radii 90, 200 and 15 give the order port, quarry, Depot. Only quarry starts
// with its address area showing.
const PlaceSpec kPlaces[] = {
    {"quarry", 90, 1000, 51.5, -0.4, true, true, true},
    {"Depot", 200, 50, 52.25, -1.5, true, false, false},
    {"port", 15, 400, 50.75, 1.25, false, true, false},
};

class UserPlaceListTest : public ::testing::Test, public uitest::WithApp {
protected:
    UserPlaceListTest()
    {
        for (const PlaceSpec& spec : kPlaces) {
            CUserPlace place;
            place.SetMapLabelText(spec.label);
            place.SetReportLabelText(std::string(spec.label) + " report");
            place.SetAddressRadius(spec.addressRadius);
            place.SetGeofenceRadius(spec.geofenceRadius);
            place.SetLatitude(spec.latitude);
            place.SetLongitude(spec.longitude);
            place.SetUseAsAddress(spec.address);
            place.SetUseAsGeofence(spec.geofence);
            place.SetShowingAddressRadius(spec.showingAddress);
            // The id goes into the place and also serves as its key in the collection. The ids
            // vector follows the order of kPlaces, so ids[0] is quarry, ids[1] is Depot and ids[2]
            // is port, whatever the rows show.
            ids.push_back(places.CreateNewUserPlaceId());
            place.SetItemId(ids.back());
            places.AddUserPlace(ids.back(), place);
        }
    }

    // The dialog gets plain pointers to fixture members. Tests hold it in a local variable, so it
    // is gone before they are.
    std::unique_ptr<CUserPlaceListDialog> Open()
    {
        auto dialog = std::make_unique<CUserPlaceListDialog>(&places, &modifier, nullptr, &map.dispatcher);
        dialog->show();
        return dialog;
    }
    // Looks the row up by label, as row numbers change with the sort order. A label that isn't in
    // the list leaves the selection as it was, without an error.
    static void Select(CUserPlaceListDialog& dialog, const char* label)
    {
        const auto& list = *dialog.GetControls().list;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (list.GetItemText(row, 0) == label) dialog.GetControls().list->SelectItem(row);
        }
    }
    // The first column from top to bottom, which shows both the content and the current sort
    // order.
    static std::vector<std::string> Labels(const CUserPlaceListDialog& dialog)
    {
        std::vector<std::string> labels;
        const auto& list = *dialog.GetControls().list;
        for (int row = 0; row < list.GetItemCount(); ++row) labels.push_back(list.GetItemText(row, 0));
        return labels;
    }

    uitest::TempConfig config;
    settingstest::RecordedMessages messages;
    CUserPlaceCollection places;
    std::vector<Cint64> ids;
    RecordingModifier modifier;
    MapWindow map;
};

// Row 1 is port, whose radius of 15 is padded to "015 m". After the texts, the test grabs the
// drawn list and looks at its pixels.
TEST_F(UserPlaceListTest, RowsShowEachPlaceWithItsIconAndFormattedRadii)
{
    auto dialog = Open();
    const auto& list = *dialog->GetControls().list;
    EXPECT_EQ(dialog->windowTitle(), "User Place Labels");
    ASSERT_EQ(Labels(*dialog), (std::vector<std::string> {"Depot", "port", "quarry"}));
    EXPECT_EQ(list.GetItemText(1, 1), "port report");
    EXPECT_EQ(list.GetItemText(1, 2), "015 m");
    EXPECT_EQ(list.GetItemText(1, 3), "400 m");
    EXPECT_EQ(list.GetItemText(1, 4), CPostCode::GetLatString(50.75));
    EXPECT_EQ(list.GetItemText(1, 5), CPostCode::GetLongString(1.25));
    uitest::Shot(*dialog, "place-list");
    // The picture: odd rows striped, each row's icon drawn before its label.
    QApplication::processEvents();
    const QImage rows = list.viewport()->grab().toImage();
    const QRect odd = list.visualItemRect(list.topLevelItem(1));
    const QRect even = list.visualItemRect(list.topLevelItem(0));
    const QColor stripe = platform::ui::ColorFromColorRef(platform::ui::CListCtrl::kStripeColor);
    // Samples a point 3 pixels in from the right end of the row at mid height, to read the
    // background and not the label.
    EXPECT_EQ(rows.pixelColor(odd.right() - 3, odd.center().y()).rgb(), stripe.rgb());
    EXPECT_NE(rows.pixelColor(even.right() - 3, even.center().y()).rgb(), stripe.rgb());
    // The plain background is read from the picture itself, so the icon check doesn't depend on
    // the theme's colour.
    const QColor base = rows.pixelColor(even.right() - 3, even.center().y());
    for (int row = 0; row < 3; ++row) {
        const QRect cell = list.visualItemRect(list.topLevelItem(row));
        // Looks for more than 10 differing pixels in the first 22 of the row, against the
        // background that row has: the stripe for row 1, the plain colour for rows 0 and 2.
        EXPECT_GT(uitest::InkIn(rows, QRect(cell.left(), cell.top(), 22, cell.height()),
                                row % 2 == 1 ? stripe : base), 10)
            << "icon of row " << row;
    }
}

// Checks the numeric columns by value: longitudes of -1.5, -0.4 and 1.25 give Depot, quarry, port.
TEST_F(UserPlaceListTest, EachColumnSortsByItsOwnOrder)
{
    auto dialog = Open();
    struct Case {
        int column;
        std::vector<std::string> ascending;
    };
    const Case cases[] = {
        {CUserPlaceListModel::kReportLabel, {"Depot", "port", "quarry"}},
        {CUserPlaceListModel::kAddressRadius, {"port", "quarry", "Depot"}},
        {CUserPlaceListModel::kGeofenceRadius, {"Depot", "port", "quarry"}},
        {CUserPlaceListModel::kLatitude, {"port", "quarry", "Depot"}},
        {CUserPlaceListModel::kLongitude, {"Depot", "quarry", "port"}},
    };
    for (const Case& c : cases) {
        dialog->SortByColumn(c.column);  // another column: the arrow's direction, ascending
        EXPECT_EQ(Labels(*dialog), c.ascending) << "column " << c.column;
        // Sorting by the same column again turns the direction round.
        dialog->SortByColumn(c.column);
        EXPECT_EQ(Labels(*dialog), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend()))
            << "column " << c.column << " reversed";
        // A third call brings the direction back to ascending. A new column takes over the current
        // direction, so without this the next case would start reversed.
        dialog->SortByColumn(c.column);
    }
}

// In the button arrays index 0 is the address area and index 1 the geofence area. The buttons for
// all areas work without a selection; the others wait for one.
TEST_F(UserPlaceListTest, ButtonsFollowTheSelectionTheMapAndTheShowingFlags)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    EXPECT_FALSE(ui.edit->isEnabled());
    EXPECT_TRUE(ui.showAll[0]->isEnabled() && ui.hideAll[1]->isEnabled());
    EXPECT_FALSE(ui.report->isVisible());

    struct Case {
        const char* label;
        bool mapShowing;
        bool go, addressShow, addressHide, geofenceShow, geofenceHide;
    };
    const Case cases[] = {
        {"quarry", true, true, false, true, true, false},   // address area showing
        {"Depot", false, false, true, false, false, false},  // address only; the map is not showing
        {"port", true, true, false, false, true, false},     // geofence only
    };
    for (const Case& c : cases) {
        // Set before the row is selected, because the Go button is expected to follow the answer
        // given at that time. For Depot the map is not showing, which disables Go but leaves the
        // address area's Show button enabled.
        map.mapShowing = c.mapShowing;
        Select(*dialog, c.label);
        EXPECT_TRUE(ui.edit->isEnabled() && ui.remove->isEnabled()) << c.label;
        EXPECT_EQ(ui.go->isEnabled(), c.go) << c.label;
        EXPECT_EQ(ui.showArea[0]->isEnabled(), c.addressShow) << c.label;
        EXPECT_EQ(ui.hideArea[0]->isEnabled(), c.addressHide) << c.label;
        EXPECT_EQ(ui.showArea[1]->isEnabled(), c.geofenceShow) << c.label;
        EXPECT_EQ(ui.hideArea[1]->isEnabled(), c.geofenceHide) << c.label;
    }
}

// Uses quarry because its address area is showing and its geofence area is not, so both buttons
// clicked here are enabled; Qt ignores a click on a disabled button.
TEST_F(UserPlaceListTest, MapButtonsSendTheirMessagesWithThePlace)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    Select(*dialog, "quarry");
    map.Take();
    ui.go->click();
    ui.hideArea[0]->click();
    ui.showArea[1]->click();
    ui.showAll[0]->click();
    ui.hideAll[1]->click();
    const auto sent = map.Take();
    // Keeps the actions and drops any question about the map, since how often the dialog asks is
    // not what this test fixes.
    std::vector<std::pair<std::uint32_t, std::string>> actions;
    for (const auto& message : sent) {
        if (message.first != platform::WM_APP_IS_MAP_SHOWN) actions.push_back(message);
    }
    EXPECT_EQ(actions, (std::vector<std::pair<std::uint32_t, std::string>> {
                           {0x86FC, "quarry"}, {0x819C, "quarry"}, {0x81A0, "quarry"}, {0x819D, ""}, {0x81A3, ""}}));
}

// A refusal must leave all three places alone. After a Yes, the place leaves the collection and
// the list, and the modifier is told its id.
TEST_F(UserPlaceListTest, DeleteAsksThenTellsTheSetsAndCloseGivesTheUploadNotice)
{
    auto dialog = Open();
    Select(*dialog, "port");
    messages.Answer(platform::MessageAnswer::No);
    dialog->GetControls().remove->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"Do you really want to delete User Defined Place Label \"port\"?"});
    EXPECT_EQ(places.GetNumberInCollection(), 3);

    dialog->GetControls().remove->click();  // Yes
    // Throws away the second question, so the check after Close sees the upload notice alone.
    messages.Take();
    EXPECT_EQ(places.GetNumberInCollection(), 2);
    EXPECT_EQ(modifier.deleted, std::vector<Cint64> {ids[2]});
    EXPECT_EQ(Labels(*dialog), (std::vector<std::string> {"Depot", "quarry"}));
    EXPECT_FALSE(dialog->GetControls().edit->isEnabled()) << "nothing selected";

    dialog->GetControls().close->click();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {
                                   "Changes will be uploaded to units having this as a Geofence\n when they are next called"});
}

TEST_F(UserPlaceListTest, EditStoresTheCopyAndStampsSetsOnlyForGeofenceChanges)
{
    auto dialog = Open();
    Select(*dialog, "Depot");
    // The runner takes the place of the editor window: it edits a copy, reports through changed
    // whether the sets are concerned, and returns true as if OK had been clicked.
    dialog->SetEditorRunner([](CUserPlace& copy, bool& changed) {
        copy.SetMapLabelText("Depot 2");
        changed = false;
        return true;
    });
    dialog->GetControls().edit->click();
    EXPECT_EQ(places.GetUserPlace(ids[1])->GetMapLabelText(), "Depot 2");
    EXPECT_EQ(Labels(*dialog), (std::vector<std::string> {"Depot 2", "port", "quarry"}));
    EXPECT_TRUE(modifier.modified.empty());
    dialog->GetControls().close->click();
    EXPECT_TRUE(messages.Take().empty()) << "no geofence change, no notice";

    // A second dialog starts without changes of its own, so ChangesMade below can only come from
    // the edit of port.
    auto again = Open();
    Select(*again, "port");
    again->SetEditorRunner([](CUserPlace& copy, bool& changed) {
        copy.SetGeofenceRadius(600);
        changed = true;
        return true;
    });
    again->GetControls().edit->click();
    EXPECT_EQ(modifier.modified, std::vector<Cint64> {ids[2]});
    EXPECT_TRUE(again->GetModel().ChangesMade());
    again->reject();  // Escape ends without the notice
    EXPECT_TRUE(messages.Take().empty());
}

// The edit turns the address tick off and the geofence tick on, so the place's address area must
// be hidden and its geofence area shown, in that order.
TEST_F(UserPlaceListTest, EditOfAPlaceOnTheMapRedrawsItsAreasByItsTicks)
{
    places.GetUserPlace(ids[1])->SetAddressRegionId(17);  // Depot: drawn on the map
    auto dialog = Open();
    Select(*dialog, "Depot");
    dialog->SetEditorRunner([](CUserPlace& copy, bool& changed) {
        copy.SetUseAsAddress(0);
        copy.SetUseAsGeofence(1);
        changed = true;
        return true;
    });
    // Drops what opening and selecting sent, so only the messages of the edit are left to compare.
    map.Take();
    dialog->GetControls().edit->click();
    std::vector<std::pair<std::uint32_t, std::string>> areas;
    for (const auto& message : map.Take()) {
        if (message.first != platform::WM_APP_IS_MAP_SHOWN) areas.push_back(message);
    }
    EXPECT_EQ(areas, (std::vector<std::pair<std::uint32_t, std::string>> {{0x819C, "Depot"}, {0x81A0, "Depot"}}));
}

TEST_F(UserPlaceListTest, APlaceGoneIsReportedAndNothingElseHappens)
{
    auto dialog = Open();
    Select(*dialog, "quarry");
    // Removes the place behind the dialog's back. The row stays and its buttons were enabled by
    // the selection, so the clicks reach a place that can't be found.
    places.DeleteUserPlace(ids[0]);
    map.Take();
    for (QPushButton* b : {dialog->GetControls().go, dialog->GetControls().hideArea[0]}) {
        b->click();
        EXPECT_EQ(messages.Take(), std::vector<std::string> {"Error could not find specified UserPlace"});
    }
    for (const auto& message : map.Take()) EXPECT_EQ(message.first, platform::WM_APP_IS_MAP_SHOWN);
}

// With an empty collection even the buttons for all areas are disabled, unlike in a filled list
// with nothing selected. The dialog needn't be shown for this, as isEnabled doesn't depend on
// visibility.
TEST_F(UserPlaceListTest, WithNoPlacesOnlyCloseWorks)
{
    CUserPlaceCollection none;
    CUserPlaceListDialog dialog(&none, &modifier, nullptr, &map.dispatcher);
    const auto& ui = dialog.GetControls();
    for (QPushButton* b : {ui.edit, ui.remove, ui.go, ui.showArea[0], ui.hideArea[0], ui.showAll[0], ui.hideAll[0],
                           ui.showArea[1], ui.hideArea[1], ui.showAll[1], ui.hideAll[1]}) {
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(ui.close->isEnabled());
}

}  // namespace
