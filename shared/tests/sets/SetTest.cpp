/*
 * Checks a single CSet: an insertion-ordered list without duplicates, with a last-updated stamp
 * and a change signal. Tests set an old stamp, make one change, then compare items, stamp and
 * signals, because the three do not move together: a call that changes no item may still signal or
 * stamp. The archive tests write records by hand and feed them in, or compare them with what
 * Serialize writes.
 */
#include "shared/sets/Set.h"

#include "platform/archive/Archive.h"
#include "shared/tests/sets/SetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kovra_test::ClassRecord;

using SetTest = kovra_test::SetTestBase;
using kovra_test::Signals;

// The result tells whether the item was new, yet both calls signal 'A'. The second argument
// decides whether the insert stamps the set.
TEST_F(SetTest, InsertTwiceHoldsOnceAndSignalsBoth)
{
    CSet set;
    Listen(set);
    const COleDateTime stamp(2005, 1, 1, 0, 0, 0);
    set.SetLastUpdatedTime(stamp);
    EXPECT_TRUE(set.InsertItem(Id(5), false));
    EXPECT_FALSE(set.InsertItem(Id(5), false));
    EXPECT_EQ(set.GetNumberOfItems(), 1);
    EXPECT_EQ(set.GetLastUpdatedTime(), stamp);
    EXPECT_EQ(Heard(), (Signals{{5, 'A'}, {5, 'A'}}));

    set.InsertItem(Id(6), true);
    EXPECT_EQ(set.GetLastUpdatedTime(), Now());
}

// A false result does not mean nothing happened: listeners hear 'D' and the stamp moves.
TEST_F(SetTest, RemoveAbsentStampsAndSignals)
{
    CSet set;
    Listen(set);
    set.SetLastUpdatedTime(COleDateTime(2005, 1, 1, 0, 0, 0));
    EXPECT_FALSE(set.RemoveItem(Id(9)));
    EXPECT_EQ(set.GetLastUpdatedTime(), Now());
    EXPECT_EQ(Heard(), (Signals{{9, 'D'}}));
}

// Listeners are not told of the items lost here, so they cannot rely on signals alone to follow a
// set's contents.
TEST_F(SetTest, EmptyListStampsWithoutSignal)
{
    CSet set;
    set.InsertItem(Id(1), false);
    Listen(set);
    set.SetLastUpdatedTime(COleDateTime(2005, 1, 1, 0, 0, 0));
    set.EmptyList();
    EXPECT_EQ(set.GetNumberOfItems(), 0);
    EXPECT_EQ(set.GetLastUpdatedTime(), Now());
    EXPECT_TRUE(Heard().empty());
}

// GetNext returns zero for "no more", so a held zero looks the same as the end: {2, 0, 3} walks as
// 2, 0, and item 3 shows only once the zero is removed. Past the end it keeps returning zero.
TEST_F(SetTest, WalkEndsAtTheZeroIdentifier)
{
    CSet set;
    for (uint32_t i : {2u, 0u, 3u}) set.InsertItem(Id(i), false);
    set.GotoStart();
    EXPECT_EQ(set.GetNext(), Id(2));
    EXPECT_EQ(set.GetNext(), Cint64());  // the zero item ends every walk
    set.RemoveItem(Cint64());
    set.GotoStart();
    EXPECT_EQ(set.GetNext(), Id(2));
    EXPECT_EQ(set.GetNext(), Id(3));
    EXPECT_EQ(set.GetNext(), Cint64());
    EXPECT_EQ(set.GetNext(), Cint64());
}

// Items go out in insertion order, not sorted, and the count is of items held: 5, 3, 5 gives a
// count of 2, then 5 and 3. Calling Serialize directly writes no class record.
TEST_F(SetTest, WrittenInListOrder)
{
    CSet set;
    set.SetSetId(Cint64(1, 2));
    set.SetSetName("Depots");
    for (uint32_t i : {5u, 3u, 5u}) set.InsertItem(Id(i), false);
    const COleDateTime stamp = set.GetLastUpdatedTime();

    CArchive expected;
    expected << uint32_t{1} << uint32_t{2} << std::string("Depots") << uint32_t{2} << stamp;
    expected << uint32_t{0} << uint32_t{5} << uint32_t{0} << uint32_t{3};
    CArchive out;
    set.Serialize(out);
    EXPECT_EQ(out.GetBytes(), expected.GetBytes());
}

// The record's count of 3 is the number of entries to read, not of items held afterwards: 7, 7, 9
// leaves two.
TEST_F(SetTest, DuplicatesInARecordCollapse)
{
    const COleDateTime stamp(2004, 2, 3, 4, 5, 6);
    CArchive record;
    ClassRecord(record, 1, "CSet");
    record << uint32_t{0} << uint32_t{77} << std::string("S") << uint32_t{3} << stamp;
    for (uint32_t i : {7u, 7u, 9u}) record << uint32_t{0} << i;

    CArchive in(record.GetBytes());
    // ReadObject creates the set from the class record, and the caller has to delete it.
    std::unique_ptr<CSet> read(static_cast<CSet*>(in.ReadObject(RUNTIME_CLASS(CSet))));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetItems(), (std::vector<Cint64>{Id(7), Id(9)}));
    EXPECT_EQ(read->GetLastUpdatedTime(), stamp);
    EXPECT_EQ(read->GetSetId(), Id(77));
    EXPECT_EQ(read->GetSetName(), "S");
}

// Reading merges instead of replacing: 9 keeps its first place, then 7 and 8 follow. All four
// entries signal, even the two already held, while the stamp ends as the record's.
TEST_F(SetTest, ReadingIntoASetAddsAndSignalsEveryItemRead)
{
    const COleDateTime stamp(2004, 2, 3, 4, 5, 6);
    CArchive record;
    record << uint32_t{0} << uint32_t{77} << std::string("S") << uint32_t{4} << stamp;
    for (uint32_t i : {7u, 9u, 7u, 8u}) record << uint32_t{0} << i;

    CSet set;
    set.InsertItem(Id(9), false);
    Listen(set);
    CArchive in(record.GetBytes());
    set.Serialize(in);
    EXPECT_EQ(set.GetItems(), (std::vector<Cint64>{Id(9), Id(7), Id(8)}));
    EXPECT_EQ(set.GetLastUpdatedTime(), stamp);
    EXPECT_EQ(Heard(), (Signals{{7, 'A'}, {9, 'A'}, {7, 'A'}, {8, 'A'}}));
}

// Assignment drops the target's 2 and 3 and takes over the source's connections; copy construction
// carries them too. Items are separate afterwards, so changes to either copy leave the source
// alone.
TEST_F(SetTest, AssignmentReplacesItemsAndConnections)
{
    CSet source, target;
    source.InsertItem(Id(1), false);
    target.InsertItem(Id(2), false);
    target.InsertItem(Id(3), false);
    Listen(source);
    target = source;
    EXPECT_EQ(target.GetItems(), (std::vector<Cint64>{Id(1)}));
    target.InsertItem(Id(4), false);  // the target reaches the source's slot
    CSet copy(source);
    copy.RemoveItem(Id(1));
    EXPECT_EQ(Heard(), (Signals{{4, 'A'}, {1, 'D'}}));
    EXPECT_EQ(source.GetItems(), (std::vector<Cint64>{Id(1)}));
}

}  // namespace
