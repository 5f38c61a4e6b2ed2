// The frame every report class shares, checked on each one-unit report:
// the save dialog and its default name, cancel, replacing a file, empty
// tables, file errors, and no half-written file after a failure.
#include <fstream>
#include <functional>

#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/frame/ReportFrame.h"
#include "zentrice/reports/gears/GearsReport.h"
#include "zentrice/reports/performance/PerformanceReport.h"
#include "zentrice/reports/realtimeevents/RealTimeEventsReport.h"
#include "zentrice/reports/revbands/RevBandsReport.h"

namespace report_test {
namespace {
namespace report_frame_cases {

namespace {

using Kind = platform::RecordingUserServices::CallKind;

using MakeReport = std::function<std::unique_ptr<NReportObjects::IAccessReport>(CMessageCollection&, const CShift&)>;

// One row describes one report class to the parameterised cases, which reach the class only
// through make and the IAccessReport it returns. The cases therefore run unchanged on each row,
// and a difference between the reports has to be stated as a field here.
struct SReportKind {
    // Ends up in the test name through the generator below. GoogleTest takes only letters, digits
    // and underscores there and needs the names to differ, hence "RevBands" and no spaces.
    const char* name;
    MakeReport make;
    const char* defaultFile;
    // Compared as a whole list, so the order counts: Gears comes before Gear Groups, but Event
    // Groups before Events.
    std::vector<std::string> tablesInCreationOrder;
    bool writesWithoutRows;  // the performance report writes nothing without rows
};

// Fits the report classes whose constructor takes messages, a flag, a period and a shift. The
// lambda returns a pointer to the concrete class, and std::function converts it to the interface
// pointer of MakeReport.
template <class Report>
MakeReport Maker()
{
    return [](CMessageCollection& messages, const CShift& shift) {
        return std::make_unique<Report>(messages, false, kOneDayPeriod, shift);
    };
}

const SReportKind kKinds[] = {
    {"Gears", Maker<CGearsReport>(), "Gears.sqlite", {"Gears", "Gear Groups", "Gear Metrics"}, true},
    {"RevBands", Maker<CRevBandsReport>(), "RevBands.sqlite", {"RevBands", "RevBand Groups", "RevBand Metrics"},
     true},
    {"RealTimeEvents", Maker<CRealTimeEventsReport>(), "Real Time Events.sqlite",
     {"Event Groups", "Events", "Event Metrics"}, true},
    {"Performance",
     [](CMessageCollection& messages, const CShift& shift) {
         return std::make_unique<CPerformanceReport>(messages, false, kOneDayPeriod, shift, 0, 0, 0, 1);
     },
     "Performance Data.sqlite", {"Performance Messages", "Performance Metrics"}, false},
};

// One record of every kind the four reports read.
std::unique_ptr<CMessageCollection> OneOfEach()
{
    std::vector<MessagePtr> records;
    records.push_back(GearRecord(At(8), 126, 130, {{126, 60, 1, 0}}));
    records.push_back(RevBandRecord(At(8), {{12, 60}}));
    records.push_back(EventsRecord(At(8), {0x1000}));
    // The performance report writes nothing without rows, so the cases that expect a positive
    // result from every row of kKinds depend on this record.
    records.push_back(JourneyStatsRecord(At(8), 7, 1));
    return CollectionOf(std::move(records));
}

// WithParamInterface supplies GetParam() without a second ::testing::Test base, which
// TestWithParam would add next to the one inherited from ReportFileTest.
class ReportFrameTest : public ReportFileTest, public ::testing::WithParamInterface<SReportKind> {};

TEST_P(ReportFrameTest, EmptyPathProposesTheDefaultNameAndCancelTouchesNothing)
{
    auto messages = OneOfEach();
    const CShift shift = WholeDays();
    // No path is queued, so the recorded dialog answers as cancelled and the export returns 0. The
    // report is a temporary that ends with this statement, while messages and shift, passed by
    // reference, are locals that outlive it.
    EXPECT_EQ(GetParam().make(*messages, shift)->ExportInAccessFormat(""), 0);
    const auto calls = m_services.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::SaveFileDialog);
    EXPECT_EQ(calls[0].texts.at(1), GetParam().defaultFile);
    EXPECT_EQ(calls[0].texts.at(2), "*.sqlite");
    EXPECT_EQ(ReportFiles(), 0);
}

TEST_P(ReportFrameTest, NeverSetPathAsksAndTheChosenNameGetsTheExtension)
{
    auto messages = OneOfEach();
    const CShift shift = WholeDays();
    m_services.QueuePath(Path("chosen"));
    EXPECT_GT(GetParam().make(*messages, shift)->ExportInAccessFormat(CZentrice::s_szUnsetFileCreationPath), 0);
    EXPECT_EQ(ReadReportFile(Path("chosen.sqlite")).TableNames(), GetParam().tablesInCreationOrder);
    // A file of this name would lie in the working directory, outside the temporary folder, where
    // ReportFiles() cannot count it, so it is looked for by name.
    EXPECT_FALSE(std::filesystem::exists("\\C:"));
}

TEST_P(ReportFrameTest, AnExistingFileIsReplacedUnasked)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // export. Since its text is no database, a report that opened the file instead of replacing it
    // would fail.
    std::ofstream(Path("report.sqlite")) << "not a database";
    auto messages = OneOfEach();
    const CShift shift = WholeDays();
    EXPECT_GT(GetParam().make(*messages, shift)->ExportInAccessFormat(Path("report.sqlite")), 0);
    EXPECT_TRUE(m_services.Calls().empty());
    EXPECT_EQ(ReadReportFile(Path("report.sqlite")).TableNames(), GetParam().tablesInCreationOrder);
}

TEST_P(ReportFrameTest, WithoutRowsEveryTableIsMadeEmpty)
{
    auto messages = CollectionOf({});
    const CShift shift = WholeDays();
    const long result = GetParam().make(*messages, shift)->ExportInAccessFormat(Path("empty.sqlite"));
    if (!GetParam().writesWithoutRows) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReportFiles(), 0);
        EXPECT_TRUE(m_services.Calls().empty());
        return;
    }
    EXPECT_EQ(result, 1);
    const SReportFile file = ReadReportFile(Path("empty.sqlite"));
    EXPECT_EQ(file.TableNames(), GetParam().tablesInCreationOrder);
    for (const SReportTable& table : file.tables) {
        EXPECT_TRUE(table.rows.empty()) << table.name;
        EXPECT_FALSE(table.columns.empty()) << table.name;
    }
}

