#include "pallast/parameters/MptpBenefonInfo.h"

#include <type_traits>

// The set is stored by its unit, never as an object record of its own.
IMPLEMENT_SERIAL(CMptpBenefonInfo, CObject, 1)

CMptpBenefonInfo::CMptpBenefonInfo()
{
    for (std::size_t i = 0; i < m_Feature1101.size(); ++i) m_Feature1101[i].SetPinNumber(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < m_Feature1102.size(); ++i) m_Feature1102[i].SetPinNumber(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < m_Feature0112.size(); ++i) m_Feature0112[i].SetPinNumber(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < m_WayPoints.size(); ++i) m_WayPoints[i].SetIdNumber(static_cast<int>(i) + 1);
}

void CMptpBenefonInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ForEachInStoreOrder([&ar](const CObject& member) { ar.WriteObject(&member); });
        ar << m_bEmergencyPinEnabled << m_strEmergencyPinDelay;
        return;
    }
    ForEachInStoreOrder([&ar](auto& member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        const std::unique_ptr<CObject> read = ar.ReadOwnedObject(RUNTIME_CLASS(Member));
        // The set never writes a null record: a store holding one is damaged.
        if (read == nullptr) throw CArchiveException(CArchiveException::badClass);
        member = static_cast<const Member&>(*read);
    });
    ar >> m_bEmergencyPinEnabled >> m_strEmergencyPinDelay;
}
