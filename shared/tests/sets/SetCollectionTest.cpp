/*
 * Checks CSetCollection and COrbelSetModifier: file format, identifiers, lookups, change signals
 * and use from two threads. A test builds sets with MakeSet and adds, saves or reads them, then
 * compares file bytes, items, stamps and the signals gathered by the fixture. Listen comes after
 * any set-up whose signals should not be counted, and Heard returns everything since the start
 * without clearing it. Expected files are written by hand through CArchive, so a format change
 * shows up even where saving and reading still agree with each other.
 */
#include "shared/sets/OrbelSetModifier.h"
#include "shared/sets/SetCollection.h"

#include "platform/archive/Archive.h"
#include "shared/tests/sets/SetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using kovra_test::ClassRecord;
using kovra_test::Text;

using kovra_test::Signals;
using kovra_test::kNowSeconds;

class SetCollectionTest : public kovra_test::SetTestBase {
protected:
    // Inserts without stamping and sets the 2005 stamp last, so any set a test later finds at
    // Now() was stamped by the call under test.
    static CSet MakeSet(uint32_t id, const std::string& name, std::vector<uint32_t> items)
    {
        CSet set;
        set.SetSetId(Id(id));
        set.SetSetName(name);
        for (uint32_t item : items) set.InsertItem(Id(item), false);
        set.SetLastUpdatedTime(COleDateTime(2005, 1, 1, 0, 0, 0));
        return set;
    }
};

// The body is the set count, the collection's identifier parts or other leading words as zeros,
// then the stamp; an empty collection still writes all of them.
TEST_F(SetCollectionTest, EmptyCollectionFile)
{
    CSetCollection sets;
    const COleDateTime stamp(2005, 6, 7, 8, 9, 10);
    sets.SetLastUpdatedTime(stamp);
    const auto path = Path("GeofenceSetCollection.dat");
    ASSERT_TRUE(sets.SaveCollection(path));
    CArchive expected;
    ClassRecord(expected, 1, "CSetCollection");
    expected << uint32_t{0} << uint32_t{0} << uint32_t{0} << stamp;
    EXPECT_EQ(ReadFile(path), Text(expected.GetBytes()));

    CSetCollection read;
    ASSERT_TRUE(read.ReadCollection(path));
    EXPECT_EQ(read.GetNumberInCollection(), 0);
    EXPECT_EQ(read.GetLastUpdatedTime(), stamp);
}

// Sets are added as 20 then 10 but written as 10 then 20: the file follows the identifiers, not
// the order of adding. Items keep their own order, so {3, 1} stays {3, 1}.
TEST_F(SetCollectionTest, FileRoundTripsByteForByte)
{
    CGeofenceSetCollection geofenceSets;
    CPhonebookSetCollection phonebookSets;
    for (CSetCollection* sets : {static_cast<CSetCollection*>(&geofenceSets), static_cast<CSetCollection*>(&phonebookSets)}) {
        CSet later = MakeSet(20, "Later", {3, 1});
        CSet earlier = MakeSet(10, "Earlier", {2});
        sets->AddSet(later);
        sets->AddSet(earlier);
        sets->SetLastUpdatedTime(COleDateTime(2005, 6, 7, 8, 9, 10));
    }
    ASSERT_TRUE(geofenceSets.SaveCollection(Path("GeofenceSetCollection.dat")));
    ASSERT_TRUE(phonebookSets.SaveCollection(Path("PhonebookSetCollection.dat")));
    const std::string file = ReadFile(Path("GeofenceSetCollection.dat"));
    // Both derived collections write the class name CSetCollection, which is why the phonebook
    // collection below can read the geofence file.
    EXPECT_EQ(file, ReadFile(Path("PhonebookSetCollection.dat")));

    CArchive expected;
    ClassRecord(expected, 1, "CSetCollection");
    expected << uint32_t{2} << uint32_t{0} << uint32_t{0} << COleDateTime(2005, 6, 7, 8, 9, 10);
    ClassRecord(expected, 1, "CSet");
    MakeSet(10, "Earlier", {2}).Serialize(expected);
    // A class is named in full only once per archive; later objects refer back to it. Classes and
    // objects share one numbering from 1: the collection's class is 1, the collection 2, the class
    // CSet 3, so the second set's tag is 0x8000 | 3.
    expected << uint16_t{0x8003};
    MakeSet(20, "Later", {3, 1}).Serialize(expected);
    EXPECT_EQ(file, Text(expected.GetBytes()));

    CPhonebookSetCollection read;
    ASSERT_TRUE(read.ReadCollection(Path("GeofenceSetCollection.dat")));
    ASSERT_TRUE(read.SaveCollection(Path("again.dat")));
    EXPECT_EQ(ReadFile(Path("again.dat")), file);
    EXPECT_EQ(read.GetSet(Id(20))->GetItems(), (std::vector<Cint64>{Id(3), Id(1)}));
}

