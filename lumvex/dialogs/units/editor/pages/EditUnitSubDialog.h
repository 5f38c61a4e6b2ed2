// What every page of the unit editor shares: the editor it belongs to, the
// values it binds its controls to, and its message boxes.
//
// Invariants:
// - A page reads and writes only the editor's values (UnitEditValues); the
//   unit itself is touched only by the editor's write-back.
// - DoDataExchange loads the controls from the values, or saves them into
//   the values and runs the page's checks (false, with the focus on the
//   offending control, when one fails).
#pragma once

#include "lumvex/dialogs/units/editor/UnitEditEnabling.h"
#include "lumvex/dialogs/units/editor/UnitEditValues.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/PrefsDialog.h"

#include <string>

class CEditUnitZelkPrefsDialog;

class CEditUnitSubDialog : public platform::ui::CZelkPrefsSubDlg {
public:
    void SetMainDialogPointer(CEditUnitZelkPrefsDialog* editor) { m_editor = editor; }

    // The page's rules, applied now (tests and the editor call them too).
    virtual void UpdateControls(bool exchange) = 0;

protected:
    uniteditor::UnitEditValues& Values() const;
    uniteditor::UnitEnabling Enabling() const;
    CEditUnitZelkPrefsDialog* Editor() const { return m_editor; }

    // The message boxes of the pages.
    static void Warn(const std::string& text);
    static void Inform(const std::string& text);
    static void Error(const std::string& caption, const std::string& text);

private:
    CEditUnitZelkPrefsDialog* m_editor = nullptr;
};
