/*
 * Tests the collection of user places: its file format, its map symbol requests, its changes by
 * identifier and its use from several threads. Files are built by hand byte by byte, so that
 * saving is compared with an independent form and reading can be fed old, bare, cut or foreign
 * files. The base fixture stands in for the main window; it records each request and hands out map
 * identifiers. Reading draws the places only once a whole file has been accepted, and a failed
 * read leaves the collection as it was.
 */
#include "shared/places/UserPlaceCollection.h"

#include "platform/archive/Archive.h"
#include "shared/tests/places/PlaceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using kovra_test::ClassRecord;
using kovra_test::Text;

using kovra_test::kNowSeconds;

// Builds place files by hand and reduces the recorded requests and the collection's walk to lists
// of numbers that are easy to compare.
class UserPlaceCollectionTest : public kovra_test::PlaceTest {
protected:
    static void Append(CArchive& ar, const std::vector<uint8_t>& bytes) { ar.Write(bytes.data(), bytes.size()); }

    // A place file: collection record (unless bare), count, the places given
    // as (class record or 0x8003, fields), then the stamp (unless bare).
    static std::string File(const std::vector<CUserPlace>& places, bool bare = false,
                            uint16_t placeSchema = 6, const COleDateTime& stamp = COleDateTime(2005, 3, 4, 5, 6, 7))
    {
        CArchive ar;
        if (!bare) ClassRecord(ar, 2, "CUserPlaceCollection");
        ar << static_cast<uint32_t>(places.size());
        bool first = true;
        for (const auto& place : places) {
            // Only the first place carries the class name; later ones refer back to it by index,
            // with the high bit set. Classes and objects share one count: the collection's class
            // is 1 and its object 2, so CUserPlace is 3. In a bare file CUserPlace comes first and
            // is 1.
            if (first) ClassRecord(ar, placeSchema, "CUserPlace");
            else ar << uint16_t(bare ? 0x8001 : 0x8003);
            first = false;
            Append(ar, FieldsOfSchema(place, placeSchema));
        }
        if (!bare) ar << stamp;
        return Text(ar.GetBytes());
    }

    // Message ids in the order received: 0x8198 draws a place, 0x8199 deletes its symbol and
    // 0x819A modifies it.
    std::vector<uint32_t> Messages()
    {
        std::vector<uint32_t> ids;
        for (const auto& r : Requests()) ids.push_back(r.message);
        return ids;
    }

    // Restarts and uses up the calling thread's walk, so do not call it in the middle of another
    // walk on the same thread.
    static std::vector<uint32_t> Walk(CUserPlaceCollection& places)
    {
        std::vector<uint32_t> lows;
        places.GotoStart();
        while (CUserPlace* p = places.GetNext()) lows.push_back(p->GetId().GetLowPart());
        return lows;
    }
};

TEST_F(UserPlaceCollectionTest, EmptyCollectionFile)
{
    CUserPlaceCollection places;
    const COleDateTime stamp(2005, 3, 4, 5, 6, 7);
    places.SetLastUpdatedTime(stamp);
    const auto path = Path("UserPlaces.dat");
    ASSERT_TRUE(places.SaveCollection(path));

    // An empty collection still has its class record, a count of zero and the stamp. The stamp is
    // the one that was set, not the time of saving.
    CArchive expected;
    ClassRecord(expected, 2, "CUserPlaceCollection");
    expected << uint32_t{0} << stamp;
    EXPECT_EQ(ReadFile(path), Text(expected.GetBytes()));

    CUserPlaceCollection read;
    ASSERT_TRUE(read.ReadCollection(path));
    EXPECT_EQ(read.GetNumberInCollection(), 0);
    EXPECT_EQ(read.GetLastUpdatedTime(), stamp);
}

TEST_F(UserPlaceCollectionTest, PlacesAreWrittenInIdentifierOrderWithOneClassRecord)
{
    CUserPlaceCollection places;
    for (uint32_t low : {30u, 10u, 20u}) places.AddUserPlace(Cint64(0, low), Place(low, "P" + std::to_string(low)));
    // Must follow the adds, because each successful add sets the update time to the clock's now
    // and the bytes would then differ from the stamp File writes.
    places.SetLastUpdatedTime(COleDateTime(2005, 3, 4, 5, 6, 7));
    const auto path = Path("UserPlaces.dat");
    ASSERT_TRUE(places.SaveCollection(path));
    EXPECT_EQ(ReadFile(path), File({Place(10, "P10"), Place(20, "P20"), Place(30, "P30")}));
}