// A set with identifier zero gets one made from the high part and the current second, also written
// back into the caller's set. A clash returns the identifier but keeps the held set and the stamp,
// and still signals 'A'.
TEST_F(SetCollectionTest, AddSet)
{
    CSetCollection sets;
    sets.SetHighPart(4);
    Listen(sets);
    CSet fresh = MakeSet(0, "Fresh", {});
    EXPECT_EQ(sets.AddSet(fresh), Cint64(4, kNowSeconds));
    EXPECT_EQ(fresh.GetSetId(), Cint64(4, kNowSeconds));

    CSet first = MakeSet(7, "First", {1});
    CSet clash = MakeSet(7, "Clash", {2});
    sets.AddSet(first);
    const COleDateTime stamp(2005, 1, 1, 0, 0, 0);
    sets.SetLastUpdatedTime(stamp);
    EXPECT_EQ(sets.AddSet(clash), Id(7));
    EXPECT_EQ(sets.GetSet(Id(7))->GetSetName(), "First");
    EXPECT_EQ(sets.GetLastUpdatedTime(), stamp);
    EXPECT_EQ(Heard(), (Signals{{kNowSeconds, 'A'}, {7, 'A'}, {7, 'A'}}));
    // The current second is already taken by "Fresh", so the search moves on by one.
    EXPECT_EQ(sets.CreateNewSetId(), Cint64(4, kNowSeconds + 1));
}

// A set file holding empty sets with the given identifiers (0: none).
std::string SetFile(const std::vector<uint32_t>& ids, const COleDateTime& stamp)
{
    // Must match what the collection reads: for each set the identifier's high and low parts,
    // name, item count and stamp. With a count of zero no items follow.
    CArchive file;
    kovra_test::ClassRecord(file, 1, "CSetCollection");
    file << static_cast<uint32_t>(ids.size()) << uint32_t{0} << uint32_t{0} << stamp;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 0) kovra_test::ClassRecord(file, 1, "CSet");
        else file << uint16_t{0x8003};
        file << uint32_t{0} << ids[i] << std::string("s") << uint32_t{0} << stamp;
    }
    return kovra_test::Text(file.GetBytes());
}

// In the first case the opening zero becomes kNowSeconds, the file's own kNowSeconds + 1 stays,
// and the last two zeros become + 2 and + 3. The visitor returns true to go on to the next set.
TEST_F(SetCollectionTest, SetsReadWithoutIdentifiersGetFreeOnesInTurn)
{
    struct Case {
        std::vector<uint32_t> inFile;
        std::vector<uint32_t> held;
    };
    // The new identifiers count up from now, passing over those the file gave.
    const Case cases[] = {
        {{0, kNowSeconds + 1, 0, 0}, {kNowSeconds, kNowSeconds + 1, kNowSeconds + 2, kNowSeconds + 3}},
        {{7, 0, 0}, {7, kNowSeconds, kNowSeconds + 1}},
    };
    const COleDateTime stamp(2005, 6, 7, 8, 9, 10);
    for (const auto& c : cases) {
        WriteFile(Path("sets.dat"), SetFile(c.inFile, stamp));
        CSetCollection sets;
        ASSERT_TRUE(sets.ReadCollection(Path("sets.dat")));
        std::vector<uint32_t> ids;
        sets.ForEachSet([&](const CSet& set) {
            ids.push_back(set.GetSetId().GetLowPart());
            return true;
        });
        EXPECT_EQ(ids, c.held);
        // Handing out identifiers during a read must not replace the stamp from the file.
        EXPECT_EQ(sets.GetLastUpdatedTime(), stamp);
    }
}

