// The registered factory of report objects: every maker gives an object,
// the one-unit runs of CZentrice write real report files through it, and a
// report not built yet is a stand-in that writes nothing and says so.
#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "platform/database/ReportDatabase.h"
#include "shared/places/UserPlaceCollection.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"
#include "zentrice/reports/factory/StandInReports.h"

namespace report_test {
namespace {
namespace report_object_factory_cases {

namespace {

using namespace NReportObjects;
using Ids = std::vector<std::string>;

// Puts the real factory behind CZentrice for each test, so a case can either call its makers
// directly or start a run and read the file that comes out. The registration is global to
// CZentrice, which is why TearDown takes it back.
class ReportObjectFactoryTest : public ReportFileTest {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        CReportObjectFactory::Register();
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        ReportFileTest::TearDown();
    }

    // A request over 1 and 2 March 2005 for the unit, writing to the file.
    static CZentrice Request(const std::string& unit, const std::string& path)
    {
        // The period runs from midnight on 1 March to midnight on 3 March, which is two whole
        // days. The second chunk is the daily shift, here a full 24 hours from midnight to
        // midnight on the reference day.
        CZentrice request = CZentrice::InternalFormat(
            unit, CChunk(At(0), At(0, 0, 3)),
            CChunk(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0)));
        request.SetFileCreationPath(path);
        return request;
    }

    // Holds what Download stores for the length of one test. The runs read the unit's records back
    // from it, while the report files go to m_folder of the base class.
    logdb_test::ScopedStore m_store;
};

TEST_F(ReportObjectFactoryTest, EveryMakerGivesAnObject)
{
    CReportObjectFactory& factory = CReportObjectFactory::Instance();
    const CZentrice request = Request("U1", Path("r.sqlite"));
    auto messages = CollectionOf({});
    const CShift shift = WholeDays();
    CUserPlaceCollection places;
    CVehicle vehicle;
    CVehicleCollection vehicles;
    CTripChunk trip(At(0), At(0, 0, 2));
    CCuteChunk powerTakeOff;
    CShiftInfo shiftInfo(CChunk(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0)));
    LogonUnitList units;
    LogonDriverMap drivers;
    // The set is given units and drivers, so they are declared before it and destroyed after it.
    CLogonChunkSet logons(units, drivers);

