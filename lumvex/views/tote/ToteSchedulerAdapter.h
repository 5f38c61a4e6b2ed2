// The engine's call scheduler as the tote's scheduler: the adapter the
// program hands to the tote model.
#pragma once

#include "lumvex/views/tote/ToteTypes.h"

namespace drevant {
class CCallSchedulerThread;
}

class CToteSchedulerAdapter : public tote::IToteScheduler {
public:
    explicit CToteSchedulerAdapter(drevant::CCallSchedulerThread& scheduler) : m_scheduler(scheduler) {}

    int GetVehicleUnreadInCabMsgCount(const std::string& unitId) const override;
    bool NotifyOneInCabMsgHasBeenRead(const std::string& unitId) override;
    bool NotifyNewInCabMsgIsUnread(const std::string& unitId) override;
    bool HideUnitOnMap(const std::string& unitId) override;

private:
    drevant::CCallSchedulerThread& m_scheduler;
};
