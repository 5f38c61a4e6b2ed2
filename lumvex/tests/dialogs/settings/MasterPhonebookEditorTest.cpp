/*
 * Runs the phonebook editor against a phonebook seeded with two entries and a modifier that
 * records the entry ids it is told about. A form with the typed texts goes through Check, which
 * gives back one failure or nothing; Add and Update apply the form when no check fails. Update and
 * Delete also pass the entry's id to the modifier, while Add does not. A change counts as unsaved,
 * as Changed tells, until Save has written the file.
 */
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookEditor.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/files/WholeFile.h"
#include "shared/phonebook/MasterPhonebook.h"

#include <gtest/gtest.h>


using settingstest::RecordingModifier;
using Duplicate = SPhonebookCheckFailure::Duplicate;

namespace {

SPhonebookForm Form(const std::string& shortName, const std::string& number, const std::string& fullName = "")
{
    SPhonebookForm form;
    form.shortName = shortName;
    form.number = number;
    form.fullName = fullName;
    return form;
}

// Seeds the phonebook directly, not through the editor, so the modifier starts without recorded
// ids. Anna's number is stored with a plus and blanks, ben's as bare digits; the duplicate tests
// type them the other way round, so a match needs the blanks ignored.
class MasterPhonebookEditorTest : public ::testing::Test {
protected:
    MasterPhonebookEditorTest()
    {
        anna = phonebook.AddEntry("Anna", "+44 7700 900123", "Anna Example", CPhonebookEntryAttributes());
        ben = phonebook.AddEntry("ben", "01632960001", "", CPhonebookEntryAttributes());
    }
    CMasterPhonebook phonebook;
    RecordingModifier modifier;
    // Declared after the phonebook and the modifier because it is built from both, and is
    // therefore destroyed before them.
    CMasterPhonebookEditor editor {phonebook, &modifier};
    Cint64 anna;
    Cint64 ben;
};

TEST_F(MasterPhonebookEditorTest, ChecksRunInOrderWithTheirMessageAndFocusField)
{
    struct Case {
        SPhonebookForm form;
        const char* message;  // null: passes
        EPhonebookField focus;
        Duplicate duplicate;
    };
    const std::string longName(256, 'x');
    // The lengths in the rows bracket the rules: a number of 2 digits is refused, 3 pass and 21
    // are refused, while a short name of 17 characters is too long. "+447700900123" collides with
    // Anna's "+44 7700 900123" once the blanks are left out.
    const Case cases[] = {
        {Form("Cara", "+44 1632 960002", longName), "The Full Name has an invalid length", EPhonebookField::FullName, Duplicate::None},
        {Form("", "01632960002"), "The Short Name has an invalid length", EPhonebookField::ShortName, Duplicate::None},
        {Form("Seventeen chars!!", "01632960002"), "The Short Name has an invalid length", EPhonebookField::ShortName, Duplicate::None},
        {Form("Cara", "12"), "The phone number has an invalid length", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "123456789012345678901"), "The phone number has an invalid length", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "01632-960002"), "The phone number contains invalid characters", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "0163*2960002"), "The phone number contains invalid characters", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "4+4 1632 960002"), "The phone number is not correct", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "++44 1632 960002"), "The phone number is not correct", EPhonebookField::Number, Duplicate::None},
        {Form("Cara", "+447700900123"), "This phone number already exists", EPhonebookField::Number, Duplicate::Number},
        {Form("Anna", "01632960002"), "This Short Name already exists", EPhonebookField::ShortName, Duplicate::ShortName},
        // Both duplicates: the number is checked first.
        {Form("Anna", "01632 960001"), "This phone number already exists", EPhonebookField::Number, Duplicate::Number},
        {Form("ANNA", "+44 1632 960002"), nullptr, {}, Duplicate::None},  // case counts for short names
        {Form("Cara", "123"), nullptr, {}, Duplicate::None},               // full name may stay empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.shortName + " / " + c.form.number);
        // With a default id neither seeded entry is exempt, so the numbers of both count as taken.
        // Update differs here, as it leaves out the entry being edited.
        const auto failure = editor.Check(c.form, Cint64());
        if (c.message == nullptr) {
            // gtest evaluates the streamed message only when the expectation fails, which is just
            // the case where there is a failure to read it from.
            EXPECT_FALSE(failure.has_value()) << failure->message;
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->focus, c.focus);
        EXPECT_EQ(failure->duplicate, c.duplicate);
    }
}

