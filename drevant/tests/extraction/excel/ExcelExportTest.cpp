// The Excel export: the workbook read back as a zip of XML parts (sheet
// names, fonts, widths, number formats, charts and their anchors, the row
// cut), the shift filter, the boxes, the open request, and the golden CSV
// of each sheet as LibreOffice (headless) reads the workbook.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "drevant/extraction/excel/ExcelExport.h"
#include "drevant/extraction/excel/SheetNames.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace {

using logdb_test::At;
using platform::RecordingUserServices;
namespace excel = drevant::excel;

// One part of a zip archive as text; empty when missing.
std::string ZipPart(const std::filesystem::path& archivePath, const std::string& name)
{
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return {};
    }
    std::string text;
    zip_stat_t stat;
    // A missing part fails here and leaves the text empty, so a search in it fails the test and
    // not the reader.
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0) {
        // The buffer must have the part's uncompressed size before the read, because zip_fread
        // writes into it and does not grow it.
        text.resize(stat.size);
        zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
        zip_fread(entry, text.data(), text.size());
        zip_fclose(entry);
    }
    // Closes the archive without writing anything back, so the workbook under test stays as the
    // export left it.
    zip_discard(archive);
    return text;
}

// Returns the first capture group of each match in document order, so the pattern needs at least
// one group.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    // Kept in a variable because the iterators point to the expression and would dangle if it were
    // a temporary.
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1]);
    }
    return found;
}

// One name keeper serves all the cases, so their order matters: the later ones clash with names
// that the earlier ones took.
TEST(SheetNamesTest, RefusedIdsAreCleanedAndKeptUnique)
{
    excel::CSheetNames names;
    // Names may have 31 characters. The 35 X's are cut to 31, which the 40 X's already took, so
    // they shrink to 29 and "~2" brings them back to 31. "van01" clashes with "VAN01" because case
    // does not count.
    const std::vector<std::tuple<std::string, std::string, bool>> cases {
        {"VAN01", "VAN01", false},
        {"a:b\\c/d?e*f[g]", "a_b_c_d_e_f_g_", true},
        {"'quoted'", "_quoted_", true},
        {std::string(40, 'X'), std::string(31, 'X'), true},
        {std::string(35, 'X'), std::string(29, 'X') + "~2", true},
        {"van01", "van01~2", true},
        {"", "Sheet", true},
    };
    for (const auto& [id, expected, changed] : cases) {
        // Reset for each case, so that a true left by the one before cannot pass for this one's
        // answer.
        bool renamed = false;
        EXPECT_EQ(names.Take(id, renamed), expected) << id;
        EXPECT_EQ(renamed, changed) << id;
    }
}

// Runs the export against a temporary message store and work folder. Boxes, open requests and wait
// cursor changes are recorded, so that a test can check what the user would have seen.
class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&m_services);
        // The fixture only names this folder and does not create it, so
        // NoDataAndUnwritableWorkbook can put a plain file in its place.
        m_environment.reportFolder = m_work.Path() / "Crystal Reports";
        m_environment.secondsBetweenFixes = 1;
        m_environment.home = {51.5, -0.12};
        m_environment.setWaitCursor = [this](bool on) { m_cursor.push_back(on); };
    }
    // The recorder is a member and dies with the fixture, so the global pointer to it must be
    // cleared first.
    void TearDown() override { platform::SetUserServices(nullptr); }

    // Worked out from the environment at each call, so it follows a test that changes the report
    // folder.
    std::filesystem::path Workbook() const { return m_environment.reportFolder / excel::kWorkbookName; }

    // By default this exports the single day 5 March 2006 in UTC with no shift; both dates are
    // inclusive, so first and last may be equal.
    bool Export(const std::vector<std::string>& units, bool metric, excel::SShift shift = {}, bool local = false,
                COleDateTime first = At(2006, 3, 5), COleDateTime last = At(2006, 3, 5))
    {
        return excel::ExtractToExcel("title", local, first, last, shift, units, metric, m_environment);
    }

    std::vector<std::string> Boxes() const
    {
        return m_services.MessageBoxTexts();
    }

    std::vector<std::string> Opened() const
    {
        std::vector<std::string> paths;
        for (const auto& call : m_services.Calls()) {
            if (call.kind == RecordingUserServices::CallKind::OpenDocument) {
                paths.push_back(call.texts.at(0));
            }
        }
        return paths;
    }

    // The fix rows' date cells of a sheet (1-based), as stored.
    std::vector<std::string> DateCells(int sheet) const
    {
        const std::string xml = ZipPart(Workbook(), "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        // Rows 1 and 2 hold the title and the headers, so the pattern takes A3 to A9 and any row
        // number of two or more digits.
        return AllMatches(xml, R"x(<c r="A(?:[3-9]|[1-9][0-9]+)"[^>]*><v>([^<]*)</v>)x");
    }

    logdb_test::ScopedStore m_store;
    logdb_test::TempFolder m_work;
    RecordingUserServices m_services;
    excel::SExcelEnvironment m_environment;
    std::vector<bool> m_cursor;
};

