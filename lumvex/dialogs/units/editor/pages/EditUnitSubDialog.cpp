/*
 * Gives the editor's pages access to the shared values and enabling rules, and shows their
 * one-button message boxes.
 */
#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"

namespace {
constexpr const char* kApplicationName = "KOVRA";

void Box(const std::string& caption, const std::string& text, platform::MessageIcon icon)
{
    platform::UserServices().MessageBox(caption, text, icon, platform::MessageButtons::Ok);
}
}  // namespace

// m_editor is null until SetMainDialogPointer runs, so a page needs its editor before it touches
// the values or the enabling rules.
uniteditor::UnitEditValues& CEditUnitSubDialog::Values() const { return m_editor->Values(); }

uniteditor::UnitEnabling CEditUnitSubDialog::Enabling() const { return m_editor->Enabling(); }

void CEditUnitSubDialog::Warn(const std::string& text) { Box(kApplicationName, text, platform::MessageIcon::Warning); }

void CEditUnitSubDialog::Inform(const std::string& text)
{
    Box(kApplicationName, text, platform::MessageIcon::Information);
}

void CEditUnitSubDialog::Error(const std::string& caption, const std::string& text)
{
    Box(caption, text, platform::MessageIcon::Error);
}