TEST_F(SetCollectionTest, ManySetsWithoutIdentifiersReadInOnePass)
{
    // Each new identifier is searched from the one made before it, not from
    // the current second again: tens of thousands of such sets read at once.
    constexpr uint32_t kSets = 30000;
    WriteFile(Path("sets.dat"), SetFile(std::vector<uint32_t>(kSets, 0), COleDateTime(2005, 6, 7, 8, 9, 10)));
    CSetCollection sets;
    ASSERT_TRUE(sets.ReadCollection(Path("sets.dat")));
    ASSERT_EQ(sets.GetNumberInCollection(), static_cast<int>(kSets));
    EXPECT_NE(sets.GetSet(Id(kNowSeconds)), nullptr);
    // The first set took kNowSeconds itself, so the 30000th ends at kNowSeconds + 29999.
    EXPECT_NE(sets.GetSet(Id(kNowSeconds + kSets - 1)), nullptr);
}

// Removing an unknown identifier signals 'D' but leaves the stamp, unlike CSet::RemoveItem, which
// stamps even then. Lookup by name is case-sensitive.
TEST_F(SetCollectionTest, RemoveAndLookUps)
{
    CSetCollection sets;
    CSet a = MakeSet(1, "Alpha", {}), b = MakeSet(2, "Beta", {});
    sets.AddSet(a);
    sets.AddSet(b);
    Listen(sets);
    const COleDateTime stamp(2005, 1, 1, 0, 0, 0);
    sets.SetLastUpdatedTime(stamp);
    sets.RemoveSet(Id(9));
    EXPECT_EQ(sets.GetLastUpdatedTime(), stamp);
    EXPECT_EQ(Heard(), (Signals{{9, 'D'}}));

    EXPECT_EQ(sets.GetSetByName("beta"), nullptr);
    EXPECT_EQ(sets.GetSetByName("Beta"), sets.GetSet(Id(2)));
    sets.RemoveSet(Id(2));
    EXPECT_NE(sets.GetLastUpdatedTime(), stamp);
    EXPECT_EQ(sets.GetSet(Id(2)), nullptr);

    sets.GotoStart();
    EXPECT_EQ(sets.GetNext(), sets.GetSet(Id(1)));
    EXPECT_EQ(sets.GetNext(), nullptr);
}

// The inputs fail in different ways: the wrong class, a null object tag (two zero bytes), a count
// of two bytes where four are due, and no file. The collection must keep its set and items after
// each.
TEST_F(SetCollectionTest, FailedReadLeavesTheCollection)
{
    CSetCollection sets;
    CSet kept = MakeSet(1, "Kept", {5});
    sets.AddSet(kept);

    CArchive foreign;
    ClassRecord(foreign, 1, "CSet");
    WriteFile(Path("foreign.dat"), Text(foreign.GetBytes()));
    WriteFile(Path("null.dat"), std::string(2, '\0'));
    CArchive cut;
    ClassRecord(cut, 1, "CSetCollection");
    cut << uint16_t{2};  // the count ends early
    WriteFile(Path("short.dat"), Text(cut.GetBytes()));
    for (const char* name : {"foreign.dat", "null.dat", "short.dat", "missing.dat"}) {
        EXPECT_FALSE(sets.ReadCollection(Path(name))) << name;
    }
    EXPECT_EQ(sets.GetNumberInCollection(), 1);
    EXPECT_EQ(sets.GetSet(Id(1))->GetItems(), (std::vector<Cint64>{Id(5)}));
    // The suffix is local time in the pinned zone, an hour ahead of the 12:00 that Now() gives.
    EXPECT_TRUE(std::filesystem::exists(Path("short.dat.damaged-20060701-130000")));
    // Three, not four: a missing file leaves nothing to move.
    EXPECT_EQ(LogCount("moved aside"), 3);
}

// After a successful read, listeners have to connect again and the high part has to be set again:
// the add below is not heard, and its new identifier has high part 0 instead of 9.
TEST_F(SetCollectionTest, SuccessfulReadDropsConnectionsAndHighPart)
{
    CSetCollection saved;
    CSet one = MakeSet(1, "One", {});
    saved.AddSet(one);
    ASSERT_TRUE(saved.SaveCollection(Path("sets.dat")));

    CSetCollection sets;
    sets.SetHighPart(9);
    Listen(sets);
    ASSERT_TRUE(sets.ReadCollection(Path("sets.dat")));
    CSet fresh;
    sets.AddSet(fresh);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(fresh.GetSetId().GetHighPart(), 0u);
}

