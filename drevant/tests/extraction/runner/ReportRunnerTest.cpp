// The report runner: its chunks, titles, flush, dispatch and the handling of
// what escapes a report.
#include "drevant/tests/extraction/runner/ReportRunnerSupport.h"

#include "platform/database/ReportDatabase.h"
#include "zentrice/reports/ReportTypes.h"

#include <fstream>
#include <new>
#include <stdexcept>

namespace drevant::test {
namespace {

COleDateTime Day(int day, int hour = 0, int minute = 0) { return COleDateTime(2006, 3, day, hour, minute, 0); }
// 30 December 1899 is day zero of COleDateTime, so the value is a bare fraction of a day: Time(8)
// is 8/24 and Time(0) is 0.0, the value that also stands for a time not given.
COleDateTime Time(int hour, int minute = 0) { return COleDateTime(1899, 12, 30, hour, minute, 0); }

class ReportRunnerTest : public ReportRunnerFixture {};

TEST_F(ReportRunnerTest, TimesBecomeThePeriodAndShiftChunks)
{
    // The period is expected as day numbers, the shift as fractions of a day; a shift value above
    // 1 lies after the midnight that ends the shift's first day.
    struct Case {
        const char* name;
        COleDateTime startTime, endTime, shiftStart, shiftEnd;
        bool useShift, usePeriodTimes;
        double periodStart, periodEnd, shiftFrom, shiftTo;
    };
    // m_dt counts days, so a period of whole days must end at march3 + 1, which is 4 March 00:00,
    // to take in all of the last day.
    const double march1 = Day(1).m_dt;
    const double march3 = Day(3).m_dt;
    // The night shift crosses midnight, so 06:00 becomes 1 + 6/24 = 1.25 and the end stays behind
    // the start at 22/24.
    const Case cases[] = {
        {"whole days", Time(0), Time(0), Time(0), Time(0), false, false, march1, march3 + 1, 0.0, 1.0},
        {"period times", Time(8), Time(17), Time(0), Time(0), false, true, march1 + 8 / 24.0, march3 + 17 / 24.0,
         0.0, 1.0},
        {"period times both midnight", Time(0), Time(0), Time(0), Time(0), false, true, march1, march3 + 1, 0.0, 1.0},
        {"night shift", Time(0), Time(0), Time(22), Time(6), true, false, march1, march3 + 1, 22 / 24.0,
         1 + 6 / 24.0},
        {"shift ending at midnight", Time(0), Time(0), Time(8), Time(0), true, false, march1, march3 + 1, 8 / 24.0,
         2.0},
        {"shift midnight to midnight", Time(0), Time(0), Time(0), Time(0), true, false, march1, march3 + 1, 0.0, 1.0},
        {"day shift", Time(0), Time(0), Time(8), Time(17), true, false, march1, march3 + 1, 8 / 24.0, 17 / 24.0},
        {"shift not used", Time(0), Time(0), Time(22), Time(6), false, false, march1, march3 + 1, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChunk period;
        CChunk shift;
        // The caller works out whether the shift runs over midnight, and the function takes it as
        // a flag. In the row "shift not used" the flag is true (22:00 is after 06:00) while
        // useShift is false, and the whole day is still expected.
        ReportDrevant::ConvertTimes2Chunks(Day(1), Day(3), c.startTime, c.endTime, c.shiftStart, c.shiftEnd,
                                           c.useShift, c.usePeriodTimes, c.shiftStart > c.shiftEnd, period, shift);
        // Sums of day fractions need not be equal to the last bit; 1e-9 of a day is less than a
        // tenth of a millisecond.
        EXPECT_NEAR(period.GetStart().m_dt, c.periodStart, 1e-9);
        EXPECT_NEAR(period.GetEnd().m_dt, c.periodEnd, 1e-9);
        EXPECT_NEAR(shift.GetStart().m_dt, c.shiftFrom, 1e-9);
        EXPECT_NEAR(shift.GetEnd().m_dt, c.shiftTo, 1e-9);
    }
}

TEST_F(ReportRunnerTest, TheTitleIsTheUnitOrTheCommonFleetAndTheGroupAlwaysTheFleetWithAColon)
{
    // U2 sits one level below U1, so Vans is the deepest fleet the two share, while U2 alone
    // belongs to North.
    AddUnit("U1", "/Fleet:/Vans:/");
    AddUnit("U2", "/Fleet:/Vans:/North:/");
    struct Case {
        int id;
        std::vector<std::string> units;
        std::string title;
    };
    const Case cases[] = {
        {zentrice::eReportSpeeding, {"U1"}, "U1"},
        {zentrice::eReportSpeeding, {"U1", "U2"}, "Vans"},
        {zentrice::eReportGroup, {"U1", "U2"}, "Vans:"},
        {zentrice::eReportGroup, {"U2"}, "North:"},
    };
    for (const Case& c : cases) {
        // The id and the number of units together tell the rows apart in a failure message.
        EXPECT_EQ(facade.ReportTitle(c.id, c.units), c.title) << c.id << " " << c.units.size();
    }
}

TEST_F(ReportRunnerTest, OnlyTheReportsReadingTheLogThemselvesFlushTheFirstUnit)
{
    // With realRuns left false, the framework requests are answered here without being run, so the
    // loop over the ids needs no stored messages for them.
    facade.result = CZentrice::eNoData;
    StartArguments arguments;
    // The second unit is there to be left alone: a flush of VAN01 would break the comparison
    // below.
    arguments.units = {"TRUCK01", "VAN01"};
    std::vector<int> flushed;
    for (int id = zentrice::kFirstReportType; id <= zentrice::kLastReportType; ++id) {
        // Flushes of the previous id would otherwise count for this one, and front() would be the
        // oldest event of all.
        events.Clear();
        ui.QueuePath(std::nullopt);  // the text exports' dialog is cancelled
        Start(id, arguments);
        const auto flushes = events.Starting("flush ");
        if (!flushes.empty()) {
            EXPECT_EQ(flushes, std::vector<std::string> {"flush TRUCK01"}) << id;
            EXPECT_EQ(events.All().front(), "flush TRUCK01") << id;  // before the report reads
            flushed.push_back(id);
        }
    }
    // The ids are collected in rising order, so the expected list has to keep that order too.
    EXPECT_EQ(flushed, (std::vector<int> {zentrice::eReportInCab, zentrice::eReportLocationToText,
                                          zentrice::eReportInCabToText, zentrice::eReportTankroLocation}));
}

TEST_F(ReportRunnerTest, AFlushThatGivesUpIsLoggedAndTheReportGoesOnWithWhatIsOnDisk)
{
    facade.flushSucceeds = false;
    Start(zentrice::eReportInCab);
    const auto log = RunnerLog();
    ASSERT_EQ(log.size(), 1u);
    // Only the end of the line is compared, which leaves the wording before the report's id free
    // to change.
    EXPECT_TRUE(EndsWith(log[0], "iReportTypeStringId=4019")) << log[0];
    // The in-cab report still ran: over an empty store it says there is nothing.
    EXPECT_EQ(events.Starting("box Error: No In-Cab messages").size(), 1u);
}

TEST_F(ReportRunnerTest, UnknownIdsAndAnEmptyUnitListRunNothingAndLogOneLine)
{
    for (int id : {4037, 4014, 4042, -1}) {
        Start(id);
    }
    // The id is a valid one here, so it is the empty unit list alone that stops the report.
    StartArguments none;
    none.units.clear();
    Start(zentrice::eReportSpeeding, none);
    // Boxes, cursor changes, progress windows and flushes all go into the events, so an empty list
    // means the user saw nothing and no queue was touched.
    EXPECT_TRUE(events.All().empty());
    EXPECT_TRUE(facade.runs.empty());
    EXPECT_EQ(RunnerLog(), (std::vector<std::string> {
                               "CDrevant::StartReport() Invalid iReportTypeStringId=4037",
                               "CDrevant::StartReport() Invalid iReportTypeStringId=4014",
                               "CDrevant::StartReport() Invalid iReportTypeStringId=4042",
                               "CDrevant::StartReport() Invalid iReportTypeStringId=-1",
                               "CDrevant::StartReport() No units given iReportTypeStringId=4041",
                           }));
}

TEST_F(ReportRunnerTest, WhatEscapesAReportClosesItsWindowsThenShowsItsMessageThenLogs)
{
    // A type outside the std::exception family, which only a catch-all handler can take.
    struct Unknown {};
    struct Case {
        std::function<void()> fail;
        std::string box;
        std::string log;
    };
    // The application's name becomes the caption of the boxes expected below.
    facade.SetApplicationName("Kovra");
    // std::bad_alloc and std::out_of_range both derive from std::exception but expect different
    // texts, so the memory error has to be told apart before the general case is reached.
    const Case cases[] = {
        {[] { throw CFileException("/data/Speeding.sqlite", "Permission denied"); },
         "box Kovra: Report could not be created because of a file error on /data/Speeding.sqlite:\n"
         "Permission denied",
         "CDrevant::StartReport() CFileException File=/data/Speeding.sqlite Error=Permission denied "
         "iReportTypeStringId=4041"},
        {[] { throw CDaoException("disk I/O error"); },
         "box Kovra: Report could not be created because of a database error:\ndisk I/O error",
         "CDrevant::StartReport() CDaoException Error=disk I/O error iReportTypeStringId=4041"},
        {[] { throw std::bad_alloc(); },
         "box Kovra: Report could not be created because of a memory error:\nstd::bad_alloc",
         "CDrevant::StartReport() CMemoryException Error=std::bad_alloc iReportTypeStringId=4041"},
        {[] { throw std::out_of_range("vector index"); },
         "box Kovra: Report could not be created because of an internal error:\nException of type "
         "std::out_of_range was thrown with context: vector index",
         "CDrevant::StartReport() std::exception STL Error Type=std::out_of_range Context=vector index "
         "iReportTypeStringId=4041"},
        {[] { throw Unknown {}; }, "box Kovra: Report could not be created because of an unknown error\n",
         "CDrevant::StartReport() Unknown Error iReportTypeStringId=4041"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        events.Clear();
        // The facade calls duringRun after it has recorded the run, so the exception leaves from
        // within the framework call, when the progress window and the wait cursor are already up.
        facade.duringRun = c.fail;
        Start(zentrice::eReportSpeeding);
        const std::vector<std::string> expected {"progress Creating Speeding Report", "cursor on", "handler",
                                                 "run Creating Speeding Report", "progress removed", "cursor off",
                                                 c.box};
        EXPECT_EQ(events.All(), expected);
        // The events are cleared for each case but the log keeps growing, so only its last line
        // belongs to this one.
        EXPECT_EQ(RunnerLog().back(), c.log);
    }
}

TEST_F(ReportRunnerTest, EmissionNamesComeFromTheDruskFileByHexadecimalKey)
{
    std::map<long, std::string> names;
    facade.PopulateMapWithEmissionNames(names);
    EXPECT_TRUE(names.empty());  // no file: no names, no failure

    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(store.Root() + "DRUSK.txt") << "1A2 NOx sensor\n"
                                                 "7F   Soot load  \r\n"
                                                 "zz not hexadecimal\n"
                                                 "1a2 NOx sensor (upstream)\n";
    facade.PopulateMapWithEmissionNames(names);
    // "1A2" and "1a2" are the same key, 418, and the later line wins. "zz" holds no hexadecimal
    // digit and gives key 0. Blanks and the carriage return after "Soot load" are dropped.
    EXPECT_EQ(names, (std::map<long, std::string> {{0x1A2, "NOx sensor (upstream)"},
                                                   {0x7F, "Soot load"},
                                                   {0, "not hexadecimal"}}));
}

}  // namespace
}  // namespace drevant::test
