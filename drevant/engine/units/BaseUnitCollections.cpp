/*
 * Supplies the fleet lookups and thread construction in which radio and TDMA collections differ.
 * The shared base class calls these overrides under its lock while it rebuilds or updates its
 * thread list.
 */
#include "drevant/engine/units/BaseUnitCollections.h"

namespace drevant {

std::string CBaseUnitCollection::LookUpBaseOnEchoCOMPort(const std::string& port) const
{
    std::lock_guard lock(m_lock);
    for (const auto& thread : m_threads) {
        if (thread->GetEchoPortName() == port) return thread->GetBaseUnitId();
    }
    return {};
}

std::vector<std::string> CBaseUnitCollection::BaseIds() const
{
    std::vector<std::string> ids;
    // The fleet call runs before resize and its result becomes the list's length: a result of 2
    // leaves two entries. Without a fleet the list is empty.
    if (m_fleet != nullptr) ids.resize(static_cast<std::size_t>(m_fleet->GetBaseUnitVehicles(ids)));
    return ids;
}

std::vector<std::string> CBaseUnitCollection::RemoteIds(const std::string& port) const
{
    // Starts with kRemoteCount empty strings, so without a fleet the caller still gets a
    // full-length list of blanks.
    std::vector<std::string> ids(COrbelBaseUnitThread::kRemoteCount);
    if (m_fleet != nullptr) m_fleet->GetAllVehicleIdsForComPort(port, ids);
    return ids;
}

std::unique_ptr<COrbelBaseUnitThread> CBaseUnitCollection::MakeThread(const std::string& port, const CVehicle& base)
{
    return std::make_unique<COrbelBaseUnitThread>(port, base.GetUniqueId(), m_output, base.GetEchoPort());
}

void CBaseUnitCollection::UpdateRunningBase(COrbelBaseUnitThread& thread, const CVehicle& base)
{
    // Compared first, so an update that leaves the echo port unchanged does not touch the running
    // thread.
    if (thread.GetEchoPortName() != base.GetEchoPort()) thread.ChangeEchoPort(base.GetEchoPort());
}

std::vector<std::string> CNMEACollection::BaseIds() const
{
    std::vector<std::string> ids;
    if (m_fleet != nullptr) ids.resize(static_cast<std::size_t>(m_fleet->GetTDMABaseUnitVehicles(ids)));
    return ids;
}

std::vector<std::string> CNMEACollection::RemoteIds(const std::string& port) const
{
    std::vector<std::string> ids(COrbelNMEAThread::kRemoteCount);
    if (m_fleet != nullptr) m_fleet->GetAllTDMAVehicleIdsForComPort(port, ids);
    return ids;
}

std::unique_ptr<COrbelNMEAThread> CNMEACollection::MakeThread(const std::string& port, const CVehicle& base)
{
    // The new thread is not running yet; the base class resumes it. m_events may be null here.
    return std::make_unique<COrbelNMEAThread>(port, base.GetUniqueId(), m_output, m_events);
}

}  // namespace drevant
