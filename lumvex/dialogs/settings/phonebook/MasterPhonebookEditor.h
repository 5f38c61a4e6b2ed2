// What the master phonebook editor does, without its window: the checks on
// a typed entry, adding, updating and deleting entries, the button rules
// and writing the phonebook file.
//
// Every change goes to the phonebook at once and is told to the phonebook
// sets through the set modifier (a deletion takes the id out of every set,
// an update stamps the sets holding it), and stamps the phonebook's
// last-updated time with the current UTC time.
//
// Invariants:
// - A typed entry is checked in a fixed order and the first failure wins;
//   a refused entry changes nothing.
// - The entry's own id never counts as a duplicate of itself (Update).
// - Changed() is true once anything was added, updated or deleted, so that
//   the window writes the file on every way out after a change.
#pragma once

#include "shared/ids/Cint64.h"
#include "shared/phonebook/PhonebookEntry.h"

#include <filesystem>
#include <optional>
#include <string>

class CMasterPhonebook;
class ISetModifier;

// What the user typed in the entry area.
struct SPhonebookForm {
    std::string fullName;
    std::string shortName;
    std::string number;
    CPhonebookEntryAttributes attributes;
};

enum class EPhonebookField { FullName, ShortName, Number };

// A refused entry: the message, the field that takes the focus, and for a
// duplicate the column whose text should be looked for in the list.
struct SPhonebookCheckFailure {
    enum class Duplicate { None, Number, ShortName };
    std::string message;
    EPhonebookField focus;
    Duplicate duplicate = Duplicate::None;
};

struct SPhonebookButtons {
    bool add = false;
    bool update = false;
    bool remove = false;
    bool undo = false;
    bool attributes = false;  // the two attribute groups
};

class CMasterPhonebookEditor {
public:
    CMasterPhonebookEditor(CMasterPhonebook& phonebook, ISetModifier* modifier);

    // The form with its three texts trimmed of white space at both ends.
    static SPhonebookForm Trimmed(SPhonebookForm form);
    // The three length checks on the texts as typed.
    static bool LengthsOK(const SPhonebookForm& typed);
    // undoWanted: the user changed the entry area since it was last filled.
    static SPhonebookButtons Buttons(const SPhonebookForm& typed, bool rowSelected, bool undoWanted);

    // The checks in order on a trimmed form; nullopt when it passes.
    std::optional<SPhonebookCheckFailure> Check(const SPhonebookForm& form, const Cint64& ownId) const;

    struct Result {
        CPhonebookEntry* entry = nullptr;  // the entry added or updated
        std::optional<SPhonebookCheckFailure> failure;
    };
    // The form is trimmed first.
    Result Add(const SPhonebookForm& typed);
    Result Update(CPhonebookEntry& entry, const SPhonebookForm& typed);
    // False (nothing told) when the phonebook does not hold the id.
    bool Delete(const Cint64& id);

    bool Changed() const { return m_changed; }
    // Writes the phonebook's vCard file; on failure gives the reason.
    bool Save(const std::filesystem::path& path, std::string& reason);

private:
    void Stamp();

    CMasterPhonebook& m_phonebook;
    ISetModifier* m_modifier;
    bool m_changed = false;
};
