/*
 * Forwards each call of the tote's scheduler interface unchanged to the engine's call scheduler
 * and hands back its result; it keeps no state besides the scheduler reference, so the scheduler
 * must outlive the adapter.
 */
#include "lumvex/views/tote/ToteSchedulerAdapter.h"

#include "drevant/engine/scheduling/CallSchedulerThread.h"

int CToteSchedulerAdapter::GetVehicleUnreadInCabMsgCount(const std::string& unitId) const
{
    return m_scheduler.GetVehicleUnreadInCabMsgCount(unitId);
}

bool CToteSchedulerAdapter::NotifyOneInCabMsgHasBeenRead(const std::string& unitId)
{
    return m_scheduler.NotifyOneInCabMsgHasBeenRead(unitId);
}

bool CToteSchedulerAdapter::NotifyNewInCabMsgIsUnread(const std::string& unitId)
{
    return m_scheduler.NotifyNewInCabMsgIsUnread(unitId);
}

bool CToteSchedulerAdapter::HideUnitOnMap(const std::string& unitId)
{
    return m_scheduler.HideUnitOnMap(unitId);
}