// Outer spaces and the tab are cut off, but blanks inside a text stay, so the number is stored as
// "+44 1632 960002". The count of 3 is the two seeded entries plus Cara.
TEST_F(MasterPhonebookEditorTest, AddTrimsTheTextsStampsThePhonebookAndTellsNoSet)
{
    const COleDateTime before = phonebook.GetLastUpdated();
    const auto result = editor.Add(Form("  Cara ", " +44 1632 960002 ", " Cara Example\t"));
    ASSERT_FALSE(result.failure.has_value());
    ASSERT_NE(result.entry, nullptr);
    EXPECT_EQ(result.entry->GetNick(), "Cara");
    EXPECT_EQ(result.entry->GetVoiceNumber(), "+44 1632 960002");
    EXPECT_EQ(result.entry->GetLastName(), "Cara Example");
    EXPECT_EQ(phonebook.GetNumEntries(), 3);
    EXPECT_NE(phonebook.GetLastUpdated(), before);
    EXPECT_TRUE(modifier.modified.empty());
    EXPECT_TRUE(editor.Changed());
}

// The form repeats Anna's own short name and number. Both would be reported as duplicates if the
// search did not skip the entry under edit.
TEST_F(MasterPhonebookEditorTest, UpdateExcludesTheEntryItselfAndStampsItsSets)
{
    CPhonebookEntry& entry = *phonebook.GetEntry(anna);
    SPhonebookForm same = Form("Anna", "+44 7700 900123", "Anna Renamed");
    same.attributes.SetAttributes(false, true, true, false, false, true);
    const auto result = editor.Update(entry, same);
    ASSERT_FALSE(result.failure.has_value()) << result.failure->message;
    EXPECT_EQ(entry.GetLastName(), "Anna Renamed");
    EXPECT_EQ(entry.GetAttributes(), same.attributes);
    EXPECT_EQ(modifier.modified, std::vector<Cint64> {anna});

    // Taking ben's number is still refused, and changes nothing.
    const auto refused = editor.Update(entry, Form("Anna", "0163 2960 001"));
    // "0163 2960 001" is ben's "01632960001" without its blanks. The exemption covers Anna alone,
    // so the update stops before it writes: her number stays, and the modifier still holds the one
    // id from the first update.
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->message, "This phone number already exists");
    EXPECT_EQ(entry.GetVoiceNumber(), "+44 7700 900123");
    EXPECT_EQ(modifier.modified.size(), 1u);
}

TEST_F(MasterPhonebookEditorTest, DeleteRemovesTheEntryFromPhonebookAndSets)
{
    // A stamp far in the past keeps the later comparison independent of how finely the clock
    // counts.
    const COleDateTime old(2000, 1, 1, 0, 0, 0);
    phonebook.SetLastUpdated(old);
    EXPECT_TRUE(editor.Delete(ben));
    EXPECT_GT(phonebook.GetLastUpdated(), old) << "stamped with the time of the change";
    EXPECT_EQ(phonebook.GetEntry(ben), nullptr);
    EXPECT_EQ(modifier.deleted, std::vector<Cint64> {ben});
    EXPECT_FALSE(editor.Delete(ben)) << "a second delete tells no set";
    EXPECT_EQ(modifier.deleted.size(), 1u);
}

