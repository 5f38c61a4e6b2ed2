// The window messages the units and schedule lists ask the back end's
// handler window for, as the facade's back ends post and send them through
// the relay:
// - 0x8200, call a unit now: the identifier in the payload (a copy, so it
//   outlives the caller);
// - 0x820E, a schedule was deleted: the name in the payload, no new name
//   (its units move to "Default").
#pragma once

#include "drevant/facade/handler/HandlerPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

#include <string>

namespace unitslist {

inline platform::AppMessage CallUnitNowMessage(const std::string& id)
{
    return platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(drevant::CallUnitsNow {id, {}});
}

inline platform::AppMessage ScheduleDeletedMessage(const std::string& name)
{
    return platform::MakeMessage<platform::WM_APP_SCHEDULE_DELETED>(drevant::ScheduleRename {name, {}});
}

inline void PostCallUnitNow(platform::IDispatcher& relay, const std::string& id) { relay.Post(CallUnitNowMessage(id)); }
inline void SendScheduleDeleted(platform::IDispatcher& relay, const std::string& name)
{
    relay.Send(ScheduleDeletedMessage(name));
}

}  // namespace unitslist
