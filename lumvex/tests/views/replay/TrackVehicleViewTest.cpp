// The track replay view over a generated track: requests, the no-data and
// warning messages, replay with the frame's timer, the selected unit and the
// crumb jump, and how the embedded sheet looks after a load.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSlider>

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/PositionedMessage.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/tests/views/replay/TrackFixtures.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"
#include "lumvex/views/replay/logic/ReplayRequest.h"
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"
#include "lumvex/views/replay/pages/InfoPages.h"
#include "lumvex/views/replay/pages/TrackTargetPage.h"
#include "lumvex/views/replay/treecombo/TreeCombo.h"
#include "lumvex/views/replay/view/TrackVehicleView.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/EmbeddedPropertySheet.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "zentrice/logdb/MessageCollection.h"

namespace track_vehicle_view_cases {

using namespace replay;
using platform::RecordingUserServices;

namespace {
// Longitude and speed stay fixed, so records differ only in time, latitude and course.
MessagePtr Fix(const COleDateTime& utc, double latitude, int course)
{
    return trackfix::Fix(utc, -1.5, latitude, course, 10);
}

// Holds what the log answers and what the view asked for. The services read the fields at the time
// of each call, so a test can change them after the view is built.
struct Recorder {
    int fixes = 3;  // records the log holds for the unit
    bool temporary = false, flushed = true;
    // Names of the timer, trail and position calls in the order they came, so tests can check what
    // happened first.
    std::vector<std::string> calls;
    // One entry for each trail update: whether it was asked for with events.
    std::vector<bool> trailEvents;
};

// The lambdas keep a reference to the recorder, which therefore has to outlive the view that holds
// them.
CTrackVehicleView::Services ServicesOver(Recorder& r)
{
    CTrackVehicleView::Services s;
    s.hasTemporaryLogData = [&r](const std::string&) { return r.temporary; };
    // A count of 0 says there is data but appends none, while a negative count says there is
    // nothing from the start. The two lead the view down different paths to the same message.
    s.hasDataInLocalPeriod = [&r](const std::string&, const COleDateTime&, const COleDateTime&) { return r.fixes >= 0; };
    s.appendMessages = [&r](const std::string& unit, const COleDateTime& start, const COleDateTime&,
                            CMessageCollection& c) {
        c.SetVehicleID(unit);
        for (int i = 0; i < r.fixes; ++i) {
            // Records start at 10:00 on the period's first day, a minute apart: the third is at
            // 10:02, latitude 52.02, course 90.
            MessagePtr m = Fix(start + COleDateTimeSpan(0, 10, i, 0), 52.0 + i * 0.01, 45 * i);
            c.AppendMessageToCollection(m);
        }
    };
    s.flushQueue = [&r](const std::string&) { return r.flushed; };
    s.updateTrail = [&r](std::shared_ptr<const CMessageCollection>, bool events) { r.trailEvents.push_back(events); };
    s.clearTrail = [&r] { r.calls.push_back("clear"); };
    s.startReplayTimer = [&r] { r.calls.push_back("start"); };
    s.stopReplayTimer = [&r] { r.calls.push_back("stop"); };
    s.showPosition = [&r](const std::string& unit, const CVehiclePos&) { r.calls.push_back("show " + unit); };
    // Answers for whatever name it is given, so refusing an unknown unit is up to the view.
    s.selectionDetails = [](const std::string& unit) {
        drevant::CSelectedVehicleDetails d;
        d.identifier = unit;
        d.position = CVehiclePos(-1.5, 52.0, 10.0, 90, COleDateTime(2024, 5, 1, 9, 0, 0));
        // An invalid time stands for no next call, which the page shows as "No Calls Scheduled".
        d.nextCallTime.SetStatus(COleDateTime::invalid);
        return d;
    };
    return s;
}

// The recorder is declared before the view and so destroyed after it, which keeps the services'
// references valid to the end.
class TrackVehicleViewTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&services);
        // The units go in before one of them is selected. The choice then covers the single day of
        // 1 May.
        view.SetUnits({"ALPHA", "VAN7"});
        view.TargetPage().SetSelectedVehicle("VAN7");
        view.TargetPage().SetChoice({0, Direction::After, COleDateTime(2024, 5, 1, 0, 0, 0), COleDateTime(2024, 5, 1, 0, 0, 0)});
    }
    void TearDown() override { platform::SetUserServices(nullptr); }
    // Collects the texts of the whole test so far, not just those since the last request.
    std::vector<std::string> Boxes() const { return services.MessageBoxTexts(); }

    RecordingUserServices services;
    Recorder log;
    CTrackVehicleView view{ServicesOver(log)};
};

