/*
 * Passes the host's units to the dialog model and runs the main dialog over that same model.
 */
#include "pallast/tool/MptpPallast.h"

#include "pallast/tool/dialogs/MptpBenefonDialog.h"

CMptpPallast::CMptpPallast(const std::filesystem::path& storePath, IPallastCallbacks* const callbacks,
                           QWidget* /*parent*/)
    : m_model(storePath, callbacks)
{
}

CMptpBenefonSettings::E_UnitError CMptpPallast::AddUnit(const std::string& group, const std::string& name,
                                                        const std::string& phone,
                                                        CMptpBenefonSettings::E_UnitType type, Cint64 id)
{
    return m_model.AddUnit(group, name, phone, type, id);
}

int CMptpPallast::StartDlg()
{
    // No parent of its own: the application's main window owns the dialog.
    CMptpBenefonDialog dialog(m_model);
    // Blocks until the dialog closes; its destructor then clears the hooks in m_model, which lives
    // on with the units.
    return dialog.exec();
}