TEST_F(UserPlaceCollectionTest, ReadingDrawsEveryPlaceAndKeepsTheMapIds)
{
    const auto path = Path("UserPlaces.dat");
    WriteFile(path, File({Place(1, "A"), Place(2, "B")}));
    CUserPlaceCollection places;
    ASSERT_TRUE(places.ReadCollection(path));
    EXPECT_EQ(Walk(places), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(places.GetLastUpdatedTime(), COleDateTime(2005, 3, 4, 5, 6, 7));
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{0x8198, 0x8198}));
    // The map hands out three identifiers per drawn place, counting from 101. Place 1 gets 101 to
    // 103, so the symbol of place 2 is 104. The long overload of GetGeofenceName looks up by
    // symbol, the Cint64 one by place identifier.
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 1))->GetSymbolId(), 101);
    EXPECT_EQ(places.GetUserPlaceBySymbolId(104), places.GetUserPlace(Cint64(0, 2)));
    EXPECT_EQ(places.GetGeofenceName(104L), "B");
    EXPECT_EQ(LogCount("ReadCollection"), 0);
}

TEST_F(UserPlaceCollectionTest, PlacesWithoutIdentifiersGetNewOnes)
{
    const auto path = Path("UserPlaces.dat");
    CUserPlace a = Place(0, "A"), b = Place(0, "B");
    WriteFile(path, File({a, b}, false, 4));  // schema 4 reads no id (nor what follows)
    CUserPlaceCollection places;
    places.SetHighPart(7);  // replaced: the collection created by name has high part 0
    ASSERT_TRUE(places.ReadCollection(path));
    // New identifiers start from the clock's seconds; the second place finds that value taken and
    // gets the next one. 1151755200 is 44A663C0 in hexadecimal.
    EXPECT_EQ(Walk(places), (std::vector<uint32_t>{kNowSeconds, kNowSeconds + 1}));
    EXPECT_EQ(places.GetUserPlace(Cint64(0, kNowSeconds))->GetUserPlaceId(), "0000000044A663C0");
}

TEST_F(UserPlaceCollectionTest, DuplicateIdentifierInAFileKeepsTheFirst)
{
    const auto path = Path("UserPlaces.dat");
    WriteFile(path, File({Place(5, "first"), Place(5, "second")}));
    CUserPlaceCollection places;
    ASSERT_TRUE(places.ReadCollection(path));
    EXPECT_EQ(places.GetNumberInCollection(), 1);
    EXPECT_EQ(places.GetGeofenceName(Cint64(0, 5)), "first");
    EXPECT_EQ(LogCount("CUserPlaceCollection::AddUserPlace() Already have SymbolId 0000000000000005"), 1);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{0x8198}));  // the dropped place is not drawn
}

TEST_F(UserPlaceCollectionTest, BareFileIsReadByTheSecondAttempt)
{
    const auto path = Path("UserPlaces.dat");
    WriteFile(path, File({Place(1, "A"), Place(2, "B")}, true));
    CUserPlaceCollection places;
    ASSERT_TRUE(places.ReadCollection(path));
    EXPECT_EQ(Walk(places), (std::vector<uint32_t>{1, 2}));
    // A bare file has no stamp, so the update time is the clock's now. The single logged exception
    // belongs to the first attempt, and the user sees no message box because the second succeeds.
    EXPECT_EQ(places.GetLastUpdatedTime(), COleDateTime(2006, 7, 1, 12, 0, 0));
    EXPECT_EQ(LogCount("CUserPlaceCollection::ReadCollection() ArchiveException="), 1);
    EXPECT_EQ(MessageBoxes(), 0);
    EXPECT_EQ(Messages(), (std::vector<uint32_t>{0x8198, 0x8198}));
}

