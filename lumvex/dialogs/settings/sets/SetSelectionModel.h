// What the set editor does, without its window: the sets of one collection,
// the items of the set being edited, the pending set action, and saving a
// set within the bytes a unit can take.
//
// A set is a list of item ids drawn from one item collection (phonebook
// entries, or user places used as geofences). The editor creates, renames,
// copies and deletes sets, and moves items between "available" and "in
// set"; the moves stay in the window until Save stores them into the set.
// Every change to the set collection is made at once; closing undoes
// nothing.
//
// Invariants:
// - A set is saved even when it exceeds the upload limit; the too-many flag
//   then stays set, which disables the set controls and Close, until a save
//   within the limit clears it.
// - Loading a set drops the ids the item collection no longer holds: they
//   are collected first and removed afterwards, never while the set is
//   walked (a removal signals, and the signal's listeners may walk it too).
// - Set names are compared byte for byte; an empty name is allowed.
#pragma once

#include "shared/ids/Cint64.h"

#include <optional>
#include <string>
#include <vector>

class CSet;
class CSetCollection;
class IOrbelCollection;
class IOrbelCollectionItem;

class CSetSelectionModel {
public:
    enum EAction { eNone = 0, eNew = 1, eRename = 2, eCopy = 3, eDelete = 4 };

    // The longest set name the name edit takes.
    static constexpr int kMaxNameLength = 30;

    void SetCollections(IOrbelCollection* items, CSetCollection* sets);
    void SetDialogTitle(const std::string& title) { m_title = title; }
    void SetItemsName(const std::string& noun) { m_noun = noun; }
    void SetMaxUploadBytes(long bytes) { m_maxUploadBytes = bytes; }
    void SetSelectedSet(const Cint64& id) { m_preselected = id; }

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetItemsName() const { return m_noun; }
    Cint64 GetPreselectedSet() const { return m_preselected; }
    // "%s Set Selection", "%s Set Name", "%s Availiable:", "%s In Set:".
    std::string WindowTitle() const;
    std::string NameColumnTitle() const;
    std::string AvailableLabel() const;
    std::string InSetLabel() const;

    // One row of the set list.
    struct Row {
        Cint64 id;
        std::string name;
        int count = 0;
    };
    std::vector<Row> Rows() const;
    // The row to select when the list is filled asking for the id: the
    // set's row, else the first row for an id of zero or less; -1 for none.
    static int RowToSelect(const std::vector<Row>& rows, const Cint64& wanted);

    // Loads the set (the zero id loads nothing): its name and both lists.
    struct Loaded {
        std::string name;
        std::vector<IOrbelCollectionItem*> inSet;
        std::vector<IOrbelCollectionItem*> available;
        bool staleRemoved = false;  // the set list must be filled again
    };
    Loaded LoadSet(const Cint64& id);
    Cint64 GetSelectedSet() const { return m_selected; }

    // A move between the lists was made in the window.
    void ItemMoved() { m_unsavedMoves = true; }
    bool HasUnsavedMoves() const { return m_unsavedMoves; }

    void StartAction(EAction action) { m_action = action; }
    EAction GetAction() const { return m_action; }
    // Carries out the pending action with the name typed; the message to
    // show when it is refused. Afterwards GetSelectedSet is the set to show.
    struct Outcome {
        std::optional<std::string> message;
        bool refill = false;  // the set list is filled again, selecting:
        Cint64 select;
    };
    Outcome Accept(const std::string& typedName);
    void Cancel() { m_action = eNone; }

    // Stores the items into the selected set in the order given, and checks
    // them against the upload limit; the message when over it.
    std::optional<std::string> Save(const std::vector<IOrbelCollectionItem*>& inSet);
    bool IsTooMany() const { return m_tooMany; }
    // The upload bytes of the items.
    static long UploadBytes(const std::vector<IOrbelCollectionItem*>& items);

    // What Close (button) and Escape do.
    enum class ECloseAnswer { Close, AskAbandon, RefuseTooMany };
    ECloseAnswer OnClose() const;
    ECloseAnswer OnEscape() const;

    // Which controls are usable.
    struct Controls {
        bool setList = false, newSet = false, renameSet = false, copySet = false, deleteSet = false;
        bool nameEdit = false, accept = false, cancel = false, lists = false;
        bool save = false, undo = false, close = false;
        std::string nameLabel;
    };
    Controls GetControls() const;

private:
    CSet* SelectedSet() const;
    bool NameTaken(const std::string& name) const;

    IOrbelCollection* m_items = nullptr;
    CSetCollection* m_sets = nullptr;
    std::string m_title;
    std::string m_noun = "Items";
    long m_maxUploadBytes = 0;
    Cint64 m_preselected;
    Cint64 m_selected;
    EAction m_action = eNone;
    bool m_tooMany = false;
    bool m_unsavedMoves = false;
};
