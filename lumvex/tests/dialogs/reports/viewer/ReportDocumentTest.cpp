// The report viewer's engine: the kind table, every kind's layout over the
// file its writer writes, the unit a report chose, faults of damaged files
// and the split into pages.
#include "ReportFixture.h"

#include "lumvex/dialogs/reports/viewer/ReportKinds.h"
#include "lumvex/dialogs/reports/viewer/ReportPages.h"

#include <gtest/gtest.h>

#include <fstream>

namespace report_document_cases {

using namespace lumvex::reports;
using namespace report_viewer_test;

namespace {

// The title is the caption without the application name, which the test puts in front.
struct SKindCase {
    int type;
    const char* layout;
    const char* title;
    const char* file;  // "" when the kind has no file
};

TEST(ReportKinds, EveryKindNamesItsLayoutTitleAndFile)
{
    // Kinds may share a file: 0, 1 and 2 use one, as do 23 with 24 and 25 with 26. Kinds 4, 5 and
    // 6 have none. The two numbers outside the table must answer exactly as kind 0 does.
    const SKindCase cases[] = {
        {0, "Location No Ignition", "Tankro Location Report", "Location"},
        {1, "Location Ignition", "Tankro Location Report", "Location"},
        {2, "Location", "Tankro Location Report", "Location"},
        {3, "In Cab", "In Cab Messages Report", "In Cab Report"},
        {4, "Standing Time", "Vehicle Standing Report", ""},
        {5, "Idling Time", "Vehicle Idling Report", ""},
        {6, "Shift Location", "Shift Location Report", ""},
        {7, "Real Time Events", "Real Time Events Report", "Real Time Events"},
        {8, "Speeding", "Speeding Report", "Speeding"},
        {9, "UnitGeofence", "Unit Geofence Report", "UnitGeofence"},
        {10, "AreaGeofence", "Area Geofence Report", "AreaGeofence"},
        {11, "Gears", "Performance Report - Gears", "Gears"},
        {12, "RevBands", "Performance Report - RevBands", "RevBands"},
        {13, "Performance Data", "Performance Report - Journey Stats", "Performance Data"},
        {14, "Performance", "Performance Report - Journey Stats", "Performance"},
        {15, "Fleet", "Fleet Report", "Fleet"},
        {16, "Journey", "Operational Report", "Journey"},
        {17, "Standing", "Standing Report", "Standing"},
        {18, "Idling", "Idling Report", "Idling"},
        {19, "Jaunt", "Location Report", "Jaunt"},
        {20, "DRUSK", "DRUSK Report", "DRUSK"},
        {21, "Position", "Position Report", "Position"},
        {22, "Trailer", "Trailer Report", "Trailer"},
        {23, "Drivers", "Driver Details Report", "Drivers"},
        {24, "Drivers", "Driver Summary Report", "Drivers"},
        {25, "Refrigeration", "Refrigeration Details Report", "Refrigeration"},
        {26, "Refrigeration", "Refrigeration Summary Report", "Refrigeration"},
        {27, "Location No Ignition", "Tankro Location Report", "Location"},  // outside 0-26: as 0
        {-1, "Location No Ignition", "Tankro Location Report", "Location"},
    };
    // Has to exist before ReportFilePath is asked, since the expected paths lie in "home/Crystal
    // Reports" beneath it.
    CTemporaryRoot root;
    for (const SKindCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(ReportKind(c.type).layoutName, c.layout);
        EXPECT_EQ(ReportCaption("Kovra", c.type), std::string("Kovra ") + c.title);
        const std::string expected =
            *c.file == '\0' ? "" : (root.Path() / "home" / "Crystal Reports" / (std::string(c.file) + ".sqlite")).string();
        EXPECT_EQ(ReportFilePath(c.type), expected);
        // A kind has a layout exactly when it has a file.
        EXPECT_EQ(ReportLayout(c.type) == nullptr, *c.file == '\0');
        if (*c.file == '\0') {
            // Compared whole, because with an empty path there is no file name in front of the
            // text. Faults of real files begin with their path.
            EXPECT_EQ(CReportDocument(c.type, ReportFilePath(c.type)).Fault(), "this kind of report has no layout");
        }
    }
}

// A value the test reads back: a heading field, or a cell of a section's row
// on the first page.
struct SCellCheck {
    const char* section;  // nullptr: a heading field
    // Counts from zero among the rows of the section on the page, and is ignored for a heading
    // field.
    std::size_t row;
    // The column's header, or the label when a heading field is meant.
    const char* header;
    const char* value;
};

struct SRenderCase {
    int type;
    const char* golden;  // "drevant:" for the back end's writers
    std::vector<SCellCheck> checks;
};

// rfind with position 0 can match only at the start, so this is a prefix test.
// "drevant:4019-in-cab.txt" asks DrevantGolden for "4019-in-cab.txt", and a name without the
// prefix goes to ZentriceGolden unchanged.
std::string GoldenPath(const std::string& name)
{
    const std::string drevant = "drevant:";
    return name.rfind(drevant, 0) == 0 ? DrevantGolden(name.substr(drevant.size())) : ZentriceGolden(name);
}

// What a check finds on the first page; "<none>" when the place is not there.
std::string Find(const CReportDocument& document, const SReportPage& page, const SCellCheck& check)
{
    // Heading fields belong to the document and not to a page, so the page and the row play no
    // part here.
    if (check.section == nullptr) {
        for (const SHeadingField& field : document.Heading())
            if (field.label == check.header)
                return field.value;
        return "<none>";
    }
    for (const SPageSection& section : page.sections) {
        if (section.title != check.section || check.row >= section.rows.size())
            continue;
        for (std::size_t c = 0; c < section.headers.size(); ++c)
            if (section.headers[c] == check.header)
                return section.rows[check.row].cells.at(c);
    }
    return "<none>";
}

// Every kind the runners show, over the file its writer wrote for the
// writers' own golden runs: heading values, a row of each section, and the
// column of the unit the report stored (kilometres, Celsius). The reports
// that store the user's days show them as days, the last one included.
TEST(ReportDocument, EveryShownKindRendersItsWritersFile)
{
    const SRenderCase cases[] = {
        {0, "drevant:4030-location-TRUCK01.txt",
         {{nullptr, 0, "Vehicle", "TRUCK01"}, {nullptr, 0, "Driving Time", "3:05:00"},
          {"Journeys", 1, "Start Moving", "26/03/2006 00:35:00"}, {"Journeys", 0, "Max Speed", "36.66"}}},
        {3, "drevant:4019-in-cab.txt",
         {{nullptr, 0, "Analysis End", "27/03/2006 10:00:00"}, {"Messages", 1, "Message", "0-Log Off PIN"}}},
        {7, "4024-real-time-events.txt",
         {{nullptr, 0, "Events", "5"}, {"Event Summary", 1, "Duration", "1:00:00"},
          {"Events", 0, "Time", "25/03/2006 07:10:00"}}},
        {8, "4041-speeding.txt",
         {{nullptr, 0, "Max Speed", "119.99"}, {nullptr, 0, "Analysis End", "27/03/2006"}, {"Units", 1, "Limit", "90.00"},
          {"Speeding Events", 0, "Unit", "TRUCK01"}, {"Speeding Events", 1, "Unit", ""},
          {"Speeding Events", 2, "Unit", "TRUCK02"}}},
        {9, "4031-unit-geofence.txt",
         {{nullptr, 0, "Entries", "2"}, {"Geofences", 0, "Geofence", "Depot"}, {"Events", 1, "Event", "Leave"}}},
        {10, "4033-area-geofence-mode0.txt",
         {{nullptr, 0, "Geofence", "Depot report"}, {"Units", 0, "Entries", "2"}, {"Events", 2, "Event", "Benefon"}}},
        {11, "4025-gears.txt",
         {{nullptr, 0, "Over-revs", "3"}, {"Gears", 1, "Gear", "Fwd 02"}, {"Gear Records", 0, "Duration", "0:05:00"}}},
        {12, "4026-rev-bands.txt",
         {{nullptr, 0, "Duration", "0:12:50"}, {"Bands", 1, "Band", "1200 - 1799"}, {"Band Records", 1, "Band", "12"}}},
        {13, "performance.txt",
         {{nullptr, 0, "Gear Changes", "93"}, {"Performance Messages", 2, "Harsh Braking", "40"}}},
        {14, "4027-performance.txt",
         {{nullptr, 0, "Moving Time", "2:15:00"}, {"Journey Stats", 2, "Shift Day", "25/03/2006"},
          {"Journey Stats", 0, "Fuel Used", ""}}},
        {15, "4029-group.txt",
         {{nullptr, 0, "Fleet", "North"}, {nullptr, 0, "Distance", "30.00"}, {"Fleets and Vehicles", 1, "Name", "East"},
          {"Fleets and Vehicles", 1, "Moving Total", "1:45:00"}, {"Fleets and Vehicles", 1, "Moving", ""}}},
        {16, "4028-journeys.txt", {{nullptr, 0, "Idling Time", "1:45:00"}, {"Journeys", 1, "Time", "1:30:00"}}},
        {17, "4016-standings.txt", {{nullptr, 0, "Vehicle", "TRUCK01"}, {"Standings", 2, "Time", "22:00:00"}}},
        {18, "4017-idlings-mode0.txt", {{"Idlings", 1, "Start", "25/03/2006 08:20:00"}}},
        {19, "4015-jaunts.txt", {{"Activity", 2, "Type", "Journey"}, {"Activity", 2, "Fuel Used", "0.00"}}},
        {20, "4034-drusk.txt",
         {{nullptr, 0, "Analysis Start", "25/03/2006"}, {"Samples", 1, "NOx", "310"}, {"Samples", 0, "Speed", "8.33"}}},
        {21, "4032-position.txt",
         {{nullptr, 0, "Distance", "18.09"}, {nullptr, 0, "Analysis Start", "25/03/2006"},
          {nullptr, 0, "Analysis End", "27/03/2006"}, {"Units", 0, "Distance", "12.16"}, {"Units", 2, "First Fix", ""},
          {"Positions", 0, "Unit", "TRUCK01"}, {"Positions", 2, "Speed", "80"}}},
        {22, "4040-trailer-tags.txt",
         {{nullptr, 0, "Attachments", "3"}, {nullptr, 0, "Analysis End", "27/03/2006"}, {"Trailer Tags", 1, "Name", "CAB 4712"},
          {"Attachments", 1, "Trailer", "CAB 4712"}, {"Attachments", 0, "Where", "-"}}},
        {23, "4035-driver-details.txt",
         {{nullptr, 0, "Drivers", "3"}, {nullptr, 0, "Analysis End", "27/03/2006"}, {"Driver Details", 0, "Driver", "Bob"},
          {"Driver Details", 1, "Unit", "TRUCK01"}, {"Driver Details", 0, "Distance", "40.00"}}},
        {24, "4036-driver-summary.txt",
         {{nullptr, 0, "Distance", "80.00"}, {"Drivers", 2, "Driver", "Cy"}, {"Units", 1, "Logged On", "1:55:00"}}},
        {25, "4038-refrigeration-details.txt",
         {{nullptr, 0, "Title", "TRAILER01"}, {nullptr, 0, "Analysis End", "27/03/2006"}, {"Temperatures", 0, "Sensor 2", "-18.5"},
          {"Temperatures", 1, "Sensor 1", ""}}},
        {26, "4039-refrigeration-summary.txt",
         {{nullptr, 0, "Trailer Units", "2"}, {"Trailer Units", 0, "Min 2", "-19.0"}}},
    };
    CTemporaryRoot root;
    for (const SRenderCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // Named after the kind, which occurs once in the table, so each case reads a file of its
        // own.
        const std::string path = root.File(std::to_string(c.type) + ".sqlite");
        WriteReportFromDump(GoldenPath(c.golden), path);
        CReportDocument document(c.type, path);
        ASSERT_TRUE(document.IsSound()) << document.Fault();
        // Sixty lines have to hold each whole report, because Find is given only the first page.
        CReportPages pages(document, 60);
        ASSERT_EQ(pages.Count(), 1u);
        const SReportPage page = pages.Page(0);
        // Each section of the layout must appear on the page.
        EXPECT_EQ(page.sections.size(), document.Sections().size());
        for (const SCellCheck& check : c.checks)
            EXPECT_EQ(Find(document, page, check), check.value)
                << (check.section ? check.section : "heading") << " / " << check.header << " / " << check.row;
    }
}

// A report is written from its golden run and then only its stored unit code is changed. The data
// stays the same, so a different value on the page has to come from the choice of unit.
struct SUnitCase {
    int type;
    const char* golden;
    const char* sql;  // sets the unit code the report stored
    SCellCheck check;
};

TEST(ReportDocument, ColumnsInThreeUnitsShowTheUnitTheReportStored)
{
    // The same first unit shows 65.25, 56.70 or 105.01 depending on the code alone. Heading fields
    // follow the code as well: the highest speed is 119.99 in the golden run and 74.56 with code
    // 53. In the position report the speed of row 2 goes from 80 to 50 with the same code.
    const SUnitCase cases[] = {
        {8, "4041-speeding.txt", "UPDATE \"Master\" SET \"M Distance Unit\" = 53", {"Units", 0, "Max Speed", "65.25"}},
        {8, "4041-speeding.txt", "UPDATE \"Master\" SET \"M Distance Unit\" = 54", {"Units", 0, "Max Speed", "56.70"}},
        {8, "4041-speeding.txt", "UPDATE \"Master\" SET \"M Distance Unit\" = 99", {"Units", 0, "Max Speed", "105.01"}},
        {8, "4041-speeding.txt", "UPDATE \"Master\" SET \"M Distance Unit\" = 53", {nullptr, 0, "Max Speed", "74.56"}},
        {21, "4032-position.txt", "UPDATE \"Master\" SET \"M Distance Unit\" = 53", {"Positions", 2, "Speed", "50"}},
        {25, "4038-refrigeration-details.txt", "UPDATE \"Master\" SET \"M Temperature Unit\" = 91",
         {"Temperatures", 0, "Sensor 1", "276.1"}},
        {25, "4038-refrigeration-details.txt", "UPDATE \"Master\" SET \"M Temperature Unit\" = 93",
         {"Temperatures", 0, "Sensor 1", "37.4"}},
    };
    CTemporaryRoot root;
    int n = 0;
    for (const SUnitCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // Numbered, because several cases start from the same golden run and each needs a file
        // that no other case has changed.
        const std::string path = root.File(std::to_string(n++) + ".sqlite");
        WriteReportFromDump(ZentriceGolden(c.golden), path);
        ExecuteOn(path, c.sql);
        CReportDocument document(c.type, path);
        CReportPages pages(document, 60);
        // A damaged or unreadable report would show here, with its fault as the message.
        ASSERT_EQ(pages.Count(), 1u) << document.Fault();
        EXPECT_EQ(Find(document, pages.Page(0), c.check), c.check.value);
    }
}

TEST(ReportDocument, FleetReportIndentsUnitsUnderTheirFleetByLevel)
{
    CTemporaryRoot root;
    const std::string path = root.File("fleet.sqlite");
    WriteReportFromDump(ZentriceGolden("4029-group.txt"), path);
    CReportDocument document(eFleet, path);
    // Asks the document directly, without pages: section 0, from row 0, at most 10 rows. The
    // report has four, so the limit cuts nothing off.
    const std::vector<SReportRow> rows = document.Rows(0, 0, 10);
    // Has to stop the test on another count, since the loop below uses the row number as an index
    // into the four expected entries.
    ASSERT_EQ(rows.size(), 4u) << document.Fault();
    // The order counts as much as the level: the units of East follow it directly, one level
    // deeper. The name cell holds the bare name, and the depth is found only in indent.
    const std::pair<const char*, int> expected[] = {{"VAN01", 1}, {"East", 1}, {"GHOST01", 2}, {"TRUCK01", 2}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].cells[0], expected[r].first);
        EXPECT_EQ(rows[r].indent, expected[r].second);
    }
}

