// The phone store: the file byte for byte, loading and its failures, the
// order of the units, and the rules that keep identities unique.
#include "pallast/store/MptpUnitCollection.h"

#include "pallast/tests/PallastTestSupport.h"
#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pallast_test::kNow;
using Settings = CMptpBenefonSettings;

// The first key issued in a test is compared with kNow itself, so these tests depend on the clock
// of the base fixture reading exactly that value. Keys are otherwise taken from what Added
// returns.
class UnitCollectionTest : public pallast_test::StoreFolderTest {
protected:
    static CMptpBenefonUnit Unit(const std::string& group, const std::string& name, const std::string& phone,
                                 Settings::E_UnitType type = Settings::eDudorOdo)
    {
        return CMptpBenefonUnit(group, name, phone, type);
    }
    // Adds with the check and a fresh key; answers the key.
    static std::uint32_t Added(CMptpUnitCollection& units, CMptpBenefonUnit unit)
    {
        // Add writes the issued key back into the unit it is given. The unit here is a copy, so
        // the caller's own object stays without the key and the return value is the way to learn
        // it. A failed expectation does not stop the test.
        EXPECT_EQ(units.Add(unit, true, true), Settings::eNoError);
        return unit.GetKey();
    }
    // A file that cannot be read gives the same empty string as an empty file, so callers assert
    // the Save before they look at the bytes.
    std::string FileBytes() const { return platform::ReadWholeFile(m_storePath).value_or(""); }
};

// Puts the low byte first by shifting, whatever the byte order of the machine: 0x110 becomes 10 01
// 00 00.
std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Builds a string as the store holds a short one: one length byte, then the characters, so "A1"
// becomes 02 41 31. A single byte cannot hold a length above 255, so longer texts must not be
// built with it.
std::string Text(const std::string& text) { return static_cast<char>(text.size()) + text; }

// Writes the set into an archive of its own, where the class numbering starts afresh. The bytes
// can therefore differ from those inside a store, and callers use only the length. The cast is
// needed because Serialize is not const.
std::string SetBytes(const CMptpBenefonInfo& set)
{
    CArchive ar;
    const_cast<CMptpBenefonInfo&>(set).Serialize(ar);
    return std::string(ar.GetBytes().begin(), ar.GetBytes().end());
}

TEST_F(UnitCollectionTest, OneUnitStoreIsWrittenByteForByteWithOwnerOnlyAccess)
{
    CMptpUnitCollection units;
    const std::uint32_t key = Added(units, Unit("Units", "A1", "0000"));
    EXPECT_EQ(key, static_cast<std::uint32_t>(kNow));
    ASSERT_TRUE(units.Save(m_storePath));

    // A class met for the first time is written as FF FF, a two-byte schema (1) and a two-byte
    // name length, then the name: 0x10 is the 16 characters of CMptpBenefonUnit. The explicit 6
    // keeps the zero bytes, at which a plain literal would end. The leading Le32(1) is the number
    // of units.
    const std::string header = Le32(1) + std::string("\xFF\xFF\x01\x00\x10\x00", 6) + "CMptpBenefonUnit" +
                               Text("Units") + Text("A1") + Text("0000") + Le32(1) + Le32(1) + Le32(0) + Le32(key);
    // The parameter set has no class header of its own in the file; its first parameter follows
    // the unit's key directly and brings in its own class, with 0x13 for the 19 characters of the
    // name.
    const std::string firstParameter =
        std::string("\xFF\xFF\x01\x00\x13\x00", 6) + "CMptpTBIFeature0041" + Le32(3);
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.substr(header.size(), firstParameter.size()), firstParameter);
    // Nothing follows the parameter set, whose records are as long as when
    // it is stored on its own (only index numbers differ).
    EXPECT_EQ(bytes.size(), header.size() + SetBytes(CMptpBenefonInfo()).size());
    // The comparison is exact, so a mode that grants less than kStoreMode fails as well as one
    // that grants more.
    EXPECT_EQ(fs::status(m_storePath).permissions(), CMptpUnitCollection::kStoreMode);
}

