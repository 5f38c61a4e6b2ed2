/*
 * Checks the 32 driver presets: their rules in memory, the records made from them for upload, and
 * their archived form. A preset normally sits in the slot equal to its lookup code, and replacing
 * or swapping presets keeps to that and marks what changed. The archive tests build the expected
 * bytes by hand, read them back, then alter or cut them to see what is kept and what raises an
 * exception. The simpler base presets are archived too, and the last test obtains a collection
 * through a main window.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstring>

#include "comms/messages/CannedMessages.h"
#include "comms/sms/DriverPresets.h"
#include "comms/tests/messages/TestSupport.h"
#include "comms/tests/sms/SmsTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "shared/time/Clock.h"

namespace {
namespace driver_presets_cases {

namespace {

using sms_test::Bytes;

// Builds a preset for the tests. The code picks the slot it will go to, and the two flags decide
// which queries and uploads include it.
CDriverPresetMessage Preset(int code, const std::string& text, bool enabled, bool unsolicited) {
    CDriverPresetMessage preset(code);
    preset.SetPresetText(text);
    preset.SetEnabled(enabled);
    preset.SetPermitUnsolicited(unsolicited);
    return preset;
}

// The archived fields of one preset, written out by hand.
void AppendFields(Bytes& out, const CDriverPresetMessage& preset) {
    // The order is fixed: text, enabled, unsolicited, code, with the flags written as full DWORDs.
    // The modified mark is not part of the archive.
    sms_test::AppendString(out, preset.GetPresetText());
    sms_test::AppendDword(out, preset.IsEnabled() ? 1 : 0);
    sms_test::AppendDword(out, preset.IsUnsolicitedPermitted() ? 1 : 0);
    sms_test::AppendDword(out, static_cast<std::uint32_t>(preset.GetLookupCode()));
}

class DriverPresets : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(DriverPresets, ConstructionKeepsLookupCodesInRange) {
    struct Case {
        int code;
        int expected;
    };
    // Valid codes are 0 to 31, and anything else becomes -1, so -7 is not kept as it is.
    // Constructing a preset does not count as a change, even when the code was refused.
    for (const Case& c : {Case{0, 0}, Case{31, 31}, Case{32, -1}, Case{-1, -1}, Case{-7, -1}}) {
        const CDriverPresetMessage preset(c.code);
        EXPECT_EQ(preset.GetLookupCode(), c.expected) << c.code;
        EXPECT_FALSE(preset.IsModified());
    }
    CDriverPresetMessage preset(5);
    // Unlike the constructor, the setter leaves the old code in place when it refuses one, and it
    // does not mark the preset as modified.
    EXPECT_FALSE(preset.SetLookupCode(32));
    EXPECT_EQ(preset.GetLookupCode(), 5);
    EXPECT_FALSE(preset.IsModified());
    EXPECT_TRUE(preset.SetLookupCode(7));
    EXPECT_TRUE(preset.IsModified());
}

TEST_F(DriverPresets, NewCollection) {
    const CDriverPresetCollection presets;
    // A new collection already has a numbered preset in each slot. They are disabled, so none
    // count as enabled, though unsolicited use is permitted.
    for (int slot = 0; slot < 32; ++slot) {
        const CDriverPresetMessage preset = presets.GetPreset(slot);
        EXPECT_EQ(preset.GetLookupCode(), slot);
        EXPECT_FALSE(preset.IsEnabled());
        EXPECT_TRUE(preset.IsUnsolicitedPermitted());
    }
    // Asking outside the slots is allowed and gives a preset with code -1, so callers can
    // recognise it by the code.
    EXPECT_EQ(presets.GetPreset(32).GetLookupCode(), -1);
    EXPECT_EQ(presets.GetPreset(-1).GetLookupCode(), -1);
    EXPECT_EQ(presets.GetEnabledPresetCount(), 0);
    EXPECT_FALSE(presets.IsModified());
    // For an untouched collection the safe past date means that no upload is due, while an
    // ordinary date means that one is.
    EXPECT_FALSE(presets.IsUploadRequired(CClock::GetSafeDateInPast()));
    EXPECT_TRUE(presets.IsUploadRequired(COleDateTime(2006, 1, 1, 0, 0, 0)));
    COleDateTime invalidSafeDate = CClock::GetSafeDateInPast();
    // The date value is unchanged and only its status is invalid, yet an upload is now required:
    // an unusable date must not pass for a match.
    invalidSafeDate.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(presets.IsUploadRequired(invalidSafeDate));
}

TEST_F(DriverPresets, ReplaceGoesToTheSlotOfTheLookupCode) {
    CDriverPresetCollection presets;
    // No slot is passed: the preset's own code, 4, selects it.
    presets.Replace(Preset(4, "Running late", true, true));
    presets.Replace(CDriverPresetMessage(-1));  // no slot: ignored
    EXPECT_EQ(presets.GetPreset(4).GetPresetText(), "Running late");
    EXPECT_TRUE(presets.IsModified());
    presets.ClearModified();
    EXPECT_FALSE(presets.IsModified());
    // Replacing a preset moved the update time on from its safe past date, and clearing the
    // modified marks did not put it back.
    EXPECT_NE(presets.GetLastUpdatedTime(), CClock::GetSafeDateInPast());
}

TEST_F(DriverPresets, SwapsRenumberAndMarkBothSlots) {
    CDriverPresetCollection presets;
    presets.Replace(Preset(3, "three", true, true));
    presets.Replace(Preset(4, "four", true, true));
    // Clears the marks left by the setup, so that any mark found below comes from the swaps.
    presets.ClearModified();

    // Slot 0 has nothing before it and slot 31 nothing after it, while -1 and 32 are not slots at
    // all. Each refusal must leave the collection unmodified.
    EXPECT_FALSE(presets.SwapWithPrevious(0));
    EXPECT_FALSE(presets.SwapWithProceding(31));
    EXPECT_FALSE(presets.SwapWithProceding(-1));
    EXPECT_FALSE(presets.SwapWithPrevious(32));
    EXPECT_FALSE(presets.IsModified());

    // The contents change places but the codes are renumbered to fit: "four" moves to slot 3 and
    // now has code 3. Without that, code and slot would disagree.
    EXPECT_TRUE(presets.SwapWithProceding(3));
    EXPECT_EQ(presets.GetPreset(3).GetPresetText(), "four");
    EXPECT_EQ(presets.GetPreset(3).GetLookupCode(), 3);
    EXPECT_EQ(presets.GetPreset(4).GetPresetText(), "three");
    EXPECT_EQ(presets.GetPreset(4).GetLookupCode(), 4);
    EXPECT_TRUE(presets.GetPreset(3).IsModified());
    EXPECT_TRUE(presets.GetPreset(4).IsModified());

    // Swapping slot 4 with the one before it is the same exchange in reverse, so the original
    // order returns.
    EXPECT_TRUE(presets.SwapWithPrevious(4));
    EXPECT_EQ(presets.GetPreset(3).GetPresetText(), "three");
}

TEST_F(DriverPresets, SolicitedPresetQueries) {
    CDriverPresetCollection presets;
    // A solicited preset is enabled and does not permit unsolicited use. Here that fits slots 0, 2
    // and 5. Slot 1 fails on the second condition, slot 3 on the first, and the unset slots are
    // disabled.
    presets.Replace(Preset(0, "zero", true, false));
    presets.Replace(Preset(1, "unsolicited", true, true));
    presets.Replace(Preset(2, "two", true, false));
    presets.Replace(Preset(3, "disabled", false, false));
    presets.Replace(Preset(5, "five", true, false));

    // The old entry must disappear: the query empties the list before filling it.
    std::vector<std::string> texts{"stale"};
    presets.GetAllSolicitedPresetText(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"zero", "two", "five"}));
    // Bit n of the mask stands for slot n, so 5, binary 101, picks slots 0 and 2. It does not
    // count positions in the list of solicited presets.
    presets.GetResponseMaskPresetText(texts, 5);  // slots 0 and 2
    EXPECT_EQ(texts, (std::vector<std::string>{"zero", "two"}));
    presets.GetResponseMaskPresetText(texts, 0x0A);  // slots 1 and 3: neither qualifies
    EXPECT_TRUE(texts.empty());

    // With slot 0 disabled, the counting from zero starts at slot 2 and then reaches slot 5. There
    // is no third match, so 2 gives -1, as does a negative position.
    presets.Replace(Preset(0, "zero", false, false));
    EXPECT_EQ(presets.GetIndexOfnthSolicitedPreset(0), 2);
    EXPECT_EQ(presets.GetIndexOfnthSolicitedPreset(1), 5);
    EXPECT_EQ(presets.GetIndexOfnthSolicitedPreset(2), -1);
    EXPECT_EQ(presets.GetIndexOfnthSolicitedPreset(-1), -1);
    // This count covers every enabled preset, so the unsolicited slot 1 is included with slots 2
    // and 5.
    EXPECT_EQ(presets.GetEnabledPresetCount(), 3);
}

TEST_F(DriverPresets, UploadListHasOneRecordPerEnabledPresetInSlotOrder) {
    CDriverPresetCollection presets;
    // Slot 9 is filled before slot 2, so the result shows that slot order decides and not the
    // order of insertion.
    presets.Replace(Preset(9, "Loaded and leaving the depot now", true, false));  // 32 characters
    presets.Replace(Preset(2, "Yes", true, true));
    presets.Replace(Preset(5, "off", false, true));
    std::vector<std::unique_ptr<CGsmUploadCanned>> uploads;
    // This leftover record must be gone afterwards, which the size of 2 confirms.
    uploads.push_back(std::make_unique<CGsmUploadCanned>());
    presets.GetListOfPresetsForComms(uploads);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]->GetLookupCode(), 2);
    EXPECT_TRUE(uploads[0]->IsUnsolicitedPermitted());
    EXPECT_EQ(uploads[1]->GetLookupCode(), 9);
    EXPECT_EQ(uploads[1]->GetText(), "Loaded and leaving the de");  // cut to 25
    EXPECT_EQ(uploads[1]->FormatDebugData(), "CGsmUploadCanned:         9 <sol> 'Loaded and leaving the de'");
    EXPECT_EQ(uploads[0]->FormatDebugData(), "CGsmUploadCanned:         2 <Unsol> 'Yes'");
    const std::uint8_t* raw = uploads[1]->GetMessagePointer();
    // The comparison has an explicit length because the expected bytes include a zero, where a
    // string comparison would stop.
    EXPECT_EQ(std::memcmp(raw, "$$\x41\x01\x09\x00", 6), 0);
    // The text begins at byte 6, so the 25 characters kept fill bytes 6 to 30 and the terminating
    // zero is at 31.
    EXPECT_EQ(raw[6 + 25], 0);
}

TEST_F(DriverPresets, CollectionArchivesAs32DistinctObjectsAndReadsBack) {
    CDriverPresetCollection presets;
    presets.Replace(Preset(0, "Yes", true, true));
    presets.Replace(Preset(31, "No", true, false));
    // Leaves the stored presets unmarked before they are written.
    presets.ClearModified();

    CArchive out;
    presets.Serialize(out);

    Bytes expected;
    sms_test::AppendDword(expected, 32);
    for (int slot = 0; slot < 32; ++slot) {
        // Only the first object carries the full class record, where 20 is the length of the class
        // name that follows. Later objects refer back to it, but each still writes its own fields.
        if (slot == 0) {
            sms_test::AppendWord(expected, 0xFFFF);  // new class record
            sms_test::AppendWord(expected, 1);       // schema
            sms_test::AppendWord(expected, 20);
            expected.insert(expected.end(), {'C', 'D', 'r', 'i', 'v', 'e', 'r', 'P', 'r', 'e',
                                             's', 'e', 't', 'M', 'e', 's', 's', 'a', 'g', 'e'});
        } else {
            sms_test::AppendWord(expected, 0x8001);  // the class, by back-reference
        }
        AppendFields(expected, presets.GetPreset(slot));
    }
    // The update time comes last, as a status DWORD followed by the eight bytes of its double.
    sms_test::AppendDword(expected, 0);  // valid
    const double stamp = presets.GetLastUpdatedTime();
    const auto* stampBytes = reinterpret_cast<const std::uint8_t*>(&stamp);
    expected.insert(expected.end(), stampBytes, stampBytes + sizeof stamp);
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(out.GetBytes());
    CDriverPresetCollection read;
    read.Serialize(in);
    for (int slot = 0; slot < 32; ++slot) {
        const CDriverPresetMessage a = presets.GetPreset(slot);
        const CDriverPresetMessage b = read.GetPreset(slot);
        EXPECT_EQ(b.GetPresetText(), a.GetPresetText());
        EXPECT_EQ(b.GetLookupCode(), slot);
        EXPECT_EQ(b.IsEnabled(), a.IsEnabled());
        EXPECT_EQ(b.IsUnsolicitedPermitted(), a.IsUnsolicitedPermitted());
        // Reading a collection is not a change, so the presets arrive unmarked.
        EXPECT_FALSE(b.IsModified());
    }
    EXPECT_EQ(read.GetLastUpdatedTime(), presets.GetLastUpdatedTime());
}

TEST_F(DriverPresets, StoredLookupCodesAreKeptOrRefused) {
    // A stored file that swapped two codes keeps them; a code out of range
    // reads as "no slot".
    CArchive out;
    // Written piece by piece in the layout the collection expects, which allows codes that its own
    // methods would not produce.
    out << std::uint32_t{32};
    for (int slot = 0; slot < 32; ++slot) {
        CDriverPresetMessage preset(slot);
        out.WriteObject(&preset);
    }
    out << COleDateTime(2006, 3, 15, 13, 5, 9);
    Bytes bytes = out.GetBytes();
    // Patch the lookup codes of slots 0 and 1 (each record's last DWORD).
    const std::size_t firstCode = 4 + 2 + 2 + 2 + 20 + 1 + 4 + 4;
    // The first code is at byte 39. The second is 15 bytes further, at 54: four for the first
    // code, two for the class reference, one for the length of an empty text and four for each
    // flag.
    const std::size_t secondCode = firstCode + 4 + 2 + 1 + 4 + 4;
    // Changing the low byte is enough, because the codes 0 and 1 have zeros in their other three
    // bytes.
    bytes[firstCode] = 7;
    bytes[secondCode] = 99;
    CArchive in(bytes);
    CDriverPresetCollection read;
    read.Serialize(in);
    // Code 7 is in range, so it stays even though the preset sits in slot 0. After loading, slot
    // and code can therefore differ. Code 99 is out of range and becomes -1.
    EXPECT_EQ(read.GetPreset(0).GetLookupCode(), 7);
    EXPECT_EQ(read.GetPreset(1).GetLookupCode(), -1);
    EXPECT_EQ(read.GetLastUpdatedTime(), COleDateTime(2006, 3, 15, 13, 5, 9));
}

TEST_F(DriverPresets, DamagedArchivesRaiseAndLeaveTheCollectionAlone) {
    CDriverPresetCollection original;
    original.Replace(Preset(1, "kept", true, true));
    CArchive out;
    original.Serialize(out);
    const Bytes whole = out.GetBytes();

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The count promises 32 presets, but the first object is a null one, marked by a zero tag.
    Bytes nullObject;
    sms_test::AppendDword(nullObject, 32);
    sms_test::AppendWord(nullObject, 0);
    // Losing the last three bytes only damages the update time, after all 32 presets have been
    // read. Even so late a failure must leave the target as it was, so nothing may be taken over
    // until the whole archive has been read.
    const Case cases[] = {
        {"cut short", Bytes(whole.begin(), whole.end() - 3)},
        {"null preset", nullObject},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        CDriverPresetCollection target;
        target.Replace(Preset(1, "before", true, true));
        CArchive in(c.bytes);
        // The target already holds "before" in slot 1, where the archive has "kept", so a partly
        // loaded collection would show.
        EXPECT_THROW(target.Serialize(in), CArchiveException) << c.what;
        EXPECT_EQ(target.GetPreset(1).GetPresetText(), "before") << c.what;
    }
}

TEST_F(DriverPresets, BasePresetsArchiveAsCountAndTexts) {
    // These presets have no flags, codes or class records: a DWORD count is followed directly by
    // the strings.
    CBasePresetCollection presets({"On my way", "At base"});
    CArchive out;
    presets.Serialize(out);
    Bytes expected;
    sms_test::AppendDword(expected, 2);
    sms_test::AppendString(expected, "On my way");
    sms_test::AppendString(expected, "At base");
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(out.GetBytes());
    CBasePresetCollection read;
    read.Serialize(in);
    EXPECT_EQ(read.GetTexts(), presets.GetTexts());

    // The count claims over four billion texts, but only one follows. Reading must end in an
    // archive exception, and the texts loaded before must survive it.
    Bytes hugeCount;
    sms_test::AppendDword(hugeCount, 0xFFFFFFFF);
    sms_test::AppendString(hugeCount, "x");
    CArchive damaged(hugeCount);
    EXPECT_THROW(read.Serialize(damaged), CArchiveException);
    EXPECT_EQ(read.GetTexts(), presets.GetTexts());
}

TEST_F(DriverPresets, MainWindowFillsTheCollection) {
    // This has to come before the window below is created: with no window to ask, the call returns
    // false.
    CDriverPresetCollection empty;
    EXPECT_FALSE(CDriverPresetCollection::ObtainFromMainWindow(empty));

    CDriverPresetCollection document;
    document.Replace(Preset(6, "Delivered", true, true));
    // The window hands out this document's presets while it exists, so the text found in slot 6
    // can only have come through it.
    sms_test::PresetWindow window(document);
    CDriverPresetCollection asked;
    EXPECT_TRUE(CDriverPresetCollection::ObtainFromMainWindow(asked));
    EXPECT_EQ(asked.GetPreset(6).GetPresetText(), "Delivered");
}

}  // namespace

}  // namespace driver_presets_cases
}  // namespace
