// The in-cab report database: a row per in-cab record with its descriptor
// and export text, the metrics row from the local analysis range, the file
// made anew, and every record written however many there are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comms/messages/InCabMessage.h"
#include "drevant/extraction/incab/InCabReport.h"
#include "drevant/tests/extraction/JourneyTestSupport.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace {

using journey_test::Minute;
using report_test::ReadReportFile;
using report_test::SReportFile;

// Each test gets an empty folder of its own, removed afterwards. A test scripts the messages,
// builds the report at Path() and reads the file back to compare its tables as text.
class InCabReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "incab-report-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Path() const { return m_folder + "/In Cab Report.sqlite"; }

    std::string m_folder;
    // In a POSIX zone string the sign counts westwards, so -1 is ahead of UTC. No summer time rule
    // is given, so the offset stays one hour.
    report_test::ScopedReportZone m_zone{"CET-1"};  // local time one hour ahead
};

TEST_F(InCabReportTest, RowPerInCabRecordAndTheMetricsRow)
{
    // A fix and an ignition record between two in-cab records: no rows.
    auto messages = journey_test::Script("f5 N");
    MessagePtr login = report_test::LoginRecord(Minute(2), 1234);
    MessagePtr logout = report_test::LogoutRecord(Minute(3), 1234);
    // Expected texts are taken from the records themselves, so the test checks that the report
    // carries them over and not how they are worded.
    const std::string loginId = dynamic_cast<const CGsmInCabMessage&>(*login).GetInCabMessageDescriptor();
    const std::string logoutData = dynamic_cast<const CGsmInCabMessage&>(*logout).FormatInCabDataForReportExport();
    ASSERT_TRUE(messages->AppendMessageToCollection(login));
    ASSERT_TRUE(messages->AppendMessageToCollection(logout));

    // The constructor alone writes the file; there is no separate export call.
    CInCabReport report(*messages, Path());
    const SReportFile file = ReadReportFile(Path());
    EXPECT_EQ(file.TableNames(), (std::vector<std::string>{"In Cab Messages", "In Cab Metrics"}));
    const auto& rows = file.Table("In Cab Messages");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.Column("TimeStamp"), (std::vector<std::string>{"2005-03-01 08:02:00", "2005-03-01 08:03:00"}));
    EXPECT_EQ(rows.Column("Msg Id")[0], loginId);
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(loginId.empty());
    EXPECT_EQ(rows.Column("Msg Data")[1], logoutData);

    const auto& metrics = file.Table("In Cab Metrics");
    ASSERT_EQ(metrics.rows.size(), 1u);
    EXPECT_EQ(metrics.Column("Vehicle Id")[0], "JT01");
    // 07:00 to 08:03 UTC, in local time.
    EXPECT_EQ(metrics.Column("Start Analysis")[0], "2005-03-01 08:00:00");
    // The last record reads 08:03 in its own row but 09:03 here, because only the analysis bounds
    // are shifted to local time.
    EXPECT_EQ(metrics.Column("End Analysis")[0], "2005-03-01 09:03:00");
}

TEST_F(InCabReportTest, ExistingFileIsReplaced)
{
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the report starts.
    std::ofstream(Path()) << "an older report";
    auto messages = journey_test::Script("");
    CInCabReport report(*messages, Path());
    const SReportFile file = ReadReportFile(Path());
    EXPECT_TRUE(file.Table("In Cab Messages").rows.empty());
    EXPECT_EQ(file.Table("In Cab Metrics").rows.size(), 1u);
}

TEST_F(InCabReportTest, WritesEveryRecordPastSixteenBits)
{
    auto messages = journey_test::Script("");
    constexpr int kRecords = 65536 + 10;
    // 65546 records, one a second; a 16-bit count would wrap and leave 10.
    for (int i = 0; i < kRecords; ++i) {
        MessagePtr login = report_test::LoginRecord(Minute(i / 60.0), static_cast<std::uint16_t>(i));
        ASSERT_TRUE(messages->AppendMessageToCollection(login));
    }
    CInCabReport report(*messages, Path());
    EXPECT_EQ(ReadReportFile(Path()).Table("In Cab Messages").rows.size(), static_cast<std::size_t>(kRecords));
}

}  // namespace
