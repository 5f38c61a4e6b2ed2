// The per-unit table of periodic actions: the in-cab extraction entry, its
// three operations, deep copies and the archive records.
#include "drevant/facade/PeriodicActions.h"
#include "platform/archive/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

using archive_test::Bytes;
using archive_test::Stored;

namespace {

// The mark a table reports before its first extraction and again after a reset; the tests compare
// against it to recognise a fresh or reinitialised entry.
const COleDateTime kSafeDateInPast(1999, 1, 1, 0, 0, 0);
const COleDateTime kRun(2024, 3, 4, 5, 6, 7);
const COleDateTime kLastMessage(2024, 3, 4, 1, 2, 3);

TEST(PeriodicActionsTest, ExtractionMarksMoveAndRevertToTheOldestData)
{
    CPeriodicActions actions;
    EXPECT_EQ(actions.GetCount(), 1u);
    EXPECT_EQ(actions.GetTankroLastExtracted(), kSafeDateInPast);
    EXPECT_NE(actions.GetTankroTimeLastRun().GetStatus(), COleDateTime::valid);

    // The run time comes first and the time of the newest extracted message second. The two
    // constants differ (05:06:07 and 01:02:03), so swapped arguments or getters would fail the
    // checks below.
    actions.NotifyTankroExtractActioned(kRun, kLastMessage);
    EXPECT_EQ(actions.GetTankroLastExtracted(), kLastMessage);
    EXPECT_EQ(actions.GetTankroTimeLastRun(), kRun);

    // Moves just the data mark back; the time of the last run has to survive.
    actions.ReinitialiseLastExtractedTankroMessage();
    EXPECT_EQ(actions.GetTankroLastExtracted(), kSafeDateInPast);
    EXPECT_EQ(actions.GetTankroTimeLastRun(), kRun);
}

TEST(PeriodicActionsTest, CopiesAreDeepAndKeepBothTimes)
{
    CPeriodicActions original;
    original.NotifyTankroExtractActioned(kRun, kLastMessage);
    CPeriodicActions copy(original);
    CPeriodicActions assigned;
    assigned = original;
    // Changed after both copies were made: an entry shared with the source would now show the 1999
    // date in them.
    original.ReinitialiseLastExtractedTankroMessage();
    for (const CPeriodicActions* table : {&copy, &assigned}) {
        EXPECT_EQ(table->GetTankroLastExtracted(), kLastMessage);
        EXPECT_EQ(table->GetTankroTimeLastRun(), kRun);
    }
}

TEST(PeriodicActionsTest, ArchivesTheTableByteForByteAndReadsItBack)
{
    CPeriodicActions actions;
    actions.NotifyTankroExtractActioned(kRun, kLastMessage);
    Bytes expected;
    // One entry, then its key behind a length byte: TankroInCabExtract has 18 characters. The
    // entry's own record follows with the run time ahead of the message time, an order that stored
    // tables depend on.
    expected.NewClass(1, "CPeriodicActions").U32(1).U8(18).Text("TankroInCabExtract");
    expected.NewClass(1, "CLogExtractionAction").U32(0).F64(kRun).U32(0).F64(kLastMessage);
    const auto stored = Stored([&](CArchive& ar) { ar.WriteObject(&actions); });
    EXPECT_EQ(stored, expected.Get());

    CArchive ar(stored);
    CPeriodicActions* read = nullptr;
    ar >> read;
    // The archive hands back a raw pointer to a new object, so it gets an owner before an
    // assertion can leave the test.
    std::unique_ptr<CPeriodicActions> owned(read);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetTankroLastExtracted(), kLastMessage);
    EXPECT_EQ(owned->GetTankroTimeLastRun(), kRun);
}

TEST(PeriodicActionsTest, ATableReadWithoutTheExtractionEntryGetsAFreshOne)
{
    Bytes other;
    // Serialize is called directly here, so the bytes begin at the entry count, without the class
    // header that WriteObject puts in front.
    other.U32(1).U8(5).Text("Other").NewClass(1, "CTimeActioned").U32(0).F64(kRun);
    CPeriodicActions actions;
    actions.NotifyTankroExtractActioned(kRun, kLastMessage);
    CArchive ar(other.Get());
    actions.Serialize(ar);
    // The entry read plus the extraction entry added after it make 2. The marks set before the
    // read are gone, as the next check shows.
    EXPECT_EQ(actions.GetCount(), 2u);
    EXPECT_EQ(actions.GetTankroLastExtracted(), kSafeDateInPast);
    ASSERT_NE(actions.GetAction("Other"), nullptr);
    EXPECT_EQ(actions.GetAction("Other")->GetTimeLastRun(), kRun);
}

}  // namespace
