// The members that read the log files themselves (in-cab, Tankro location,
// NMEA, text export), over the seeded fleet or small downloads of their own
// in a private store.
#include "drevant/tests/extraction/GoldenFiles.h"
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/ReportTypes.h"
#include "zentrice/tests/reports/ReportTestSupport.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace drevant::test::log_reading_members {
namespace {

using namespace zentrice;
using extraction_test::FileText;
using extraction_test::kGolden;
namespace fs = std::filesystem;


// Fixed to March 2006, the month of the default report days, so a test names only day and time:
// T(27, 23, 30) is 23:30 on the 27th.
COleDateTime T(int day, int hour, int minute = 0, int second = 0)
{
    return COleDateTime(2006, 3, day, hour, minute, second);
}

// Records of one download (unique pointers cannot come from a list).
template <class... Pointers>
std::vector<MessagePtr> Records(Pointers... records)
{
    // Elements of an initializer list are const and cannot be moved from, so each pointer is moved
    // in by its own push_back. The comma fold works from left to right and keeps the records in
    // the order they were passed.
    std::vector<MessagePtr> all;
    (all.push_back(std::move(records)), ...);
    return all;
}

// The sentences of an NMEA file, each split at its commas; every line must
// end in "\r\n".
std::vector<std::vector<std::string>> Sentences(const std::string& path)
{
    // Walks the text by position. For "A,B\r\nC\r\n" the first end is 3 and reading goes on at 5;
    // the next end is 6 and position 8 is the end of the text, giving {A, B} and {C}. An empty
    // file gives no sentences and no failure.
    std::vector<std::vector<std::string>> sentences;
    const std::string text = FileText(path);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // Reports the unfinished line and stops; the sentences before it are still returned, so
        // the caller's own checks run on them.
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without \\r\\n: " << text.substr(at);
            break;
        }
        std::vector<std::string> fields;
        std::stringstream line(text.substr(at, end - at));
        // getline keeps empty fields between commas but yields none after a trailing comma: "a,,b"
        // gives three fields and "a," only one. This matters to callers that count the fields.
        for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
        sentences.push_back(fields);
        at = end + 2;
    }
    return sentences;
}

// Runs the members against real log files in the fixture's store, so each test first seeds the
// fleet or downloads its own records. The three preferences these tests change are saved by the
// private members before the constructor body runs and restored in the destructor, also after an
// early return from a failed ASSERT.
class LogReadingMembersTest : public ReportRunnerFixture {
protected:
    LogReadingMembersTest()
    {
        OrbelPrefs.SecondsBetweenFixExtract = 1;
        OrbelPrefs.MinutesToDetectVehicleStopped = 3;
    }
    ~LogReadingMembersTest() override
    {
        OrbelPrefs.SecondsBetweenFixExtract = m_seconds;
        OrbelPrefs.MinutesToDetectVehicleStopped = m_minutes;
        // The constructor leaves this one alone; the NMEA tests set it themselves, and it is put
        // back here for all tests alike.
        OrbelPrefs.NMEAExtractTarget = m_nmeaTarget;
    }
    // The time zone text depends on where and when the test runs, so it is paired with a fixed
    // placeholder for the comparison with the golden files.
    static std::vector<report_test::SDumpSubstitution> Varying()
    {
        return {{CClock::GetTimeZoneString(1), "<local zone>"}};
    }

    // Sets London for the whole test. The tests on local days depend on it: summer time began
    // there on 26 March 2006, inside the default report days.
    report_test::ScopedReportZone zone {report_fleet::kLondon};
    StartArguments arguments;

private:
    short m_seconds = OrbelPrefs.SecondsBetweenFixExtract;
    short m_minutes = OrbelPrefs.MinutesToDetectVehicleStopped;
    std::string m_nmeaTarget = OrbelPrefs.NMEAExtractTarget;
};

