/*
 * Turns a unit's state into the forms others use: two 32-bit words for its identifier, a bounded
 * index for its model, and an archive record in which its parameter set comes last.
 */
#include "pallast/store/MptpBenefonUnit.h"

#include "pallast/parameters/MptpFields.h"

#include <utility>

IMPLEMENT_SERIAL(CMptpBenefonUnit, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)

CMptpBenefonUnit::CMptpBenefonUnit(std::string group, std::string name, std::string phone, E_UnitType type)
    : m_strGroup(std::move(group)), m_strName(std::move(name)), m_strPhone(std::move(phone)), m_eType(type),
      m_bActive(true)
{
}

void CMptpBenefonUnit::SetId(const Cint64& id)
{
    m_nIdHigh = id.GetHighPart();
    m_nIdLow = id.GetLowPart();
}

int CMptpBenefonUnit::GetTypeIndex() const
{
    // Serialize casts whatever number was stored, so a type beyond the seven models can occur; it
    // becomes 0 here.
    const bool known = m_eType >= CMptpBenefonSettings::eDudorOdo && m_eType <= CMptpBenefonSettings::eRiridIru11;
    return known ? static_cast<int>(m_eType) : 0;
}

void CMptpBenefonUnit::MarkSent()
{
    m_info.ForEachInStoreOrder([](auto& member) {
        // Members without ClearChanged are skipped when compiled, so plain members may stand
        // beside the parameters.
        if constexpr (requires { member.ClearChanged(); }) member.ClearChanged();
    });
}

void CMptpBenefonUnit::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strGroup << m_strName << m_strPhone << static_cast<std::int32_t>(m_eType) << m_bActive << m_nIdHigh
           << m_nIdLow;
    } else {
        MptpStore::RequireSchema(ar);
        std::int32_t type = 0;
        ar >> m_strGroup >> m_strName >> m_strPhone >> type >> m_bActive >> m_nIdHigh >> m_nIdLow;
        m_eType = static_cast<E_UnitType>(type);
    }
    m_info.Serialize(ar);
}