// Covers both ways of finding nothing. The first request appends no records; the second stops at
// the check before loading. A one-day choice names that day, and a longer one names both ends.
TEST_F(TrackVehicleViewTest, NoDataTellsTheDayOrTheDays)
{
    log.fixes = 0;
    EXPECT_FALSE(view.ViewTrack(false));
    view.TargetPage().SetChoice({kToEndDateIndex, Direction::After, COleDateTime(2024, 5, 1, 0, 0, 0),
                                 COleDateTime(2024, 5, 3, 0, 0, 0)});
    log.fixes = -1;  // the headers already say there is nothing
    EXPECT_FALSE(view.ViewTrack(false));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], NoDataMessage("VAN7", COleDateTime(2024, 5, 1, 0, 0, 0), COleDateTime(2024, 5, 1, 0, 0, 0)));
    EXPECT_EQ(boxes[1], NoDataMessage("VAN7", COleDateTime(2024, 5, 1, 0, 0, 0), COleDateTime(2024, 5, 3, 0, 0, 0)));
    // A failed request leaves the sheet on the page where the choice is made.
    EXPECT_EQ(view.Sheet().GetActivePage(), &view.TargetPage());
    EXPECT_FALSE(view.Sheet().SetActivePage(&view.DisplayedUnitPage()));  // refused without a track
}

// Follows one track of three records through load, play, reload, jumps and clearing; each stage
// starts from the state the one before left.
TEST_F(TrackVehicleViewTest, LoadsReplaysAndStopsAtTheEnd)
{
    ASSERT_TRUE(view.ViewTrack(false));
    CDisplayedUnitPage& page = view.DisplayedUnitPage();
    EXPECT_EQ(view.Sheet().GetActivePage(), &page);
    EXPECT_TRUE(page.Slider()->isEnabled());
    // The slider runs over record indexes, so three records give a maximum of 2.
    EXPECT_EQ(page.Slider()->maximum(), 2);
    EXPECT_EQ(view.DisplayedTrackPage().Text(CDisplayedTrackPage::eUnit), "VAN7");

    page.OnPlayButton();
    EXPECT_EQ(page.PlayButton()->toolTip(), "Pause");
    // Ticks are delivered by hand, so no real timer has to run.
    view.NotifyPlayTimerEvent();
    view.NotifyPlayTimerEvent();
    EXPECT_EQ(page.Cursor().Position(), 2);
    // Reaching the last record does not stop play; the next tick does.
    EXPECT_FALSE(page.IsStopped());
    view.NotifyPlayTimerEvent();
    EXPECT_TRUE(page.IsStopped());
    EXPECT_EQ(page.Cursor().Position(), 2);
    EXPECT_EQ(page.PlayButton()->toolTip(), "Play");
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "stop"), log.calls.end());

    // "&Track" while playing stops first; "&Events" reloads with events.
    page.OnPlayButton();
    // Emptied so that the first entry afterwards is the first thing the reload did. trailEvents is
    // not emptied and therefore shows both loads.
    log.calls.clear();
    ASSERT_TRUE(view.ViewTrack(true));
    EXPECT_EQ(log.calls.front(), "stop");
    EXPECT_EQ(log.trailEvents, (std::vector<bool>{false, true}));
    EXPECT_TRUE(page.IsStopped());

    // The argument is a record index as text; one that cannot be read as a number goes to record
    // 0.
    view.OnTrackMoveTrackVehicle("2");
    EXPECT_EQ(page.Cursor().Position(), 2);
    view.OnTrackMoveTrackVehicle("not a number");
    EXPECT_EQ(page.Cursor().Position(), 0);

    view.OnClearTrackButton();
    EXPECT_FALSE(page.Slider()->isEnabled());
    // Clearing empties the track itself as well as disabling the slider.
    EXPECT_EQ(view.Track().GetMessageCount(), 0u);
}

// A single record is enough for a track, though the slider has nowhere to go. Temporary data and a
// flush that timed out only bring warnings, in that order, and the load still succeeds.
TEST_F(TrackVehicleViewTest, OneMessageTrackAndWarnings)
{
    log.fixes = 1;
    log.temporary = true;
    log.flushed = false;
    ASSERT_TRUE(view.ViewTrack(false));
    EXPECT_EQ(view.DisplayedUnitPage().Slider()->maximum(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kTemporaryDataWarning, kFlushTimedOutWarning}));
}

