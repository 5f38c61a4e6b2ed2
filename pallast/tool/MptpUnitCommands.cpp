// The unit tree's selection and the Unit menu's commands of the main
// dialog's model.
//
// Identity changes (add, edit, rename, delete, reset) go to both
// collections; parameter changes stay in the working collection until they
// are sent. A conflicting identity is refused with its coded message and
// never half applied.
#include "pallast/tool/MptpBenefonDialogModel.h"

#include "platform/dispatch/UserServices.h"

#include <cstdio>

namespace {

using Settings = CMptpBenefonSettings;

// Replaces the first %s, which the format must contain, or replace throws. The label itself is not
// scanned, so a % in it stays as typed: "Delete unit '%s'?" with "Van" gives "Delete unit 'Van'?".
std::string Quoted(const char* format, const std::string& label)
{
    std::string text(format);
    text.replace(text.find("%s"), 2, label);
    return text;
}

Settings::E_UnitType TypeOf(int typeIndex)
{
    // The range is checked before the cast, so an index outside the known models becomes eUnknown
    // and not an enum value without a name.
    const bool known = typeIndex >= Settings::eDudorOdo && typeIndex <= Settings::eRiridIru11;
    return known ? static_cast<Settings::E_UnitType>(typeIndex) : Settings::eUnknown;
}

// A conflict of both kinds is told as a name conflict.
int MessageOf(Settings::E_UnitError conflict)
{
    // Conflicts other than eSameUnit double as message codes, so their numbers must stay equal to
    // those of ECode.
    return conflict == Settings::eSameUnit ? static_cast<int>(CMptpDisplayMessageBox::eNameInGroupUsed)
                                           : static_cast<int>(conflict);
}

}  // namespace

// Moves the values on the pages into the working collection. SelectionChanging and ConfirmClose
// call it, the two moments at which page values would otherwise be lost.
void CMptpBenefonDialogModel::StoreSelectedUnit()
{
    const CMptpBenefonUnit* selected = m_workingUnits.GetUnit(m_selection.key);
    // Key 0 stands for a group or no selection; neither has page values to store.
    if (m_selection.key == 0 || selected == nullptr || !m_hooks.storePages) return;
    CMptpBenefonUnit copy(*selected);
    // The pages write into a copy, and the collection changes through ReplaceUnit alone.
    m_hooks.storePages(copy);
    m_workingUnits.ReplaceUnit(copy);
}

void CMptpBenefonDialogModel::LoadPages(const CMptpBenefonUnit& unit)
{
    // The hooks are empty while no window is attached, so each is tested before it is called.
    if (m_hooks.loadPages) m_hooks.loadPages(unit);
}

void CMptpBenefonDialogModel::EnablePages(bool unitSelected, int typeIndex)
{
    if (m_hooks.enablePages) m_hooks.enablePages(unitSelected, typeIndex);
}