struct SFaultCase {
    const char* name;
    const char* sql;     // damage done to a sound speeding report; nullptr: see `file`
    const char* file;    // the file's own bytes instead of a report ("" : no file at all)
    const char* fault;   // what the fault must say
};

TEST(ReportDocument, DamagedFilesGiveAFaultNamingTheFileAndWhatIsWrong)
{
    // The damage goes from the whole file through its tables and columns to single values. Row
    // numbers in a fault count from one, so the value spoiled at rowid 2 is reported as row 2. The
    // date with month 13 has the right form and must still be refused. An update without a WHERE
    // clause spoils every row of its table.
    const SFaultCase cases[] = {
        {"missing file", nullptr, "", "the report file is missing"},
        {"not a database", nullptr, "This is a text file, not a report.\n", "not a report database"},
        {"missing metrics table", "DROP TABLE \"Master\"", nullptr, "table \"Master\" is missing"},
        {"missing section table", "DROP TABLE \"Events\"", nullptr, "table \"Events\" is missing"},
        {"missing column", "ALTER TABLE \"Units\" DROP COLUMN \"Unit Id\"", nullptr,
         "column \"Unit Id\" of table \"Units\" is missing"},
        {"text for a number", "UPDATE \"Units\" SET \"Unit Completed Speeding Events\" = 'many' WHERE rowid = 2",
         nullptr, "row 2, column \"Unit Completed Speeding Events\": text where a number belongs"},
        {"text for a heading number", "UPDATE \"Master\" SET \"M Total Speed Events\" = 'x'", nullptr,
         "text where a number belongs"},
        {"not a date", "UPDATE \"Events\" SET \"Start Time Stamp\" = '2006-13-01 00:00:00'", nullptr,
         "\"2006-13-01 00:00:00\" is not a date"},
        {"binary data", "UPDATE \"Events\" SET \"Start Address\" = x'00ff'", nullptr, "holds binary data"},
    };
    CTemporaryRoot root;
    for (const SFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root.File(std::string(c.name) + ".sqlite");
        // With SQL, a sound report is written and then damaged; with bytes, those become the file;
        // with neither, nothing is created and the path stays missing.
        if (c.sql != nullptr) {
            WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), path);
            ExecuteOn(path, c.sql);
        } else if (*c.file != '\0') {
            // The temporary stream is closed at the end of the statement, so the bytes are in the
            // file before the document opens it.
            std::ofstream(path) << c.file;
        }
        CReportDocument document(eSpeeding, path);
        // Splitting a faulty document into pages must work without throwing, as the viewer still
        // opens on such a file.
        CReportPages pages(document, 60);
        // The number of pages is left open, and none at all is accepted, but no page may show part
        // of a damaged report. The fault is looked at only after this loop, so it may be found on
        // opening or while rows are read.
        for (std::size_t i = 0; i < pages.Count(); ++i)
            EXPECT_TRUE(pages.Page(i).sections.empty());
        // The fault has to begin with the path followed by a colon, not merely contain it.
        EXPECT_EQ(document.Fault().rfind(path + ": ", 0), 0u) << document.Fault();
        EXPECT_NE(document.Fault().find(c.fault), std::string::npos) << document.Fault();
        // After a fault the document gives no rows, even for a section whose own table is intact.
        EXPECT_TRUE(document.Rows(0, 0, 10).empty());
    }
}