// CompareWithGolden answers with an empty text when the dump matches, so the expected value is ""
// and anything else is printed as the difference.
TEST_F(LogReadingMembersTest, InCabAndTankroWriteTheirReportsOfTheUnitsDays)
{
    ASSERT_TRUE(report_fleet::SeedFleet());
    Start(eReportInCab, arguments);
    Start(eReportTankroLocation, arguments);
    EXPECT_EQ(events.Starting("viewer "), (std::vector<std::string> {"viewer 3", "viewer 0"}));
    EXPECT_TRUE(events.Starting("box ").empty());
    EXPECT_EQ(report_test::CompareWithGolden(store.Root() + "Crystal Reports/In Cab Report.sqlite",
                                             kGolden + "4019-in-cab.txt", Varying()),
              "");
    EXPECT_EQ(report_test::CompareWithGolden(store.Root() + "Crystal Reports/Location.sqlite",
                                             kGolden + "4030-location-TRUCK01.txt", Varying()),
              "");
}

// The same message is asked for twice. In UTC it lies inside the 27th and is reported. In local
// time the 27th ends at 23:00 UTC, half an hour before the message, so the second run finds
// nothing.
TEST_F(LogReadingMembersTest, InCabWithoutLocalTimeReadsTheUtcDaysItChecked)
{
    // One in-cab message at 23:30 UTC on 27 March, 00:30 local time on the
    // 28th: in the UTC days 25 to 27, outside the local ones.
    ASSERT_TRUE(logdb_test::Download("LATE01", Records(logdb_test::Load(T(27, 23, 30)))));
    arguments.units = {"LATE01"};
    arguments.local = false;
    Start(eReportInCab, arguments);
    EXPECT_EQ(events.Starting("viewer "), std::vector<std::string> {"viewer 3"});
    const auto rows = report_test::ReadReportFile(store.Root() + "Crystal Reports/In Cab Report.sqlite")
                          .Table("In Cab Messages")
                          .rows;
    // The viewer event shows only that data was found; the row shows that the report was then read
    // over the same days as the check.
    EXPECT_EQ(rows.size(), 1u);

    events.Clear();
    arguments.local = true;
    Start(eReportInCab, arguments);
    EXPECT_EQ(events.Starting("box "),
              std::vector<std::string> {
                  "box Error: No In-Cab messages in log database for unit, LATE01, between 25/03/2006 and 27/03/2006"});
}

// The first report covers three days and says "between"; the second has equal first and last days
// and says "on".
TEST_F(LogReadingMembersTest, WithoutDataTheDirectMembersSayOnOrBetween)
{
    arguments.units = {"NOBODY"};
    Start(eReportTankroLocation, arguments);
    arguments.lastDay = arguments.firstDay;
    Start(eReportInCab, arguments);
    EXPECT_EQ(events.Starting("box "),
              (std::vector<std::string> {
                  "box Error: No messages in log database for unit, NOBODY, between 25/03/2006 and 27/03/2006",
                  "box Error: No In-Cab messages in log database for unit, NOBODY, on 25/03/2006"}));
    // The box is shown while the wait cursor is still on, so the cursor event comes last.
    EXPECT_EQ(events.All().back(), "cursor off");
    // Without data the in-cab member must leave no report database behind.
    EXPECT_FALSE(fs::exists(store.Root() + "Crystal Reports/In Cab Report.sqlite"));
}

TEST_F(LogReadingMembersTest, TankroTellsOfTheViewerOnlyWhenTheDialogFails)
{
    ASSERT_TRUE(report_fleet::SeedFleet());
    // Makes the frame answer as if the viewer dialog had failed. The box has an empty title, hence
    // the "box : " below.
    frame.viewerAnswer = -1;
    Start(eReportTankroLocation, arguments);
    EXPECT_EQ(events.Starting("box "),
              std::vector<std::string> {
                  "box : Display Report Failed. The Crystal Reports component 'crviewer.dll' is not registered."});
}

