// The window messages the units and schedule lists ask the back end's
// handler window for, as the facade's back ends post and send them through
// the relay:
// - 0x8200, call a unit now: the identifier as the payload (a copy, so it
//   outlives the caller), both parameters 0;
// - 0x820E, a schedule was deleted: the name as the payload, lParam 0 (its
//   units move to "Default").
#pragma once

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

#include <string>

namespace unitslist {

inline platform::AppMessage CallUnitNowMessage(const std::string& id)
{
    return {platform::WM_APP_CALL_UNIT_NOW, 0, 0, id};
}

inline platform::AppMessage ScheduleDeletedMessage(const std::string& name)
{
    return {platform::WM_APP_SCHEDULE_DELETED, 0, 0, name};
}

inline void PostCallUnitNow(platform::IDispatcher& relay, const std::string& id) { relay.Post(CallUnitNowMessage(id)); }
inline void SendScheduleDeleted(platform::IDispatcher& relay, const std::string& name)
{
    relay.Send(ScheduleDeletedMessage(name));
}

}  // namespace unitslist