TEST_F(TrackVehicleViewTest, SelectedUnitFromTheMap)
{
    view.OnTrackChangeSelection("VAN7");
    CSelectedUnitPage& page = view.SelectedUnitPage();
    EXPECT_EQ(page.Text(CSelectedUnitPage::eUnit), "VAN7");
    EXPECT_EQ(page.Text(CSelectedUnitPage::eNextCall), "No Calls Scheduled");
    // The speed of 10 metres per second is 22.4 miles per hour, shown without decimals and padded
    // to three digits.
    EXPECT_EQ(page.Text(CSelectedUnitPage::eSpeed), "022 mph");
    view.OnTrackChangeSelection("NOBODY");
    // An unknown unit replaces the earlier one instead of leaving its values on the page.
    EXPECT_EQ(page.Text(CSelectedUnitPage::eUnit), kNoneSelected);
    EXPECT_EQ(page.Text(CSelectedUnitPage::eSpeed), "-");
}

// Asks only that an image is produced; nothing in its content is compared.
TEST_F(TrackVehicleViewTest, ScreenshotOfTheDisplayedUnitPageAfterALoad)
{
    view.resize(420, 380);
    ASSERT_TRUE(view.ViewTrack(false));
    view.show();
    const QImage shot = uitest::Shot(view, "replay_displayed_unit");
    EXPECT_FALSE(shot.isNull());
}

TEST(DisplayedUnitPageTest, AddressShownInsteadOfLatitudeAndLongitude)
{
    // This test has no fixture to provide the application, which Qt needs before the first widget
    // is made.
    uitest::App();
    CMessageCollection track(CMessageCollection::eExtractGPSFix);
    track.SetVehicleID("VAN7");
    MessagePtr m = Fix(COleDateTime(2024, 5, 1, 10, 0, 0), 52.0, 90);
    // The record is added before the page is set up, because InitialiseForNewTrack fills the texts
    // from the track.
    track.AppendMessageToCollection(m);
    CDisplayedUnitPage::Hooks hooks;
    hooks.addressLookup = [](double, double) { return std::string("High Street, Banbury"); };
    CDisplayedUnitPage page(&track, hooks, true);
    page.InitialiseForNewTrack();
    EXPECT_EQ(page.Text("address"), "High Street, Banbury");
    // A found address takes the place of the coordinates, so the latitude text is left blank.
    EXPECT_EQ(page.Text("latitude"), "");
    // The expected text comes from the record's own formatting, which keeps the stored speed's
    // rounding out of the comparison.
    EXPECT_EQ(page.Text("speed").toStdString(), dynamic_cast<const CGPSFix*>(track.GetMessageA(0u))->GetSpeedKphString(true));
}

// Selecting a fleet goes down through its sub-fleets to the first unit: from "North:" through
// "Vans:" to V12. A fleet without units has nothing to go down to, so the chooser keeps the text
// it had.
TEST(TrackTargetPageTest, AcceptingAFleetShowsItsFirstUnit)
{
    uitest::App();
    CTrackTargetPage page;
    auto& paths = page.UnitChooser()->Paths();
    QTreeWidgetItem* north = paths.AddPath("North:");
    paths.AddPath("North:/Vans:/V12");
    paths.AddPath("North:/Vans:/V14");
    QTreeWidgetItem* empty = paths.AddPath("Empty:");
    page.SelectFirstVehicleDescendant(north);
    EXPECT_EQ(page.GetSelectedVehicle(), "V12");
    page.UnitChooser()->SetWindowText("Empty:");
    page.SelectFirstVehicleDescendant(empty);
    EXPECT_EQ(page.GetSelectedVehicle(), "Empty:");
    page.resize(420, 200);
    EXPECT_FALSE(uitest::Shot(page, "replay_target_page").isNull());
}

// The replay's date pickers write day before month whatever the locale.
TEST(TrackTargetPageTest, TheDatePickersShowDayBeforeMonth)
{
    uitest::App();
    CTrackTargetPage page;
    // On 1 February day and month differ, so a swapped order would read 02/01/2025.
    page.TrackDatePicker()->setDate(QDate(2025, 2, 1));
    EXPECT_EQ(page.TrackDatePicker()->text().toStdString(), "01/02/2025");
}

