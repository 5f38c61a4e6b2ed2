/*
 * Checks how the phonebook gives out identifiers, searches and walks its entries, and carries them
 * to and from vCard files. Entries go in through AddEntry() or a vCard read and are then found by
 * a Cint64 made of a high and a low part, whose default value stands for "none". A walk needs
 * GotoStart() on the calling thread before its GetNext calls. The fixture supplies the paths, file
 * helpers and log counts, and kNowSeconds is the number new identifiers start from.
 */
#include "shared/phonebook/MasterPhonebook.h"

#include "shared/tests/places/UserDataTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using MasterPhonebookTest = kovra_test::UserDataTest;

using kovra_test::kNowSeconds;

// Six arguments of one type: swapping two still compiles, so their order must stay that of
// SetAttributes().
CPhonebookEntryAttributes Flags(bool voice, bool spot, bool track, bool sos, bool geofence, bool warnings)
{
    CPhonebookEntryAttributes attributes;
    attributes.SetAttributes(voice, spot, track, sos, geofence, warnings);
    return attributes;
}

TEST_F(MasterPhonebookTest, NewIdentifiersCountUpWithinASecond)
{
    CMasterPhonebook phonebook;
    phonebook.SetHighPart(7);
    const Cint64 first = phonebook.AddEntry("A", "0123", "", CPhonebookEntryAttributes());
    const Cint64 second = phonebook.AddEntry("B", "0124", "", CPhonebookEntryAttributes());
    EXPECT_EQ(first, Cint64(7, kNowSeconds));
    // The number derived from the time is already taken, so the next one is used; a repeated
    // identifier would replace the first entry instead of adding a second.
    EXPECT_EQ(second, Cint64(7, kNowSeconds + 1));
    EXPECT_TRUE(phonebook.IsHighPartComparisonOk(first));
    EXPECT_EQ(phonebook.GetNumEntries(), 2);
}

TEST_F(MasterPhonebookTest, AddReplaceDelete)
{
    CMasterPhonebook phonebook;
    const Cint64 id(0, 5);
    phonebook.AddEntry(id, "Old", "0123", "", CPhonebookEntryAttributes());
    // Adding under an identifier in use replaces that entry, so the count further down is 1, not
    // 2.
    phonebook.AddEntry(id, "New", "0123", "", CPhonebookEntryAttributes());
    ASSERT_NE(phonebook.GetEntry(id), nullptr);
    EXPECT_EQ(phonebook.GetEntry(id)->GetNick(), "New");
    // Deleting an unknown or a default identifier reports false and leaves the phonebook as it
    // was.
    EXPECT_FALSE(phonebook.DeleteEntry(Cint64(0, 6)));
    EXPECT_FALSE(phonebook.DeleteEntry(Cint64()));
    EXPECT_EQ(phonebook.GetNumEntries(), 1);
    EXPECT_TRUE(phonebook.DeleteEntry(id));
    EXPECT_EQ(phonebook.GetEntry(id), nullptr);
}

TEST_F(MasterPhonebookTest, Searches)
{
    CMasterPhonebook phonebook;
    const Cint64 bob = phonebook.AddEntry(Cint64(0, 1), "Bob", "+447700900123", "", {});
    // Blanks do not count when numbers are compared. The second argument is an entry to leave out
    // of the search, and a default Cint64 leaves out none; with Bob himself left out, the next
    // line finds nothing.
    EXPECT_EQ(phonebook.FindEntryByVoiceNumber(" +44 7700 900123", Cint64()), bob);
    EXPECT_EQ(phonebook.FindEntryByVoiceNumber("+447700900123", bob), Cint64());
    EXPECT_EQ(phonebook.FindEntryByNick("Bob", Cint64()), bob);
    // Nicks, unlike hexadecimal identifiers, are matched with regard to case.
    EXPECT_EQ(phonebook.FindEntryByNick("BOB", Cint64()), Cint64());
}