TEST_F(UnitCollectionTest, LaterUnitsReferToTheUnitClassAndContinueTheRunningIndex)
{
    CMptpUnitCollection units;
    const std::uint32_t first = Added(units, Unit("G", "A", "1"));
    Added(units, Unit("G", "B", "2"));
    ASSERT_TRUE(units.Save(m_storePath));
    const std::string bytes = FileBytes();

    // The file holds the units in the collection's order.
    const bool firstIsFirst = units.GetUnits().front()->GetKey() == first;
    const std::string firstRecordFields = Text("G") + Text("A") + Text("1") + Le32(1) + Le32(1) + Le32(0);
    // The class header takes 6 + 16 bytes, the fields 18 (three texts of 2 bytes and three numbers
    // of 4) and the key 4, which puts 44 bytes before the parameter set. The size is the same
    // whichever unit comes first, because the names and numbers are one character long. The unit
    // count adds the 4 in the next line.
    const std::size_t unitRecord = 6 + 16 + firstRecordFields.size() + 4 + SetBytes(CMptpBenefonInfo()).size();
    const std::size_t second = 4 + unitRecord;
    // A class already written is referred to by its index with the high bit set: 0x8001, low byte
    // first, is index 1. These 2 bytes replace the 22 of the full class header.
    EXPECT_EQ(bytes.substr(second, 2), std::string("\x01\x80", 2));
    EXPECT_EQ(bytes.substr(second + 2, 2), Text("G"));
    // Index 1 is the unit class, 2 the first unit, 3 the class of 0041.
    const std::size_t secondSet = second + 2 + firstRecordFields.size() + 4;
    EXPECT_EQ(bytes.substr(secondSet, 2), std::string("\x03\x80", 2));
    // The name follows 2 bytes of class reference and 2 bytes of group text.
    EXPECT_EQ(bytes.substr(second + 4, 2), Text(firstIsFirst ? "B" : "A"));
}

TEST_F(UnitCollectionTest, SaveAndLoadKeepEveryUnitAndIssueFreshConsecutiveKeys)
{
    CMptpUnitCollection units;
    // The name of 300 characters and the group of 255 further down reach and pass what one length
    // byte can express, so the long form of a text is read back as well as the short one.
    CMptpBenefonUnit edited = Unit("North", std::string(300, 'n'), "0711");
    edited.GetInfo().m_Feature0041.SetValue(1);
    edited.SetId(Cint64(0x12345678, 7));
    // Without the check and without a fresh key the unit keeps the id set above, whose low part,
    // 7, is its key. Loading must replace that key, as the last expectation shows.
    units.Add(edited, false, false);
    const std::uint32_t deleted = Added(units, Unit(std::string(255, 'g'), "B", "0712", Settings::eZir));
    units.DeactivateUnit(deleted);
    Added(units, Unit("", "C", "0713"));
    ASSERT_TRUE(units.Save(m_storePath));

    CMptpUnitCollection loaded;
    ASSERT_TRUE(loaded.Load(m_storePath));
    ASSERT_EQ(loaded.GetCount(), 3u);
    std::vector<std::uint32_t> keys;
    for (const CMptpBenefonUnit* unit : loaded.GetUnits()) {
        keys.push_back(unit->GetKey());
        const CMptpBenefonUnit* original = nullptr;
        // Loading issues new keys, so the name is what pairs a loaded unit with its original; the
        // three names must differ.
        for (const CMptpBenefonUnit* candidate : units.GetUnits())
            if (candidate->GetName() == unit->GetName()) original = candidate;
        ASSERT_NE(original, nullptr) << unit->GetName();
        EXPECT_EQ(unit->GetGroup(), original->GetGroup());
        EXPECT_EQ(unit->GetPhone(), original->GetPhone());
        EXPECT_EQ(unit->GetType(), original->GetType());
        EXPECT_EQ(unit->IsActive(), original->IsActive());
        // Only the high part can be compared: the low part of the id is the key, which is new
        // after loading.
        EXPECT_EQ(unit->GetId().GetHighPart(), original->GetId().GetHighPart());
        EXPECT_EQ(unit->GetInfo().m_Feature0041.GetValue(), original->GetInfo().m_Feature0041.GetValue());
        // A value read from the store counts as already sent. If it came back as changed, every
        // start of the tool would offer it for sending again.
        EXPECT_FALSE(unit->GetInfo().m_Feature0041.IsChanged());
    }
    // The units come in bucket order, not in the order their keys were issued, so the keys are
    // sorted before the comparison.
    std::sort(keys.begin(), keys.end());
    const auto now = static_cast<std::uint32_t>(kNow);
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{now, now + 1, now + 2}));
}

