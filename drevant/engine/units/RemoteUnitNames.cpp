/*
 * Looks up names by unit number and returns copies, so no caller holds a reference into a list
 * that Replace may swap.
 */
#include "drevant/engine/units/RemoteUnitNames.h"

namespace drevant {

void CRemoteUnitNames::Replace(std::vector<std::string> names)
{
    std::lock_guard lock(m_lock);
    // Missing entries become empty names, which Name reports as unknown; extra ones are cut.
    names.resize(m_names.size());
    m_names = std::move(names);
}

std::string CRemoteUnitNames::Name(long long number, const std::string& baseId) const
{
    if (number == 0) return baseId;
    std::lock_guard lock(m_lock);
    if (number < 0 || number >= static_cast<long long>(m_names.size()) || m_names[number].empty()) {
        return kUnknownVehicle;
    }
    return m_names[number];
}

}  // namespace drevant