// Six fixes of two units go in and five sentences come out, ordered by time across the units. Each
// unit's status follows its own ignition records: BRAVO stays at 102 although ALPHA's ignition
// goes on and off around its fixes.
TEST_F(LogReadingMembersTest, NmeaMergesTheUnitsInTimeOrderWithEachUnitsIgnition)
{
    // The first parameter is unnamed and unused; the numbers at the calls only help the reader to
    // count the fixes. Speed is 0 unless given.
    const auto Fix = [](int, const COleDateTime& time, double latitude = 51.5, double longitude = -0.1,
                        double kph = 0) { return report_test::FixRecord(time, latitude, longitude, kph); };
    // Shared by the calls of the lambda below, so each ignition record gets a sequence number of
    // its own.
    std::uint8_t sequence = 0;
    const auto Ignition = [&](bool on, const COleDateTime& time) {
        return report_test::IgnitionRecord(on, time, ++sequence);
    };
    // ALPHA: its first ignition change switches on, so its earlier fix is
    // known and off; two fixes in one second, the second dropped.
    ASSERT_TRUE(logdb_test::Download("ALPHA", Records(Fix(1, T(25, 9, 0)), Ignition(true, T(25, 9, 5)),
                                                      Fix(2, T(25, 9, 10), 51.5, -0.1, 40), Fix(3, T(25, 9, 10), 51.6, -0.1, 40),
                                                      Ignition(false, T(25, 9, 30)), Fix(4, T(25, 9, 40)))));
    // BRAVO: no ignition at all; its fixes fall between ALPHA's.
    ASSERT_TRUE(logdb_test::Download("BRAVO", Records(Fix(1, T(25, 9, 2)), Fix(2, T(25, 9, 20)))));
    // The filler is far longer than the expected output, so old text left before or after the new
    // sentences would break the checks on line ends, field counts or number of sentences.
    std::ofstream(store.Root() + "NMEA_Msgs.txt") << std::string(10000, 'x');  // replaced, not appended to
    OrbelPrefs.NMEAExtractTarget = std::string("NMEA_Msgs.txt");
    arguments.units = {"ALPHA", "BRAVO"};
    arguments.local = false;
    Start(eReportNmea, arguments);

    struct Row {
        const char* unit;
        const char* time;
        const char* status;
    };
    const Row expected[] = {
        {"ALPHA", "090000", "101"},  // before the first change: known, off
        {"BRAVO", "090200", "102"},  // no ignition: unknown
        {"ALPHA", "091000", "105"},  // on and moving
        {"BRAVO", "092000", "102"},
        {"ALPHA", "094000", "101"},  // switched off again
    };
    const auto sentences = Sentences(store.Root() + "NMEA_Msgs.txt");
    // Fatal, because the loop indexes the expected rows with the positions of the sentences. The
    // field count inside the loop is fatal for the same reason: field 12 exists only if there are
    // 13.
    ASSERT_EQ(sentences.size(), std::size(expected));
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        ASSERT_EQ(sentences[i].size(), 13u);
        EXPECT_EQ(sentences[i][0], "$PDPSA");
        EXPECT_EQ(sentences[i][1], expected[i].unit) << i;
        EXPECT_EQ(sentences[i][3], expected[i].time) << i;
        EXPECT_EQ(sentences[i][12], expected[i].status) << i;
    }
    EXPECT_EQ(events.Starting("box "), std::vector<std::string> {"box : NMEA Extraction Complete"});
    EXPECT_EQ(events.All().front(), "cursor on");
    EXPECT_EQ(events.Starting("cursor off").size(), 1u);
}

// The target's folder does not exist, so the file cannot be opened although the unit has data. The
// user must see one box that names the path, and the runner's log must name it too.
TEST_F(LogReadingMembersTest, NmeaThatCannotWriteItsFileSaysSoInsteadOfComplete)
{
    ASSERT_TRUE(logdb_test::Download("ALPHA", Records(logdb_test::Fix(1, T(25, 9)))));
    const std::string target = store.Root() + "no such folder/NMEA.txt";
    OrbelPrefs.NMEAExtractTarget = target;
    arguments.units = {"ALPHA"};
    Start(eReportNmea, arguments);
    const auto boxes = events.Starting("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Report could not be created because of a file error on " + target), std::string::npos);
    EXPECT_EQ(events.Starting("cursor off").size(), 2u);  // the member's and the runner's
    // Fatal, since back() on an empty log would be undefined.
    ASSERT_FALSE(RunnerLog().empty());
    EXPECT_NE(RunnerLog().back().find("CFileException File=" + target), std::string::npos);

    events.Clear();
    arguments.units.clear();  // refused before the member: no file, no box
    // Calls the facade directly instead of through Start, so the events checked next are those of
    // this call alone. It returns false and not even the cursor changes.
    EXPECT_FALSE(facade.ExtractToNMEAFile("", false, arguments.firstDay, arguments.lastDay, arguments.units));
    EXPECT_TRUE(events.All().empty());
}

