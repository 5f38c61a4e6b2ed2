// The parameter set of one phone: a new set, the stored form byte for byte,
// loading it back, damaged stores, and the class registry of the store.
#include "pallast/parameters/MptpBenefonInfo.h"

#include "platform/archive/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using archive_test::Bytes;
using archive_test::CauseOfReading;
using archive_test::Stored;

// Every non-empty text the set would send, in gathering order.
std::vector<std::string> PendingTexts(const CMptpBenefonInfo& set)
{
    // The lists and the two 0074 groups are gathered first, because each list goes into a shared
    // text and both 0074 groups feed one call. The rest follows in store order. Tests that use an
    // index or compare whole vectors depend on this order.
    std::vector<std::string> texts;
    const auto add = [&texts](const std::string& text) {
        if (!text.empty()) texts.push_back(text);
    };
    add(MptpListParameterText(set.m_Feature0044));
    add(MptpListParameterText(set.m_Feature0050));
    add(MptpListParameterText(set.m_Feature0075));
    const MptpPinMessageTexts pins = MptpCollectPinMessageTexts(set.m_Feature0074D, set.m_Feature0074A);
    add(pins.withoutAdditional);
    add(pins.withAdditional);
    set.ForEachInStoreOrder([&](const auto& member) {
        // The visitor picks the way to get a text at compile time, by which calls the member's
        // type accepts. A type that accepts neither form is passed over without an error, so a new
        // kind of parameter with other method names would be missing from the result unnoticed.
        if constexpr (requires { member.GetParameterText(); }) {
            add(member.GetParameterText());
        } else if constexpr (requires(std::string& text) { member.AppendSendingText(text); }) {
            // A waypoint appends its creation, sending and activity parts to one string, so it
            // adds at most one entry however many parts it has. The activity loop includes
            // kLastActivity itself.
            std::string text;
            member.AppendCreationText(text);
            member.AppendSendingText(text);
            for (int activity = 0; activity <= CMptpTBIWayPoints::kLastActivity; ++activity)
                member.AppendActivityText(text, activity);
            add(text);
        }
    });
    return texts;
}

// The message of the first parameter whose check fails, or "" when all pass.
std::string FirstFailure(const CMptpBenefonInfo& set, int typeIndex)
{
    // The flag keeps the first failure: once it is set, no further Validate runs and the message
    // is not overwritten. A check that failed with an empty message would look like success to the
    // caller, since only the text is returned.
    std::string failure;
    bool failed = false;
    set.ForEachInStoreOrder([&](const auto& member) {
        std::string message;
        // The second form is for parameters whose check depends on the phone type. As with the
        // texts, a member that has neither form of Validate is skipped.
        if constexpr (requires { member.Validate(message); }) {
            if (!failed && !member.Validate(message)) failed = true, failure = message;
        } else if constexpr (requires { member.Validate(typeIndex, message); }) {
            if (!failed && !member.Validate(typeIndex, message)) failed = true, failure = message;
        }
    });
    return failure;
}

// Serialize is one non-const function for both directions, hence the cast; it relies on storing
// leaving the set unchanged. Calling Serialize directly, not through WriteObject, puts no class
// record for the set itself in front, so the bytes begin with the first member's record.
std::vector<uint8_t> StoreSet(const CMptpBenefonInfo& set)
{
    return Stored([&set](CArchive& ar) { const_cast<CMptpBenefonInfo&>(set).Serialize(ar); });
}

// The values are read over whatever the given set already holds. The bytes must come from a direct
// Serialize as in StoreSet, because no class record for the set is expected at the start.
void LoadSet(const std::vector<uint8_t>& bytes, CMptpBenefonInfo& set)
{
    CArchive ar(bytes);
    set.Serialize(ar);
}

// Each attempt loads into a set of its own, so a load that breaks off halfway leaves nothing
// behind for the next case. Intact bytes give CArchiveException::none.
CArchiveException::Cause CauseOfLoading(const std::vector<uint8_t>& bytes)
{
    return CauseOfReading(bytes, [](CArchive& ar) {
        CMptpBenefonInfo set;
        set.Serialize(ar);
    });
}

