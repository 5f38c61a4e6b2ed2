// The DRUSK report data: the sample clock (low fidelity, sync pairs and
// their drifts, the one-way switch, counters at the 32-bit limit), sample
// rows with their columns and discarded duplicates, the pedal intervals and
// the nearest-record walk.
#include <gtest/gtest.h>

#include "../ReportTestSupport.h"
#include "DruskTestRecords.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/drusk/DruskData.h"

namespace report_test {
namespace {
namespace drusk_data_cases {

namespace {

using namespace drusk_test;

// The high 16 bits of the counters below are 1.
constexpr std::uint32_t kBase = 0x10000;

enum ERowItem : int {
    eId = 0, eTime = 1, eTenth = 4, eFidelity = 5, eFixOffset = 7, eEngineRpm = 17, eGear = 23, eBrake = 24,
    eFirstSample = 26
};
enum EMasterItem : int {
    eSampleTypes = 18, eLowestId = 19, eHighestId = 20, eSamples = 21, eDiscarded = 22, eGaps = 24,
    eEmissions = 28, eSyncsFound = 33, eSyncsUsed = 34, ePackets = 35, eLowestDrift = 37, eHighestDrift = 38,
    eSuspicious = 39
};

std::uint32_t Utc(const COleDateTime& time) { return CClock::ConvertCOleDateTime2DWORD(time); }

class DruskDataTest : public ::testing::Test {
protected:
    CDRUSKData& Data(std::vector<MessagePtr> records, std::vector<MessagePtr> events = {})
    {
        m_records = CollectionOf(std::move(records));
        m_records->SetVehicleID("BUS1");
        m_events = CollectionOf(std::move(events));
        m_data = std::make_unique<CDRUSKData>(*m_records, *m_events, CChunk(At(0), At(0, 0, 2)), m_display);
        m_data->SetGeoReferencing(false);
        return *m_data;
    }
    const CTableEntry& Row(std::size_t i) const { return m_data->Rows(CDRUSKData::eRows).At(i); }
    const CTableEntry& Master() const { return m_data->Rows(CDRUSKData::eMaster).At(0); }