TEST_F(UnitCollectionTest, UnitsFollowTheBucketsAndEachWalkKeepsItsOwnPosition)
{
    CMptpUnitCollection units;
    // Keys 0x00 and 0x110 share bucket 0 (the later at the head), 0x10 is
    // bucket 1.
    for (std::uint32_t key : {0x10u, 0x00u, 0x110u}) {
        CMptpBenefonUnit unit = Unit("G", std::to_string(key), std::to_string(key));
        unit.SetKey(key);
        units.Insert(unit, false);
    }
    std::vector<std::uint32_t> walked;
    // GetNextUnit takes no argument, so the position of this walk is kept in the collection.
    // FindConflict also goes through the units and needs a position of its own, or the loop would
    // skip or repeat units.
    for (CMptpBenefonUnit* unit = units.GetFirstUnit(); unit != nullptr; unit = units.GetNextUnit()) {
        walked.push_back(unit->GetKey());
        // A conflict check in the middle of the walk does not move it.
        EXPECT_EQ(units.FindConflict(Unit("G", "none", "none"), false, false), Settings::eNoError);
    }
    EXPECT_EQ(walked, (std::vector<std::uint32_t>{0x110, 0x00, 0x10}));

    // A replacement under the same key keeps its place.
    CMptpBenefonUnit replacement = Unit("G", "replaced", "9");
    replacement.SetKey(0x00);
    units.Insert(replacement, false);
    EXPECT_EQ(units.GetUnits()[1]->GetName(), "replaced");
}

TEST_F(UnitCollectionTest, AddAndAddOrUpdateFollowTheFirstConflict)
{
    CMptpUnitCollection units;
    const std::uint32_t deleted = Added(units, Unit("G", "A", "111"));
    // The value 2 serves as a mark: finding it later shows that the stored unit survived with its
    // parameters and was not replaced by the caller's.
    units.GetUnit(deleted)->GetInfo().m_Feature0041.SetValue(2);
    units.DeactivateUnit(deleted);

    // A deleted unit still holds its name: same group and name, other number.
    CMptpBenefonUnit sameName = Unit("G", "A", "999");
    // A name match alone is refused by Add, which does not take over the other number.
    EXPECT_EQ(units.Add(sameName, true, true), Settings::eNameInGroupUsed);
    EXPECT_EQ(units.GetCount(), 1u);

    // The same unit again brings the deleted one back and hands it to the
    // caller, key and parameters.
    CMptpBenefonUnit same = Unit("G", "A", "111");
    EXPECT_EQ(units.Add(same, true, true), Settings::eNoError);
    EXPECT_EQ(units.GetCount(), 1u);
    EXPECT_TRUE(units.GetUnit(deleted)->IsActive());
    EXPECT_EQ(same.GetKey(), deleted);
    EXPECT_EQ(same.GetInfo().m_Feature0041.GetValue(), 2);

    // Its number under another identity: the unit takes it and keeps its
    // key and parameters.
    units.DeactivateUnit(deleted);
    CMptpBenefonUnit renamed = Unit("H", "Z", "111", Settings::eZir);
    // AddOrUpdate goes further than Add: a match by number is enough for the stored unit to take
    // the new group, name and type.
    EXPECT_EQ(units.AddOrUpdate(renamed, true), Settings::eNoError);
    const CMptpBenefonUnit& revived = *units.GetUnit(deleted);
    EXPECT_EQ(units.GetCount(), 1u);
    EXPECT_EQ(revived.GetGroup(), "H");
    EXPECT_EQ(revived.GetName(), "Z");
    EXPECT_EQ(revived.GetType(), Settings::eZir);
    EXPECT_TRUE(revived.IsActive());
    EXPECT_EQ(revived.GetInfo().m_Feature0041.GetValue(), 2);

    // An empty group: stored when nothing conflicts, refused untouched when
    // something does.
    CMptpBenefonUnit noGroup = Unit("", "Q", "222");
    EXPECT_EQ(units.AddOrUpdate(noGroup, true), Settings::eNoError);
    CMptpBenefonUnit noGroupConflict = Unit("", "Z2", "111");
    // The number 111 matches the revived unit, just as it did for "Z" above, but without a group
    // the caller's identity is not taken over. The reference revived is read after another unit
    // was stored, so units must keep their place in memory.
    EXPECT_EQ(units.AddOrUpdate(noGroupConflict, true), Settings::ePhoneUsed);
    EXPECT_EQ(revived.GetGroup(), "H");
    EXPECT_EQ(units.GetCount(), 2u);
}

