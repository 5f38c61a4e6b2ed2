/*
 * Checks a 64-bit identifier held as two unsigned 32-bit parts, and the making of new ones. The
 * cases concentrate on where the parts meet: the split of a text, the carry, the order of bytes in
 * an archive. The same bits can also be read as one signed number, which disagrees with the
 * identifier's own order once the top bit is set. New identifiers start from a given high part and
 * a time in seconds and step past those already in a map.
 */
#include "shared/ids/Cint64.h"
#include "shared/ids/UniqueId.h"

#include <gtest/gtest.h>

#include "platform/archive/ArchiveException.h"

#include <map>
#include <vector>
#include <string>

namespace {

constexpr std::uint32_t kAllBits = 0xFFFFFFFF;

TEST(Cint64Test, ParsesText)
{
    struct Case {
        const char* text;
        std::uint32_t high;
        std::uint32_t low;
    };
    // After trimming, the last eight characters form the low part and whatever precedes them the
    // high part: "123456789" splits into 1 and 23456789. In the 18-character row the high part is
    // "123456789A", more than 32 bits, so it becomes all ones.
    const Case cases[] = {
        {"", 0, 0},
        {"   ", 0, 0},
        {" 1a ", 0, 0x1A},
        {"\t1A\r\n", 0, 0x1A},
        {"123456789", 1, 0x23456789},
        {"000000000000001A", 0, 0x1A},
        {"0000000100000000", 1, 0},
        {"FFFFFFFFFFFFFFFF", kAllBits, kAllBits},
        {"deadBEEF00000001", 0xDEADBEEF, 1},
        {"xyz", 0, 0},              // no leading digit reads 0
        {"12g4", 0, 0x12},          // stops at the first non-digit
        {"1g00000020", 1, 0x20},    // each part stops on its own
        {"123456789ABCDEF012", kAllBits, 0xBCDEF012},  // too long a high part saturates
    };
    for (const Case& c : cases) {
        const Cint64 id{std::string(c.text)};
        EXPECT_EQ(id.GetHighPart(), c.high) << '"' << c.text << '"';
        EXPECT_EQ(id.GetLowPart(), c.low) << '"' << c.text << '"';
    }
}

TEST(Cint64Test, FormatsAsSixteenUpperCaseDigitsAndReadsBack)
{
    struct Case {
        Cint64 id;
        const char* text;
    };
    const Case cases[] = {
        {Cint64(), "0000000000000000"},
        {Cint64(0, 26), "000000000000001A"},
        {Cint64(1, 0), "0000000100000000"},
        {Cint64(0xABCDEF01, 0x2345FFFF), "ABCDEF012345FFFF"},
        {Cint64(std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id.GetFormattedString(), c.text);
        EXPECT_EQ(Cint64(c.id.GetFormattedString()), c.id);
    }
}

TEST(Cint64Test, IncrementCarriesIntoTheHighPart)
{
    Cint64 id(0, kAllBits);
    ++id;
    EXPECT_EQ(id.GetHighPart(), 1u);
    EXPECT_EQ(id.GetLowPart(), 0u);
    EXPECT_EQ(id.GetFormattedString(), "0000000100000000");
    id++;
    EXPECT_EQ(id, Cint64(1, 1));
}

TEST(Cint64Test, OrdersUnsignedHighPartFirst)
{
    // Each row is strictly less than the next.
    const Cint64 ascending[] = {
        Cint64(),
        Cint64(0, 1),
        Cint64(0, kAllBits),
        Cint64(1, 0),
        Cint64(0x7FFFFFFF, kAllBits),
        Cint64(0x80000000, 0),  // negative as a signed number
        Cint64(kAllBits, kAllBits),
    };
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const Cint64& a = ascending[i];
        const Cint64& b = ascending[i + 1];
        EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && !(a == b)) << i;
    }
    // Ordering by GetNumber would put this one before zero, so a signed comparison cannot stand in
    // for the operators.
    EXPECT_LT(Cint64(0x80000000, 0).GetNumber(), 0);
}

TEST(Cint64Test, PartsAndNumberAgree)
{
    Cint64 id(std::int64_t{0x0000000500000007});
    EXPECT_EQ(id.GetHighPart(), 5u);
    EXPECT_EQ(id.GetLowPart(), 7u);
    id.SetHighPart(0x80000000);
    id.SetLowPart(9);
    EXPECT_EQ(static_cast<std::uint64_t>(id.GetNumber()), 0x8000000000000009u);
}

TEST(Cint64Test, ArchivesHighPartThenLowPart)
{
    CArchive out;
    Cint64 id(0x01020304, 0x05060708);
    Cint64 zero;
    out << id;
    zero.Serialize(out);
    // Each part is little-endian, yet the high part comes first, so the eight bytes are not one
    // little-endian 64-bit number, which would start 8, 7, 6, 5.
    const std::vector<std::uint8_t> expected{4, 3, 2, 1, 8, 7, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(out.GetBytes());
    // Both start as all ones: a default identifier would already equal the zero one and pass
    // without a read.
    Cint64 first(std::int64_t{-1});
    Cint64 second(std::int64_t{-1});
    in << first;  // the archive's direction, not the operator's
    in >> second;
    EXPECT_EQ(first, id);
    EXPECT_EQ(second, Cint64());
}

TEST(Cint64Test, TruncatedArchiveThrowsAndLeavesTheIdentifier)
{
    // One byte short: the high part is complete, yet 9, 9 must survive, so nothing may be stored
    // before both parts are read.
    CArchive in(std::vector<std::uint8_t>{4, 3, 2, 1, 8, 7, 6});
    Cint64 id(9, 9);
    try {
        in >> id;
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_EQ(id, Cint64(9, 9));
}

TEST(UniqueIdTest, TakesTheFirstFreeIdentifierFromTheSecondsOn)
{
    constexpr std::uint32_t kCompany = 0x1234;
    constexpr std::uint32_t kSeconds = 1700000000;
    std::map<Cint64, int> items;

    const Cint64 first = MakeUniqueId(items, kCompany, kSeconds);
    EXPECT_EQ(first, Cint64(kCompany, kSeconds));
    items[first] = 1;
    const Cint64 second = MakeUniqueId(items, kCompany, kSeconds);
    EXPECT_EQ(second.GetLowPart(), first.GetLowPart() + 1);
    items[second] = 2;
    items[Cint64(kCompany, kSeconds + 3)] = 3;
    // Seconds +0, +1 and +3 are taken, so the gap at +2 is used, not the number after the highest.
    EXPECT_EQ(MakeUniqueId(items, kCompany, kSeconds), Cint64(kCompany, kSeconds + 2));

    items[Cint64(kCompany, kAllBits)] = 4;
    // Stepping past a low part of all ones carries, so the result no longer has the high part
    // asked for.
    EXPECT_EQ(MakeUniqueId(items, kCompany, kAllBits), Cint64(kCompany + 1, 0));
}

TEST(UniqueIdTest, UsesTheSecondsOfNow)
{
    const std::map<Cint64, int> none;
    // The clock may tick between the calls, so the identifier is bracketed by two readings rather
    // than compared with one.
    const std::uint32_t before = SecondsNowForNewIds();
    const Cint64 id = MakeUniqueId(none, 7);
    const std::uint32_t after = SecondsNowForNewIds();
    EXPECT_EQ(id.GetHighPart(), 7u);
    EXPECT_GE(id.GetLowPart(), before);
    EXPECT_LE(id.GetLowPart(), after);
    EXPECT_GT(before, 1600000000u);  // the clock's UTC seconds, not 0
}

}  // namespace