TEST_F(MasterPhonebookTest, WalksPassOverFlaggedEntries)
{
    CMasterPhonebook phonebook;
    for (uint32_t i = 1; i <= 3; ++i) phonebook.AddEntry(Cint64(0, i), "n", "0123", "", {});
    phonebook.GetEntry(Cint64(0, 2))->SetFlag(1);

    std::vector<uint32_t> unflagged, all, flagged;
    CPhonebookEntry* entry = nullptr;
    phonebook.GotoStart();
    while (phonebook.GetNextUnflagged(entry)) unflagged.push_back(entry->GetID().GetLowPart());
    // At its end this walk sets the entry to null, whereas GetNextItem() below leaves its output
    // on the last item. Callers must go by the returned bool, not by the pointer.
    EXPECT_EQ(entry, nullptr);
    // Each walk has to be started again, as the one before has run to its end.
    phonebook.GotoStart();
    while (phonebook.GetNext(entry)) all.push_back(entry->GetID().GetLowPart());
    phonebook.GotoStart();
    while (phonebook.GetNextFlagged(entry)) flagged.push_back(entry->GetID().GetLowPart());
    EXPECT_EQ(unflagged, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(all, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(flagged, (std::vector<uint32_t>{2}));

    IOrbelCollectionItem* item = nullptr;
    phonebook.GotoStartItem();
    ASSERT_TRUE(phonebook.GetNextItem(item));
    EXPECT_EQ(item->GetItemId(), Cint64(0, 1));
    // This second item is already entry 3: the item walk passes over the flagged entry 2, which is
    // why a third call fails.
    ASSERT_TRUE(phonebook.GetNextItem(item));
    EXPECT_FALSE(phonebook.GetNextItem(item));
    EXPECT_EQ(item->GetItemId(), Cint64(0, 3));  // left as it was at the end
    // In integer division (4 + 1) / 2 is 2, so each entry takes 2 + 1 + 3 = 6 bytes and the three
    // take 18. The flagged entry is counted, although the item walk leaves it out.
    EXPECT_EQ(phonebook.GetNumUploadBytes(), 3 * ((4 + 1) / 2 + 1 + 3));
}

TEST_F(MasterPhonebookTest, EachThreadWalksOnItsOwn)
{
    CMasterPhonebook phonebook;
    for (uint32_t i = 1; i <= 3; ++i) phonebook.AddEntry(Cint64(0, i), "n", "0123", "", {});
    phonebook.GotoStart();
    // Leaves this thread's walk standing after entry 1, to be picked up again once the other
    // thread has finished.
    ASSERT_NE(phonebook.GetNext(), nullptr);

    std::vector<uint32_t> other;
    // Joined at once, so the two walks alternate rather than run together, and `other` can be read
    // afterwards without a lock.
    std::thread([&] {
        EXPECT_EQ(phonebook.GetNext(), nullptr);  // no walk started on this thread
        phonebook.GotoStart();
        while (const CPhonebookEntry* e = phonebook.GetNext()) other.push_back(e->GetID().GetLowPart());
    }).join();

    EXPECT_EQ(other, (std::vector<uint32_t>{1, 2, 3}));
    // This call takes entry 2, so the next must give 3: the other thread's full walk has not moved
    // this one.
    ASSERT_NE(phonebook.GetNext(), nullptr);
    EXPECT_EQ(phonebook.GetNext()->GetID(), Cint64(0, 3));
}

TEST_F(MasterPhonebookTest, ConvertHexString2ID)
{
    // Up to eight digits fill just the low part, 0x1A being 26, and both letter cases are read.
    // One bad digit spoils the whole text, and both that and an empty text give the default
    // identifier.
    EXPECT_EQ(CMasterPhonebook::ConvertHexString2ID("000000000000001A"), Cint64(0, 26));
    EXPECT_EQ(CMasterPhonebook::ConvertHexString2ID("1a"), Cint64(0, 26));
    EXPECT_EQ(CMasterPhonebook::ConvertHexString2ID("1G"), Cint64());
    EXPECT_EQ(CMasterPhonebook::ConvertHexString2ID(""), Cint64());
    // The first eight digits are the high part, but its top byte is dropped: FF000001 becomes 1.
    EXPECT_EQ(CMasterPhonebook::ConvertHexString2ID("FF0000000100000002"), Cint64(1, 2));
}

TEST_F(MasterPhonebookTest, LastUpdated)
{
    CMasterPhonebook phonebook;
    const COleDateTime t(2006, 1, 2, 3, 4, 5);
    // The setter returns the earlier time, which is a default COleDateTime before the first call.
    EXPECT_EQ(phonebook.SetLastUpdated(t), COleDateTime());
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid time is not taken over: the call still returns the stored time, and the getter
    // goes on giving it.
    EXPECT_EQ(phonebook.SetLastUpdated(invalid), t);
    EXPECT_EQ(phonebook.GetLastUpdated(), t);
}

TEST_F(MasterPhonebookTest, SavedFileReadsBackTheSameEntries)
{
    CMasterPhonebook saved;
    saved.AddEntry(Cint64(0, 0x1A), "Bob", "+447700900123", "Smith", Flags(true, false, false, true, false, false));
    saved.AddEntry(Cint64(0xABCDEF01, 2), "Ann", "01234 567890", "Line1\nLine2", Flags(false, true, true, false, true, true));
    const auto path = Path("MasterPhonebook.vcf");
    ASSERT_TRUE(saved.SaveAsVCards(path));
    EXPECT_EQ(ReadFile(path), saved.GetVCardsText());
    // A raw line break inside the name would end the vCard line early, so it is written as a
    // space.
    EXPECT_NE(ReadFile(path).find("\r\nFN:Line1 Line2\r\n"), std::string::npos);

    CMasterPhonebook read;
    // Must be gone after the read: a successful read replaces the entries rather than adding to
    // them, hence 2 and not 3 below.
    read.AddEntry("Stale", "999", "", {});
    ASSERT_TRUE(read.ReadFromVCards(path));
    ASSERT_EQ(read.GetNumEntries(), 2);
    saved.ForEachEntry([&](const CPhonebookEntry& e) {
        const CPhonebookEntry* r = read.GetEntry(e.GetID());
        // ASSERT_ macros cannot be used in a lambda that returns a bool, so a missing entry is
        // reported here and then passed over by hand before it is dereferenced.
        EXPECT_NE(r, nullptr);
        if (r == nullptr) return true;
        EXPECT_EQ(r->GetNick(), e.GetNick());
        EXPECT_EQ(r->GetLastName(), e.GetLastName());
        EXPECT_EQ(r->GetVoiceNumber(), e.GetVoiceNumber());
        EXPECT_TRUE(r->GetAttributes() == e.GetAttributes());
        return true;
    });
}

TEST_F(MasterPhonebookTest, CardsWithoutAnIdentifierGetFreshOnes)
{
    CMasterPhonebook phonebook;
    phonebook.SetHighPart(3);
    ASSERT_TRUE(phonebook.ReadFromVCardsText("BEGIN:VCARD\r\nUID:not-hex\r\nNICKNAME:A\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nUID:zz\r\nNICKNAME:B\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nNICKNAME:C\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nUID:0000000300000000\r\nNICKNAME:D\r\nEND:VCARD\r\n"));
    // Cards A, B and C have no readable UID and each gets an identifier of its own; had they
    // shared the default one, they would have replaced each other.
    EXPECT_EQ(phonebook.GetNumEntries(), 4);
    EXPECT_EQ(phonebook.GetEntry(Cint64()), nullptr);
    // A low part of 0 is a proper identifier as long as the high part is not 0 too, so D keeps its
    // own and is not among the three logged.
    EXPECT_EQ(phonebook.FindEntryByNick("D", Cint64()), Cint64(3, 0));
    EXPECT_EQ(phonebook.FindEntryByNick("A", Cint64()), Cint64(3, kNowSeconds));
    EXPECT_EQ(LogCount("CMasterPhonebook::ReadFromVCards() UID"), 3);
    EXPECT_TRUE(phonebook.DeleteEntry(phonebook.FindEntryByNick("B", Cint64())));
}

// A file that holds no complete card where there are bytes is no phonebook:
// it is logged and moved aside before a save can replace it. A last card cut
// short is logged; the cards before it are read.
TEST_F(MasterPhonebookTest, DamagedFilesAreLoggedAndNoPhonebookIsMovedAside)
{
    const std::string good = "BEGIN:VCARD\r\nUID:000000000000001A\r\nNICKNAME:Bob\r\nEND:VCARD\r\n";
    const std::string cut = "BEGIN:VCARD\r\nUID:000000000000001B\r\nNICKNAME:Cut";
    struct Case {
        const char* name;
        std::string file;
        bool read;
        int entries;  // afterwards; "Kept" alone when the file is refused
        const char* logged;
    };
    // The first row gives its length because the text has a zero byte inside; 13 also takes in the
    // literal's closing zero. Empty and blank files are valid phonebooks without entries, so
    // reading them succeeds and clears what was there.
    const Case cases[] = {
        {"random bytes", std::string("\x8f\x03PK\0\x01zz\xff\r\n\x7f", 13), false, 1, "No complete vCard in 13 bytes"},
        {"text, no card", "hello\r\n", false, 1, "No complete vCard"},
        {"only a cut card", cut, false, 1, "The last card (UID '000000000000001B', nick 'Cut') ends before END:VCARD"},
        {"cut last card", good + cut, true, 1, "The last card (UID '000000000000001B', nick 'Cut') ends before END:VCARD"},
        {"empty", "", true, 0, nullptr},
        {"blank lines", "\r\n \t\r\n", true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Path(std::string(c.name) + ".vcf");
        WriteFile(path, c.file);
        CMasterPhonebook phonebook;
        // Shows whether the read replaced the entries: the single entry left is this one in the
        // refused rows, but Bob from the file in the "cut last card" row.
        phonebook.AddEntry("Kept", "0123", "", {});
        // Rows share log texts, the cut card's for one, so just the increase during this read is
        // compared.
        const int loggedBefore = c.logged != nullptr ? LogCount(c.logged) : 0;
        EXPECT_EQ(phonebook.ReadFromVCards(path), c.read);
        EXPECT_EQ(phonebook.GetNumEntries(), c.entries);
        if (c.logged != nullptr) {
            EXPECT_EQ(LogCount(c.logged), loggedBefore + 1);
        }
        EXPECT_EQ(std::filesystem::exists(path), c.read);  // refused: moved aside, nothing left to overwrite
        if (!c.read) {
            // The name after ".damaged-" is not fixed, so the text stops there. Each row has its
            // own file name, which lets the count be exactly 1.
            EXPECT_EQ(LogCount("Damaged file " + path.string() + " moved aside as " + path.string() + ".damaged-"), 1);
        }
    }
}

TEST_F(MasterPhonebookTest, UnreadableFileLeavesEntries)
{
    CMasterPhonebook phonebook;
    phonebook.AddEntry("Kept", "0123", "", {});
    EXPECT_FALSE(phonebook.ReadFromVCards(Path("missing.vcf")));
    EXPECT_EQ(phonebook.GetNumEntries(), 1);
    // A save does not create a missing folder; it reports false.
    EXPECT_FALSE(phonebook.SaveAsVCards(Path("no-such-folder") / "x.vcf"));
}

}  // namespace
