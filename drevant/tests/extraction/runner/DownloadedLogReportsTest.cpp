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
#include "comms/messages/IgnitionRecord.h"
#include "tools/unitsim/SessionLog.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace drevant::test {
namespace {

// The simulated unit's log: fixes a minute apart from 1 January 2025 00:00 UTC,
// and one journey: the ignition goes on at 00:02 and off at 00:09.
constexpr int kFixes = 12;
constexpr int kIgnitionOn = 2, kIgnitionOff = 9;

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

    // The location report's journey row is the unit's journey: from its
    // ignition-on to its ignition-off, from the fix of the one minute to the
    // fix of the other, over the distance its ignition-off record gave.
    static void ExpectTheScriptedJourney(const report_test::SReportFile& report)
    {
        const report_test::SReportTable& jaunts = report.Table("Jaunts");
        const std::vector<std::string> types = jaunts.Column("Chunk Type");
        const auto journey = std::find(types.begin(), types.end(), "Journey");
        ASSERT_NE(journey, types.end());
        const auto row = static_cast<std::size_t>(journey - types.begin());
        const auto value = [&](const char* column) { return jaunts.Column(column).at(row); };
        EXPECT_EQ(std::count(types.begin(), types.end(), "Journey"), 1);
        EXPECT_EQ(value("Chunk Start"), "2025-01-01 00:0" + std::to_string(kIgnitionOn) + ":00");
        EXPECT_EQ(value("Chunk End"), "2025-01-01 00:0" + std::to_string(kIgnitionOff) + ":00");
        const unitsim::SessionLog log(1, kFixes, {{kIgnitionOn, kIgnitionOff}});
        const auto start = log.FixPosition(kIgnitionOn);
        const auto end = log.FixPosition(kIgnitionOff);
        EXPECT_NEAR(std::stod(value("Start Latitude")), start.latitude, 1e-6);
        EXPECT_NEAR(std::stod(value("Start Longitude")), start.longitude, 1e-6);
        EXPECT_NEAR(std::stod(value("End Latitude")), end.latitude, 1e-6);
        EXPECT_NEAR(std::stod(value("End Longitude")), end.longitude, 1e-6);
        CGsmDownloadIgnition off;
        const unitsim::Bytes offRecord = log.Record(OffPosition(log));
        std::copy(offRecord.begin(), offRecord.end(), off.GetMessagePointer());
        ASSERT_TRUE(off.IsIgnitionOff());
        EXPECT_NEAR(std::stod(value("Distance Km")), off.GetDistanceInKm(), 0.01);
    }
    static int OffPosition(const unitsim::SessionLog& log)
    {
        for (int position = 0; position < log.Size(); ++position)
            if (log.Entries()[static_cast<std::size_t>(position)].kind == unitsim::SessionLog::Kind::IgnitionOff)
                return position;
        return -1;
    }

    ReportEvents events;
    RecordingUi ui {events};
    RecordingFrame frame {events};
};

TEST_F(DownloadedLogReportsTest, ReportsReadTheFixesAModemThreadDownloaded)
{
    ASSERT_TRUE(StartModems({{CBaseModemInfo("North", "07700800011", 11, 0, true, false, true),
                              "unit " + UnitNumber(0) + " seed=1 session=" + std::to_string(kFixes) + " journey=" +
                                  std::to_string(kIgnitionOn) + "-" + std::to_string(kIgnitionOff) + "\n"}}));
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

    // The group report over the day, then the location (jaunt) report of
    // the unit's journey.
    events.Clear();
    Start(office, zentrice::eReportGroup);
    EXPECT_EQ(events.All().back(), "viewer 15");
    // The unit is in no fleet, so the report holds the day's metrics only.
    EXPECT_NE(report_test::DumpReportFile(Root() + "Crystal Reports/Fleet.sqlite")
                  .find("\"2025-01-01 00:00:00\",\"2025-01-01 23:59:59\""),
              std::string::npos);
    events.Clear();
    Start(office, zentrice::eReportLocation);
    EXPECT_EQ(events.All().back(), "viewer 19");
    ExpectTheScriptedJourney(report_test::ReadReportFile(Root() + "Crystal Reports/Jaunt.sqlite"));
}

}  // namespace
}  // namespace drevant::test