TEST_F(UnitCollectionTest, AnUpdateNeverGivesTwoUnitsOneIdentity)
{
    CMptpUnitCollection units;
    // Two units without numbers: the second does not rename the first.
    const std::uint32_t first = Added(units, Unit("Units", "A", ""));
    CMptpBenefonUnit second = Unit("Units", "B", "");
    // Two empty numbers count as the same number in the check, but they do not identify a unit, so
    // the update is refused instead of renaming "A" to "B".
    EXPECT_EQ(units.AddOrUpdate(second, true), Settings::ePhoneUsed);
    EXPECT_EQ(units.GetUnit(first)->GetName(), "A");
    EXPECT_EQ(units.GetCount(), 1u);

    // An update by name that would take another unit's number changes
    // nothing.
    CMptpUnitCollection two;
    const std::uint32_t x = Added(two, Unit("G", "X", "111"));
    const std::uint32_t y = Added(two, Unit("G", "Y", "222"));
    CMptpBenefonUnit clash = Unit("G", "X", "222");
    // The clash matches X by name and Y by number; giving X the number 222 would leave two units
    // with it. Which error comes back depends on the unit found first, so only the failure is
    // checked here.
    EXPECT_NE(two.AddOrUpdate(clash, true), Settings::eNoError);
    EXPECT_EQ(two.GetUnit(x)->GetPhone(), "111");
    EXPECT_EQ(two.GetUnit(y)->GetName(), "Y");

    // With one unit matching by name and another by number, the earlier in
    // the collection's order is found.
    CMptpBenefonUnit* found = nullptr;
    const Settings::E_UnitError code = two.FindConflict(clash, &found, false, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, two.GetUnits().front());
    EXPECT_EQ(code, found->GetKey() == x ? Settings::eNameInGroupUsed : Settings::ePhoneUsed);
}

TEST_F(UnitCollectionTest, GroupsRemovalAndCopiedSettings)
{
    CMptpUnitCollection units;
    const std::uint32_t a = Added(units, Unit("Old", "A", "1"));
    const std::uint32_t b = Added(units, Unit("Old", "B", "2"));
    const std::uint32_t c = Added(units, Unit("New", "C", "3"));

    // The code reports that "New" already exists, but the rename is still carried out and the two
    // groups become one. A caller must not take eGroupUsed for a refusal.
    EXPECT_EQ(units.RenameGroup("Old", "New", true), Settings::eGroupUsed);
    EXPECT_EQ(units.GetUnit(a)->GetGroup(), "New");
    EXPECT_EQ(units.RenameGroup("New", "Fresh", true), Settings::eNoError);

    units.GetUnit(a)->GetInfo().m_Feature0043.SetValue(1);
    units.DeactivateUnit(c);
    // Copying brings the deleted target back to life and replaces its parameters only; name and
    // key stay its own.
    EXPECT_TRUE(units.CopySettings(a, c));
    const CMptpBenefonUnit& target = *units.GetUnit(c);
    EXPECT_TRUE(target.IsActive());
    EXPECT_EQ(target.GetName(), "C");
    EXPECT_EQ(target.GetKey(), c);
    EXPECT_EQ(target.GetInfo().m_Feature0043.GetValue(), 1);
    EXPECT_FALSE(units.CopySettings(a, 42));

    // The answer tells whether the group still has units, not whether something was removed:
    // removing c gives false although it succeeds, and so does a key that is no longer there.
    EXPECT_TRUE(units.RemoveUnit(a));   // B and C remain in the group
    EXPECT_TRUE(units.RemoveUnit(b));
    EXPECT_FALSE(units.RemoveUnit(c));  // the last of its group
    EXPECT_FALSE(units.RemoveUnit(c));  // no longer there
    EXPECT_EQ(units.GetCount(), 0u);
}

TEST_F(UnitCollectionTest, KeysIssuedWithinOneSecondAreConsecutive)
{
    CMptpUnitCollection units;
    const std::uint32_t first = Added(units, Unit("G", "A", "1"));
    // The clock still gives the second used for the first key, so the new key has to go one past
    // the last one issued instead of repeating it.
    EXPECT_EQ(units.CreateNewKey(), first + 1);
}