TEST_F(ExcelExportTest, WorkbookLayoutFormatsAndCharts)
{
    std::vector<MessagePtr> fixes;
    fixes.push_back(logdb_test::Fix(1, At(2006, 3, 5, 8, 0, 0), 51.5, -0.12, 0));
    fixes.push_back(logdb_test::Fix(2, At(2006, 3, 5, 8, 1, 0), 51.6, -0.12, 50));
    ASSERT_TRUE(logdb_test::Download("VAN:01", fixes));
    // A unit without messages does not fail the export as long as another has some: it gets a
    // sheet of its own that says so.
    EXPECT_TRUE(Export({"VAN:01", "EMPTY"}, false));
    EXPECT_EQ(Boxes(), std::vector<std::string> {});
    EXPECT_EQ(Opened(), std::vector<std::string> {Workbook().string()});
    // The wait cursor goes on once and off once for the whole export, not for each unit.
    EXPECT_EQ(m_cursor, (std::vector<bool> {true, false}));

    const std::string workbook = ZipPart(Workbook(), "xl/workbook.xml");
    // Only the sheet name is cleaned of the colon; the titles checked below still show the unit as
    // VAN:01.
    EXPECT_EQ(AllMatches(workbook, R"x(<sheet name="([^"]*)")x"), (std::vector<std::string> {"VAN_01", "EMPTY"}));

    const std::string sheet = ZipPart(Workbook(), "xl/worksheets/sheet1.xml");
    // Widths 15, 6, 10 as the writer stores them (with its padding).
    EXPECT_EQ(AllMatches(sheet, R"x(<col min="\d" max="\d" width="([0-9.]+)")x"),
              (std::vector<std::string> {"15.7109375", "6.7109375", "10.7109375"}));
    EXPECT_NE(sheet.find(R"x(<row r="2" spans="1:3" ht="24" customHeight="1">)x"), std::string::npos) << sheet;
    EXPECT_EQ(DateCells(1).size(), 2u);
    const std::string styles = ZipPart(Workbook(), "xl/styles.xml");
    EXPECT_NE(styles.find(R"x(formatCode="dd mmm hh:mm")x"), std::string::npos);
    EXPECT_NE(styles.find(R"x(formatCode="0.0")x"), std::string::npos);
    EXPECT_NE(styles.find(R"x(<font><b/><sz val="18"/>)x"), std::string::npos) << styles;
    EXPECT_NE(styles.find(R"x(<font><b/><u/><sz val="11"/>)x"), std::string::npos) << styles;
    EXPECT_NE(styles.find(R"x(<alignment horizontal="center" wrapText="1"/>)x"), std::string::npos) << styles;

    const std::string strings = ZipPart(Workbook(), "xl/sharedStrings.xml");
    // Cell texts are kept in the workbook's shared string table and not in the sheet, so they are
    // looked for there. The dates are written day first.
    for (const char* text : {"Vehicle: VAN:01 from 05/03/2006 to 05/03/2006 inclusive (UTC (Universal Time))",
                             "Date/Time UTC (Universal Time)", "Speed (mph)", "Miles from Home",
                             "Vehicle: EMPTY no data in selected period (UTC (Universal Time))"}) {
        EXPECT_NE(strings.find(text), std::string::npos) << text;
    }

    // Speed: a line chart; distance: an area chart; titles, axis titles,
    // major unit 5 on the speed axis, no legend.
    const struct {
        const char* part;
        const char* type;
        std::vector<std::string> texts;
        bool majorUnit;
    } charts[] = {
        {"xl/charts/chart1.xml", "<c:lineChart>",
         {"Speed-Time Graph For Vehicle: VAN:01", "Date / Time (UTC (Universal Time))", "Speed (MPH)"}, true},
        {"xl/charts/chart2.xml", "<c:areaChart>",
         {"Distance-Time Graph For Vehicle: VAN:01", "Date / Time (UTC (Universal Time))", "Distance (Miles)"},
         false},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart.part);
        const std::string xml = ZipPart(Workbook(), chart.part);
        EXPECT_NE(xml.find(chart.type), std::string::npos);
        // The texts come in document order: the chart's title, then the title of the time axis,
        // then that of the value axis.
        EXPECT_EQ(AllMatches(xml, R"x(<a:t>([^<]*)</a:t>)x"), chart.texts);
        // The two fixes fill rows 3 and 4, so the range must end at 4; it uses the cleaned sheet
        // name, since that is what the workbook knows.
        EXPECT_NE(xml.find("<c:f>VAN_01!$A$3:$A$4</c:f>"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("<c:legend>"), std::string::npos);
        // Compares presence with the flag, so the distance chart fails if it is given the speed
        // axis's step.
        EXPECT_EQ(xml.find(R"x(<c:majorUnit val="5"/>)x") != std::string::npos, chart.majorUnit);
    }
    // Anchors at 205 points from the left (273 px: 41 px into column D),
    // 30 and 410 points from the top (40 px: 20 px into the 32 px row 2;
    // 547 px: 15 px into row 27), each 600 x 466.67 px (450 x 350 points),
    // so ending 1 px into column N and 14.67 px into row 25 or 1.67 px into row 51.
    const std::string drawing = ZipPart(Workbook(), "xl/drawings/drawing1.xml");
    // Columns and rows count from 0 here, so 3 is D and 26 is row 27. Offsets are in EMU, 9525 to
    // a pixel: 41 px is 390525, 20 px is 190500 and 15 px is 142875.
    EXPECT_EQ(AllMatches(drawing, R"x(<xdr:from>([^/]*/xdr:col><xdr:colOff>\d+</xdr:colOff><xdr:row>\d+</xdr:row><xdr:rowOff>\d+)<)x"),
              (std::vector<std::string> {"<xdr:col>3</xdr:col><xdr:colOff>390525</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>190500",
                                         "<xdr:col>3</xdr:col><xdr:colOff>390525</xdr:colOff><xdr:row>26</xdr:row><xdr:rowOff>142875"}))
        << drawing;
    // By the same measure 13 is column N, 1 px is 9525, 14.67 px is 139700 and 1.67 px is 15875. A
    // change to a column width or the header row's height moves these numbers as well as the ones
    // above.
    EXPECT_EQ(AllMatches(drawing, R"x(<xdr:to>([^/]*/xdr:col><xdr:colOff>\d+</xdr:colOff><xdr:row>\d+</xdr:row><xdr:rowOff>\d+)<)x"),
              (std::vector<std::string> {"<xdr:col>13</xdr:col><xdr:colOff>9525</xdr:colOff><xdr:row>24</xdr:row><xdr:rowOff>139700",
                                         "<xdr:col>13</xdr:col><xdr:colOff>9525</xdr:colOff><xdr:row>50</xdr:row><xdr:rowOff>15875"}))
        << drawing;
}

TEST_F(ExcelExportTest, MetricHeadersAndDistanceFromHome)
{
    std::vector<MessagePtr> fixes;
    fixes.push_back(logdb_test::Fix(1, At(2006, 3, 5, 8, 0, 0), 51.6, -0.12, 100));
    ASSERT_TRUE(logdb_test::Download("VAN01", fixes));
    EXPECT_TRUE(Export({"VAN01"}, true));
    const std::string strings = ZipPart(Workbook(), "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("Speed (kph)"), std::string::npos);
    EXPECT_NE(strings.find("Km from Home"), std::string::npos);
    EXPECT_NE(ZipPart(Workbook(), "xl/charts/chart2.xml").find("Distance (Km)"), std::string::npos);
    const std::string sheet = ZipPart(Workbook(), "xl/worksheets/sheet1.xml");
    const auto speeds = AllMatches(sheet, R"x(<c r="B3"[^>]*><v>([^<]*)</v>)x");
    const auto distances = AllMatches(sheet, R"x(<c r="C3"[^>]*><v>([^<]*)</v>)x");
    // Both lists must hold one value before they are indexed below; an empty one would be read out
    // of bounds.
    ASSERT_EQ(speeds.size(), 1u);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(std::stod(speeds[0]), 100, 1);
    // 0.1 degree of latitude north of home: 11.13 km on the system's earth.
    EXPECT_NEAR(std::stod(distances[0]), 11.13, 0.02);
}

TEST_F(ExcelExportTest, ShiftKeepsItsFixesAlsoOverMidnight)
{
    std::vector<MessagePtr> fixes;
    std::uint16_t sequence = 0;
    // One fix at half past each of these hours, so none lies on the edge of a shift and the test
    // says nothing about fixes exactly at a start or end.
    for (int hour : {1, 7, 9, 16, 18, 23}) {
        fixes.push_back(logdb_test::Fix(++sequence, At(2006, 3, 5, hour, 30, 0)));
    }
    ASSERT_TRUE(logdb_test::Download("VAN01", fixes));
    const struct {
        int from, to;
        std::vector<int> hours;
    } cases[] = {{8, 17, {9, 16}}, {22, 6, {1, 23}}};
    for (const auto& shift : cases) {
        SCOPED_TRACE(shift.from);
        // The shift times lie on 30 December 1899, day zero of the OLE date, so that their value
        // is the time of day alone.
        EXPECT_TRUE(Export({"VAN01"}, false, {At(1899, 12, 30, shift.from), At(1899, 12, 30, shift.to), true}));
        std::vector<double> kept;
        for (const auto& cell : DateCells(1)) {
            kept.push_back(std::stod(cell));
        }
        std::vector<double> expected;
        for (int hour : shift.hours) {
            // OLE dates and Excel's day numbers agree from March 1900 on, so the cell can be
            // compared directly; 1e-6 of a day is under a tenth of a second.
            expected.push_back(static_cast<DATE>(At(2006, 3, 5, hour, 30, 0)));
        }
        ASSERT_EQ(kept.size(), expected.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_NEAR(kept[i], expected[i], 1e-6);
        }
    }
}

TEST_F(ExcelExportTest, OverTheRowLimitTheUserIsWarnedAndTheSheetCut)
{
    std::vector<MessagePtr> fixes;
    const COleDateTime start = At(2006, 3, 5, 0, 0, 0);
    // One fix a second for 65540 seconds lasts a little over 18 hours, so all of them fall on the
    // exported day. The 16-bit sequence number wraps at 65536, so the last four fixes repeat 0 to
    // 3 and differ only in their time.
    for (int i = 0; i < 65540; ++i) {
        fixes.push_back(logdb_test::Fix(static_cast<std::uint16_t>(i), start + COleDateTimeSpan(0, 0, 0, i)));
    }
    ASSERT_TRUE(logdb_test::Download("BUSY", fixes));
    EXPECT_TRUE(Export({"BUSY"}, false));
    ASSERT_EQ(Boxes().size(), 1u);
    // Asking rfind for a match at position 0 tests how the text begins, which leaves the rest of
    // the warning free.
    EXPECT_EQ(Boxes()[0].rfind("Vehicle: BUSY\n\nWarning: this vehicle has more than 65530 location fixes", 0), 0u);
    const std::string sheet = ZipPart(Workbook(), "xl/worksheets/sheet1.xml");
    // Two heading rows and 65530 fixes end at row 65532. The chart's range must stop there too, or
    // it would plot empty cells.
    EXPECT_NE(sheet.find(R"x(<row r="65532")x"), std::string::npos);
    EXPECT_EQ(sheet.find(R"x(<row r="65533")x"), std::string::npos);
    EXPECT_NE(ZipPart(Workbook(), "xl/charts/chart1.xml").find("$A$3:$A$65532"), std::string::npos);
}

TEST_F(ExcelExportTest, NoDataAndUnwritableWorkbook)
{
    // When no chosen unit has any messages the export fails, tells the user and leaves no workbook
    // behind.
    EXPECT_FALSE(Export({"NOBODY"}, false));
    EXPECT_EQ(Boxes(), std::vector<std::string> {excel::kNoMessagesText});
    EXPECT_FALSE(std::filesystem::exists(Workbook()));

    // Drops the box of the first half, so that the count below covers the second export alone.
    m_services.Clear();
    std::vector<MessagePtr> fixes;
    fixes.push_back(logdb_test::Fix(1, At(2006, 3, 5, 8, 0, 0)));
    ASSERT_TRUE(logdb_test::Download("VAN01", fixes));
    // A plain file takes the place of the report folder, so no workbook can be created beneath it.
    // The temporary stream closes the file at the end of this statement.
    std::ofstream(m_work.Path() / "not a folder") << "x";
    m_environment.reportFolder = m_work.Path() / "not a folder";
    EXPECT_FALSE(Export({"VAN01"}, false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("The workbook " + Workbook().string() + " could not be written:\n", 0), 0u);
    EXPECT_TRUE(Opened().empty());
}

// ---- A spreadsheet writer that cannot be loaded ----

constexpr const char* kBrokenWriterChild = "KOVRA_BROKEN_XLSXWRITER_CHILD";

// Run by the test below, in a process whose loader finds a broken writer
// library first: the export's side.
TEST_F(ExcelExportTest, ChildWithABrokenWriterSaysWhy)
{
    // In an ordinary run the writer library loads, so the failures expected below would not occur.
    if (std::getenv(kBrokenWriterChild) == nullptr)
        GTEST_SKIP() << "runs only in the process that AWriterThatCannotBeLoadedIsToldAndNoWorkbookBegun starts";
    std::vector<MessagePtr> fixes;
    fixes.push_back(logdb_test::Fix(1, At(2006, 3, 5, 8, 0, 0)));
    ASSERT_TRUE(logdb_test::Download("VAN01", fixes));
    EXPECT_FALSE(Export({"VAN01"}, false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("The workbook " + Workbook().string() + " could not be written:\n", 0), 0u);
    // The library by name, and the loader's own reason.
    EXPECT_NE(Boxes()[0].find("the library " KOVRA_XLSXWRITER_SONAME " cannot be loaded ("), std::string::npos)
        << Boxes()[0];
    // The loader reports an empty library file as too short, which shows that its own message
    // reached the user.
    EXPECT_NE(Boxes()[0].find("too short"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(std::filesystem::exists(Workbook()));
    EXPECT_TRUE(Opened().empty());
    // The wait cursor must be taken off on the failing path as well.
    EXPECT_EQ(m_cursor, (std::vector<bool> {true, false}));
}

// The writer is loaded by the first export, not at exec: a machine where it
// cannot be loaded still runs, and the export says why it wrote nothing.
TEST_F(ExcelExportTest, AWriterThatCannotBeLoadedIsToldAndNoWorkbookBegun)
{
    // The child is the same program, so this guard keeps it from starting children of its own.
    if (std::getenv(kBrokenWriterChild) != nullptr)
        GTEST_SKIP() << "the parent side";
    // An empty file of the writer's name, which the loader finds before the
    // system's library.
    const std::filesystem::path broken = m_work.Path() / "broken";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / KOVRA_XLSXWRITER_SONAME).flush();
    const std::filesystem::path log = m_work.Path() / "child.log";
    // On Linux this link names the running program, so the child is this very test binary wherever
    // it was started from.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The loader reads LD_LIBRARY_PATH when a process starts, so setting it here would come too
    // late and a new process is needed. The quotes keep paths with spaces whole, and both output
    // streams go to the log.
    const std::string command = "env LD_LIBRARY_PATH='" + broken.string() + "' " + kBrokenWriterChild + "=1 '" +
                                self + "' --gtest_filter=ExcelExportTest.ChildWithABrokenWriterSaysWhy >'" +
                                log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;
    // A skipped test also ends with status 0, and so does a filter that matches nothing; only this
    // line proves that the child's test ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

}  // namespace

namespace {

// A desktop where no program takes a workbook.
class NoOpenerServices : public RecordingUserServices {
public:
    bool OpenDocument(const std::string& path) override
    {
        // The request is still recorded before it is refused, so a test can see that the export
        // tried.
        RecordingUserServices::OpenDocument(path);
        return false;
    }
};

// Speeds are whole numbers rounded to the nearest, as the position report
// shows the same fixes (a speed with a fraction of .6 mph is not cut); and
// where no program opens the workbook, the user is told where it is.
TEST_F(ExcelExportTest, SpeedsRoundedAsThePositionReportAndAnUnopenedWorkbookIsTold)
{
    NoOpenerServices services;
    // Takes the place of the fixture's recorder, so the boxes must be read from this local object
    // and not through Boxes().
    platform::SetUserServices(&services);
    struct Case {
        double kph;
        const char* mph;
    };
    // At 1.609344 km to the mile, 62.12 kph is 38.6 mph and 99 kph is 61.5 mph; cutting the
    // fraction would give 38 and 61 in place of 39 and 62.
    const Case cases[] = {{62.12, "39"}, {99.0, "62"}, {62.5, "39"}, {61.0, "38"}, {0.0, "0"}};
    std::vector<MessagePtr> fixes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        fixes.push_back(logdb_test::Fix(static_cast<int>(i + 1), At(2006, 3, 5, 8, static_cast<int>(i), 0), 51.5,
                                        -0.12, cases[i].kph));
    }
    ASSERT_TRUE(logdb_test::Download("VAN01", fixes));
    // The export counts as done once the workbook is written, even though nothing could open it.
    EXPECT_TRUE(Export({"VAN01"}, false));
    const std::string sheet = ZipPart(Workbook(), "xl/worksheets/sheet1.xml");
    // Five fixes fill rows 3 to 7, so single-digit rows are enough; a table of more than seven
    // cases would need a wider pattern.
    const auto speeds = AllMatches(sheet, R"x(<c r="B(?:[3-9])"[^>]*><v>([^<]*)</v>)x");
    ASSERT_EQ(speeds.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(speeds[i], cases[i].mph) << cases[i].kph;

    const std::vector<std::string> boxes = services.MessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\n" + Workbook().string() + "\n"), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::filesystem::exists(Workbook()));
    // Put back before the local services go out of scope, so that the global pointer does not
    // outlive them.
    platform::SetUserServices(&m_services);
}

}  // namespace