TEST(MptpBenefonInfo, ANewSet)
{
    const CMptpBenefonInfo set;
    EXPECT_FALSE(set.m_bEmergencyPinEnabled);
    EXPECT_EQ(set.m_strEmergencyPinDelay, "");
    EXPECT_EQ(set.m_EmergencyPinStatus.GetValue(), 2);
    // Pin numbers and ids count from 1 while the arrays count from 0. The waypoint ids are padded
    // to three digits: index 8 gives "009", index 9 gives "010" and index 29 gives "030".
    for (int i = 0; i < 9; ++i) EXPECT_EQ(set.m_Feature1101[i].GetPinNumber(), i + 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(set.m_Feature1102[i].GetPinNumber(), i + 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set.m_Feature0112[i].GetPinIdentifier(), "00" + std::to_string(i + 1));
    for (int i = 0; i < 30; ++i) {
        const std::string id = (i < 9 ? "00" : "0") + std::to_string(i + 1);
        EXPECT_EQ(set.m_WayPoints[i].GetId(), id);
    }
    // A second set numbers its own entries the same way.
    EXPECT_EQ(CMptpBenefonInfo().m_WayPoints[0].GetId(), "001");

    // Taking const CObject& makes the visit compile only if what it passes derives from CObject.
    // The count ties the visitor to kObjectCount, so a member added to one but not the other is
    // noticed here.
    int count = 0;
    set.ForEachInStoreOrder([&count](const CObject&) { ++count; });
    EXPECT_EQ(count, CMptpBenefonInfo::kObjectCount);

    // Its only texts are the seventeen pin configurations, with their defaults.
    const std::vector<std::string> texts = PendingTexts(set);
    // This must be an ASSERT, as the lines below index into the vector. The eight output pins come
    // first in store order and fill entries 0 to 7, so entry 8 is the first of the nine input
    // pins.
    ASSERT_EQ(texts.size(), 17u);
    EXPECT_EQ(texts.front(), "_1102_001_3_0_0_1_0_2_0");
    EXPECT_EQ(texts[8], "_1101_001_5_0_0_1_1_2_0_3_0_4_0");
    EXPECT_EQ(texts.back(), "_1101_009_5_0_0_1_1_2_0_3_0_4_0");
    EXPECT_EQ(FirstFailure(set, 1), "");
}

// Fixes the stored layout of single objects, so that reordering, adding or resizing a stored field
// fails here. Fields not set before storing show their defaults in the expected bytes, such as the
// input's state change of 1 and the output's enabled value of 0.
TEST(MptpBenefonInfo, GoldenBytesOfOneObjectOfEachKind)
{
    CMptpTBIFeature0041 integer;
    integer.SetValue(1);
    CMptpTBIFeature0064 onOff;
    onOff.SetValue(1);
    CMptpTBIFeature0047 text;
    text.SetValue("1234");
    CMptpTBIFeature0070 environment;
    // Each field gets its index plus one, so all nine values differ and a swapped pair shows up.
    // The store order is not the field order: the first stored word is 2, which is the field with
    // index 1.
    for (std::size_t field = 0; field < Mptp0070::kFields.size(); ++field)
        environment.SetValue(Mptp0070::EField(field), static_cast<std::int32_t>(field) + 1);
    CMptpTBIFeature0075 group;
    group.SetValues("Base", "+44", 1);
    // Left as constructed, so the expected record holds its defaults: 37622.0 days is 1 January
    // 2003, and 0.5 is noon on day zero.
    CMptpTBIFeature0090 timer;
    CMptpTBIFeature0112 analogue;
    // The analogue input stores its pin as the padded text "003", whereas the digital pins below
    // store theirs as a 32-bit number.
    analogue.SetPinNumber(3);
    analogue.SetValues(30, 1, 2.5, 1.0, 0);
    analogue.SetStatus(1);
    CMptpTBIFeature1101 input;
    input.SetPinNumber(4);
    input.SetEnabled(1);
    input.SetLowDelay(100);
    input.SetHighDelay(200);
    input.SetNotification(3);
    CMptpTBIFeature1102 output;
    output.SetPinNumber(2);
    output.SetActiveState(1);
    output.SetNotification(2);
    CMptpTBIFeatureUnknown status;
    status.SetPinNumber(1);
    CMptpTBIWayPoints point;
    point.SetIdNumber(5);
    // The typed position goes into the degrees, not into the two stored texts, which keep their
    // defaults. "N1 30" becomes 1 + 30/60 = 1.5 and "W2" becomes -2.0, as west is negative.
    point.SetValues("N1 30", "W2", "HOME", 300, 1, 1, 0);

    // The pointers are borrowed from the locals above, which live until the end of the test.
    struct Case {
        const CObject* object;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {&integer, Bytes().NewClass(1, "CMptpTBIFeature0041").U32(1)},
        {&onOff, Bytes().NewClass(1, "CMptpTBIFeature0064").U32(1)},
        {&text, Bytes().NewClass(1, "CMptpTBIFeature0047").U8(4).Text("1234")},
        // environment, status, tone, volume, ring mode, vibration, hands free, display, call mode
        {&environment, Bytes().NewClass(1, "CMptpTBIFeature0070").U32(2).U32(7).U32(1).U32(9).U32(6).U32(8).U32(4).U32(3).U32(5)},
        {&group, Bytes().NewClass(1, "CMptpTBIFeature0075").U8(4).Text("Base").U8(3).Text("+44").U32(1)},
        // two date-times (status, days since 1899-12-30), interval, skip
        {&timer, Bytes().NewClass(1, "CMptpTBIFeature0090").U32(0).F64(37622.0).U32(0).F64(0.5).U32(10).U32(0)},
        {&analogue, Bytes().NewClass(1, "CMptpTBIFeature0112").U8(3).Text("003").U32(30).U32(1).F64(2.5).F64(1.0).U32(0).U32(1)},
        // pin, enabled, state change, notification, low delay, high delay
        {&input, Bytes().NewClass(1, "CMptpTBIFeature1101").U32(4).U32(1).U32(1).U32(3).U32(100).U32(200)},
        // pin, enabled, active state, notification
        {&output, Bytes().NewClass(1, "CMptpTBIFeature1102").U32(2).U32(0).U32(1).U32(2)},
        {&status, Bytes().NewClass(1, "CMptpTBIFeatureUnknown").U32(1)},
        // id, arrival, departure, the two stored texts, name, radius, activity, degrees
        {&point, Bytes().NewClass(1, "CMptpTBIWayPoints").U8(3).Text("005").U32(1).U32(1).U8(11).Text("N00.00.00.0")
                     .U8(12).Text("E000.00.00.0").U8(4).Text("HOME").U32(300).U32(8).F64(1.5).F64(-2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->GetRuntimeClass()->m_lpszClassName);
        // Each object goes into an archive of its own, so its record always spells out the class
        // with schema and name and never refers back to an earlier one.
        EXPECT_EQ(Stored([&c](CArchive& ar) { ar.WriteObject(c.object); }), c.bytes);
        // Read back and written again: the same bytes.
        CArchive in(c.bytes);
        // The expected class is passed in and the caller owns the object that comes back.
        // Comparing the bytes of a second store checks the stored fields without needing a getter
        // for each.
        const std::unique_ptr<CObject> read = in.ReadOwnedObject(c.object->GetRuntimeClass());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Stored([&read](CArchive& ar) { ar.WriteObject(read.get()); }), c.bytes);
    }
}

TEST(MptpBenefonInfo, StoredFormOfANewSet)
{
    const std::vector<uint8_t> bytes = StoreSet(CMptpBenefonInfo());
    // The class index in the fifth record follows from counting: 0041 takes 1 and its object 2,
    // 0042 takes 3 and 4, 0043 takes 5 and 6, so class 0044 is 7. The high bit 0x8000 marks a
    // reference to a known class, which gives 0x8007.
    const std::vector<uint8_t> head = Bytes()
                                          .NewClass(1, "CMptpTBIFeature0041").U32(3)
                                          .NewClass(1, "CMptpTBIFeature0042").U32(2)
                                          .NewClass(1, "CMptpTBIFeature0043").U32(4)
                                          .NewClass(1, "CMptpTBIFeature0044").U8(1).Text("+").U8(1).Text("+").U32(0).U32(0)
                                          // the second entry: its class is index 7 (classes and objects count alike)
                                          .U16(0x8007).U8(1).Text("+").U8(1).Text("+").U32(0).U32(0);
    // Without this ASSERT, a store shorter than the head would make the range below run past the
    // end.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);

    // The tail: the emergency pin status after the last waypoint, then the
    // enable flag and the delay text.
    const std::vector<uint8_t> tail = Bytes().NewClass(1, "CMptpTBIFeatureUnknown").U32(2).U32(0).U8(0);
    // The status record names its class in full because it is the first object of that class in
    // the store. An earlier one would turn this into a short index and change the tail.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);

    // The output pins stand before the input pins.
    const std::string text(bytes.begin(), bytes.end());
    // A class name is written only with the first object of its class, so the positions of the
    // names give the order of the groups. The string is built from iterators, so zero bytes do not
    // cut it short.
    EXPECT_LT(text.find("CMptpTBIFeature1102"), text.find("CMptpTBIFeature1101"));
    EXPECT_LT(text.find("CMptpTBIFeature0101"), text.find("CMptpTBIFeature1102"));
    EXPECT_LT(text.find("CMptpTBIFeature1101"), text.find("CMptpTBIFeature0112"));
}

TEST(MptpBenefonInfo, AStoredSetReadsBackAndSendsNothing)
{
    CMptpBenefonInfo set;
    set.m_bEmergencyPinEnabled = true;
    set.m_strEmergencyPinDelay = "1500";
    set.m_EmergencyPinStatus.SetPinNumber(1);
    set.m_Feature0041.SetValue(1);
    set.m_Feature0044[2].SetValues("+111", "+222", 1, 1);
    set.m_Feature0046.SetValues("+5", 1, "+6", 0, 1);
    set.m_Feature0050[19].SetValue("+999");
    set.m_Feature0065.SetValue(300);
    set.m_Feature0073.SetValue("Help");
    set.m_Feature0074A[3].SetValues("Extra", "+7", "Hot");
    set.m_Feature0075[8].SetValues("Boss", "+8", 1);
    // One value is a pure date and the other a pure time on day zero, 1899-12-30. They are stored
    // as 38053.0 days and as 485/1440, about 0.337 of a day.
    set.m_Feature0090.SetValues(COleDateTime(2004, 3, 7, 0, 0, 0), COleDateTime(1899, 12, 30, 8, 5, 0), 600, 3);
    set.m_Feature1101[4].SetLowDelay(500);
    set.m_Feature1102[7].SetEnabled(1);
    set.m_Feature0112[1].SetValues(10, 1, 9.5, 0.5, 1);
    set.m_Feature0114.SetValues("+1", "+2", 60, 5);
    set.m_Feature0210.SetValue("key");
    set.m_WayPoints[0].SetValues("N51 30", "W0 7 30", "DEPOT", 250, 1, 0, 0);
    set.m_WayPoints[29].SetValues("S10", "E20", "FAR", 1000, 0, 1, 0);
    // Shows that the edits are pending before the store, beyond the seventeen texts of a new set.
    // Otherwise the empty result after loading would prove little.
    EXPECT_NE(PendingTexts(set).size(), 17u);

    const std::vector<uint8_t> bytes = StoreSet(set);
    CMptpBenefonInfo loaded;
    LoadSet(bytes, loaded);
    // Same values, ids and pin numbers: it stores to the same bytes.
    EXPECT_EQ(StoreSet(loaded), bytes);
    // Equal bytes alone would not reveal a field that storing leaves out, since it would be absent
    // both times. The getters check that sample values really arrive in their members.
    EXPECT_TRUE(loaded.m_bEmergencyPinEnabled);
    EXPECT_EQ(loaded.m_strEmergencyPinDelay, "1500");
    EXPECT_EQ(loaded.m_EmergencyPinStatus.GetValue(), 1);
    EXPECT_EQ(loaded.m_Feature1101[4].GetPinNumber(), 5);
    EXPECT_EQ(loaded.m_Feature1101[4].GetLowDelay(), 500);
    EXPECT_EQ(loaded.m_Feature0112[1].GetPinIdentifier(), "002");
    EXPECT_EQ(loaded.m_WayPoints[29].GetId(), "030");
    EXPECT_EQ(loaded.m_WayPoints[29].GetName(), "FAR");
    EXPECT_EQ(loaded.m_Feature0065.GetValue(), 300);
    // Nothing loaded is pending: every check passes and nothing is sent.
    EXPECT_EQ(FirstFailure(loaded, 1), "");
    // The target was a new set with seventeen pending pin texts, so loading must clear pending
    // marks as well as replace values.
    EXPECT_EQ(PendingTexts(loaded), std::vector<std::string>());

    // Any non-zero flag word reads as enabled.
    std::vector<uint8_t> flagged = bytes;
    // Counting back from the end: four characters of text, one length byte, then the four bytes of
    // the flag word. The index is therefore size - 9, the first byte of the flag.
    const std::size_t flag = flagged.size() - 1 - 4 - 4;  // before the delay text "1500"
    flagged[flag] = 7;
    CMptpBenefonInfo reread;
    LoadSet(flagged, reread);
    EXPECT_TRUE(reread.m_bEmergencyPinEnabled);
}

TEST(MptpBenefonInfo, CopiesCarryEverything)
{
    CMptpBenefonInfo set;
    set.m_Feature0041.SetValue(2);
    set.m_WayPoints[3].SetValues("N1", "E1", "X", 60, 1, 0, 0);
    set.m_strEmergencyPinDelay = "20";
    // Constructed first and assigned afterwards, so it is the assignment operator that is tested,
    // not the copy constructor.
    CMptpBenefonInfo copy;
    copy = set;
    EXPECT_EQ(StoreSet(copy), StoreSet(set));
    // The pending state is not part of the stored bytes, as a loaded set sends nothing, so it
    // needs a comparison of its own.
    EXPECT_EQ(PendingTexts(copy), PendingTexts(set));
    const std::vector<uint8_t> before = StoreSet(set);
    // The reference makes this a self-assignment without writing set = set, which some compilers
    // warn about. The bytes are taken beforehand because an assignment that cleared its target
    // first would lose the values.
    CMptpBenefonInfo& self = set;
    set = self;
    EXPECT_EQ(StoreSet(set), before);
}

TEST(MptpBenefonInfo, DamagedStoresFailWithTheArchiveCause)
{
    const std::vector<uint8_t> bytes = StoreSet(CMptpBenefonInfo());
    // New-class tag, schema and name length take two bytes each, then come 19 letters of class
    // name and a 32-bit value: 29 bytes in all.
    constexpr std::size_t kRecord = 2 + 2 + 2 + 19 + 4;  // one integer object as a new class
    // Keeps bytes 0 to 28, puts the replacement in place of bytes 29 to 57 and resumes at byte 58.
    // This holds only while the first two stored objects are integer parameters with class names
    // of 19 letters.
    const auto withSecondRecord = [&bytes](const std::vector<uint8_t>& replacement) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + kRecord);
        damaged.insert(damaged.end(), replacement.begin(), replacement.end());
        damaged.insert(damaged.end(), bytes.begin() + 2 * kRecord, bytes.end());
        return damaged;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        CArchiveException::Cause cause;
    };
    // With the second record removed, the reader meets class 0043 where it needs 0042. Class 0062
    // is registered and has the same layout, yet is refused because the type must match exactly.
    // The cut store loses only the length byte of the empty delay text, so loading fails at the
    // very last field.
    const Case cases[] = {
        {"a newer schema", withSecondRecord(Bytes().NewClass(2, "CMptpTBIFeature0042").U32(2)), CArchiveException::badSchema},
        {"an older schema", withSecondRecord(Bytes().NewClass(0, "CMptpTBIFeature0042").U32(2)), CArchiveException::badSchema},
        {"a missing object", withSecondRecord({}), CArchiveException::badClass},
        {"another class", withSecondRecord(Bytes().NewClass(1, "CMptpTBIFeature0062").U32(2)), CArchiveException::badClass},
        {"a null record", withSecondRecord(Bytes().U16(0)), CArchiveException::badClass},
        {"an unknown class", withSecondRecord(Bytes().NewClass(1, "CMptpTBIFeature9999").U32(2)), CArchiveException::badClass},
        {"a cut store", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), CArchiveException::endOfFile},
        {"an empty store", {}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOfLoading(c.bytes), c.cause);
    }
    // The undamaged bytes must load, or the causes above could come from something other than the
    // damage.
    EXPECT_EQ(CauseOfLoading(bytes), CArchiveException::none);
}

