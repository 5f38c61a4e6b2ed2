// The journey report's database: a row per entry written as the entry
// holds it, the metrics row with NULL for what is missing, and the file
// dialog and count box around the export.
#include <gtest/gtest.h>

#include <filesystem>

#include "drevant/extraction/journeys/Journey.h"
#include "drevant/tests/extraction/JourneyTestSupport.h"
#include "platform/dispatch/UserServices.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/testsupport/ReportDump.h"

namespace {

using journey_test::kNoShift;
using journey_test::Script;
using report_test::ReadReportFile;
using report_test::SReportFile;

class JourneyReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "journey-report-XXXXXX").string();
        // A failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        platform::SetUserServices(&m_services);
    }
    void TearDown() override
    {
        // The services are held by pointer, so they are unset before the fixture and its
        // m_services are destroyed.
        platform::SetUserServices(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
    platform::RecordingUserServices m_services;
};

TEST_F(JourneyReportTest, RowPerEntryWithMarkersAsHeldAndNullForMissingMetrics)
{
    // Fixes only: no ignition, no fuel; a journey still moving at the end.
    auto messages = Script("f0 f10 f20 f0 f0 f0 f0 f0 f0 f30");
    // With five minutes needed for a stop, the slow fixes at minutes 3 to 8 just suffice. The
    // first journey stops at minute 3, and the fix at minute 9 starts a second one.
    CJourney report(*messages, 5, false, true, kNoShift);
    const std::string path = Path("journeys.sqlite");
    // The return value is the number of journeys written.
    ASSERT_EQ(report.ExportInAccessFormat(path.c_str()), 2);
    EXPECT_TRUE(m_services.Calls().empty());  // a given path: no dialog, no box

    const SReportFile file = ReadReportFile(path);
    EXPECT_EQ(file.TableNames(), (std::vector<std::string>{"Journey", "Journey Metrics"}));
    const auto& journey = file.Table("Journey");
    // Pins the table's width, so a column added or dropped shows up here even if no other check
    // reads it.
    ASSERT_EQ(journey.columns.size(), 30u);
    ASSERT_EQ(journey.rows.size(), 2u);
    EXPECT_EQ(journey.Column("Ignition On")[0], "1999-01-01 00:00:00");  // missing: the safe date
    EXPECT_EQ(journey.Column("Shift Start")[0], "1899-12-30 00:00:00");   // no ignition-on: the zero date
    // The journey table keeps the missing markers as plain numbers, while the metrics table below
    // writes NULL for a missing total. A reader of the file has to treat the two differently.
    EXPECT_EQ(journey.Column("Ignition Distance")[0], "-1.0");
    EXPECT_EQ(journey.Column("Idling Time")[0], "-1");                    // no ignition data
    EXPECT_EQ(journey.Column("End Latitude")[1], "999.0");                // still moving
    EXPECT_EQ(journey.Column("End Postcode")[1], "?");
    EXPECT_EQ(journey.Column("End Address")[1], "Invalid Position Information");
    EXPECT_EQ(journey.Column("Ignition Fuel")[1], "-1.0");

    const auto& metrics = file.Table("Journey Metrics");
    ASSERT_EQ(metrics.columns.size(), 39u);
    ASSERT_EQ(metrics.rows.size(), 1u);
    EXPECT_EQ(metrics.Column("Vehicle ID")[0], "JT01");
    EXPECT_EQ(metrics.Column("Total Fuel")[0], "NULL");  // missing total
    EXPECT_EQ(metrics.Column("Average Fuel Consumpion")[0], "NULL");
    // The five minutes given to the report, in seconds.
    EXPECT_EQ(metrics.Column("Min Time for Vehicle Stationary")[0], "300");
    EXPECT_EQ(metrics.Column("Max Speed for Vehicle Stationary")[0], "2");
    EXPECT_EQ(metrics.Column("Ignition Info Available")[0], "0");
    EXPECT_EQ(metrics.Column("Analysis Time Span")[0], std::to_string(69 * 60));  // 07:00 to 08:09
    EXPECT_EQ(metrics.Column("Start Shift Time")[0], "NULL");  // an inactive shift has no times
}

TEST_F(JourneyReportTest, PlaceWithoutAddressReadsUnknownAddress)
{
    // A first journey without movement has no place and no address.
    auto messages = Script("N F:0");
    CJourney report(*messages, 2, false, true, kNoShift);
    const std::string path = Path("unknown.sqlite");
    // An ignition-on and an ignition-off are enough to make a journey, even with no fix between
    // them.
    ASSERT_EQ(report.ExportInAccessFormat(path.c_str()), 1);
    const SReportFile file = ReadReportFile(path);
    const auto& journey = file.Table("Journey");
    EXPECT_EQ(journey.Column("Start Postcode")[0], "?");
    // The latitude is 999.0 here too, yet the text is not the one a journey still moving has for
    // its end address.
    EXPECT_EQ(journey.Column("Start Address")[0], "Unknown Address");
    EXPECT_EQ(journey.Column("Start Latitude")[0], "999.0");
    // On at minute 0, off at minute 1 and no driving to take off: 60 seconds idling.
    EXPECT_EQ(journey.Column("Idling Time")[0], "60");
}

TEST_F(JourneyReportTest, CollectionWithoutJourneysWritesEmptyJourneyTableAndTheMetricsRow)
{
    // Neither movement nor ignition, so there is nothing to make an entry from.
    auto messages = Script("f0 f0");
    CJourney report(*messages, 3, false, true, kNoShift);
    const std::string path = Path("none.sqlite");
    // Zero is also what a cancelled dialog returns; here the file is written all the same.
    EXPECT_EQ(report.ExportInAccessFormat(path.c_str()), 0);
    const SReportFile file = ReadReportFile(path);
    EXPECT_TRUE(file.Table("Journey").rows.empty());
    EXPECT_EQ(file.Table("Journey Metrics").rows.size(), 1u);
}

TEST_F(JourneyReportTest, DialogForNullOrEmptyPathAndTheCountBoxForNullOnly)
{
    auto messages = Script("N f5 f0 f0 f0 F:1000");
    CJourney report(*messages, 2, false, true, kNoShift);
    using Kind = platform::RecordingUserServices::CallKind;

    // The answer has to be queued before the export asks for it.
    m_services.QueuePath(Path("chosen"));  // the extension is added
    EXPECT_EQ(report.ExportInAccessFormat(nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(Path("chosen.sqlite")));
    // Takes a copy, so clearing the recorder later does not change it.
    auto calls = m_services.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::SaveFileDialog);
    EXPECT_EQ(calls[1].kind, Kind::MessageBox);
    EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"Access export result",
                                                         "1 distinct journeys exported successfully."}));
    EXPECT_EQ(calls[0].texts.at(1), "Journey Report.sqlite");

    // Empties the log, so the counts below cover the next export alone.
    m_services.Clear();
    m_services.QueuePath(Path("empty.sqlite"));
    // An empty path asks for a file just as null does, but reports no count afterwards.
    EXPECT_EQ(report.ExportInAccessFormat(""), 1);
    calls = m_services.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::SaveFileDialog);

    m_services.Clear();
    m_services.QueuePath(std::nullopt);  // cancelled: nothing written, no box
    EXPECT_EQ(report.ExportInAccessFormat(nullptr), 0);
    // The one call is the dialog itself.
    EXPECT_EQ(m_services.Calls().size(), 1u);
}

TEST_F(JourneyReportTest, FailedWriteLeavesNoFile)
{
    const std::string path = Path("half.sqlite");
    EXPECT_THROW(NExtractionDb::WriteReportFile(path,
                                                [](CDaoDatabase& database) {
                                                    NExtractionDb::CReportTableWriter table(
                                                        database, "T", {{"A", NExtractionDb::eLong}});
                                                    // A good row goes in first, so the failure comes
                                                    // when the table has already been made and partly
                                                    // filled.
                                                    table.Insert({std::int64_t{1}});
                                                    // No values for a table of one column; the exception
                                                    // leaves the callback and reaches the caller.
                                                    table.Insert({});  // a row of the wrong width
                                                }),
                 CDaoException);
    EXPECT_FALSE(std::filesystem::exists(path));
    // A path that cannot be replaced is a file error.
    std::filesystem::create_directory(Path("busy"));
    // The inner folder matters: a plain remove deletes an empty folder but fails on one with
    // something in it.
    std::filesystem::create_directory(Path("busy/inner"));
    // The callback does nothing, so the error can only come from handling the path.
    EXPECT_THROW(NExtractionDb::WriteReportFile(Path("busy"), [](CDaoDatabase&) {}), CFileException);
}

}  // namespace