TEST_F(LogReadingMembersTest, TextExportAsksForTheFileAndNamesTheKindInItsBoxes)
{
    ASSERT_TRUE(report_fleet::SeedFleet());
    const std::string path = store.Root() + "export.txt";
    struct Case {
        int id;
        std::vector<std::string> units;
        // The path the user picks in the save dialog; nullopt stands for cancelling it.
        std::optional<std::string> chosen;
        std::vector<std::string> boxes;
        // Whether the dialog is expected at all. The data check comes first, so a unit without any
        // data is refused before a file is asked for, while VAN01 has data and gets the dialog
        // before its missing messages are noticed.
        bool dialog;
    };
    const Case cases[] = {
        {eReportLocationToText, {"TRUCK01"}, path,
         {"box Export Complete: Exported location fix messages for unit, TRUCK01, from 25/03/2006 to 27/03/2006"},
         true},
        {eReportInCabToText, {"TRUCK01"}, path,
         {"box Export Complete: Exported administration messages for unit, TRUCK01, from 25/03/2006 to 27/03/2006"},
         true},
        {eReportInCabToText, {"TRUCK01"}, std::nullopt, {}, true},  // cancelled: nothing
        {eReportInCabToText, {"VAN01"}, path,                       // data, but no in-cab messages
         {"box Error: No administration messages in log database for unit, VAN01, from 25/03/2006 to 27/03/2006"},
         true},
        {eReportLocationToText, {"NOBODY"}, path,  // no data: no dialog
         {"box Error: No location fix messages in log database for unit, NOBODY, from 25/03/2006 to 27/03/2006"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.empty() ? "cancelled" : c.boxes.front());
        events.Clear();
        // Drops the recorded calls and any path still queued, so that a case without a dialog does
        // not hand its path on to the next one.
        ui.Clear();
        fs::remove(path);
        ui.QueuePath(c.chosen);
        arguments.units = c.units;
        Start(c.id, arguments);
        EXPECT_EQ(events.Starting("box "), c.boxes);
        int dialogs = 0;
        for (const auto& call : ui.Calls()) {
            // The recorder keeps other kinds of calls as well; only save dialogs are counted and
            // have their file filter checked.
            if (call.kind != platform::RecordingUserServices::CallKind::SaveFileDialog) continue;
            ++dialogs;
            EXPECT_EQ(call.texts.at(2), "Text files (*.txt)|*.txt||");
        }
        EXPECT_EQ(dialogs, c.dialog ? 1 : 0);
        // These boxes come after the cursor is cleared, so a box is the last event when there is
        // one; after cancelling, the cleared cursor is.
        EXPECT_EQ(events.All().back(), c.boxes.empty() ? "cursor off" : c.boxes.back());
    }
    // A file that cannot be written is a file error, not "no messages".
    events.Clear();
    const std::string unwritable = store.Root() + "no such folder/export.txt";
    ui.Clear();  // the no-data case above left its path unused
    ui.QueuePath(unwritable);
    arguments.units = {"TRUCK01"};
    Start(eReportLocationToText, arguments);
    const auto failed = events.Starting("box ");
    // Fatal, because the next line reads the first box.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("Report could not be created because of a file error on " + unwritable),
              std::string::npos)
        << failed[0];

    // The same day twice still says "from ... to".
    events.Clear();
    ui.QueuePath(path);
    arguments.units = {"TRUCK01"};
    arguments.lastDay = arguments.firstDay;
    Start(eReportLocationToText, arguments);
    EXPECT_EQ(events.Starting("box "), std::vector<std::string> {"box Export Complete: Exported location fix "
                                                                 "messages for unit, TRUCK01, from 25/03/2006 to "
                                                                 "25/03/2006"});
    // The last case of the loop removed this file and wrote none, and the failed export went to
    // another path, so the content must come from this export.
    EXPECT_FALSE(FileText(path).empty());
}

}  // namespace
}  // namespace drevant::test::log_reading_members