TEST(ReportDocument, OpensTheFileReadOnly)
{
    CTemporaryRoot root;
    const std::string path = root.File("speeding.sqlite");
    WriteReportFromDump(ZentriceGolden("4041-speeding.txt"), path);
    // Taken after the report is written and before it is opened, so only the viewer's access can
    // change it.
    const auto before = std::filesystem::last_write_time(path);
    {
        // The scope closes the document before the times are compared, so a write on closing would
        // be noticed too.
        CReportDocument document(eSpeeding, path);
        CReportPages pages(document, 60);
        // The page itself is not needed; asking for it makes the document read rows.
        pages.Page(0);
    }
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    // SQLite names its rollback journal after the database with "-journal" added, so one left
    // behind would point to a write.
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST(ReportPages, ALongReportSplitsIntoPagesThatCoverEveryRowOnce)
{
    CTemporaryRoot root;
    const std::string path = root.File("position.sqlite");
    constexpr std::int64_t kRows = 3000;
    WritePositionReport(path, kRows);
    CReportDocument document(ePosition, path);
    constexpr int kBodyLines = 40;
    CReportPages pages(document, kBodyLines);
    // A loose lower bound: at 40 lines a page, 3000 rows need at least 75 pages even before any
    // header lines are counted.
    ASSERT_GT(pages.Count(), 60u) << document.Fault();

    // The row at which the next block of positions has to start. Comparing each block with it
    // rules out gaps and repeats alike, and the final value shows that the last row was reached.
    std::int64_t nextRow = 0;
    for (std::size_t p = 0; p < pages.Count(); ++p) {
        std::int64_t lines = 0;
        for (const SPageBlock& block : pages.Plan(p)) {
            // Each block costs its header lines plus one line per row. A block without rows still
            // takes one line, hence the minimum of 1.
            lines += CReportPages::kBlockHeaderLines + std::max<std::int64_t>(block.rowCount, 1);
            // Section 1 holds the 3000 positions. Blocks of the other section only add to the
            // lines of their page.
            if (block.section == 1) {
                EXPECT_EQ(block.firstRow, nextRow);
                // Only the block that starts at row 0 is the beginning of the section; every later
                // one must be marked as continued.
                EXPECT_EQ(block.continued, nextRow > 0);
                nextRow += block.rowCount;
            }
        }
        EXPECT_LE(lines, kBodyLines) << "page " << p;
    }
    EXPECT_EQ(nextRow, kRows);

    // Pages read in any order show their own rows.
    for (const std::size_t p : {std::size_t{40}, std::size_t{3}, std::size_t{4}, pages.Count() - 1}) {
        // The pages are asked for as 40, 3, 4 and the last, which jumps back, steps to a neighbour
        // and jumps ahead. A page must not depend on which one was read before it.
        const SReportPage page = pages.Page(p);
        // The last block of the plan and the last section of the page describe the same rows, so
        // their counts must agree.
        const SPageBlock& block = pages.Plan(p).back();
        ASSERT_EQ(page.sections.back().rows.size(), static_cast<std::size_t>(block.rowCount));
        // firstRow counts from zero and the streets from one, so a block that starts at row 120
        // opens with "Street 121".
        EXPECT_EQ(page.sections.back().rows.front().cells[2], "Street " + std::to_string(block.firstRow + 1));
        EXPECT_EQ(page.sections.back().rows.front().cells[0], "TRUCK01");  // a group's key opens every page
    }
}

// Report writers only add rows; in a file whose rows were deleted the pages
// still show every row that is there, once, in order.
TEST(ReportPages, RowsDeletedFromAFileShowOnceAndInOrder)
{
    CTemporaryRoot root;
    const std::string path = root.File("position.sqlite");
    WritePositionReport(path, 100);
    // Takes away the first row and ten in the middle, 11 of 100, so 89 remain. From then on a
    // row's id no longer tells its position, and pages that counted by id would skip or repeat
    // rows.
    ExecuteOn(path, "DELETE FROM \"Positions\" WHERE rowid BETWEEN 10 AND 19 OR rowid = 1");
    CReportDocument document(ePosition, path);
    // Twelve lines a page spread the 89 rows over many pages, so rows also have to join up
    // correctly across page breaks after the gaps.
    CReportPages pages(document, 12);
    std::vector<std::string> addresses;
    for (std::size_t p = 0; p < pages.Count(); ++p)
        for (const SPageSection& section : pages.Page(p).sections)
            if (section.title == "Positions")
                for (const SReportRow& row : section.rows)
                    addresses.push_back(row.cells[2]);
    ASSERT_EQ(addresses.size(), 89u) << document.Fault();
    EXPECT_EQ(addresses.front(), "Street 2");
    // Entries 0 to 7 are streets 2 to 9, so entry 8 is the first one after the gap of 10 to 19.
    EXPECT_EQ(addresses[8], "Street 20");
    EXPECT_EQ(addresses.back(), "Street 100");
}

// Day before month whatever the locale (the tests run under C, whose %x
// writes month first).
TEST(ReportDocument, StoredDatesShowDayBeforeMonth)
{
    // Each entry gives the stored text, whether only the day is wanted, whether the text is
    // accepted, and what is shown. "1899-12-30 00:00:00" is accepted but shown as nothing, which
    // is different from being refused. Refused are a date without a time, a day or hour that does
    // not exist, and anything after the seconds.
    const std::tuple<const char*, bool, bool, const char*> cases[] = {
        {"2006-03-25 07:05:09", false, true, "25/03/2006 07:05:09"},
        {"2006-03-25 07:05:09", true, true, "25/03/2006"},
        {"2025-02-01 00:00:00", true, true, "01/02/2025"},
        {"1899-12-30 00:00:00", false, true, ""},
        {"2006-03-25", false, false, ""},
        {"2006-02-30 24:00:00", false, false, ""},
        {"2006-03-25 07:05:09x", false, false, ""},
    };
    for (const auto& [stored, dayOnly, ok, shown] : cases) {
        std::string text;
        EXPECT_EQ(FormatStoredDate(stored, dayOnly, text), ok) << stored;
        // For refused text only the result is checked, so callers should not count on what the
        // output string then holds.
        if (ok) {
            EXPECT_EQ(text, shown) << stored;
        }
    }
}

}  // namespace

}  // namespace report_document_cases