    EXPECT_NE(factory.CreateRealTimeEventsReport(request, *messages, shift), nullptr);
    EXPECT_NE(factory.CreateRevBandsReport(request, *messages, shift), nullptr);
    EXPECT_NE(factory.CreateGearsReport(request, *messages, shift), nullptr);
    EXPECT_NE(factory.CreatePerformanceReport(request, *messages, shift), nullptr);
    auto unitGeofence = factory.CreateUnitGeofenceData(request, *messages, places, vehicle, shift);
    // Makers that return a data object are checked with ASSERT_NE, because the next maker takes
    // that object by reference and a null pointer would be dereferenced there.
    ASSERT_NE(unitGeofence, nullptr);
    EXPECT_NE(factory.CreateUnitGeofenceReport(*unitGeofence), nullptr);
    EXPECT_NE(factory.CreateDruskReport(request, *messages, *messages), nullptr);
    auto days = factory.CreateDailyVehicleData(request);
    ASSERT_NE(days, nullptr);
    EXPECT_NE(factory.CreateJauntReport(request, trip, powerTakeOff, days->GetSummaryPtr(), shiftInfo), nullptr);
    auto fleetDays = factory.CreateDailyFleetData(request);
    ASSERT_NE(fleetDays, nullptr);
    // fleetDays has to be made first and, being declared earlier, outlives the fleet data built on
    // it.
    auto fleet = factory.CreateFleetData(request, *fleetDays);
    ASSERT_NE(fleet, nullptr);
    EXPECT_NE(factory.CreateFleetReport(*fleet), nullptr);
    auto area = factory.CreateAreaGeofenceData(request, Cint64(), shift, places, vehicles);
    ASSERT_NE(area, nullptr);
    factory.CreateAreaGeofenceEventMetrics(*area);
    EXPECT_NE(factory.CreateAreaGeofenceReport(*area), nullptr);
    auto speeding = factory.CreateSpeedingData(request);
    ASSERT_NE(speeding, nullptr);
    EXPECT_NE(factory.CreateSpeedingReport(*speeding), nullptr);
    auto positions = factory.CreatePositionData(request);
    ASSERT_NE(positions, nullptr);
    EXPECT_NE(factory.CreatePositionReport(*positions), nullptr);
    auto fridge = factory.CreateFridgeData(request);
    ASSERT_NE(fridge, nullptr);
    EXPECT_NE(factory.CreateFridgeReport(*fridge, 0), nullptr);
    auto tagInfo = factory.CreateTagInfo(request);
    ASSERT_NE(tagInfo, nullptr);
    auto tags = factory.CreateTagData(request, *tagInfo);
    ASSERT_NE(tags, nullptr);
    EXPECT_NE(factory.CreateTagReport(*tags), nullptr);
    auto driverData = factory.CreateDriverData(request, logons);
    ASSERT_NE(driverData, nullptr);
    auto driverReport = factory.CreateDriverReport(*driverData, 0);
    ASSERT_NE(driverReport, nullptr);
    // The driver report is real: over no logons it still writes its tables.
    EXPECT_EQ(driverReport->ExportInAccessFormat(Path("Driver.sqlite")), 1);
    // Only the driver report was exported, so a count of 1 also shows that making the other
    // objects creates no file.
    EXPECT_EQ(ReportFiles(), 1);
}

TEST_F(ReportObjectFactoryTest, TheOneUnitRunsWriteRealFiles)
{
    // One record for each of the four reports, between an ignition on and an ignition off, so each
    // run finds exactly one row for its main table and must pass over the other records.
    ASSERT_TRUE(logdb_test::Download(
        "TRUCK1", Records(IgnitionRecord(true, At(7), 1, 100), GearRecord(At(8), 126, 130, {{127, 60, 2, 0}}),
                   RevBandRecord(At(8), {{12, 30}}), EventsRecord(At(8), {0x1000}), JourneyStatsRecord(At(9), 5, 1),
                   IgnitionRecord(false, At(17), 1, 180))));
    using Run = CZentrice::E_ReportErrorType (CZentrice::*)(CZentrice::E_DestinationType);
    struct SCase {
        const char* name;
        Run run;
        const char* table;
        std::size_t rows;
    };
    const SCase cases[] = {
        {"gears", &CZentrice::CreateGearsReport, "Gears", 1},
        {"rev bands", &CZentrice::CreateRevBandsReport, "RevBands", 1},
        {"real-time events", &CZentrice::CreateRealTimeEventsReport, "Events", 1},
        {"performance", &CZentrice::CreateOldPerformanceReport, "Performance Messages", 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A file for each case, so no run can pass on the output of the one before.
        const std::string path = Path(std::string(test.name) + ".sqlite");
        CZentrice request = Request("TRUCK1", path);
        EXPECT_EQ((request.*test.run)(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
        EXPECT_EQ(ReadReportFile(path).Table(test.table).rows.size(), test.rows);
    }
}

TEST_F(ReportObjectFactoryTest, AFileThatCannotBeReplacedReachesTheRunnerAsAFileError)
{
    ASSERT_TRUE(logdb_test::Download("TRUCK1", Records(GearRecord(At(8), 126, 130, {{127, 60, 2, 0}}))));
    const std::string path = Path("Gears.sqlite");
    std::filesystem::create_directories(path + "/inside");
    CZentrice request = Request("TRUCK1", path);
    // The run passes the file exception on to its caller instead of turning it into a result code,
    // so a caller has to be ready for both.
    EXPECT_THROW(request.CreateGearsReport(CZentrice::eDefaultDestination), CFileException);
    EXPECT_TRUE(std::filesystem::exists(path + "/inside"));
}

// The factory with its activity report entry left empty, as an entry of a
// report kind not built yet is.
class CFactoryWithoutActivityReport : public CReportObjectFactory {
public:
    // Replaces this one maker; the others are inherited, so a run still gets everything else it
    // needs from the real factory.
    std::unique_ptr<IJauntReport> CreateJauntReport(const CZentrice&, const CTripChunk&, const CCuteChunk&,
                                                    const ICommonVehicleData*, const IShiftInfo&) override
    {
        // The text given here becomes the maker's name in the log line. The case below finds it as
        // CReportObjectFactory::CreateJauntReport(), although the maker belongs to the derived
        // class.
        return NReportStandIns::Make<IJauntReport>("CreateJauntReport");
    }
};

TEST_F(ReportObjectFactoryTest, AReportNotBuiltYetGivesFiveAndALogLine)
{
    // The ignition records give the run a journey to report. With fixes alone it would end as
    // eNoIgnitionData and not show what an unavailable report answers.
    ASSERT_TRUE(logdb_test::Download("VAN1", Records(IgnitionRecord(true, At(7), 1, 100), FixRecord(At(8)),
                                              IgnitionRecord(false, At(9), 1, 120))));
    CFactoryWithoutActivityReport factory;
    // Takes the place of the factory registered in SetUp. CZentrice is given only the address, so
    // the local object has to live until the run is over.
    CZentrice::SetReportObjectFactory(&factory);
    CZentrice request = Request("VAN1", Path("Journeys.sqlite"));
    EXPECT_EQ(request.CreateJourneyReport(CZentrice::eDefaultDestination), CZentrice::eReportNotWritten);
    EXPECT_EQ(LogLinesWith("CReportObjectFactory::CreateJauntReport() This report is not available yet"), 1);
    EXPECT_EQ(ReportFiles(), 0);
}

}  // namespace

}  // namespace report_object_factory_cases
}  // namespace
}  // namespace report_test
