/*
 * Edits the named sets of one item collection. LoadSet splits the collection into the items inside
 * a set and those outside it, Accept carries out a pending create, rename, copy or delete, and
 * Save writes the window's list back into the set. They share the id of the loaded set, the
 * pending action, the unsaved-moves flag and the too-many flag, from which GetControls derives
 * what the window enables. LoadSet has to succeed before Save, rename, copy or delete has a set to
 * work on, because these find it through the stored id.
 */
#include "lumvex/dialogs/settings/sets/SetSelectionModel.h"

#include "shared/ids/OrbelCollection.h"
#include "shared/sets/Set.h"
#include "shared/sets/SetCollection.h"

#include <cstdio>

namespace {

constexpr const char* kNameTaken = "Already have set of this name";
constexpr const char* kTooMany = "Too many entries in set to upload, delete one or more";

// The table's rows must keep the order of the EAction values, since GetControls uses the pending
// action as the index.
struct SActionText {
    const char* label;
    bool editsName;
};
// By action: the name label and whether the name edit is open.
const SActionText kActionTexts[] = {
    {"Set Name:", false},
    {"New Set Name:", true},
    {"Change Set Name:", true},
    {"Name for Copy of Set:", true},
    {"Set to be Deleted:", false},
};

// The format must contain "%s": without it find returns npos and replace throws. "%s In Set:" with
// the word "Items" gives "Items In Set:".
std::string Format(const char* format, const std::string& word)
{
    std::string text = format;
    text.replace(text.find("%s"), 2, word);
    return text;
}

}  // namespace

void CSetSelectionModel::SetCollections(IOrbelCollection* items, CSetCollection* sets)
{
    m_items = items;
    m_sets = sets;
}

std::string CSetSelectionModel::WindowTitle() const { return Format("%s Set Selection", m_title); }
std::string CSetSelectionModel::NameColumnTitle() const { return Format("%s Set Name", m_title); }
std::string CSetSelectionModel::AvailableLabel() const { return Format("%s Availiable:", m_noun); }
std::string CSetSelectionModel::InSetLabel() const { return Format("%s In Set:", m_noun); }

std::vector<CSetSelectionModel::Row> CSetSelectionModel::Rows() const
{
    std::vector<Row> rows;
    if (m_sets == nullptr) return rows;
    m_sets->GotoStart();
    while (CSet* set = m_sets->GetNext()) rows.push_back({set->GetSetId(), set->GetSetName(), set->GetNumberOfItems()});
    return rows;
}

int CSetSelectionModel::RowToSelect(const std::vector<Row>& rows, const Cint64& wanted)
{
    if (rows.empty()) return -1;
    if (!wanted.IsSet()) return 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].id == wanted) return static_cast<int>(row);
    }
    return -1;
}

// With items 1, 2 and 3 in the collection and a set holding 2 and 7, inSet gets 2, id 7 is removed
// from the set as stale, and available gets 1 and 3.
CSetSelectionModel::Loaded CSetSelectionModel::LoadSet(const Cint64& id)
{
    Loaded loaded;
    // Both are reset before the lookup, so a load that fails leaves no set selected and a later
    // Save has nothing to write to.
    m_unsavedMoves = false;
    m_selected = Cint64();
    CSet* set = (m_sets != nullptr && id.IsSet()) ? m_sets->GetSet(id) : nullptr;
    if (set == nullptr || m_items == nullptr) return loaded;
    m_selected = id;
    loaded.name = set->GetSetName();

    std::vector<Cint64> stale;
    for (const Cint64& itemId : set->GetItems()) {
        if (IOrbelCollectionItem* item = m_items->GetItemById(itemId)) {
            loaded.inSet.push_back(item);
        } else {
            stale.push_back(itemId);
        }
    }
    for (const Cint64& itemId : stale) set->RemoveItem(itemId);
    loaded.staleRemoved = !stale.empty();

    m_items->GotoStartItem();
    IOrbelCollectionItem* item = nullptr;
    while (m_items->GetNextItem(item)) {
        if (item != nullptr && !set->IsItemInSet(item->GetItemId())) loaded.available.push_back(item);
    }
    return loaded;
}

// Looks the set up by id on every call instead of keeping a pointer, so callers must handle null
// when nothing is selected.
CSet* CSetSelectionModel::SelectedSet() const
{
    return (m_sets != nullptr && m_selected.IsSet()) ? m_sets->GetSet(m_selected) : nullptr;
}