bool CMptpBenefonDialogModel::Confirm(const std::string& text) const
{
    // Any answer but Yes counts as a refusal.
    return platform::UserServices().MessageBox(std::string(kConfirmTitle), text, platform::MessageIcon::Question,
                                               platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

// Has to run before SelectionChanged, while m_selection still names the unit whose values are on
// the pages.
void CMptpBenefonDialogModel::SelectionChanging()
{
    StoreSelectedUnit();
}

void CMptpBenefonDialogModel::SelectionChanged(const Selection& selection)
{
    m_selection = selection;
    if (!selection.IsUnit()) {
        // With the key at 0 StoreSelectedUnit skips the group, while present and label stay set
        // for the rename and delete commands.
        m_selection.key = 0;
        EnablePages(false, 0);
        return;
    }
    if (const CMptpBenefonUnit* unit = m_workingUnits.GetUnit(selection.key)) {
        LoadPages(CMptpBenefonUnit(*unit));
        EnablePages(true, unit->GetTypeIndex());
    }
}

void CMptpBenefonDialogModel::AddUnitCommand()
{
    UnitDialogRequest request;
    if (m_selection.present) request.group = m_selection.label;
    // A cancelled dialog ends the command before either collection is touched.
    if (!m_hooks.runUnitDialog || !m_hooks.runUnitDialog(request)) return;
    const Settings::E_UnitError result =
        AddEnteredUnit(request.group, request.name, request.phone, TypeOf(request.typeIndex));
    m_messageBox.DisplayMessage(result);
}

// Adds to the working collection first and lets it decide: if it refuses, the saved units, the
// tree and the store stay as they were.
Settings::E_UnitError CMptpBenefonDialogModel::AddEnteredUnit(const std::string& group, const std::string& name,
                                                              const std::string& phone, Settings::E_UnitType type)
{
    CMptpBenefonUnit unit(group, name, phone, type);
    const Settings::E_UnitError result = m_workingUnits.Add(unit, true, true);
    if (result != Settings::eNoError) return result;
    // A deleted unit brought back is active again in both collections, under
    // its own key, with the parameters each collection kept.
    if (CMptpBenefonUnit* saved = m_savedUnits.GetUnit(unit.GetKey())) {
        saved->SetActive(true);
    } else {
        m_savedUnits.Add(unit, false, false);
    }
    // The hook may be called for a unit that is still in the tree; the dialog then inserts
    // nothing.
    if (m_hooks.insertUnitItem) m_hooks.insertUnitItem(unit);
    SaveStore();
    return result;
}

void CMptpBenefonDialogModel::EditViewUnit()
{
    if (!m_selection.present) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToEdit);
        return;
    }
    UnitDialogRequest request;
    // Units supplied by the host can be looked at but not changed, so the same command serves as
    // edit and as view.
    request.editable = !s_bHostSupplied;
    if (m_selection.IsUnit()) {
        const CMptpBenefonUnit* unit = m_workingUnits.GetUnit(m_selection.key);
        if (unit == nullptr) return;
        request.group = unit->GetGroup();
        request.name = unit->GetName();
        request.phone = unit->GetPhone();
        request.typeIndex = unit->GetTypeIndex();
        EditUnitItem(request);
        return;
    }
    // For a group the label is the group's name. Validation is off because the name and phone
    // number stay empty here and would fail the dialog's checks.
    request.group = m_selection.label;
    request.validation = false;
    if (m_hooks.runUnitDialog && m_hooks.runUnitDialog(request) && request.editable) RenameGroup(request.group);
}

// Renames the group in both collections; the working collection's result decides how the tree is
// brought up to date.
void CMptpBenefonDialogModel::RenameGroup(const std::string& newGroup)
{
    const std::string oldGroup = m_selection.label;
    const Settings::E_UnitError result = m_workingUnits.RenameGroup(oldGroup, newGroup, true);
    m_savedUnits.RenameGroup(oldGroup, newGroup, true);
    // Here eGroupUsed is not a refusal: the units have already moved. Renaming "North" to an
    // existing "South" leaves one group where the tree shows two, so relabelling one item is not
    // enough and the tree is filled again.
    if (result == Settings::eGroupUsed) {
        // Two groups became one.
        if (m_hooks.fillTree) m_hooks.fillTree();
        return;
    }
    m_selection.label = newGroup;
    if (m_hooks.relabelSelected) m_hooks.relabelSelected(newGroup);
}

// Edits a copy and compares it with the stored unit. The request keeps the entered texts between
// rounds, so a refused entry can be corrected; Cancel leaves the loop without writing to the
// collections.
void CMptpBenefonDialogModel::EditUnitItem(UnitDialogRequest& request)
{
    // A clash is told and the dialog opens again with what the user entered.
    while (m_hooks.runUnitDialog && m_hooks.runUnitDialog(request)) {
        if (!request.editable) return;
        const CMptpBenefonUnit* old = m_workingUnits.GetUnit(m_selection.key);
        if (old == nullptr) return;
        CMptpBenefonUnit edited(*old);
        edited.SetGroup(request.group);
        edited.SetName(request.name);
        edited.SetPhone(request.phone);
        edited.SetType(TypeOf(request.typeIndex));
        if (edited.GetType() != old->GetType()) {
            EnablePages(true, edited.GetTypeIndex());
            ShowPage(kFirstPage);
        }
        // Checked before the tree and the collections are touched, so a refused identity reaches
        // neither.
        const Settings::E_UnitError conflict = m_workingUnits.FindConflict(edited, true, false);
        if (conflict != Settings::eNoError) {
            m_messageBox.DisplayMessage(MessageOf(conflict));
            continue;
        }
        if (edited.GetGroup() != old->GetGroup()) {
            // The item must go before the new one is inserted: the dialog skips a unit whose key
            // is still in its tree, and the unit would stay under its old group.
            if (m_hooks.deleteSelected) m_hooks.deleteSelected();
            if (m_hooks.insertUnitItem) m_hooks.insertUnitItem(edited);
        } else if (edited.GetName() != old->GetName()) {
            // Later prompts quote this label, so it has to follow the new name.
            m_selection.label = edited.GetName();
            if (m_hooks.relabelSelected) m_hooks.relabelSelected(edited.GetName());
        }
        // Also reached when just the phone number or the type changed, for which the tree needs no
        // new label.
        m_workingUnits.UpdateFields(edited);
        m_savedUnits.UpdateFields(edited);
        return;
    }
}