TEST(MptpBenefonInfo, EveryClassIsRegisteredUnderItsNameWithSchemaOne)
{
    // Stores refer to classes by these names. Renaming a class would make existing stores fail
    // with badClass, like the unknown class in the damaged-store test.
    const char* const names[] = {
        "CMptpTBIFeature0041", "CMptpTBIFeature0042", "CMptpTBIFeature0043", "CMptpTBIFeature0044",
        "CMptpTBIFeature0045", "CMptpTBIFeature0046", "CMptpTBIFeature0047", "CMptpTBIFeature0048",
        "CMptpTBIFeature0049", "CMptpTBIFeature0050", "CMptpTBIFeature0060", "CMptpTBIFeature0061",
        "CMptpTBIFeature0062", "CMptpTBIFeature0063", "CMptpTBIFeature0064", "CMptpTBIFeature0065",
        "CMptpTBIFeature0066", "CMptpTBIFeature0067", "CMptpTBIFeature0070", "CMptpTBIFeature0071",
        "CMptpTBIFeature0072", "CMptpTBIFeature0073", "CMptpTBIFeature0074A", "CMptpTBIFeature0074D",
        "CMptpTBIFeature0075", "CMptpTBIFeature0076", "CMptpTBIFeature0077", "CMptpTBIFeature0078",
        "CMptpTBIFeature0079", "CMptpTBIFeature0080", "CMptpTBIFeature0081", "CMptpTBIFeature0082",
        "CMptpTBIFeature0083", "CMptpTBIFeature0084", "CMptpTBIFeature0085", "CMptpTBIFeature0086",
        "CMptpTBIFeature0087", "CMptpTBIFeature0090", "CMptpTBIFeature0100", "CMptpTBIFeature0101",
        "CMptpTBIFeature0110", "CMptpTBIFeature0111", "CMptpTBIFeature0112", "CMptpTBIFeature0113",
        "CMptpTBIFeature0114", "CMptpTBIFeature0115", "CMptpTBIFeature0152", "CMptpTBIFeature0153",
        "CMptpTBIFeature0154", "CMptpTBIFeature0155", "CMptpTBIFeature0200", "CMptpTBIFeature0201",
        "CMptpTBIFeature0210", "CMptpTBIFeature1101", "CMptpTBIFeature1102", "CMptpTBIFeatureUnknown",
        "CMptpTBIWayPoints",
    };
    // 56 feature classes and the waypoint class. A forgotten comma would join two neighbouring
    // literals into one and lower the count, which stops the build here.
    static_assert(std::size(names) == 56 + 1);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr);
        EXPECT_EQ(runtimeClass->GetSchemaNumber(), 1);
        // Being versionable does not mean that other schemas are accepted: a 0042 record with
        // schema 0 or 2 is still refused with badSchema.
        EXPECT_TRUE(runtimeClass->IsVersionable());
        EXPECT_TRUE(runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CObject)));
        const std::unique_ptr<CObject> object(runtimeClass->CreateObject());
        ASSERT_NE(object, nullptr);
        // Compares addresses, so a class that did not declare its own runtime class and answered
        // with that of its base would fail.
        EXPECT_EQ(object->GetRuntimeClass(), runtimeClass);
    }
    // The set is registered too, but not as versionable. The stores in these tests do not contain
    // its schema number, since its Serialize is called directly.
    const CRuntimeClass* set = CRuntimeClass::FromName("CMptpBenefonInfo");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSchemaNumber(), 1);
    EXPECT_FALSE(set->IsVersionable());
}

}  // namespace