TEST_F(UserPlaceCollectionTest, FailedFirstAttemptDrawsNothing)
{
    // A good first place, then the file ends inside the second: the first
    // attempt fails after reading a place, the second cannot read the file.
    std::string file = File({Place(1, "A"), Place(2, "B")});
    file.resize(file.size() - 20);
    const auto path = Path("UserPlaces.dat");
    WriteFile(path, file);
    CUserPlaceCollection places;
    // This place must outlive the failed read, which shows that the file's places do not replace
    // the old ones until reading has succeeded.
    places.AddUserPlace(Cint64(0, 9), Place(9, "kept"));
    EXPECT_FALSE(places.ReadCollection(path));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Walk(places), (std::vector<uint32_t>{9}));
    EXPECT_EQ(LogCount("CUserPlaceCollection::ReadCollection() ArchiveException="), 2);
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));  // kept for recovery, not overwritten later
    // The name carries local time: 12:00 UTC is 13:00 in London in July. The bytes must be those
    // of the file that could not be read.
    EXPECT_EQ(ReadFile(Path("UserPlaces.dat.damaged-20060701-130000")), file);
}

TEST_F(UserPlaceCollectionTest, MissingFileAndForeignObject)
{
    CUserPlaceCollection places;
    EXPECT_FALSE(places.ReadCollection(Path("missing.dat")));
    EXPECT_EQ(LogCount("CUserPlaceCollection::ReadCollection() Error Opening"), 1);
    EXPECT_EQ(MessageBoxes(), 0);

    // A well-formed record of another class must be refused as well, and nothing from it may enter
    // the collection.
    CArchive ar;
    ClassRecord(ar, 1, "CSet");
    WriteFile(Path("foreign.dat"), Text(ar.GetBytes()));
    EXPECT_FALSE(places.ReadCollection(Path("foreign.dat")));
    EXPECT_EQ(places.GetNumberInCollection(), 0);
}

TEST_F(UserPlaceCollectionTest, AddModifyDelete)
{
    CUserPlaceCollection places;
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 1)), nullptr);
    EXPECT_EQ(LogCount("GetUserPlace()"), 0);  // empty: no log line

    ASSERT_TRUE(places.AddUserPlace(Cint64(0, 1), Place(1, "A")));
    EXPECT_EQ(places.GetLastUpdatedTime(), COleDateTime(2006, 7, 1, 12, 0, 0));
    EXPECT_FALSE(places.AddUserPlace(Cint64(0, 1), Place(1, "other")));
    EXPECT_EQ(places.GetGeofenceName(Cint64(0, 1)), "A");
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 2)), nullptr);
    // The refused duplicate and the missed look-up together leave one warning.
    EXPECT_EQ(LogCount("WARN"), 1);
    EXPECT_FALSE(places.ModifyUserPlace(Cint64(0, 2), Place(2, "B")));
    EXPECT_FALSE(places.DeleteUserPlace(Cint64(0, 2)));
    // Adding sends no request, and neither do changes that are refused. Drawing a newly added
    // place is therefore up to the caller.
    EXPECT_TRUE(Messages().empty());

    ASSERT_TRUE(places.ModifyUserPlace(Cint64(0, 1), Place(1, "A2")));
    EXPECT_EQ(places.GetGeofenceName(Cint64(0, 1)), "A2");
    ASSERT_TRUE(places.DeleteUserPlace(Cint64(0, 1)));
    EXPECT_EQ(places.GetNumberInCollection(), 0);
    // Only the successful modify and delete reach the map, in that order. The delete request
    // carries the label as last modified, A2 and not A.
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].message, 0x819Au);
    EXPECT_EQ(requests[1].message, 0x8199u);
    EXPECT_EQ(requests[1].label, "A2");
}

