// What the phone tool's main dialog keeps, without a window: the two unit
// collections, the host's units, the check and send passes of Send Updates,
// the validation of a unit before it is sent, and the store writes.
//
// The saved collection is what the phones are known to hold and the only one
// written to the store; the working collection, a copy under the same keys,
// is what the user edits. A unit's parameters reach the saved collection
// only when all its messages were accepted by the host.
//
// The window supplies the page store and load, the page to bring up and the
// send dialog's choice as hooks; messages go through the user services.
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
#include <string>
#include <string_view>
#include <vector>

class CMptpBenefonDialogModel {
public:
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
    };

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

    std::uint32_t GetSelectedKey() const { return m_selectedKey; }
    void SetSelectedKey(std::uint32_t key) { m_selectedKey = key; }
    CMptpUnitCollection& SavedUnits() { return m_savedUnits; }
    CMptpUnitCollection& WorkingUnits() { return m_workingUnits; }
    std::vector<CUnitDialogSettings>& SendList() { return m_sendList; }

private:
    void ReportInvalidParameter(std::string_view page, const std::string& fault, const CMptpBenefonUnit& unit);
    // Writes the saved collection; a failure is shown.
    bool SaveStore();
    void ShowPage(std::string_view page);

    static bool s_bHostSupplied;

    std::filesystem::path m_storePath;
    IPallastCallbacks* m_callbacks;
    Hooks m_hooks;
    CMptpDisplayMessageBox m_messageBox;
    CMptpUnitCollection m_savedUnits;
    CMptpUnitCollection m_workingUnits;
    std::vector<CUnitDialogSettings> m_sendList;
    std::uint32_t m_selectedKey = 0;
};