TEST_F(MasterPhonebookEditorTest, ButtonRulesFollowTheLengthChecksAndSelection)
{
    struct Case {
        SPhonebookForm typed;
        bool rowSelected;
        bool undoWanted;
        // The expected states follow three conditions: add needs passing lengths, update needs
        // those and a selected row, remove needs just the row, and undo needs the row together
        // with undoWanted. So "12" with a row selected leaves remove and undo.
        bool add, update, remove, undo;
    };
    const Case cases[] = {
        {Form("", ""), false, false, false, false, false, false},
        {Form("Cara", "12"), false, true, false, false, false, false},
        {Form("Cara", "1 2 3"), false, true, true, false, false, false},
        {Form("Cara", "123"), true, false, true, true, true, false},
        {Form("Cara", "12"), true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        const SPhonebookButtons buttons = CMasterPhonebookEditor::Buttons(c.typed, c.rowSelected, c.undoWanted);
        SCOPED_TRACE(c.typed.shortName + "/" + c.typed.number);
        EXPECT_EQ(buttons.add, c.add);
        // The attributes button has no column of its own because it shares the rule for add.
        EXPECT_EQ(buttons.attributes, c.add);
        EXPECT_EQ(buttons.update, c.update);
        EXPECT_EQ(buttons.remove, c.remove);
        EXPECT_EQ(buttons.undo, c.undo);
    }
}

TEST_F(MasterPhonebookEditorTest, WrittenFileReadsBackToTheSameEntries)
{
    settingstest::TempFolder folder;
    SPhonebookForm cara = Form("Cara", "+44 1632 960002", "Cara Example");
    cara.attributes.SetAttributes(true, true, false, true, true, false);
    ASSERT_FALSE(editor.Add(cara).failure.has_value());
    std::string reason;
    ASSERT_TRUE(editor.Save(folder / "MasterPhonebook.vcf", reason)) << reason;
    EXPECT_FALSE(editor.Changed());

    CMasterPhonebook read;
    ASSERT_TRUE(read.ReadFromVCards(folder / "MasterPhonebook.vcf"));
    // The walk below visits the original entries, so an extra entry in the file would show up in
    // this count alone.
    ASSERT_EQ(read.GetNumEntries(), phonebook.GetNumEntries());
    phonebook.ForEachEntry([&read](const CPhonebookEntry& entry) {
        const CPhonebookEntry* copy = read.GetEntry(entry.GetID());
        // The lambda returns a bool, and ASSERT macros work only in functions returning void.
        // Hence the expectation followed by an explicit return before the null copy is used.
        EXPECT_NE(copy, nullptr);
        if (copy == nullptr) return false;
        EXPECT_EQ(copy->GetNick(), entry.GetNick());
        EXPECT_EQ(copy->GetVoiceNumber(), entry.GetVoiceNumber());
        EXPECT_EQ(copy->GetLastName(), entry.GetLastName());
        EXPECT_EQ(copy->GetAttributes(), entry.GetAttributes());
        return true;
    });
}

TEST_F(MasterPhonebookEditorTest, FailedWriteGivesTheReasonAndReplacesNothing)
{
    // A folder stands where the file should go: the new file cannot take
    // its place, whoever runs the test.
    settingstest::TempFolder folder;
    const auto path = folder / "MasterPhonebook.vcf";
    std::filesystem::create_directory(path);
    ASSERT_TRUE(platform::WriteFileAtomically(path / "kept", "old content"));
    editor.Add(Form("Cara", "+44 1632 960002"));
    std::string reason;
    EXPECT_FALSE(editor.Save(path, reason));
    EXPECT_NE(reason.find("MasterPhonebook.vcf"), std::string::npos) << reason;
    // A missing file would yield the empty string and fail the comparison, so this covers removal
    // as well as overwriting.
    EXPECT_EQ(platform::ReadWholeFile(path / "kept").value_or(""), "old content");
    EXPECT_TRUE(editor.Changed()) << "still to be written";
}

}  // namespace
