// Reports over a downloaded log, end to end: a modem thread calls a
// simulated unit on a pseudo-terminal and downloads its log into the weekly
// files; then the report runner makes the reports of the report centre over
// the day of the log, each reading what the download stored, and the text
// export also what the log arbitrator still held.
#include "drevant/tests/engine/EndToEndFixture.h"
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "zentrice/reports/ReportTypes.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/testsupport/ReportDump.h"

#include <fstream>
#include <sstream>

namespace drevant::test {
namespace {

// The simulated unit's log: fixes a minute apart from 1 January 2025 00:00 UTC.
constexpr int kFixes = 12;

// The office's facade: its reports flush the office's own arbitrator.
class OfficeDrevant final : public CDrevant {
public:
    OfficeDrevant(CLogArbitratorThread& arbitrator, IOrbelDoc& document) : m_arbitrator(arbitrator)
    {
        SetReportDocument(&document);
    }
    bool FlushUnitQueueBeforeReport(const std::string& unitId) override
    {
        return m_arbitrator.FlushSingleQueue(unitId);
    }

private:
    CLogArbitratorThread& m_arbitrator;
};

class DownloadedLogReportsTest : public EndToEndTest {
protected:
    DownloadedLogReportsTest() : EndToEndTest(1)
    {
        CReportObjectFactory::Register();
        platform::SetUserServices(&ui);
    }
    ~DownloadedLogReportsTest() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        platform::SetUserServices(nullptr);
    }

    void Start(OfficeDrevant& office, int id)
    {
        const COleDateTime day(2025, 1, 1, 0, 0, 0);
        const COleDateTime midnight(0.0);
        office.StartReport(id, {UnitId(0)}, day, day, midnight, midnight, midnight, midnight, false, false, false,
                           false, 0.0, {}, nullptr, CReportDisplayInfo::eIdlingDisplayDefault, {});
    }

    ReportEvents events;
    RecordingUi ui {events};
    RecordingFrame frame {events};
};

TEST_F(DownloadedLogReportsTest, ReportsReadTheFixesAModemThreadDownloaded)
{
    ASSERT_TRUE(StartModems({{CBaseModemInfo("North", "07700800011", 11, 0, true, false, true),
                              "unit " + UnitNumber(0) + " seed=1 session=" + std::to_string(kFixes) + "\n"}}));
    ASSERT_TRUE(RunRound()) << "in a call: " << UnitsInCall();
    EXPECT_EQ(StopModems(), 0);

    OfficeDrevant office(*arbitrator, document);
    office.MainFrame().SetMainFrame(&frame);

    // A fix that came since (by SMS, say) and that the arbitrator still
    // holds; a marker of another unit behind it shows it was taken.
    for (const char* unit : {"U0", "MARK"}) {
        auto* record = new CTraceableMessage(Fix(500, COleDateTime(2025, 1, 1, 0, 30, 0)).get(), unit);
        ASSERT_NE(arbitrator->GetIncomingMessageQueue().Queue(record), eQueueFull);
    }
    ASSERT_TRUE(Eventually([&] { return FlushArbitrated("MARK") && !WeeklyFixes(Root(), "MARK").empty(); }));

    // The location text export: one line per downloaded fix, and the held
    // one through the runner's flush.
    const std::string text = Root() + "U0.txt";
    ui.QueuePath(text);
    Start(office, zentrice::eReportLocationToText);
    std::ifstream file(text);
    int fixLines = 0;
    for (std::string line; std::getline(file, line);)
        fixLines += line.rfind("01/01/2025\t00:", 0) == 0 ? 1 : 0;
    EXPECT_NE(ReadFileBytes(text).find("01/01/2025\t00:30:00"), std::string::npos);
    EXPECT_EQ(fixLines, kFixes + 1);

    // The Tankro location report: the unit's journey table from the same fixes.
    Start(office, zentrice::eReportTankroLocation);
    EXPECT_EQ(events.Starting("viewer "), std::vector<std::string> {"viewer 0"});
    EXPECT_TRUE(fs::exists(Root() + "Crystal Reports/Location.sqlite"));

    // The group report over the day; the location (jaunt) report needs
    // ignition records, which this log has none of, and says so.
    events.Clear();
    Start(office, zentrice::eReportGroup);
    EXPECT_EQ(events.All().back(), "viewer 15");
    // The unit is in no fleet, so the report holds the day's metrics only.
    EXPECT_NE(report_test::DumpReportFile(Root() + "Crystal Reports/Fleet.sqlite")
                  .find("\"2025-01-01 00:00:00\",\"2025-01-01 23:59:59\""),
              std::string::npos);
    events.Clear();
    Start(office, zentrice::eReportLocation);
    EXPECT_EQ(events.All().back(),
              "box Error: Sorry, there are no ignition messages logged for the vehicle for this period");
}

}  // namespace
}  // namespace drevant::test