// Deactivates the units and does not remove them, which is what lets AddEnteredUnit bring one back
// with its parameters. For a group the label says which units are meant.
void CMptpBenefonDialogModel::DeleteUnit()
{
    if (!m_selection.present) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToDelete);
        return;
    }
    if (!Confirm(Quoted("Delete unit '%s'?", m_selection.label))) return;
    const Selection deleted = m_selection;
    if (deleted.IsUnit()) {
        m_workingUnits.DeactivateUnit(deleted.key);
        m_savedUnits.DeactivateUnit(deleted.key);
    } else {
        m_workingUnits.DeactivateGroup(deleted.label);
        m_savedUnits.DeactivateGroup(deleted.label);
    }
    // Nothing of a deleted unit is stored when the tree moves on.
    m_selection = {};
    // Comes before deleteSelected: removing the item can make the tree select another unit, whose
    // SelectionChanged enables the pages again. Clearing the selection or the pages afterwards
    // would undo that.
    EnablePages(false, 0);
    if (m_hooks.deleteSelected) m_hooks.deleteSelected();
}

// Replaces the unit in both collections by a newly built one with the same group, name, phone
// number, type and id, so its parameters are those of a new unit.
void CMptpBenefonDialogModel::ResetUnit()
{
    if (!m_selection.IsUnit()) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToReset);
        return;
    }
    if (!Confirm(Quoted("Reset all settings on unit '%s'?", m_selection.label))) return;
    const CMptpBenefonUnit* saved = m_savedUnits.GetUnit(m_selection.key);
    if (saved == nullptr) return;
    CMptpBenefonUnit fresh(saved->GetGroup(), saved->GetName(), saved->GetPhone(), saved->GetType());
    // The new unit has to be complete before the removal below, because saved points into the
    // collection it is removed from.
    fresh.SetId(saved->GetId());
    m_savedUnits.RemoveUnit(fresh.GetKey());
    m_workingUnits.RemoveUnit(fresh.GetKey());
    m_savedUnits.Add(fresh, false, false);
    m_workingUnits.Add(fresh, false, false);
    LoadPages(fresh);
    ShowPage(kFirstPage);
}

// Loads the saved values into the pages and leaves the working collection alone; it receives them
// when StoreSelectedUnit next runs.
void CMptpBenefonDialogModel::UndoChanges()
{
    if (!m_selection.IsUnit()) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToUndo);
        return;
    }
    if (!Confirm(Quoted("Undo recent changes to unit '%s'?", m_selection.label))) return;
    if (const CMptpBenefonUnit* saved = m_savedUnits.GetUnit(m_selection.key)) {
        LoadPages(CMptpBenefonUnit(*saved));
        ShowPage(kFirstPage);
    }
}

void CMptpBenefonDialogModel::CopySettings()
{
    if (!m_selection.IsUnit()) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToLoadTo);
        return;
    }
    m_workingUnits.BuildDialogList(m_sendList);
    std::optional<std::uint32_t> chosen;
    // No value means Cancel and ends the loop. Key 0 means a group or nothing was picked: the
    // message is shown and the dialog opens again. Any other key is the source unit.
    while (m_hooks.runLoadDialog && (chosen = m_hooks.runLoadDialog(m_sendList)) && *chosen == 0)
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToLoadFrom);
    m_sendList.clear();
    if (!chosen || *chosen == 0) return;
    // Picking the selected unit itself copies nothing, but its pages are still loaded again from
    // the working collection.
    if (*chosen != m_selection.key) m_workingUnits.CopySettings(*chosen, m_selection.key);
    const CMptpBenefonUnit* unit = m_workingUnits.GetUnit(m_selection.key);
    if (unit == nullptr) return;
    LoadPages(CMptpBenefonUnit(*unit));
    EnablePages(true, unit->GetTypeIndex());
    ShowPage(kFirstPage);
}

bool CMptpBenefonDialogModel::ConfirmClose()
{
    // Values still on the pages must be stored first, or the count would miss the unit being
    // edited.
    StoreSelectedUnit();
    const int count = UnitsWithChanges();
    if (count == 0) return true;
    // The fixed text takes 56 characters and a 32-bit int at most 11, so the longest text fits
    // with its terminator.
    char text[96];
    std::snprintf(text, sizeof text, "Changes not sent to %d unit(s) will be lost.\nClose anyway?", count);
    return Confirm(text);
}