TEST_P(ReportFrameTest, AFileThatCannotBeDeletedThrowsAFileErrorWithItsPath)
{
    const std::string path = Path("busy.sqlite");
    // A folder that holds something cannot be removed by a plain delete, whatever rights the test
    // runs with, so it plays the part of the busy file.
    std::filesystem::create_directories(path + "/inside");
    auto messages = OneOfEach();
    const CShift shift = WholeDays();
    try {
        GetParam().make(*messages, shift)->ExportInAccessFormat(path);
        ADD_FAILURE() << "no CFileException";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.GetFileName(), path);
    }
    EXPECT_TRUE(std::filesystem::exists(path + "/inside"));
}

INSTANTIATE_TEST_SUITE_P(OneUnitReports, ReportFrameTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The frame itself: failures after the file was opened ----

class ReportFrameFailureTest : public ReportFileTest {};

// Two tables of one name: the second cannot be created, after the file is.
const NReportFrame::SLayout kBrokenLayout{"Broken.sqlite",
                                          {{"Twice", {{"ID", CField::dbInteger}}},
                                           {"Twice", {{"ID", CField::dbInteger}}}}};
// A sound layout: its structure can be created, so a failure has to come from the fill function.
const NReportFrame::SLayout kOneTable{"One.sqlite", {{"Only", {{"ID", CField::dbInteger}}}}};

TEST_F(ReportFrameFailureTest, AFailureAfterTheFileWasOpenedLeavesNoFileAtAnyPath)
{
    struct SCase {
        const char* name;
        const NReportFrame::SLayout* layout;
        std::function<void()> fill;
        bool fromDialog;
    };
    const SCase cases[] = {
        {"structure fails, path given", &kBrokenLayout, [] {}, false},
        {"structure fails, path chosen", &kBrokenLayout, [] {}, true},
        {"rows fail, path chosen", &kOneTable, [] { throw CDaoException("disk full"); }, true},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CReportFrame frame(*test.layout);
        if (test.fromDialog) {
            m_services.QueuePath(Path("chosen.sqlite"));
        }
        const std::optional<std::string> path = frame.ChoosePath(test.fromDialog ? "" : Path("given.sqlite"));
        ASSERT_TRUE(path.has_value());
        EXPECT_THROW(frame.Write(*path, test.fill), CDaoException);
        // On POSIX an open file can be unlinked, so the empty folder alone would not prove that
        // the frame has closed its database.
        EXPECT_FALSE(frame.IsOpen());
        EXPECT_EQ(ReportFiles(), 0);
    }
}

TEST_F(ReportFrameFailureTest, AReportWithoutDialogWritesNothingForAMissingPath)
{
    // A copy, because the null default name that marks a report without a dialog must not reach
    // the shared constant.
    NReportFrame::SLayout layout = kOneTable;
    layout.defaultFileName = nullptr;
    CReportFrame frame(layout);
    EXPECT_FALSE(frame.ChoosePath("").has_value());
    EXPECT_FALSE(frame.ChoosePath(CZentrice::s_szUnsetFileCreationPath).has_value());
    EXPECT_TRUE(m_services.Calls().empty());
    EXPECT_EQ(LogLinesWith("No file named for the report"), 2);
}

}  // namespace

}  // namespace report_frame_cases
}  // namespace
}  // namespace report_test
