#include "pallast/tool/MptpPallast.h"

CMptpPallast::CMptpPallast(const std::filesystem::path& storePath, IPallastCallbacks* const callbacks)
    : m_model(storePath, callbacks)
{
}

CMptpBenefonSettings::E_UnitError CMptpPallast::AddUnit(const std::string& group, const std::string& name,
                                                        const std::string& phone,
                                                        CMptpBenefonSettings::E_UnitType type, Cint64 id)
{
    return m_model.AddUnit(group, name, phone, type, id);
}