TEST_F(UnitCollectionTest, ZeroCountLoadsAndEmptyOrMissingFilesDoNot)
{
    CMptpUnitCollection units;
    EXPECT_EQ(units.Load(m_storePath).status, CMptpUnitCollection::LoadResult::Status::missing);

    // Four zero bytes are a complete store with no units, whereas an empty file lacks even the
    // count and is treated as damaged.
    ASSERT_TRUE(platform::WriteFileAtomically(m_storePath, Le32(0)));
    EXPECT_TRUE(units.Load(m_storePath));
    EXPECT_EQ(units.GetCount(), 0u);

    ASSERT_TRUE(platform::WriteFileAtomically(m_storePath, ""));
    const CMptpUnitCollection::LoadResult empty = units.Load(m_storePath);
    EXPECT_EQ(empty.status, CMptpUnitCollection::LoadResult::Status::damaged);
    EXPECT_EQ(units.GetCount(), 0u);
    // The damaged file is renamed, not deleted, and movedTo tells where it went.
    EXPECT_FALSE(fs::exists(m_storePath));
    EXPECT_TRUE(fs::exists(empty.movedTo));
}

TEST_F(UnitCollectionTest, DamagedStoreKeepsTheUnitsReadAndIsMovedAsideBeforeAnySave)
{
    CMptpUnitCollection units;
    Added(units, Unit("G", "A", "1"));
    Added(units, Unit("G", "B", "2"));
    ASSERT_TRUE(units.Save(m_storePath));
    const std::string whole = FileBytes();
    // Ten bytes fewer cut into the parameter set of the second unit, so the first is still read
    // whole and is the one that remains.
    ASSERT_TRUE(platform::WriteFileAtomically(m_storePath, whole.substr(0, whole.size() - 10)));

    CMptpUnitCollection loaded;
    const CMptpUnitCollection::LoadResult result = loaded.Load(m_storePath);
    EXPECT_EQ(result.status, CMptpUnitCollection::LoadResult::Status::damaged);
    EXPECT_EQ(loaded.GetCount(), 1u);
    // The save goes to the original path; the cut file must keep its bytes under the other name,
    // so that what could not be read is not overwritten.
    ASSERT_TRUE(loaded.Save(m_storePath));
    EXPECT_EQ(platform::ReadWholeFile(result.movedTo), whole.substr(0, whole.size() - 10));
    EXPECT_NE(LogText().find("damaged"), std::string::npos);
}

TEST_F(UnitCollectionTest, UnitsThatConflictInTheFileAreDroppedWithALogLine)
{
    CMptpUnitCollection units;
    for (const char* phone : {"1", "2"}) {
        CMptpBenefonUnit unit = Unit("G", "Same", phone);
        unit.GetInfo().m_Feature0047.SetValue("4321");  // a security code
        // The check is switched off so that the collection itself can hold two units of one name;
        // the conflict is then met by Load, which does check. Both units carry the code, so
        // whichever is dropped would show it in the log.
        units.Add(unit, false, true);
    }
    ASSERT_TRUE(units.Save(m_storePath));

    CMptpUnitCollection loaded;
    // Dropping a conflicting unit does not make the store damaged, and the load still succeeds.
    EXPECT_TRUE(loaded.Load(m_storePath));
    EXPECT_EQ(loaded.GetCount(), 1u);
    const std::string log = LogText();
    EXPECT_NE(log.find("unit 'Same' of group 'G' dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("4321"), std::string::npos);
}

TEST_F(UnitCollectionTest, AFailedSaveAnswersFalseAndIsLogged)
{
    CMptpUnitCollection units;
    Added(units, Unit("G", "A", "1"));
    // Save does not create the folder, so the write fails for a reason that comes from the system.
    // The same reason must reach both the caller and the log line.
    const platform::FileWrite written = units.Save(m_dir / "missing-folder" / "BenefonStore.dat");
    EXPECT_FALSE(written);
    EXPECT_NE(written.reason.find("No such file or directory"), std::string::npos) << written.reason;
    EXPECT_NE(LogText().find("could not write " + (m_dir / "missing-folder" / "BenefonStore.dat").string() + "; " +
                             written.reason),
              std::string::npos);
}

}  // namespace