// The slot listens to the sets, not to the collection, so each set that loses item 5 gives one
// 'D'. Set 3 does not hold it and keeps its old stamp.
TEST_F(SetCollectionTest, ModifierDeletesFromEverySetHoldingTheItem)
{
    CSetCollection sets;
    // Taken by value because the list's elements are const, while AddSet may write an identifier
    // into its argument.
    for (auto set : {MakeSet(1, "a", {5, 6}), MakeSet(2, "b", {5}), MakeSet(3, "c", {6})}) sets.AddSet(set);
    for (uint32_t id : {1u, 2u, 3u}) Listen(*sets.GetSet(Id(id)));
    COrbelSetModifier modifier(&sets);
    ISetModifier& editorView = modifier;

    EXPECT_TRUE(editorView.DeleteItem(Id(5)));
    EXPECT_EQ(sets.GetSet(Id(1))->GetItems(), (std::vector<Cint64>{Id(6)}));
    EXPECT_EQ(sets.GetSet(Id(2))->GetNumberOfItems(), 0);
    EXPECT_EQ(sets.GetSet(Id(1))->GetLastUpdatedTime(), Now());
    EXPECT_EQ(sets.GetSet(Id(3))->GetLastUpdatedTime(), COleDateTime(2005, 1, 1, 0, 0, 0));
    EXPECT_EQ(Heard(), (Signals{{5, 'D'}, {5, 'D'}}));

    EXPECT_TRUE(editorView.ModifyItem(Id(6)));
    EXPECT_EQ(sets.GetSet(Id(3))->GetLastUpdatedTime(), Now());
    EXPECT_EQ(sets.GetSet(Id(3))->GetItems(), (std::vector<Cint64>{Id(6)}));
    // Still the two signals from the deletion: ModifyItem stamps the sets holding the item but
    // signals nothing.
    EXPECT_EQ(Heard().size(), 2u);

    EXPECT_FALSE(editorView.DeleteItem(Id(99)));
    EXPECT_FALSE(editorView.ModifyItem(Id(99)));
}

// An empty collection is an ordinary "not found" and logs nothing; a null collection also answers
// false but logs once per call, hence 2.
TEST_F(SetCollectionTest, ModifierWithoutCollection)
{
    CSetCollection empty;
    EXPECT_FALSE(COrbelSetModifier(&empty).DeleteItem(Id(1)));
    EXPECT_EQ(LogCount("m_pSetCollection not set"), 0);
    COrbelSetModifier none(nullptr);
    EXPECT_FALSE(none.DeleteItem(Id(1)));
    EXPECT_FALSE(none.ModifyItem(Id(1)));
    EXPECT_EQ(LogCount("COrbelSetModifier::ChangeSetsForItemChange() m_pSetCollection not set"), 2);
}

// Nothing is compared here; the test passes if both threads get through, so a fault would show as
// a crash, a hang or a sanitizer report.
TEST_F(SetCollectionTest, WorkersReadWhileTheUserInterfaceChanges)
{
    CSetCollection sets;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!done) {
            CSetSnapshot snapshot;
            sets.GetSetSnapshot(Id(1), snapshot);
            sets.ForEachSet([](const CSet& set) { return set.GetNumberOfItems() >= 0; });
            // The pointers from GetNext are dropped unread, since the other thread may be removing
            // that very set.
            sets.GotoStart();
            while (CSet* set = sets.GetNext()) (void)set;
        }
    });
    for (uint32_t i = 0; i < 400; ++i) {
        CSet set = MakeSet(i % 20, "s", {i});
        sets.AddSet(set);
        // The pointer can be used here because only this thread removes sets.
        if (CSet* held = sets.GetSet(Id(1))) held->InsertItem(Id(i), true);
        // A set goes ten rounds after it was added: set 1 comes at i = 1, goes at i = 11 and
        // returns at i = 21.
        sets.RemoveSet(Id((i + 10) % 20));
        // Half of i reaches items inserted earlier: at i = 2 it takes item 1 out of set 1.
        COrbelSetModifier(&sets).DeleteItem(Id(i / 2));
    }
    // Must come before the join, as the worker loops until it sees the flag.
    done = true;
    worker.join();
    SUCCEED();
}

}  // namespace
