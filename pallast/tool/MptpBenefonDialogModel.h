// What the phone tool's main dialog keeps, without a window: the two unit
// collections, the host's units, the check and send passes of Send Updates,
// the validation of a unit before it is sent, and the store writes.
//
// The saved collection is what the phones are known to hold and the only one
// written to the store; the working collection, a copy under the same keys,
// is what the user edits. A unit's parameters reach the saved collection
// only when all its messages were accepted by the host.
//
// The window supplies the page store and load, the page to bring up, the
// unit tree's changes and the answers of the unit settings, send and load
// dialogs as hooks; messages and confirmations go through the user
// services. So every command runs without a window.
//
// The selection is the unit tree's: nothing, a group (key 0, its label the
// group's name) or a unit (its key, its label the unit's name). While a unit
// is selected the pages show it; its page values are stored into the
// working unit when the selection moves, before a send and before closing.
// Store problems (a damaged store moved aside, a failed write) are logged and
// shown: a silent failure would lose what the phones were sent.
#pragma once

#include "pallast/store/MptpUnitCollection.h"
#include "pallast/store/MptpUnitDialogSettings.h"
#include "pallast/tool/MptpBenefonSettings.h"
#include "pallast/tool/MptpDisplayMessageBox.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMptpBenefonDialogModel {
public:
    // What the unit settings dialog shows and, after OK, what the user
    // entered. typeIndex is the phone model's index (0 to 7).
    struct UnitDialogRequest {
        std::string group;
        std::string name;
        std::string phone;
        int typeIndex = CMptpBenefonSettings::eDudorOdo;
        bool editable = true;    // false: a view of the identity
        bool validation = true;  // false: a group rename, only the group counts
    };

    // The item selected in the unit tree.
    struct Selection {
        bool present = false;
        std::uint32_t key = 0;  // 0 for a group
        std::string label;
        bool IsUnit() const { return present && key != 0; }
    };

    struct Hooks {
        // Writes the values on the pages into a unit.
        std::function<void(CMptpBenefonUnit&)> storePages;
        // Shows a unit on the pages.
        std::function<void(const CMptpBenefonUnit&)> loadPages;
        // Brings up the page with that caption.
        std::function<void(std::string_view)> showPage;
        // Runs the send dialog over the rows; true when the user confirmed
        // with at least one row selected.
        std::function<bool(std::vector<CUnitDialogSettings>&)> runSendDialog;
        // Runs the unit settings dialog; true on OK, the request then
        // holding what the user entered.
        std::function<bool(UnitDialogRequest&)> runUnitDialog;
        // Runs the load dialog over the rows: nothing on Cancel, else the key
        // chosen (0 for a group or nothing).
        std::function<std::optional<std::uint32_t>(std::vector<CUnitDialogSettings>&)> runLoadDialog;
        // The page classes' enabling (a unit selected, its type index).
        std::function<void(bool, int)> enablePages;
        // The unit tree: rebuild it from the working collection; add a
        // unit's item (once per key); relabel or delete the selected item.
        std::function<void()> fillTree;
        std::function<void(const CMptpBenefonUnit&)> insertUnitItem;
        std::function<void(const std::string&)> relabelSelected;
        std::function<void()> deleteSelected;
    };

    static constexpr std::string_view kConfirmTitle = "Confirmation Required";
    static constexpr std::string_view kFirstPage = "User settings";

    static constexpr std::string_view kUnknownError = "An unknown Error has occurred";

    // Loads the store; a damaged store is moved aside and reported.
    CMptpBenefonDialogModel(std::filesystem::path storePath, IPallastCallbacks* callbacks, Hooks hooks = {});

    // A unit of the host, before the dialog runs: added or, when it matches a
    // unit by group and name or by number, taking that unit's place; written
    // to the store at once. A non-zero id becomes a new unit's identifier.
    CMptpBenefonSettings::E_UnitError AddUnit(const std::string& group, const std::string& name,
                                              const std::string& phone, CMptpBenefonSettings::E_UnitType type,
                                              const Cint64& id);
    static bool IsHostSupplied() { return s_bHostSupplied; }
    // One tool runs at a time per process; tests start each from scratch.
    static void ResetHostSupplied() { s_bHostSupplied = false; }

    // The unit tree's selection moves: the pages are stored into the unit
    // left, then the one chosen is shown (or the pages disabled).
    void SelectionChanging();
    void SelectionChanged(const Selection& selection);
    const Selection& GetSelection() const { return m_selection; }

    // The Unit menu's commands on the selection.
    void AddUnitCommand();
    CMptpBenefonSettings::E_UnitError AddEnteredUnit(const std::string& group, const std::string& name,
                                                     const std::string& phone, CMptpBenefonSettings::E_UnitType type);
    void EditViewUnit();
    void DeleteUnit();
    void ResetUnit();
    void UndoChanges();
    void CopySettings();
    // Whether the tool may close: asks when some unit has changes not sent.
    bool ConfirmClose();
    // How many active units have changes not sent (messages to send, or a
    // changed value that fails its check).
    int UnitsWithChanges() const;

    // The Send Updates command; true when at least one unit was sent.
    bool SendUpdates();
    // true: the check pass (counts each unit's messages); false: the send
    // pass over the selected rows.
    bool ProcessSendList(bool check);
    // Checks the unit's parameters in a fixed order; the first failure is
    // shown with its page brought up.
    bool ValidateUnit(const CMptpBenefonUnit& unit);
    // Copies the working unit into the saved collection.
    bool CommitUnit(std::uint32_t key);
    // Writes the saved collection when the dialog ends.
    void SaveOnClose();

    std::uint32_t GetSelectedKey() const { return m_selection.key; }
    // Selects a unit without touching the pages.
    void SetSelectedKey(std::uint32_t key) { m_selection = {key != 0, key, {}}; }
    CMptpUnitCollection& SavedUnits() { return m_savedUnits; }
    CMptpUnitCollection& WorkingUnits() { return m_workingUnits; }
    std::vector<CUnitDialogSettings>& SendList() { return m_sendList; }
    // The window fills the hooks when it opens and empties them when it goes.
    Hooks& GetHooks() { return m_hooks; }

private:
    void ReportInvalidParameter(std::string_view page, const std::string& fault, const CMptpBenefonUnit& unit);
    // Writes the saved collection; a failure is shown.
    bool SaveStore();
    void ShowPage(std::string_view page);
    // The pages' values into the selected working unit.
    void StoreSelectedUnit();
    void LoadPages(const CMptpBenefonUnit& unit);
    void EnablePages(bool unitSelected, int typeIndex);
    bool Confirm(const std::string& text) const;
    // A unit item: its identity edited or only viewed.
    void EditUnitItem(UnitDialogRequest& request);
    void RenameGroup(const std::string& newGroup);

    static bool s_bHostSupplied;

    std::filesystem::path m_storePath;
    IPallastCallbacks* m_callbacks;
    Hooks m_hooks;
    CMptpDisplayMessageBox m_messageBox;
    CMptpUnitCollection m_savedUnits;
    CMptpUnitCollection m_workingUnits;
    std::vector<CUnitDialogSettings> m_sendList;
    Selection m_selection;
};
