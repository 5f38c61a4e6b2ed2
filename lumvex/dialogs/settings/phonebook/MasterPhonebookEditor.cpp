/*
 * Holds the phonebook's editing rules apart from any window. Add and Update trim the typed form,
 * run it through Check and touch the phonebook only when no failure comes back. Successful
 * changes, deletions included, end in Stamp, which sets the flag that Save clears again after a
 * good write. The button rules reuse the first checks of the same table, so the buttons and the
 * final check share one set of length rules.
 */
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookEditor.h"

#include "shared/ids/OrbelCollection.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/time/Clock.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    // Text made only of blanks has no first character to keep and gives an empty string. For "  ab
    // " first is 2 and the last kept index is 3, so the length is 3 - 2 + 1 = 2.
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

using Failure = SPhonebookCheckFailure;

// The checks that need only the form, in the order they run.
struct SFormCheck {
    std::function<bool(const SPhonebookForm&)> passes;
    const char* message;
    EPhonebookField focus;
};

// The order decides which message the user sees. The three length checks must stay in front,
// because LengthsOK runs entries 0 to 2 by index.
const SFormCheck kFormChecks[] = {
    {[](const SPhonebookForm& f) { return CPhonebookEntry::CheckLastNameLengthOK(f.fullName); },
     "The Full Name has an invalid length", EPhonebookField::FullName},
    {[](const SPhonebookForm& f) { return CPhonebookEntry::CheckNickLengthOK(f.shortName); },
     "The Short Name has an invalid length", EPhonebookField::ShortName},
    {[](const SPhonebookForm& f) { return CPhonebookEntry::CheckNumberLengthOK(f.number); },
     "The phone number has an invalid length", EPhonebookField::Number},
    {[](const SPhonebookForm& f) { return CPhonebookEntry::CheckValidCharsOK(f.number); },
     "The phone number contains invalid characters", EPhonebookField::Number},
    {[](const SPhonebookForm& f) { return CPhonebookEntry::CheckSyntaxOK(f.number); },
     "The phone number is not correct", EPhonebookField::Number},
};

}  // namespace

CMasterPhonebookEditor::CMasterPhonebookEditor(CMasterPhonebook& phonebook, ISetModifier* modifier)
    : m_phonebook(phonebook), m_modifier(modifier)
{
}

SPhonebookForm CMasterPhonebookEditor::Trimmed(SPhonebookForm form)
{
    form.fullName = Trim(form.fullName);
    form.shortName = Trim(form.shortName);
    form.number = Trim(form.number);
    return form;
}

bool CMasterPhonebookEditor::LengthsOK(const SPhonebookForm& typed)
{
    for (int check = 0; check < 3; ++check) {
        if (!kFormChecks[check].passes(typed)) return false;
    }
    return true;
}

SPhonebookButtons CMasterPhonebookEditor::Buttons(const SPhonebookForm& typed, bool rowSelected, bool undoWanted)
{
    SPhonebookButtons buttons;
    // The lengths are judged with blanks included, while Add and Update judge the trimmed text, so
    // an enabled button does not promise that the entry will be accepted.
    buttons.add = LengthsOK(typed);
    buttons.attributes = buttons.add;
    buttons.update = rowSelected && buttons.add;
    buttons.remove = rowSelected;
    buttons.undo = rowSelected && undoWanted;
    return buttons;
}

std::optional<SPhonebookCheckFailure> CMasterPhonebookEditor::Check(const SPhonebookForm& form,
                                                                    const Cint64& ownId) const
{
    for (const SFormCheck& check : kFormChecks) {
        if (!check.passes(form)) return Failure {check.message, check.focus};
    }
    // A default Cint64 stands for "not found" here. ownId is left out of the search, which lets an
    // entry keep its own number on Update; Add has no id yet and passes the default one.
    if (m_phonebook.FindEntryByVoiceNumber(form.number, ownId) != Cint64()) {
        return Failure {"This phone number already exists", EPhonebookField::Number, Failure::Duplicate::Number};
    }
    if (m_phonebook.FindEntryByNick(form.shortName, ownId) != Cint64()) {
        return Failure {"This Short Name already exists", EPhonebookField::ShortName,
                        Failure::Duplicate::ShortName};
    }
    return std::nullopt;
}

CMasterPhonebookEditor::Result CMasterPhonebookEditor::Add(const SPhonebookForm& typed)
{
    const SPhonebookForm form = Trimmed(typed);
    Result result;
    result.failure = Check(form, Cint64());
    if (result.failure) return result;
    const Cint64 id = m_phonebook.AddEntry(form.shortName, form.number, form.fullName, form.attributes);
    result.entry = m_phonebook.GetEntry(id);
    Stamp();
    return result;
}

CMasterPhonebookEditor::Result CMasterPhonebookEditor::Update(CPhonebookEntry& entry, const SPhonebookForm& typed)
{
    const SPhonebookForm form = Trimmed(typed);
    Result result;
    // The check comes before the first setter, so a refused form leaves the entry wholly
    // unchanged.
    result.failure = Check(form, entry.GetID());
    if (result.failure) return result;
    entry.SetLastName(form.fullName);
    entry.SetNick(form.shortName);
    entry.SetVoiceNumber(form.number);
    entry.SetAttributes(form.attributes);
    if (m_modifier != nullptr) m_modifier->ModifyItem(entry.GetID());
    result.entry = &entry;
    Stamp();
    return result;
}

bool CMasterPhonebookEditor::Delete(const Cint64& id)
{
    // The phonebook is asked first, so an unknown id neither reaches the sets nor marks the
    // phonebook as changed.
    if (!m_phonebook.DeleteEntry(id)) return false;
    if (m_modifier != nullptr) m_modifier->DeleteItem(id);
    Stamp();
    return true;
}

bool CMasterPhonebookEditor::Save(const std::filesystem::path& path, std::string& reason)
{
    // Cleared so that an error left by some earlier call is not reported as the cause of this save
    // failing. If it is still 0 afterwards, the general text is used.
    errno = 0;
    if (m_phonebook.SaveAsVCards(path)) {
        // Reset on success only; after a failed save Changed() keeps its value.
        m_changed = false;
        return true;
    }
    reason = path.string() + ": " + (errno != 0 ? std::strerror(errno) : "the file could not be replaced");
    // Caps the reason, path included, at 255 characters by cutting off its end.
    if (reason.size() > 255) reason.resize(255);
    return false;
}

void CMasterPhonebookEditor::Stamp()
{
    m_changed = true;
    m_phonebook.SetLastUpdated(CClock::GetUTCCurrentDateTime());
}