TEST_F(UserPlaceCollectionTest, ModifyRedrawsThePlaceUnderTheKeyOnly)
{
    CUserPlaceCollection places;
    CUserPlace other = Place(2, "B");
    other.SetSymbolId(200);
    ASSERT_TRUE(places.AddUserPlace(Cint64(0, 1), Place(1, "A")));
    ASSERT_TRUE(places.AddUserPlace(Cint64(0, 2), other));

    // The key passed to ModifyUserPlace decides which place changes, not the identifier inside the
    // new data. Were it the other way round, symbol 100 would end up on place 2.
    CUserPlace changed = Place(2, "A2");  // carries another place's id
    changed.SetSymbolId(100);
    ASSERT_TRUE(places.ModifyUserPlace(Cint64(0, 1), changed));
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 1))->GetSymbolId(), 100);
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 2))->GetSymbolId(), 200);
    EXPECT_EQ(places.GetUserPlace(Cint64(0, 2))->GetMapLabelText(), "B");
}

TEST_F(UserPlaceCollectionTest, NoLimitInTheCollectionItself)
{
    CUserPlaceCollection places;
    for (uint32_t i = 1; i <= 241; ++i) ASSERT_TRUE(places.AddUserPlace(Cint64(0, i), Place(i, "p")));
    EXPECT_EQ(places.GetNumberInCollection(), 241);
    // The identifiers 1 to 241 leave the clock's second free, so it is used unchanged.
    EXPECT_EQ(places.CreateNewUserPlaceId(), Cint64(0, kNowSeconds));
}

TEST_F(UserPlaceCollectionTest, SymbolLookUpMovesThisThreadsWalk)
{
    CUserPlaceCollection places;
    for (uint32_t i = 1; i <= 3; ++i) {
        CUserPlace p = Place(i, "p");
        p.SetSymbolId(static_cast<long>(i * 10));
        places.AddUserPlace(Cint64(0, i), p);
    }
    places.GotoStart();
    EXPECT_EQ(places.GetNext()->GetId(), Cint64(0, 1));
    // The look-up leaves this thread's walk on the place it found, so the next step gives place 3
    // and place 2 is passed over. Looking up a symbol inside a walk therefore changes where the
    // walk goes on. After the last place, symbol 30, the walk is at its end.
    ASSERT_NE(places.GetUserPlaceBySymbolId(20), nullptr);
    EXPECT_EQ(places.GetNext()->GetId(), Cint64(0, 3));
    EXPECT_NE(places.GetUserPlaceBySymbolId(30), nullptr);
    EXPECT_EQ(places.GetNext(), nullptr);

    IOrbelCollectionItem* item = nullptr;
    places.GotoStartItem();
    // The position belongs to the thread: one that never called GotoStartItem gets no item, and
    // this thread's walk stays at the start. Joining at once keeps the two uses of item apart.
    std::thread([&] { EXPECT_FALSE(places.GetNextItem(item)); }).join();  // its own walk: none
    ASSERT_TRUE(places.GetNextItem(item));
    EXPECT_EQ(item->GetItemId(), Cint64(0, 1));
}

TEST_F(UserPlaceCollectionTest, WorkersReadWhileTheUserInterfaceChanges)
{
    CUserPlaceCollection places;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!done) {
            places.ForEachUserPlace([](const CUserPlace& p) { return !p.GetMapLabelText().empty(); });
            // Takes a copy because a pointer into the collection could lose its place to a delete
            // on the other thread. For the same reason the walk below does not look into the items
            // it gets.
            CUserPlace copy;
            places.GetUserPlaceCopy(Cint64(0, 1), copy);
            places.GotoStartItem();
            IOrbelCollectionItem* item = nullptr;
            while (places.GetNextItem(item)) {}
        }
    });
    // Takes the recording map out of play, so the rounds below exercise the collection without it.
    platform::SetMainWindowDispatcher(nullptr);
    for (uint32_t i = 0; i < 400; ++i) {
        // Fifty keys are reused so that places keep coming and going under the reader. Key 0 is
        // added in round 0, deleted in round 25 and added again in round 50.
        places.AddUserPlace(Cint64(0, i % 50), Place(i % 50, "label"));
        places.ModifyUserPlace(Cint64(0, (i + 7) % 50), Place((i + 7) % 50, "changed"));
        places.DeleteUserPlace(Cint64(0, (i + 25) % 50));
    }
    // Must be set before the join, or the worker would loop for ever. No end state is compared:
    // the test passes when both threads get through.
    done = true;
    worker.join();
    SUCCEED();
}

}  // namespace
