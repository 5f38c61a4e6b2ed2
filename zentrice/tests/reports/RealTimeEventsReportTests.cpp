// The real-time events report written to a file: which events are listed,
// how pairs and singles are counted, the summary row, and unknown ids.
#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/realtimeevents/RealTimeEventsReport.h"

namespace report_test {
namespace {
namespace real_time_events_report_cases {

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Ids = std::vector<std::string>;

const CChunk kDaytime(At(6), At(18));

class RealTimeEventsReportTest : public ReportFileTest {
protected:
    SReportFile Write(std::vector<MessagePtr> records, bool local = false, const CChunk& period = kDaytime)
    {
        auto messages = CollectionOf(std::move(records));
        messages->SetVehicleID("TRUCK1");
        const CShift shift = WholeDays();
        CRealTimeEventsReport report(*messages, local, period, shift);
        EXPECT_EQ(report.ExportInAccessFormat(Path("Events.sqlite")), 1);
        return ReadReportFile(Path("Events.sqlite"));
    }
};

TEST_F(RealTimeEventsReportTest, OnlyEventsInsideThePeriodAreListedAndGeofenceSlotsAreSkipped)
{
    // At the period's start: listed; at its end: not. The geofence event
    // (0x3400) at position 2 drops only itself, not positions 3 and 4.
    const SReportFile file = Write(Records(EventsRecord(At(5, 59), {0x1000}), EventsRecord(At(6), {0x1001}),
                                    EventsRecord(At(7), {0x0000, 0x0001, 0x3400, 0x1002, 0x3000}),
                                    EventsRecord(At(18), {0x1003})));
    const SReportTable& events = file.Table("Events");
    EXPECT_EQ(events.Column("Event ID"), (Ids{"4097", "0", "1", "4098", "12288"}));
    EXPECT_EQ(events.Column("ID"), (Ids{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(events.rows[0].at(2), "2005-03-01 06:00:00");
    // Without an address lookup the defaults are shown.
    EXPECT_EQ(events.rows[0].at(3), "Address Not Setup Not Setup");
}

TEST_F(RealTimeEventsReportTest, PairsAreMatchedIntoIntervalsThenSinglesCounted)
{
    // Cruise control (pair 1): start, start, end: one suspicious, one
    // interval from the second start (600 s). Brake (pair 3): an end
    // alone: suspicious, no interval. Clutch (pair 4): a start never
    // ended: suspicious. Fridge (pair 17): start and end in one record:
    // an interval of 0 s. Singles: 0x1006 twice, 0x3107 once.
    const SReportFile file = Write(Records(EventsRecord(At(7), {0x0002, 0x0007, 0x3200, 0x3201}),
                                    EventsRecord(At(8), {0x0002, 0x1006}), EventsRecord(At(8, 10), {0x0003, 0x0008}),
                                    EventsRecord(At(9), {0x1006, 0x3107})));
    EXPECT_EQ(file.Table("Event Groups").rows, (Rows{{"0", "2", "600", "1", "1"},
                                                     {"1", "6", "0", "0", "1"},
                                                     {"2", "8", "0", "0", "1"},
                                                     {"3", std::to_string(0x3200), "0", "1", "0"},
                                                     {"4", std::to_string(0x1006), "-1", "2", "0"},
                                                     {"5", std::to_string(0x3107), "-1", "1", "0"}}));
    const SReportTable& metrics = file.Table("Event Metrics");
    EXPECT_EQ(metrics.Column("Total Duration"), Ids{"600"});
    EXPECT_EQ(metrics.Column("Total Number"), Ids{"5"});
    EXPECT_EQ(metrics.Column("Total Suspicious"), Ids{"3"});
    EXPECT_EQ(metrics.Column("Vehicle ID"), Ids{"TRUCK1"});
}

TEST_F(RealTimeEventsReportTest, WithoutListedEventsNoGroupsAndNoMetricsRow)
{
    const SReportFile file = Write(Records(EventsRecord(At(7), {0x3401}), EventsRecord(At(20), {0x1000})));
    EXPECT_EQ(file.TableNames(), (Ids{"Event Groups", "Events", "Event Metrics"}));
    for (const SReportTable& table : file.tables) {
        EXPECT_TRUE(table.rows.empty()) << table.name;
    }
}

TEST_F(RealTimeEventsReportTest, UnknownIdsAreListedLoggedAndNotCounted)
{
    // 0x1007 and 0x20FA lie in the single range but are no single event;
    // 0x5000 has no category at all.
    const SReportFile file = Write(Records(EventsRecord(At(7), {0x1007, 0x5000, 0x1000, 0x20FA})));
    EXPECT_EQ(file.Table("Events").Column("Event ID"), (Ids{"4103", "20480", "4096", "8442"}));
    EXPECT_EQ(file.Table("Event Groups").rows, (Rows{{"0", "4096", "-1", "1", "0"}}));
    EXPECT_EQ(LogLinesWith("CSingleEventGroupAgent::HeyThereIsAnotherEvent() Invalid index=-1 for iEventID=0x1007(4103)"),
              1);
    EXPECT_EQ(LogLinesWith("CSingleEventGroupAgent::HeyThereIsAnotherEvent() Invalid index=-1 for iEventID=0x20fa(8442)"),
              1);
    EXPECT_EQ(LogLinesWith("CRealTimeEventsData::CreateEventGroupList() Invalid iEventCategory=-1 iCurrentEventID=5000"),
              1);
}

TEST_F(RealTimeEventsReportTest, LocalTimeShowsLocalStampsAndMeasuresRealDurations)
{
    // Europe/London changes to summer time at 01:00 UTC on 26 March 2006.
    // Power take-off on at 00:30 UTC (00:30 local), off at 01:30 UTC (02:30
    // local): it lasted one hour, not two.
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    const CChunk period(COleDateTime(2006, 3, 26, 0, 0, 0), COleDateTime(2006, 3, 27, 0, 0, 0));
    const SReportFile file = Write(Records(EventsRecord(COleDateTime(2006, 3, 26, 0, 30, 0), {0x0000}),
                                    EventsRecord(COleDateTime(2006, 3, 26, 1, 30, 0), {0x0001})),
                                   true, period);
    EXPECT_EQ(file.Table("Events").Column("Time Stamp"), (Ids{"2006-03-26 00:30:00", "2006-03-26 02:30:00"}));
    EXPECT_EQ(file.Table("Event Groups").rows, (Rows{{"0", "0", "3600", "1", "0"}}));
    const SReportTable& metrics = file.Table("Event Metrics");
    EXPECT_EQ(metrics.Column("Analysis Start"), Ids{"2006-03-26 00:00:00"});
    // 27 March 00:00 UTC is 01:00 local, which is no midnight to move back.
    EXPECT_EQ(metrics.Column("Analysis End"), Ids{"2006-03-27 01:00:00"});
    EXPECT_EQ(metrics.Column("Analysis Time Span"), Ids{"86400"});
}

}  // namespace

}  // namespace real_time_events_report_cases
}  // namespace
}  // namespace report_test