bool CSetSelectionModel::NameTaken(const std::string& name) const
{
    return m_sets != nullptr && m_sets->GetSetByName(name) != nullptr;
}

CSetSelectionModel::Outcome CSetSelectionModel::Accept(const std::string& typedName)
{
    const EAction action = m_action;
    // The action ends here whatever follows, so a refused name also returns the window to the
    // state without a pending action.
    m_action = eNone;
    // Cut before the name check, so the name compared is the one that would be stored.
    const std::string name = typedName.substr(0, kMaxNameLength);
    Outcome outcome;
    outcome.select = m_selected;
    if (m_sets == nullptr) return outcome;
    if (action != eDelete && action != eNone && NameTaken(name)) {
        outcome.message = kNameTaken;
        return outcome;
    }
    CSet* selected = SelectedSet();
    switch (action) {
    case eNew: {
        CSet set;
        set.SetSetName(name);
        // The new id is handed out in the outcome only; m_selected still names the former set
        // until LoadSet is called with the new id.
        outcome.select = m_sets->AddSet(set);
        outcome.refill = true;
        break;
    }
    case eRename:
        if (selected == nullptr) break;
        selected->SetSetName(name);
        outcome.refill = true;
        break;
    case eCopy: {
        if (selected == nullptr) break;
        CSet copy(*selected);
        copy.SetSetName(name);
        // Clears the id taken over from the source, so the copy is not added under the id of the
        // set it came from.
        copy.SetSetId(Cint64());
        outcome.select = m_sets->AddSet(copy);
        outcome.refill = true;
        break;
    }
    case eDelete:
        if (selected == nullptr) break;
        selected->EmptyList();
        m_sets->RemoveSet(m_selected);
        // Cleared after RemoveSet, which still needs the id; from here on SelectedSet returns null
        // until another set is loaded.
        m_selected = Cint64();
        outcome.select = Cint64();
        outcome.refill = true;
        break;
    case eNone:
        break;
    }
    return outcome;
}

long CSetSelectionModel::UploadBytes(const std::vector<IOrbelCollectionItem*>& items)
{
    long bytes = 0;
    for (const IOrbelCollectionItem* item : items) bytes += item->GetNumUploadBytes();
    return bytes;
}

std::optional<std::string> CSetSelectionModel::Save(const std::vector<IOrbelCollectionItem*>& inSet)
{
    CSet* set = SelectedSet();
    if (set == nullptr) return std::nullopt;
    set->EmptyList();
    for (IOrbelCollectionItem* item : inSet) set->InsertItem(item->GetItemId(), true);
    m_unsavedMoves = false;
    // A limit of 0 means no limit, and a set exactly at the limit passes: with 500 allowed, 500
    // bytes are accepted and 501 raise the flag.
    m_tooMany = m_maxUploadBytes != 0 && UploadBytes(inSet) > m_maxUploadBytes;
    if (m_tooMany) return std::string(kTooMany);
    return std::nullopt;
}

CSetSelectionModel::ECloseAnswer CSetSelectionModel::OnClose() const
{
    if (m_tooMany) return ECloseAnswer::RefuseTooMany;
    // Asks under the same condition that enables Save, so the two cannot drift apart.
    return GetControls().save ? ECloseAnswer::AskAbandon : ECloseAnswer::Close;
}

CSetSelectionModel::ECloseAnswer CSetSelectionModel::OnEscape() const
{
    return m_tooMany ? ECloseAnswer::RefuseTooMany : ECloseAnswer::Close;
}

CSetSelectionModel::Controls CSetSelectionModel::GetControls() const
{
    Controls controls;
    const SActionText& text = kActionTexts[m_action];
    controls.nameLabel = text.label;
    if (m_action == eNone) {
        const bool hasSets = m_sets != nullptr && m_sets->GetNumberInCollection() > 0;
        const bool setControls = hasSets && !m_tooMany;
        // Without sets New is the one set control left on, even while the too-many flag is up;
        // once a set exists it follows the flag like the others.
        controls.newSet = !hasSets || setControls;
        controls.setList = controls.renameSet = controls.copySet = controls.deleteSet = setControls;
        controls.lists = true;
        controls.save = controls.undo = m_unsavedMoves && m_selected.IsSet();
    } else {
        controls.accept = controls.cancel = true;
        controls.nameEdit = text.editsName;
    }
    controls.close = !m_tooMany;
    return controls;
}