    CReportDisplayInfo m_display;
    std::unique_ptr<CMessageCollection> m_records;
    std::unique_ptr<CMessageCollection> m_events;
    std::unique_ptr<CDRUSKData> m_data;
};

TEST_F(DruskDataTest, LowFidelitySamplesShareRowsAndDuplicatesAreDiscarded)
{
    CDRUSKData& data = Data(Records(Emissions(
        At(10), {Sample(0x10, 100, 7), Sample(0x10, 100, 8), Sample(0x20, 100, 9), Sample(0x10, 101, 10)})));
    ASSERT_EQ(data.CreateData(), 2);
    // Anchored on the record's time at its first packet's counter.
    EXPECT_EQ(Row(0).GetDateTimeItem(eTime), At(10));
    EXPECT_EQ(Row(1).GetDateTimeItem(eTime), At(10));
    EXPECT_EQ(Row(0).GetLongItem(eTenth), 0);
    EXPECT_EQ(Row(1).GetLongItem(eTenth), 1);
    EXPECT_EQ(Row(1).GetLongItem(eId), 2);
    EXPECT_EQ(Row(0).GetLongItem(eFidelity), 1);
    // Columns 0x10 and 0x20: the first value stays; no 0x20 in the second row.
    EXPECT_EQ(Row(0).GetLongItem(eFirstSample), 7);
    EXPECT_EQ(Row(0).GetLongItem(eFirstSample + 1), 9);
    EXPECT_EQ(Row(1).GetLongItem(eFirstSample), 10);
    EXPECT_EQ(Row(1).GetLongItem(eFirstSample + 1), -1);
    // No fix, no engine record, no pedal interval.
    EXPECT_EQ(Row(0).GetLongItem(eFixOffset), -1);
    EXPECT_EQ(Row(0).GetLongItem(eEngineRpm), -1);
    EXPECT_EQ(Row(0).GetLongItem(eGear), -3333);
    EXPECT_EQ(Row(0).GetLongItem(eBrake), -1);
    struct Item {
        int index;
        long value;
    };
    for (const Item item : {Item{eSampleTypes, 2}, Item{eSamples, 3}, Item{eDiscarded, 1}, Item{eGaps, 1},
                            Item{eEmissions, 1}, Item{ePackets, 4}, Item{eSyncsFound, 0}, Item{eSyncsUsed, 0},
                            Item{eLowestDrift, 999999}, Item{eHighestDrift, 999999}}) {
        EXPECT_EQ(Master().GetLongItem(item.index), item.value) << item.index;
    }
    EXPECT_EQ(Master().GetStringItem(eLowestId), "10");
    EXPECT_EQ(Master().GetStringItem(eHighestId), "20");
}

TEST_F(DruskDataTest, TheSyncPairOfTheSmallestDriftAnchorsTheClock)
{
    const std::uint32_t u0 = Utc(At(10));
    // Drifts +3 (60 s against 59.7 s of counter) and -1 (60 s against 60.1 s).
    CDRUSKData& data = Data(Records(
        Emissions(At(10), {SyncCounter(kBase + 1000), SyncTime(u0)}),
        Emissions(At(10, 1), {SyncCounter(kBase + 1597), SyncTime(u0 + 60)}),
        Emissions(At(10, 2), {SyncCounter(kBase + 2198), SyncTime(u0 + 120), Sample(0x10, 2203, 42)})));
    ASSERT_EQ(data.CreateData(), 1);
    EXPECT_EQ(Row(0).GetDateTimeItem(eTime), COleDateTime(2005, 3, 1, 10, 2, 0));
    EXPECT_EQ(Row(0).GetLongItem(eTenth), 5);
    EXPECT_EQ(Row(0).GetLongItem(eFidelity), 0);
    EXPECT_EQ(Master().GetLongItem(eLowestDrift), -1);
    EXPECT_EQ(Master().GetLongItem(eHighestDrift), 3);
    EXPECT_EQ(Master().GetLongItem(eSyncsFound), 3);
    EXPECT_EQ(Master().GetLongItem(eSyncsUsed), 1);
}

// One pair finds no drift to choose by: it anchors the clock itself. The
// counters sit at the 32-bit limit, so key arithmetic must be 64-bit.
TEST_F(DruskDataTest, ASingleSyncPairAnchorsEvenAtTheCounterLimit)
{
    const std::uint32_t u0 = Utc(At(10));
    struct Case {
        std::uint16_t high;
        std::uint32_t syncCounter;
        std::uint32_t sampleLow;
        int second;
        int tenth;
    };
    for (const Case c : {Case{1, kBase + 1000, 1010, 1, 0}, Case{0xFFFF, 0xFFFFFFF0u, 0xFFFF, 1, 5}}) {
        SCOPED_TRACE(c.high);
        CDRUSKData& data =
            Data(Records(Emissions(At(10), {SyncCounter(c.syncCounter), SyncTime(u0), Sample(0x10, c.sampleLow, 1)},
                                   c.high)));
        ASSERT_EQ(data.CreateData(), 1);
        EXPECT_EQ(Row(0).GetDateTimeItem(eTime), COleDateTime(2005, 3, 1, 10, 0, c.second));
        EXPECT_EQ(Row(0).GetLongItem(eTenth), c.tenth);
        EXPECT_EQ(Row(0).GetLongItem(eFidelity), 0);
        EXPECT_EQ(Master().GetLongItem(eSyncsUsed), 1);
        EXPECT_EQ(Master().GetLongItem(eLowestDrift), 999999);
    }
}

TEST_F(DruskDataTest, TheSwitchToLowFidelityIsOneWay)
{
    const std::uint32_t u0 = Utc(At(10));
    // The read opens with an ignition-on record: a cycle of its own, with
    // nothing to time, that must not switch the clock.
    CDRUSKData& data = Data(Records(
        IgnitionRecord(true, At(9, 59), 3),
        Emissions(At(10), {SyncCounter(kBase + 1000), SyncTime(u0), Sample(0x10, 1010, 1)}),
        IgnitionRecord(true, At(10, 30), 1), Emissions(At(11), {Sample(0x10, 5000, 2)}),
        IgnitionRecord(true, At(11, 30), 2),
        // A pair two hours on, without drift, in the third cycle.
        Emissions(At(12), {Sample(0x10, 9000, 3), SyncCounter(kBase + 73000), SyncTime(u0 + 7200)})));
    ASSERT_EQ(data.CreateData(), 3);
    const int fidelities[] = {0, 1, 1};
    const COleDateTime times[] = {COleDateTime(2005, 3, 1, 10, 0, 1), At(11), At(12)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i).GetLongItem(eFidelity), fidelities[i]) << i;
        EXPECT_EQ(Row(i).GetDateTimeItem(eTime), times[i]) << i;
    }
}

TEST_F(DruskDataTest, CorruptRecordsAndNoSamplesGiveNoRows)
{
    // A lone sync packet fails the packet check; an engine record has no sample.
    CDRUSKData& data = Data(Records(Emissions(At(10), {SyncCounter(kBase), Sample(0x10, 1, 1)}),
                                    EngineRecord(At(10), 1500)));
    EXPECT_EQ(data.CreateData(), 0);
    EXPECT_TRUE(data.Rows(CDRUSKData::eRows).Empty());
}

TEST_F(DruskDataTest, NearestEngineRecordTiesGoToTheLaterOne)
{
    // Samples at 10:00:05 and 10:00:20; engine records at 10:00:00 and 10:00:10.
    CDRUSKData& data = Data(Records(EngineRecord(At(10), 1000), EngineRecord(COleDateTime(2005, 3, 1, 10, 0, 10), 2000),
                                    Emissions(COleDateTime(2005, 3, 1, 10, 0, 5),
                                              {Sample(0x10, 50, 1), Sample(0x10, 200, 2)})));
    ASSERT_EQ(data.CreateData(), 2);
    EXPECT_EQ(Row(0).GetLongItem(eEngineRpm), 2000);
    EXPECT_EQ(Row(1).GetLongItem(eEngineRpm), 2000);
}

TEST(PedalIntervalsTest, EngageDisengageStates)
{
    const auto at = [](int second) { return COleDateTime(2005, 3, 1, 10, 0, second); };
    CPedalIntervals brake;
    EXPECT_EQ(brake.StatusAt(at(0)), -1);
    brake.Engage(at(0));
    brake.Engage(at(5));     // engaged again: suspicious
    brake.Disengage(at(20));
    brake.Disengage(at(3));  // earlier than the last event: ignored
    brake.Disengage(at(30)); // disengaged again: suspicious
    EXPECT_EQ(brake.GetSuspicious(), 2);
    ASSERT_EQ(brake.Intervals().size(), 1u);
    EXPECT_EQ(brake.Intervals()[0].first, at(5));
    struct Case {
        int second;
        int status;
    };
    for (const Case c : {Case{4, 0}, Case{5, 1}, Case{19, 1}, Case{20, 0}}) {
        EXPECT_EQ(brake.StatusAt(at(c.second)), c.status) << c.second;
    }
}

TEST(NearestInTimeTest, WalksForwardTiesToTheLater)
{
    CNearestInTime<int> records;
    records.Put(10, 1);
    records.Put(20, 2);
    records.Put(30, 3);
    records.Put(30, 4);  // the later record of one second replaces the earlier
    struct Case {
        std::int64_t t;
        int value;
    };
    for (const Case c : {Case{0, 1}, Case{14, 1}, Case{15, 2}, Case{25, 4}, Case{100, 4}, Case{12, 4}}) {
        EXPECT_EQ(records.Nearest(c.t).second, c.value) << c.t;
    }
}

}  // namespace

}  // namespace drusk_data_cases
}  // namespace
}  // namespace report_test