// The relay's numbers reach the view as the program's relay slot sends them:
// the document's units fill the chooser's fleet tree and bring back the
// stored choices, by unit id (a unit added since that sorts before it does
// not shift it), or by index from settings that kept no id.
class TrackViewUnitsTest : public TrackVehicleViewTest {
protected:
    // The count is appended to the second argument so that it differs between units. An empty
    // fleet leaves the unit outside any fleet.
    void AddUnit(const std::string& id, const std::string& fleet)
    {
        auto unit = std::make_unique<CVehicle>(id, "07700900" + std::to_string(units.Count()));
        if (!fleet.empty()) unit->AddFleetName(fleet);
        units.AddVehicle(unit);
    }
    // The document's unit list changed: the view reads it again.
    void SendUnits() { view2.HandleMessage(platform::MakeMessage<platform::WM_APP_UNIT_COLLECTION_CHANGED>()); }
    CVehicleCollection units;
    COrbelPrefs prefs;
    // A second view with preferences and a unit collection, which the inherited view lacks. Both
    // use the same recorder, and the tests of this fixture work on this one.
    CTrackVehicleView view2{[this] {
        CTrackVehicleView::Services s = ServicesOver(log);
        s.prefs = &prefs;
        s.vehicleCollection = [this] {
            ++collectionReads;
            return &units;
        };
        s.selectUnitInMap = [this](const std::string&) { return mapAnswer; };
        s.gotoUnitOnMap = [this](const std::string& unit) { wentTo.push_back(unit); };
        return s;
    }()};
    // What the map answers when asked to select a unit; -1 makes the view report that there is no
    // location.
    intptr_t mapAnswer = 0;
    // Counts how often the view fetched the collection, which shows whether changes were gathered
    // into one read.
    int collectionReads = 0;
    std::vector<std::string> wentTo;
};

