// The report centre's rules without a window: the type table, the period
// arithmetic, the shift check, the Create checks and what is remembered.
#include "lumvex/dialogs/reports/ReportCentre.h"
#include "lumvex/tests/dialogs/reports/ReportCentreTestSupport.h"
#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/ReportTypes.h"

#include <functional>
#include <list>

#include <gtest/gtest.h>

namespace report_centre_cases {

using namespace reportcentre;
using namespace reportcentretest;
using Strings = std::vector<std::string>;

namespace {

// A plain date, with the time at midnight, which is how the period results are compared.
COleDateTime Date(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
// 30 December 1899 is day zero of COleDateTime, so only the time part counts when two such values
// are compared.
COleDateTime Time(int h, int m) { return COleDateTime(1899, 12, 30, h, m, 0); }

// Drives the centre without a window. Messages are recorded and Take empties the record, so each
// check sees only what came since the last one. The prefs outlive each centre, which lets a test
// open a second one on what the first stored.
class ReportCentreTest : public ::testing::Test {
protected:
    ReportCentreTest() { SetPassingPrefs(prefs); }

    // Builds a centre and starts it in the order that the window uses. Any prefs a test relies on
    // must be set before this call.
    std::unique_ptr<CReportCentre> Open(int kind = CReportCentre::kKindLastType, const std::string& filter = "",
                                        std::vector<int> types = AllTypes())
    {
        auto centre = std::make_unique<CReportCentre>(std::move(types), Drivers(), filter, kind, &doc, prefs);
        // The starting type, the ticks and any opening message come from Start, so a centre that
        // is only constructed shows none of them.
        centre->Start();
        return centre;
    }

    Document doc;
    COrbelPrefs prefs;
    settingstest::RecordedMessages messages;
};

// States the whole table from 4015 to 4041 a second time, so a change to one type's options has to
// be made in both places.
TEST(ReportTypeTable, EachTypeHasItsPageTreeShiftAdvancedAndUnits)
{
    using U = EUnitsNeeded;
    struct Row {
        int id;
        const char* text;
        EReportPage page;
        bool tree, shift, advanced;
        U units;
    };
    const Row rows[] = {
        {4015, "Location", ePageEmpty, true, true, false, U::ExactlyOne},
        {4016, "Standing Time", ePageStanding, true, true, false, U::ExactlyOne},
        {4017, "Idling Time", ePageIdling, true, true, false, U::ExactlyOne},
        {4018, "Excel Graphic", ePageEmpty, true, true, false, U::OneOrMore},
        {4019, "In-Cab", ePageEmpty, true, false, false, U::ExactlyOne},
        {4020, "NMEA", ePageEmpty, true, false, false, U::OneOrMore},
        {4021, "TAVRO", ePageEmpty, true, false, false, U::OneOrMore},
        {4022, "Location to text file", ePageEmpty, true, false, false, U::ExactlyOne},
        {4023, "In-Cab to text file", ePageEmpty, true, false, false, U::ExactlyOne},
        {4024, "Real Time Events", ePageEmpty, true, true, false, U::ExactlyOne},
        {4025, "Gears", ePageEmpty, true, true, false, U::ExactlyOne},
        {4026, "RevBands", ePageEmpty, true, true, false, U::ExactlyOne},
        {4027, "Performance Data", ePageEmpty, true, true, false, U::ExactlyOne},
        {4028, "Operational", ePageEmpty, true, true, false, U::ExactlyOne},
        {4029, "Group", ePageEmpty, true, false, false, U::OneOrMore},
        {4030, "Tankro Location", ePageEmpty, true, false, false, U::ExactlyOne},
        {4031, "DRUSK", ePageDrusk, true, false, true, U::ExactlyOne},
        {4032, "Position", ePagePosition, true, true, false, U::OneOrMore},
        {4033, "Area Geofence", ePageGeofence, false, false, false, U::AllUnits},
        {4034, "Unit Geofence", ePageGeofence, true, false, false, U::ExactlyOne},
        {4035, "Driver Details", ePageDriver, false, false, false, U::AllUnits},
        {4036, "Driver Summary", ePageDriver, false, false, false, U::AllUnits},
        {4037, nullptr, ePageUnchanged, false, false, false, U::Refused},
        {4038, "Refrigeration Details", ePageEmpty, true, false, false, U::OneOrMore},
        {4039, "Refrigeration Summary", ePageEmpty, true, false, false, U::OneOrMore},
        {4040, "Trailers", ePageEmpty, true, false, false, U::OneOrMore},
        {4041, "Speeding", ePageEmpty, true, true, false, U::OneOrMore},
    };
    // Each row is looked up by id and compared field by field, with the id in the trace so that a
    // failure names its type.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const SReportTypeOptions* options = FindReportTypeOptions(row.id);
        // Has to be an ASSERT, as the lines below read through the pointer.
        ASSERT_NE(options, nullptr);
        // A null text in the table means that the id has no name at all, which differs from an
        // empty one. Only 4037 is like that.
        EXPECT_EQ(zentrice::ReportTypeText(row.id), row.text ? std::optional<std::string>(row.text) : std::nullopt);
        EXPECT_EQ(options->page, row.page);
        EXPECT_EQ(options->unitTree, row.tree);
        EXPECT_EQ(options->shift, row.shift);
        EXPECT_EQ(options->advanced, row.advanced);
        EXPECT_EQ(options->units, row.units);
    }
    // The ids on either side of the range must give null and not the nearest row.
    EXPECT_EQ(FindReportTypeOptions(4014), nullptr);
    EXPECT_EQ(FindReportTypeOptions(4042), nullptr);
}

// The same centre goes through three types in turn, so each step also shows that nothing is left
// over from the type before.
TEST_F(ReportCentreTest, ChoosingATypeSetsPageTreeShiftAndAdvanced)
{
    auto centre = Open();
    centre->ApplyReportType(4031);
    EXPECT_EQ(centre->Page(), ePageDrusk);
    EXPECT_TRUE(centre->AdvancedEnabled());
    EXPECT_FALSE(centre->ShiftGroupEnabled());
    centre->ApplyReportType(4033);
    EXPECT_EQ(centre->Page(), ePageGeofence);
    EXPECT_FALSE(centre->UnitTreeShown());
    EXPECT_FALSE(centre->AdvancedEnabled());
    // The unused id changes nothing on show and is refused on Create, with
    // a log line and no message.
    settingstest::TempFolder folder;
    // The log file name is shared by the whole process, so the old one is kept to be put back
    // after reading.
    const std::string oldLog = CLog::GetLogFileName();
    CLog::SetLogFileName((folder / "kovra.log").string());
    centre->ApplyReportType(4037);
    // The geofence page is still the one from 4033: the unused id leaves the page alone.
    EXPECT_EQ(centre->Page(), ePageGeofence);
    EXPECT_FALSE(centre->Create());
    // The refusal goes to the log only, so the user sees no message.
    EXPECT_TRUE(messages.Take().empty());
    std::list<std::string> lines;
    ASSERT_TRUE(CLog::ReadFromLog(lines));
    CLog::SetLogFileName(oldLog);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("CReportCentreDialog::CheckCorrectNumberOfUnits() Invalid iReportTypeStringId=4037"),
              std::string::npos);
}

// kind is a rule or a type id. A unit report cannot start on a fleet-wide type, so 4033 and 4036
// fall back to 4015, while 4017 is kept. A remembered type that is not offered gives the first
// entry, 4020 in the short list.
TEST_F(ReportCentreTest, StartingSelectionFollowsKindAndOfferedTypes)
{
    struct Case {
        int last;
        int kind;
        std::vector<int> offered;
        int expected;
    };
    const Case cases[] = {
        {4033, CReportCentre::kKindUnitReport, AllTypes(), 4015},  // unit report after Area Geofence
        {4036, CReportCentre::kKindUnitReport, AllTypes(), 4015},
        {4017, CReportCentre::kKindUnitReport, AllTypes(), 4017},
        {4033, CReportCentre::kKindLastType, AllTypes(), 4033},
        {4017, 4029, AllTypes(), 4029},                              // the caller's type
        {4017, CReportCentre::kKindLastType, {4020, 4032}, 4020},   // not offered: first entry
        {9999, CReportCentre::kKindLastType, AllTypes(), 4015},      // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The centre reads this when it starts, so it must be written before Open.
        prefs.SelectedReportStringId = c.last;
        auto centre = Open(c.kind, "", c.offered);
        EXPECT_EQ(centre->GetSelectedReportType(), c.expected);
    }
}

// An empty filter ticks the remembered units. Any other filter decides the ticks by itself, so one
// without a match ticks none and does not go back to the remembered U1.
TEST_F(ReportCentreTest, FleetFilterTicksTheUnitsOfMatchingAliases)
{
    EXPECT_EQ(Open(CReportCentre::kKindLastType, "")->TickedUnits(), Strings {"U1"});
    auto centre = Open(CReportCentre::kKindLastType, "South");
    EXPECT_EQ(centre->TickedUnits(), (Strings {"U3", "U4"}));
    EXPECT_EQ(Open(CReportCentre::kKindLastType, "Nowhere")->TickedUnits(), Strings {});
}

// With nothing to choose from, the centre still starts. The notice comes once from Start and again
// from Create, and the prefs keep their type.
TEST_F(ReportCentreTest, NoOfferedTypesShowsOnlyTheNoticeAndCreateRefuses)
{
    auto centre = Open(CReportCentre::kKindLastType, "", {});
    EXPECT_EQ(messages.Take(), Strings {"No Reports selected in Preferences"});
    EXPECT_EQ(centre->SelectedListIndex(), -1);
    EXPECT_FALSE(centre->Create());
    EXPECT_EQ(messages.Take(), Strings {"No Reports selected in Preferences"});
    EXPECT_EQ(prefs.SelectedReportStringId, 4015);
}

// Both end days count. Entry 2 covers five days: 1 to 5 March after the date, or 25 February to 1
// March before it. Entry 6 goes back to 2 February, 28 days in all, since February 2027 has 28.
TEST(ReportPeriod, EveryEntryAfterAndBefore)
{
    struct Case {
        int entry;
        bool after;
        COleDateTime start, end;
    };
    const COleDateTime s = Date(2027, 3, 1);
    const Case cases[] = {
        {0, true, s, s},
        {0, false, s, s},
        {1, true, s, Date(2027, 3, 2)},
        {1, false, Date(2027, 2, 28), s},
        {2, true, s, Date(2027, 3, 5)},
        {2, false, Date(2027, 2, 25), s},
        {3, true, s, Date(2027, 3, 7)},
        {3, false, Date(2027, 2, 23), s},
        {4, true, s, Date(2027, 3, 14)},
        {4, false, Date(2027, 2, 16), s},
        {5, true, s, Date(2027, 3, 21)},
        {6, false, Date(2027, 2, 2), s},
        {7, true, s, Date(2027, 6, 1)},  // To End Date: the picker's end either way
        {7, false, s, Date(2027, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kPeriodEntries[c.entry]) + (c.after ? " after" : " before"));
        COleDateTime start, end;
        // The end picker is set to 1 June throughout, far from the other results, so an entry that
        // used it by mistake would show.
        ComputeReportPeriod(kPeriodEntries[c.entry], c.after, s, Date(2027, 6, 1), start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(ReportCentreTest, PeriodControlsFollowTheEntry)
{
    auto centre = Open();
    for (int entry = 0; entry < kPeriodEntryCount; ++entry) {
        centre->SetPeriodIndex(entry);
        // Only the last entry takes its end from the picker. For the others the end is worked out,
        // so the radios are enabled and the end date is not.
        const bool toEnd = entry == kPeriodEntryCount - 1;
        EXPECT_EQ(centre->PeriodRadiosEnabled(), !toEnd) << entry;
        EXPECT_EQ(centre->EndDateEnabled(), toEnd) << entry;
    }
}

// A refused Create corrects the picker at fault and leaves the other alone. A year before 1999
// becomes 1999 with the same day and month, so 4 July 1998 becomes 4 July 1999. An end before the
// start is moved to the start.
TEST_F(ReportCentreTest, DateErrorsShowTheirMessageAndCorrectThePicker)
{
    struct Case {
        int entry;
        COleDateTime start, end;
        const char* message;
        COleDateTime pickerStart, pickerEnd;
    };
    const Case cases[] = {
        {0, Date(1998, 7, 4), Date(2027, 1, 1), "Invalid Start Date: Year can only be set to 1999 or beyond.",
         Date(1999, 7, 4), Date(2027, 1, 1)},
        // 29 February 1999 does not exist: the last day of that February.
        {0, Date(1996, 2, 29), Date(2027, 1, 1), "Invalid Start Date: Year can only be set to 1999 or beyond.",
         Date(1999, 2, 28), Date(2027, 1, 1)},
        {7, Date(2027, 5, 10), Date(1998, 3, 3), "Invalid End Date: Year can only be set to 1999 or beyond.",
         Date(2027, 5, 10), Date(1999, 3, 3)},
        {7, Date(2027, 5, 10), Date(2027, 5, 9), "Date Error: End Date Before Start Date.", Date(2027, 5, 10),
         Date(2027, 5, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto centre = Open();
        centre->SetPeriodIndex(c.entry);
        centre->SetAnalysisDates(c.start, c.end);
        EXPECT_FALSE(centre->Create());
        EXPECT_EQ(messages.Take(), Strings {c.message});
        // Take has emptied the record, so one refusal shows one message and nothing else.
        EXPECT_EQ(messages.Calls().size(), 0u);
        EXPECT_EQ(centre->AnalysisStart(), c.pickerStart);
        EXPECT_EQ(centre->AnalysisEnd(), c.pickerEnd);
    }
    // No refused Create has stored a date: the prefs still hold the one they started with.
    EXPECT_EQ(prefs.AnalysisStartDate.Get(), Date(2027, 3, 1));
}

TEST_F(ReportCentreTest, DateMessagesCarryTheDateErrorTitle)
{
    auto centre = Open();
    centre->SetAnalysisDates(Date(1998, 1, 1), Date(2027, 1, 1));
    centre->Create();
    ASSERT_EQ(messages.Calls().size(), 1u);
    // The first text of a recorded message is its title; Take, used elsewhere, gives the message
    // itself.
    EXPECT_EQ(messages.Calls()[0].texts.at(0), "Date Error");
}

// An end before the start means the next day, except for midnight: 22:00 to 00:00 ends with the
// day and needs no notice. Only equal times block Create.
TEST_F(ReportCentreTest, ShiftCheckSetsTheNoticesAndCreate)
{
    struct Case {
        COleDateTime start, end;
        CReportCentre::E_TimeComparison result;
        bool sameTime, nextDay, create;
    };
    const Case cases[] = {
        {Time(8, 0), Time(8, 0), CReportCentre::eSame, true, false, false},
        {Time(22, 0), Time(6, 0), CReportCentre::eNextDay, false, true, true},
        {Time(22, 0), Time(0, 0), CReportCentre::eFine, false, false, true},  // ends at midnight exactly
        {Time(8, 0), Time(17, 0), CReportCentre::eFine, false, false, true},
    };
    auto centre = Open();
    // The box has to be ticked, as the notices concern a shift that is in use.
    centre->SetShiftBoxTicked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.Format("%H:%M") + "-" + c.end.Format("%H:%M"));
        // One centre serves the cases in turn, so the next-day case also proves that the same-time
        // notice before it was cleared.
        centre->SetShiftTimes(c.start, c.end);
        EXPECT_EQ(centre->ValidateStartAndEndTimes(), c.result);
        EXPECT_EQ(centre->ShiftNotices().sameTime, c.sameTime);
        EXPECT_EQ(centre->ShiftNotices().nextDay, c.nextDay);
        EXPECT_EQ(centre->ShiftNotices().createEnabled, c.create);
    }
}

// A faulty shift must not block a type that takes none. The equal times stay stored, but they are
// no longer checked.
TEST_F(ReportCentreTest, TypeWithoutShiftClearsNoticesAndRemembersNoShift)
{
    prefs.UseShift = 1;
    prefs.ShiftStartTime.Set(Time(8, 0));
    prefs.ShiftEndTime.Set(Time(8, 0));
    auto centre = Open();
    // Open starts on the remembered Location report, which takes a shift, so the equal times are
    // noticed at once.
    EXPECT_TRUE(centre->ShiftNotices().sameTime);
    EXPECT_FALSE(centre->ShiftNotices().createEnabled);
    centre->ApplyReportType(4019);  // In-Cab takes no shift
    EXPECT_FALSE(centre->ShiftNotices().sameTime);
    EXPECT_FALSE(centre->ShiftNotices().nextDay);
    EXPECT_TRUE(centre->ShiftNotices().createEnabled);
    ASSERT_TRUE(centre->Create());
    // Create stores what the report used, so the box remembered as ticked at the start is now
    // remembered as off.
    EXPECT_EQ(prefs.UseShift, 0);
    // Starts as true so that the check below proves the getter wrote to it.
    bool use = true;
    COleDateTime start, end;
    EXPECT_TRUE(centre->GetShiftDetails(use, start, end));
    EXPECT_FALSE(use);
}

// A type takes exactly one unit or at least one. None is refused for both with the same message,
// and a second unit is refused only where a single one is wanted.
TEST_F(ReportCentreTest, UnitCountChecks)
{
    struct Case {
        int type;
        Strings ticked;
        const char* message;  // null: passes
    };
    const Case cases[] = {
        {4015, {}, "No Unit selected!"},
        {4015, {"U1", "U2"}, "Only one Unit may be selected at present time!"},
        {4015, {"U1"}, nullptr},
        {4029, {"U1", "U2"}, nullptr},
        {4029, {}, "No Unit selected!"},
        {4034, {"U1", "U2"}, "Only one Unit may be selected at present time!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto centre = Open();
        centre->ApplyReportType(c.type);
        centre->SetTickedUnits(c.ticked);
        EXPECT_EQ(centre->CheckCorrectNumberOfUnits(), c.message == nullptr);
        // The message is compared in the passing cases too, where none may appear.
        EXPECT_EQ(messages.Take(), c.message ? Strings {c.message} : Strings {});
    }
}

// A fleet-wide report returns the full list of units, while the ticks the user had are stored
// unchanged for the next unit report.
TEST_F(ReportCentreTest, AllUnitTypesReportEveryUnitAndKeepTheStartingTicks)
{
    prefs.ReportCentreDrivers.Set({CDriverDetails(12, "Bob")});
    TickList tree;
    // Built by hand and not through Open, because the tree has to be attached before Start ticks
    // the remembered units in it.
    auto centre = std::make_unique<CReportCentre>(AllTypes(), Drivers(), "", 4035, &doc, prefs);
    centre->SetUnitTree(&tree);
    centre->Start();
    EXPECT_EQ(tree.ticked, Strings {"U1"});
    // Emptying the tree would fail a unit report with "No Unit selected!", so passing Create shows
    // that the ticks are not consulted here.
    tree.ticked.clear();  // the tree is not read for a fleet-wide report
    ASSERT_TRUE(centre->Create());
    EXPECT_EQ(centre->GetSelectedUnits(), (Strings {"U1", "U2", "U3", "U4", "U5"}));
    // U1 comes from the ticks at the start and not from the cleared tree or the five units
    // reported.
    EXPECT_EQ(prefs.ReportCentreUnits.Get(), Strings {"U1"});
    ASSERT_EQ(centre->GetSelectedDriverDetails().size(), 1u);
    EXPECT_EQ(centre->GetSelectedDriverDetails()[0].GetDriverId(), 12);
}

// Each case spoils one option of a type that otherwise passes. The minutes may run up to 30, so 30
// passes and 31 is refused, and -1 is too low. For the metres, 100 is too high and -1 too low.
TEST_F(ReportCentreTest, OptionChecksStopAtTheFirstFailure)
{
    struct Case {
        const char* name;
        int type;
        std::function<void(CReportCentre&)> change;
        Strings messages;
    };
    const Case cases[] = {
        {"no driver", 4035, [](CReportCentre& c) { c.DriverPage().TickAll(false); }, {"No Driver selected"}},
        {"two geofences", 4033,
         [](CReportCentre& c) {
             c.GeofencePage().SetTicked(0, true);
             c.GeofencePage().SetTicked(1, true);
         },
         {"Report only valid for one Geofence at present"}},
        {"no geofence", 4033, [](CReportCentre&) {}, {"No Geofence selected"}},
        {"no method", 4033,
         [](CReportCentre& c) {
             c.GeofencePage().SetTicked(0, true);
             // -1 stands for no method chosen. The geofence is ticked first, so the check gets as
             // far as the method.
             c.GeofencePage().SetMethod(-1);
         },
         {"Calcualtion Method Error"}},
        {"metres low", 4031, [](CReportCentre& c) { c.DruskPage().metres = -1; }, {"Invalid Accuracy - too low"}},
        {"metres high", 4031, [](CReportCentre& c) { c.DruskPage().metres = 100; }, {"Invalid Accuracy - too high"}},
        {"idling 31", 4017, [](CReportCentre& c) { c.IdlingPage().minimum = 31; }, {"Minimum Idling Time - too high"}},
        {"idling -1", 4017, [](CReportCentre& c) { c.IdlingPage().minimum = -1; }, {"Minimum Idling Time - too low"}},
        {"idling 30", 4017, [](CReportCentre& c) { c.IdlingPage().minimum = 30; }, {}},
        {"standing 31", 4016, [](CReportCentre& c) { c.StandingMinimum() = 31; }, {"Minimum Standing Time - too high"}},
        {"standing -1", 4016, [](CReportCentre& c) { c.StandingMinimum() = -1; }, {"Minimum Standing Time - too low"}},
        {"standing 30", 4016, [](CReportCentre& c) { c.StandingMinimum() = 30; }, {}},
        // Dates are checked before units: only the date message shows.
        {"dates first", 4015,
         [](CReportCentre& c) {
             // Dates and units are both wrong here, and one message is expected, so the order of
             // the checks decides which.
             c.SetTickedUnits({});
             c.SetAnalysisDates(Date(1998, 1, 1), Date(2027, 1, 1));
         },
         {"Invalid Start Date: Year can only be set to 1999 or beyond."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A passing case stores its own type, so this is reset for the next case to compare
        // against.
        prefs.SelectedReportStringId = 4015;
        auto centre = Open(c.type);
        c.change(*centre);
        EXPECT_EQ(centre->Create(), c.messages.empty());
        EXPECT_EQ(messages.Take(), c.messages);
        // The type is stored only when Create succeeds; after a refusal the 4015 from above must
        // still be there.
        EXPECT_EQ(prefs.SelectedReportStringId, c.messages.empty() ? c.type : 4015);
    }
}

// With the remembered place in row 1, ticking row 0 as well makes two, which the area report
// refuses. The page then returns to the remembered tick and drops the user's.
TEST_F(ReportCentreTest, RefusedAreaGeofenceShowsTheRememberedPlaceAgain)
{
    prefs.ReportCentreUserPlace = doc.placeIds[1].GetNumber();
    auto centre = Open(4033);
    EXPECT_FALSE(centre->GeofencePage().IsTicked(0));
    EXPECT_TRUE(centre->GeofencePage().IsTicked(1));
    centre->GeofencePage().SetTicked(0, true);
    EXPECT_FALSE(centre->Create());
    EXPECT_FALSE(centre->GeofencePage().IsTicked(0));
    EXPECT_TRUE(centre->GeofencePage().IsTicked(1));
}

// Only the number of the place is kept, and the place is looked up at each call. Deleting it
// therefore turns the answer of an open centre to null.
TEST_F(ReportCentreTest, RememberedPlaceIsLookedUpAndForgottenWhenDeleted)
{
    auto centre = Open(4033);
    centre->GeofencePage().SetTicked(2, true);
    ASSERT_TRUE(centre->Create());
    EXPECT_EQ(centre->GetSelectedUserPlace(), doc.places.GetUserPlace(doc.placeIds[2]));
    EXPECT_EQ(prefs.ReportCentreUserPlace, doc.placeIds[2].GetNumber());

    doc.places.DeleteUserPlace(doc.placeIds[2]);
    EXPECT_EQ(centre->GetSelectedUserPlace(), nullptr);
    // A new centre finds no place for the stored number and starts with no row ticked, not with
    // some other place.
    auto next = Open(4033);
    EXPECT_EQ(next->GetSelectedUserPlace(), nullptr);
    for (size_t row = 0; row < next->GeofencePage().Rows().size(); ++row) EXPECT_FALSE(next->GeofencePage().IsTicked(row));
}

// Sets values away from the defaults, checks that the getters give them back, then the prefs, then
// a second centre built from those prefs.
TEST_F(ReportCentreTest, CreateRemembersEveryValueAndTheNextCentreShowsThem)
{
    auto centre = Open(4031);
    centre->SetPeriodIndex(4);
    centre->SetAfterStart(false);
    centre->SetAnalysisDates(Date(2027, 3, 1), Date(2027, 4, 1));
    centre->SetTickedUnits({"U4"});
    centre->DruskPage().geoReferencing = true;
    centre->DruskPage().SetHighAccuracy(false);
    centre->DruskPage().metres = 40;
    centre->TakeAdvancedOptions({true, Time(5, 30), Time(21, 15)});
    EXPECT_TRUE(centre->AdvancedTimesShown());
    EXPECT_EQ(centre->AdvancedStartText(), "Start Time: 05:30");
    EXPECT_EQ(centre->AdvancedEndText(), "End Time: 21:15");
    ASSERT_TRUE(centre->Create());

    COleDateTime start, end;
    ASSERT_TRUE(centre->GetReportDates(start, end));
    // Entry 4 before 1 March 2027 covers fourteen days from 16 February. The end picker's 1 April
    // plays no part, as this entry works its end out.
    EXPECT_EQ(start, Date(2027, 2, 16));
    EXPECT_EQ(end, Date(2027, 3, 1));
    EXPECT_EQ(centre->GetSelectedUnits(), Strings {"U4"});
    EXPECT_TRUE(centre->GetDruskGeoReferencing());
    EXPECT_FALSE(centre->GetDruskHighAccuracy());
    // The page holds whole metres, while the getter and the prefs give them as a floating-point
    // number.
    EXPECT_EQ(centre->GetDruskMetres(), 40.0);
    bool use = false;
    ASSERT_TRUE(centre->GetFirstDayLastDayTimes(use, start, end));
    EXPECT_TRUE(use);
    EXPECT_EQ(start, Time(5, 30));
    EXPECT_EQ(end, Time(21, 15));

    EXPECT_EQ(prefs.SelectedReportStringId, 4031);
    EXPECT_EQ(prefs.AnalysisPeriodTypeIndex, 4);
    EXPECT_EQ(prefs.AnalysisPeriodAfterStart, 0);
    EXPECT_EQ(prefs.DRUSKMetres, 40.0);
    EXPECT_EQ(prefs.UseFirstDayLastDayTime, 1);

    // Opened with the rule for the last type and nothing set by hand, so what it shows can only
    // come from the prefs.
    auto next = Open();
    EXPECT_EQ(next->GetSelectedReportType(), 4031);
    EXPECT_EQ(next->PeriodIndex(), 4);
    EXPECT_FALSE(next->AfterStart());
    EXPECT_EQ(next->TickedUnits(), Strings {"U4"});
    EXPECT_EQ(next->DruskPage().metres, 40);
    EXPECT_FALSE(next->DruskPage().HighAccuracy());
    EXPECT_EQ(next->AdvancedStartText(), "Start Time: 05:30");
}

// The stored flag alone is not enough: only the emissions report uses first and last day times.
// For another type the getter still succeeds, with use set to false and the start at midnight.
TEST_F(ReportCentreTest, FirstDayLastDayTimesOutsideTheEmissionsReport)
{
    prefs.UseFirstDayLastDayTime = 1;
    auto centre = Open();
    bool use = true;
    COleDateTime start, end;
    ASSERT_TRUE(centre->GetFirstDayLastDayTimes(use, start, end));
    EXPECT_FALSE(use);
    EXPECT_EQ(start, CClock::GetMidnight(Time(6, 0)));
    centre->ApplyReportType(4031);
    centre->TakeAdvancedOptions({true, Time(6, 0), Time(20, 0)});
    COleDateTime invalid;
    CClock::InvalidateDateTime(invalid);
    // An invalid time is not taken over, so the getter afterwards still finds the valid times from
    // the call before.
    centre->TakeAdvancedOptions({true, invalid, Time(20, 0)});  // keeps its own times
    EXPECT_TRUE(centre->GetFirstDayLastDayTimes(use, start, end));
}

// A getter that meets an invalid time answers false and shows a message naming it, so a caller
// must check the answer before using the dates.
TEST_F(ReportCentreTest, GettersReportInvalidTimes)
{
    auto centre = Open();
    COleDateTime start, end;
    // The report dates are worked out by Create, so until then they are invalid even though the
    // pickers hold good dates.
    EXPECT_FALSE(centre->GetReportDates(start, end));  // before any Create
    EXPECT_EQ(messages.Take(), Strings {"Invalid Start Time"});
    COleDateTime invalid;
    CClock::InvalidateDateTime(invalid);
    // Only the end is invalid, so the message names the end and not the start.
    centre->SetShiftTimes(Time(8, 0), invalid);
    bool use = false;
    EXPECT_FALSE(centre->GetShiftDetails(use, start, end));
    EXPECT_EQ(messages.Take(), Strings {"Invalid Shift End Time"});
    // GetAnalysisDates reads the pickers directly, so an invalid picker shows without any Create.
    centre->SetAnalysisDates(invalid, Date(2027, 1, 1));
    EXPECT_FALSE(centre->GetAnalysisDates(start, end));
    EXPECT_EQ(messages.Take(), Strings {"Invalid Start Time"});
}

// The reduction type is passed on only while the box is ticked: type 2 gives 2 with it and 0
// without it.
TEST_F(ReportCentreTest, CalculationInfoCarriesReductionAndGeofenceMethod)
{
    struct Case {
        bool reduce;
        int type;
        int expected;
    };
    for (const Case& c : {Case {true, 3, 3}, Case {false, 2, 0}, Case {true, 2, 2}}) {
        auto centre = Open(4032);
        centre->PositionPage().reduce = c.reduce;
        centre->PositionPage().SetType(c.type);
        // The Position report takes one or more units, so two pass the unit check.
        centre->SetTickedUnits({"U1", "U2"});
        ASSERT_TRUE(centre->Create());
        const CReportCalculationInfo info = centre->GetReportCalculationInfo();
        EXPECT_EQ(info.GetPositionReportReductionType(), c.expected);
        EXPECT_EQ(info.GetGeofenceCalculationMethod(), CReportCalculationInfo::eGeofenceFromMessages);
    }
}

// The caller's loop: Create, hand the getters to the report runner, open a
// fresh centre.
TEST_F(ReportCentreTest, GettersFeedTheReportRunAndTheNextCentreRepeatsIt)
{
    // Copies what the getters return, so the comparison at the end does not depend on the centres
    // any more.
    struct RecordedRun {
        int type = 0;
        Strings units;
        COleDateTime start, end;
        bool useShift = false;
        CReportCalculationInfo info;
    };
    std::vector<RecordedRun> runs;
    // Stands in for the code that starts a report and reads the centre only through its getters,
    // by const reference.
    const auto startReport = [&runs](const CReportCentre& centre) {
        RecordedRun run;
        run.type = centre.GetSelectedReportType();
        run.units = centre.GetSelectedUnits();
        COleDateTime shiftStart, shiftEnd;
        // A getter that refuses ends the attempt without a record, so the count of two runs below
        // also proves that the getters succeeded both times.
        if (!centre.GetReportDates(run.start, run.end) ||
            !centre.GetShiftDetails(run.useShift, shiftStart, shiftEnd)) {
            return;
        }
        run.info = centre.GetReportCalculationInfo();
        runs.push_back(run);
    };

    auto first = Open(4032);
    // Entry 3 from the remembered 1 March gives seven days, up to 7 March, as both runs must show.
    first->SetPeriodIndex(3);
    first->SetShiftBoxTicked(true);
    first->SetTickedUnits({"U2", "U5"});
    first->PositionPage().reduce = true;
    first->PositionPage().SetType(2);
    ASSERT_TRUE(first->Create());
    startReport(*first);

    auto second = Open();
    // The second centre is created without a single change, so its run repeats the first only if
    // Create stored the type, period, shift, units and reduction.
    ASSERT_TRUE(second->Create());
    startReport(*second);

    ASSERT_EQ(runs.size(), 2u);
    for (const RecordedRun& run : runs) {
        EXPECT_EQ(run.type, 4032);
        EXPECT_EQ(run.units, (Strings {"U2", "U5"}));
        EXPECT_EQ(run.start, Date(2027, 3, 1));
        EXPECT_EQ(run.end, Date(2027, 3, 7));
        EXPECT_TRUE(run.useShift);
        EXPECT_EQ(run.info.GetPositionReportReductionType(), 2);
    }
    // Neither centre may have shown a message along the way.
    EXPECT_TRUE(messages.Take().empty());
}

}  // namespace

}  // namespace report_centre_cases
