// Report runs of every shape over a real log store, with recording report
// objects: results 0 to 7, progress texts and amounts, the flush of each
// unit before it is read, what each report object is handed, cancel at
// every step, and failures that must not pass for a written report.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "../logdb/LogDbTestSupport.h"
#include "RecordingReports.h"
#include "ReportTestSupport.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/reports/Zentrice.h"

namespace {
namespace report_run_cases {

namespace {

using namespace report_test;
namespace fs = std::filesystem;

// Takes the day last, with 1 January 2006 as the default: Day(9, 20) is 09:20 on the 1st, and
// Day(0, 0, 2) is the midnight that ends it.
COleDateTime Day(int hour, int minute = 0, int day = 1) { return COleDateTime(2006, 1, day, hour, minute, 0); }

// U1 drove with its driver logged on; U2 sent fixes only; U3 sent nothing.
void StoreUnits()
{
    std::vector<MessagePtr> u1;
    // The logon brackets the whole drive and uses 1234, a number that Request() lists among its
    // drivers. The driver report depends on both: without them U1 would have no driver data to
    // show.
    u1.push_back(LoginRecord(Day(8), 1234));
    u1.push_back(IgnitionRecord(true, Day(9), 1, 100));
    u1.push_back(FixRecord(Day(9, 5), 51.5, -0.1, 40));
    u1.push_back(EventsRecord(Day(9, 10), {0}));
    u1.push_back(EventsRecord(Day(9, 20), {1}));
    u1.push_back(IgnitionRecord(false, Day(10), 2, 120));
    u1.push_back(LogoutRecord(Day(12), 1234));
    ASSERT_TRUE(logdb_test::Download("U1", u1));
    std::vector<MessagePtr> u2;
    // Without an ignition record the journey run ends in eNoIgnitionData, a different answer from
    // the eNoData that U3 gets.
    u2.push_back(FixRecord(Day(9)));
    u2.push_back(FixRecord(Day(11)));
    ASSERT_TRUE(logdb_test::Download("U2", u2));
}

// Runs CZentrice against a real log store, but with m_factory handing out recording reports.
// Progress calls, flushes and the calls on the report objects all go to the one journal of the
// factory, so a test can check their order against each other and not just that they happened.
class ReportRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StoreUnits();
        // Set before the callbacks are registered, because Progress and Flush reach the fixture
        // only through this pointer. TearDown clears it after they are unregistered for the same
        // reason.
        s_self = this;
        CZentrice::SetReportObjectFactory(&m_factory);
        CZentrice::SetUpdateProgressBarFuncPtr(&Progress, nullptr);
        CZentrice::SetQueueFlushingFuncPtr(&Flush, nullptr);
        m_path = m_store.Root() + "Report.sqlite";
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        CZentrice::SetUpdateProgressBarFuncPtr(nullptr, nullptr);
        CZentrice::SetQueueFlushingFuncPtr(nullptr, nullptr);
        s_self = nullptr;
    }

    // Subject and unit list are separate: a one-unit report reads the subject, while a many-unit
    // report reads the list and uses the subject in its texts. Of the two drivers only 1234
    // appears in the stored records, so 77 is there to be left out.
    CZentrice Request(const std::string& subject, std::vector<std::string> units) const
    {
        CZentrice request = CZentrice::InternalFormat(subject, CChunk(Day(0), Day(0, 0, 2)),
                                                      CChunk(COleDateTime(1988, 3, 21, 0, 0, 0),
                                                             COleDateTime(1988, 3, 22, 0, 0, 0)));
        request.SetSelectedUnitsInfo(units);
        request.SetFileCreationPath(m_path);
        request.SetDriverInfo({CDriverDetails(1234, "Ann"), CDriverDetails(77, "Bob")});
        return request;
    }

    static bool Progress(void*, const std::string& text, const double& amount)
    {
        char line[200];
        std::snprintf(line, sizeof line, "progress %s %g", text.c_str(), amount);
        s_self->m_factory.Note(line);
        // Returning true asks for a cancel. The call's own number, counted from 0, is compared and
        // then raised: with m_cancelAt at 2 the first two calls return false and the third returns
        // true. With -1 no call matches, and m_steps ends as the number of steps.
        return s_self->m_cancelAt == s_self->m_steps++;
    }
    static void Flush(void*, const std::string& unit) { s_self->m_factory.Note("flush " + unit); }

    std::vector<std::string> Progresses() const { return m_factory.Lines("progress "); }