// Goes through the stored choice step by step: by id, after the list shifts, by index alone, with
// a missing unit, and after fleet changes.
TEST_F(TrackViewUnitsTest, UnitsFillTheFleetTreeAndTheStoredChoicesComeBackByUnitId)
{
    AddUnit("B2", "/North:/Vans:/");
    AddUnit("C3", "/North:/");
    AddUnit("D4", "");
    // The values are the unit index, the two dates, the period index and 1 for "Before". Index 1
    // is C3 in the order B2, C3, D4, so here it agrees with the name stored next.
    prefs.SetTrackVehicleLastValues(1, COleDateTime(2024, 5, 6, 0, 0, 0), COleDateTime(2024, 5, 9, 0, 0, 0), 3, 1);
    prefs.TrackVehicleName = "C3";
    SendUnits();
    CTrackTargetPage& target = view2.TargetPage();
    EXPECT_EQ(target.GetSelectedVehicle(), "C3");
    // The tree is made when it drops down, the chosen unit selected in it.
    treecombo::CTreeCombo& chooser = *target.UnitChooser();
    chooser.ShowDropDown(true);
    EXPECT_NE(chooser.GetTree().FindItem("Vans:"), nullptr) << "the fleet tree, not a flat list";
    ASSERT_NE(chooser.GetTree().currentItem(), nullptr);
    EXPECT_EQ(chooser.GetTree().currentItem()->text(0), "C3");
    chooser.ShowDropDown(false);
    const PeriodChoice choice = target.GetChoice();
    EXPECT_EQ(choice.periodIndex, 3);
    EXPECT_EQ(choice.direction, Direction::Before);
    EXPECT_EQ(choice.trackDate, COleDateTime(2024, 5, 6, 0, 0, 0));

    AddUnit("A1", "/North:/");  // sorts first: index 1 is now B2
    SendUnits();
    EXPECT_EQ(target.GetSelectedVehicle(), "C3");

    prefs.TrackVehicleName = "";  // settings of an earlier version: the index
    SendUnits();
    EXPECT_EQ(target.GetSelectedVehicle(), "B2");

    // A chosen unit that left the units gives way to the first unit of the
    // first fleet.
    prefs.TrackVehicleName = "GONE";
    SendUnits();
    // Restoring a missing unit leaves the chooser empty at first. The next change notice finds
    // nothing chosen and takes A1, the first unit under "North:".
    EXPECT_EQ(target.GetSelectedVehicle(), "");
    target.NotifyVehicleCollectionChanged(units);
    EXPECT_EQ(target.GetSelectedVehicle(), "A1");

    // Fleet changes on the relay read the document's units again, once for
    // a burst of them (the tote sends one per unit as it fills).
    prefs.TrackVehicleName = "D4";
    collectionReads = 0;
    // These messages only schedule a read, which runs once from the event loop; hence no reads
    // before processEvents and one after three messages. SendUnits above takes effect at once,
    // without the event loop.
    for (std::uint32_t id : {platform::WM_APP_UNIT_FLEET_CHANGED, platform::WM_APP_FLEET_NAME_CHANGED,
                             platform::WM_APP_UNIT_FLEET_CHANGED}) {
        view2.HandleMessage({id, 0, 0});
    }
    EXPECT_EQ(collectionReads, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(collectionReads, 1);
    // The delayed read restores the stored choice too, not just the tree.
    EXPECT_EQ(target.GetSelectedVehicle(), "D4");
}

// Writes the choice out and reads it back. C3 is second in the list, so index 1 is stored along
// with its name.
TEST_F(TrackViewUnitsTest, TheChoicesAreKeptWithTheUnitIdBesideItsIndex)
{
    AddUnit("B2", "/North:/");
    AddUnit("C3", "/North:/");
    SendUnits();
    view2.TargetPage().SetSelectedVehicle("C3");
    view2.TargetPage().SetChoice({kToEndDateIndex, Direction::After, COleDateTime(2024, 5, 1, 0, 0, 0),
                                  COleDateTime(2024, 5, 3, 0, 0, 0)});
    view2.UpdatePrefsWithLastSettings(prefs);
    std::uint32_t index = 0, period = 0;
    // Starts at -1 so that the 0 expected for "After" must have been written by the call.
    int before = -1;
    COleDateTime start, end;
    prefs.GetTrackVehicleLastValues(index, start, end, period, before);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(prefs.TrackVehicleName.Get(), "C3");
    EXPECT_EQ(period, static_cast<std::uint32_t>(kToEndDateIndex));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(end, COleDateTime(2024, 5, 3, 0, 0, 0));

    view2.TargetPage().UnitChooser()->SetWindowText("");  // nothing chosen: the list's selection stays
    // Saving with an empty chooser must not wipe the remembered name.
    view2.UpdatePrefsWithLastSettings(prefs);
    EXPECT_EQ(prefs.TrackVehicleName.Get(), "C3");
}

// The messages carry their text as payload through HandleMessage, unlike the direct calls in the
// tests above.
TEST_F(TrackViewUnitsTest, TheMapsSelectionAndCrumbArriveAsRelayMessages)
{
    AddUnit("AAA1", "/North:/");
    AddUnit("VAN7", "/North:/");
    SendUnits();
    view2.TargetPage().SetSelectedVehicle("VAN7");
    ASSERT_TRUE(view2.ViewTrack(false));
    // Another unit is chosen first, so that the selection message has something to change back.
    view2.TargetPage().SetSelectedVehicle("AAA1");
    view2.HandleMessage(platform::MakeMessage<platform::WM_APP_TRACK_SELECTION_CHANGED>(std::string("VAN7")));
    EXPECT_EQ(view2.SelectedUnitPage().Text(CSelectedUnitPage::eUnit), "VAN7");
    EXPECT_EQ(view2.TargetPage().GetSelectedVehicle(), "VAN7") << "found in the fleet tree";
    view2.HandleMessage(platform::MakeMessage<platform::WM_APP_MOVE_TRACK_VEHICLE>(std::string("2")));
    // Index 2 is the last of the three records the recorder supplies.
    EXPECT_EQ(view2.DisplayedUnitPage().Cursor().Position(), 2);
}

// The map is first asked to select the unit. On 0 the view goes to it without a message; on -1 it
// shows a box and does not go, so the list of visits stays at one.
TEST_F(TrackViewUnitsTest, GotoShowsTheUnitOnTheMapOrSaysItHasNoLocation)
{
    view2.TargetPage().gotoUnit("VAN7");
    EXPECT_EQ(wentTo, (std::vector<std::string>{"VAN7"}));
    EXPECT_TRUE(Boxes().empty());
    mapAnswer = -1;  // no position yet
    view2.TargetPage().gotoUnit("VAN7");
    EXPECT_EQ(wentTo.size(), 1u);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"No locations have been received for vehicle:  VAN7"}));
}

}  // namespace

}  // namespace track_vehicle_view_cases
