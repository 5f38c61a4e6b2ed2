// What the end-to-end runs type into the unit editor (Group > Units…, Add)
// as a user does: each helper shows its page first, then fills its fields.
#pragma once

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "platform/ui/Edits.h"

#include <string>

namespace kovra::programtest {

// The unit's identifier on the general page; the page is returned for
// more of its fields.
inline CEditUnitGeneralSubDialog& EnterUnitIdentifier(CEditUnitZelkPrefsDialog& editor, const std::string& id)
{
    auto& general = dynamic_cast<CEditUnitGeneralSubDialog&>(editor.Page(uniteditor::eGeneralPage));
    editor.ShowPage(&general);
    static_cast<platform::ui::CStrictEdit*>(general.IdentifierEdit())->SetText(id);
    return general;
}

// The unit's data number on the GSM page; the page is returned for more of
// its fields.
inline CEditUnitGSMCommsSubDialog& EnterUnitDataNumber(CEditUnitZelkPrefsDialog& editor, const std::string& number)
{
    auto& gsm = dynamic_cast<CEditUnitGSMCommsSubDialog&>(editor.Page(uniteditor::eGSMPage));
    editor.ShowPage(&gsm);
    gsm.DataNumberEdit()->SetText(number);
    return gsm;
}

}  // namespace kovra::programtest