    static ReportRunTest* s_self;
    logdb_test::ScopedStore m_store;
    CRecordingFactory m_factory;
    std::string m_path;
    int m_cancelAt = -1;
    int m_steps = 0;
    CUserPlaceCollection m_places;
    CVehicle m_vehicle;
    CVehicleCollection m_vehicles;
};

ReportRunTest* ReportRunTest::s_self = nullptr;

// Every shape, run over U1 (and U2 where it takes several units).
struct SShape {
    const char* name;
    std::function<CZentrice::E_ReportErrorType(ReportRunTest&, CZentrice&)> run;
};

// places, vehicle and vehicles are captured by reference and have to outlive the returned list, as
// the fixture's members do. d is a local, so it is captured by value, even in the lambdas that
// otherwise capture by reference.
std::vector<SShape> Shapes(CUserPlaceCollection& places, CVehicle& vehicle, CVehicleCollection& vehicles)
{
    using D = CZentrice::E_DestinationType;
    const D d = CZentrice::eDefaultDestination;
    // The gears and rev bands runs are left out, since U1 has no such records and the test over
    // this list expects every shape to write its file.
    return {
        {"real-time events", [=](ReportRunTest&, CZentrice& r) { return r.CreateRealTimeEventsReport(d); }},
        {"old performance", [=](ReportRunTest&, CZentrice& r) { return r.CreateOldPerformanceReport(d); }},
        {"unit geofence",
         [&, d](ReportRunTest&, CZentrice& r) { return r.CreateUnitGeofenceReport(d, places, vehicle); }},
        {"DRUSK", [=](ReportRunTest&, CZentrice& r) { return r.CreateDRUSKReport(d, true, 500, ""); }},
        {"journey", [=](ReportRunTest&, CZentrice& r) { return r.CreateJourneyReport(d); }},
        {"group", [=](ReportRunTest&, CZentrice& r) { return r.CreateGroupReport(d); }},
        {"area geofence",
         [&, d](ReportRunTest&, CZentrice& r) { return r.CreateAreaGeofenceReport(d, Cint64(0, 5), places, vehicles); }},
        {"speeding", [=](ReportRunTest&, CZentrice& r) { return r.CreateSpeedingReport(d); }},
        {"position", [=](ReportRunTest&, CZentrice& r) { return r.CreatePositionReport(d); }},
        {"fridge", [=](ReportRunTest&, CZentrice& r) { return r.CreateFridgeDetailsReport(d); }},
        {"tag", [=](ReportRunTest&, CZentrice& r) { return r.CreateTagReport(d); }},
        {"driver", [=](ReportRunTest&, CZentrice& r) { return r.CreateDriverDetailsReport(d); }},
    };
}

TEST_F(ReportRunTest, EveryShapeWritesItsReportAndCancelsAtEveryStepWithoutAFile)
{
    for (const SShape& shape : Shapes(m_places, m_vehicle, m_vehicles)) {
        SCOPED_TRACE(shape.name);
        m_factory.journal.clear();
        m_steps = 0;
        m_cancelAt = -1;
        CZentrice request = Request("U1", {"U1", "U2"});
        const CZentrice::E_ReportErrorType result = shape.run(*this, request);
        // The area geofence and unit geofence data say there are events;
        // every report here writes its file.
        EXPECT_EQ(result, CZentrice::eReportWritten);
        EXPECT_EQ(m_factory.Lines("export ").size(), 1u);
        const int steps = m_steps;
        ASSERT_GT(steps, 0);
        // The uncancelled run has counted the steps, and the shape is now run again once for each.
        // An events run with four progress calls is repeated with cancelAt 0, 1, 2 and 3, and each
        // must end as eCancelled before any export.
        for (int cancelAt = 0; cancelAt < steps; ++cancelAt) {
            SCOPED_TRACE("cancel at step " + std::to_string(cancelAt));
            fs::remove(m_path);
            m_factory.journal.clear();
            m_steps = 0;
            m_cancelAt = cancelAt;
            CZentrice again = Request("U1", {"U1", "U2"});
            EXPECT_EQ(shape.run(*this, again), CZentrice::eCancelled);
            EXPECT_TRUE(m_factory.Lines("export ").empty());
            EXPECT_FALSE(fs::exists(m_path));
        }
    }
}

TEST_F(ReportRunTest, OneUnitProgressFlushBeforeReadAndWhatTheReportIsGiven)
{
    CZentrice request = Request("U1", {});
    EXPECT_EQ(request.CreateRealTimeEventsReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    // The whole journal is compared, so the flush must come after the first progress call and
    // before the analysis, and an extra call of any recorded kind fails the test.
    EXPECT_EQ(m_factory.journal,
              (std::vector<std::string>{"progress Collating Data for U1 0", "flush U1",
                                        "progress Analysing Data for U1 33", "progress Creating Report Database 33",
                                        "report events 2", "progress Populating Report 33", "export events"}));
}

TEST_F(ReportRunTest, OneUnitResultsForNoDataNothingLeftAndNotWritten)
{
    // U3 has no records at all, which gives eNoData; U1 has records but none of gears, which gives
    // eNothingToReport. Neither run gets as far as an export.
    CZentrice silent = Request("U3", {});
    EXPECT_EQ(silent.CreateGearsReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    CZentrice noGears = Request("U1", {});
    EXPECT_EQ(noGears.CreateGearsReport(CZentrice::eDefaultDestination), CZentrice::eNothingToReport);
    EXPECT_TRUE(m_factory.Lines("export ").empty());

    // 0 is the answer of an export that wrote nothing. The setting stays for the rest of the test,
    // so it is also in force for the DRUSK run below, which still answers eNothingToReport and not
    // eReportNotWritten.
    m_factory.settings.exportResult = 0;
    for (auto run : {&CZentrice::CreateRealTimeEventsReport, &CZentrice::CreateOldPerformanceReport}) {
        CZentrice request = Request("U1", {});
        EXPECT_EQ((request.*run)(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
    }
    CZentrice drusk = Request("U1", {});
    EXPECT_EQ(drusk.CreateDRUSKReport(CZentrice::eDefaultDestination, true, 500, ""), CZentrice::eNothingToReport);
    EXPECT_EQ(m_factory.Lines("options ").back(), "options 1 500");
}

TEST_F(ReportRunTest, VehicleReportResults)
{
    CZentrice u1 = Request("U1", {});
    EXPECT_EQ(u1.CreateIdlingReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(m_factory.Lines("type ").back(), "type 2");
    // Idling display mode 3 reads no real-time events: no power take-off.
    EXPECT_NE(m_factory.Lines("report jaunt").back().find("pto 0"), std::string::npos);

    CZentrice modeZero = Request("U1", {});
    modeZero.GetDisplayInfo().SetIdlingDisplayMode(static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(0));
    EXPECT_EQ(modeZero.CreateIdlingReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(m_factory.Lines("report jaunt").back().find("pto 0"), std::string::npos);

    CZentrice fixesOnly = Request("U2", {});
    EXPECT_EQ(fixesOnly.CreateJourneyReport(CZentrice::eDefaultDestination), CZentrice::eNoIgnitionData);
    CZentrice silent = Request("U3", {});
    EXPECT_EQ(silent.CreateJourneyReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    m_factory.settings.exportResult = 0;
    CZentrice notWritten = Request("U1", {});
    EXPECT_EQ(notWritten.CreateJauntReport(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
}

// The position report's "no path" answer (-1) is no failure, since its
// caller ignores it; a file that was not written still is one, and other
// reports keep treating -1 as no report.
TEST_F(ReportRunTest, PositionReportIgnoresTheNoPathAnswerOnly)
{
    struct Case {
        long exported;
        CZentrice::E_ReportErrorType position;
        CZentrice::E_ReportErrorType speeding;
    };
    const Case cases[] = {
        {1, CZentrice::eReportWritten, CZentrice::eReportWritten},
        {-1, CZentrice::eReportWritten, CZentrice::eReportNotWritten},
        {0, CZentrice::eReportNotWritten, CZentrice::eReportNotWritten},
    };
    for (const Case& c : cases) {
        m_factory.settings.exportResult = c.exported;
        CZentrice position = Request("Fleet", {"U1"});
        EXPECT_EQ(position.CreatePositionReport(CZentrice::eDefaultDestination), c.position) << c.exported;
        CZentrice speeding = Request("Fleet", {"U1"});
        EXPECT_EQ(speeding.CreateSpeedingReport(CZentrice::eDefaultDestination), c.speeding) << c.exported;
    }
}

TEST_F(ReportRunTest, GroupReportStepsAndResults)
{
    CZentrice none = Request("Fleet", {});
    EXPECT_EQ(none.CreateGroupReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    // Each step carries its share of 100: two steps for each unit and one for the summary. No
    // units leave the summary with 100; two units make 100 / (2 * 2 + 1) = 20.
    EXPECT_EQ(Progresses(), std::vector<std::string>{"progress Creating Summary for for Fleet 100"});

    m_factory.journal.clear();
    CZentrice two = Request("Fleet", {"U1", "U3"});
    EXPECT_EQ(two.CreateGroupReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(Progresses(), (std::vector<std::string>{
                                "progress Collating Data for U1 20", "progress Analysing Data for U1 20",
                                "progress Collating Data for U3 20", "progress Analysing Data for U3 20",
                                "progress Creating Summary for for Fleet 20"}));
    EXPECT_EQ(m_factory.Lines("vehicle "), (std::vector<std::string>{"vehicle U1", "vehicle U3"}));
    EXPECT_FALSE(m_factory.Lines("day U1").empty());

    m_factory.settings.exportResult = 0;
    CZentrice notWritten = Request("Fleet", {"U1"});
    EXPECT_EQ(notWritten.CreateGroupReport(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
}

TEST_F(ReportRunTest, ManyUnitStepsFlushesAndResults)
{
    CZentrice three = Request("Fleet", {"U1", "U2", "U3"});
    EXPECT_EQ(three.CreateAreaGeofenceReport(CZentrice::eDefaultDestination, Cint64(0, 5), m_places, m_vehicles),
              CZentrice::eReportWritten);
    // The amounts are shares here too: 0 for the preparation, two steps of 10 for each of the
    // three units, then 20 and 20, which makes 60 + 40 = 100.
    EXPECT_EQ(Progresses(),
              (std::vector<std::string>{
                  "progress Preparing Data 0", "progress Collating Geofence Message Data for U1 10",
                  "progress Checking data for U1 10", "progress Collating Geofence Message Data for U2 10",
                  "progress Checking data for U2 10", "progress Collating Geofence Message Data for U3 10",
                  "progress Checking data for U3 10", "progress Creating Report Database 20",
                  "progress Populating Report 20"}));

    m_factory.journal.clear();
    CZentrice speeding = Request("Fleet", {"U1", "U2"});
    EXPECT_EQ(speeding.CreateSpeedingReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    const std::vector<std::string> order = {"flush U1", "events speeding U1 0", "flush U2", "events speeding U2 0"};
    std::vector<std::string> seen;
    for (const std::string& line : m_factory.journal) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // Other lines are dropped, since only the order of flushing and reading matters: U2 is
        // flushed after U1 has been read.
        if (line.rfind("flush ", 0) == 0 || line.rfind("events ", 0) == 0) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, order);

    // An empty selection has its own result here, whereas the group report answers eNoData to it.
    CZentrice noUnits = Request("Fleet", {});
    EXPECT_EQ(noUnits.CreatePositionReport(CZentrice::eDefaultDestination), CZentrice::eNoUnitsSelected);

    m_factory.settings.eventListResult = 0;
    CZentrice noEvents = Request("Fleet", {"U1"});
    EXPECT_EQ(noEvents.CreateAreaGeofenceReport(CZentrice::eDefaultDestination, Cint64(0, 5), m_places, m_vehicles),
              CZentrice::eNothingToReport);
}

TEST_F(ReportRunTest, FridgeAndTagReportsWriteTheirFileAndCountUnits)
{
    CZentrice silent = Request("Fleet", {"U3"});
    EXPECT_EQ(silent.CreateFridgeSummaryReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    // eNoData does not mean "no file" here: the fridge run exports even if no unit had data, so a
    // caller cannot take the result as a sign that nothing lies at the path.
    EXPECT_TRUE(fs::exists(m_path));
    // With one selected unit the title becomes that unit; with two, as in the tag run below, it is
    // the subject "Fleet".
    EXPECT_EQ(silent.GetDisplayInfo().GetTitle(), "U3");
    EXPECT_EQ(silent.GetDisplayInfo().GetDisplayMode(), CReportDisplayInfo::eDisplaySummary);

    m_factory.journal.clear();
    CZentrice tags = Request("Fleet", {"U1", "U2"});
    EXPECT_EQ(tags.CreateTagReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(m_factory.Lines("add tag"), (std::vector<std::string>{"add tag U1 3 #-1", "add tag U2 2 #-1"}));
    EXPECT_EQ(tags.GetDisplayInfo().GetTitle(), "Fleet");

    m_factory.journal.clear();
    CZentrice numbered = Request("Fleet", {"U1", "U2"});
    // The item numbers go to the units by position: U1 gets 1 and U2 gets 0. Without them the tag
    // run passes -1, so 0 is a number in its own right.
    numbered.SetUnitsItemData({1, 0});
    EXPECT_EQ(numbered.CreateTagReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(m_factory.Lines("add tag"), (std::vector<std::string>{"add tag U1 3 #1", "add tag U2 2 #0"}));
}

TEST_F(ReportRunTest, DriverReportResults)
{
    CZentrice request = Request("Fleet", {"U1", "U2"});
    EXPECT_EQ(request.CreateDriverDetailsReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    EXPECT_EQ(m_factory.Lines("data driver"), std::vector<std::string>{"data driver 1 units 1 active"});
    EXPECT_EQ(request.GetDisplayInfo().GetDisplayMode(), CReportDisplayInfo::eDisplayDetailed);
    // The two units share the first 50 as 25 each, and the journey step for U1 takes the other 50.
    // U2 has no logon, so no journey data is collated for it and it gets no step in the second
    // half.
    EXPECT_EQ(Progresses(), (std::vector<std::string>{
                                "progress Preparing Data for Fleet 0", "progress Collating Driver Data for U1 25",
                                "progress Collating Driver Data for U2 25",
                                "progress Collating and Analysing Journey Data for U1 50"}));

    CZentrice strangers = Request("Fleet", {"U1"});
    strangers.SetDriverInfo({CDriverDetails(77, "Bob")});
    EXPECT_EQ(strangers.CreateDriverSummaryReport(CZentrice::eDefaultDestination), CZentrice::eNoData);

    m_factory.settings.rows = 0;
    CZentrice noRows = Request("Fleet", {"U1"});
    EXPECT_EQ(noRows.CreateDriverDetailsReport(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
}

TEST_F(ReportRunTest, DatabaseErrorsLeaveNoFileAndAreNotReportedAsWritten)
{
    m_factory.settings.exportThrows = true;
    CZentrice request = Request("U1", {});
    // U1 has no rev band records, so this run settles on eNothingToReport and the throwing export
    // does not decide it. The events run does reach the export, and there the exception becomes
    // eReportNotWritten and a log line.
    EXPECT_EQ(request.CreateRevBandsReport(CZentrice::eDefaultDestination), CZentrice::eNothingToReport);
    CZentrice events = Request("U1", {});
    EXPECT_EQ(events.CreateRealTimeEventsReport(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
    EXPECT_FALSE(fs::exists(m_path));
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    EXPECT_NE(lines.back().find("not written: disk full"), std::string::npos);
}

TEST_F(ReportRunTest, UnitsThatCannotBeReadAreLoggedAndNoneReadGivesNoData)
{
    // One attempt and a wait of a millisecond let the run give up on the locked files at once. The
    // setting belongs to NOrbelDatabase, not to the fixture, so the end of the test puts the usual
    // values back.
    NOrbelDatabase::SetBusyFileWait(1, std::chrono::milliseconds(1));
    std::vector<int> locks;
    for (const auto& entry : fs::recursive_directory_iterator(NOrbelDatabase::GetPersistentLogDirectory())) {
        if (entry.is_regular_file() && entry.path().string().find("U1") != std::string::npos) {
            // flock ties a lock to the open file description, so a lock taken through this
            // descriptor also holds against another open of the same file in this process. LOCK_NB
            // makes a failure show up at once instead of blocking the test.
            const int fd = ::open(entry.path().c_str(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    ASSERT_FALSE(locks.empty());
    CZentrice positions = Request("Fleet", {"U1"});
    // U1 does have records, so eNoData here stands for "nothing could be read". Only the log line,
    // which names the unit and the file, tells this from a unit that sent nothing.
    EXPECT_EQ(positions.CreatePositionReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    EXPECT_NE(lines.back().find("unit U1, file"), std::string::npos);
    CZentrice vehicle = Request("U1", {});
    EXPECT_EQ(vehicle.CreateJourneyReport(CZentrice::eDefaultDestination), CZentrice::eNoData);
    lines.clear();
    CLog::ReadFromLog(lines);
    EXPECT_NE(lines.back().find("unit U1, file"), std::string::npos);
    for (int fd : locks) {
        ::close(fd);
    }
    NOrbelDatabase::SetBusyFileWait(NOrbelDatabase::kBusyFileAttempts, NOrbelDatabase::kBusyFileInterval);
}

}  // namespace

}  // namespace report_run_cases
}  // namespace
