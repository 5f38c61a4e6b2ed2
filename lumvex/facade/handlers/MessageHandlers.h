// The facade's answers to the window messages the main frame receives:
// schedules and units of the tote and the map, the message composers, a
// withdrawn queued call, new driver messages and the special actions'
// questions to the user.
//
// Each runs on the user-interface thread; the sender waits for the answer,
// so a payload on the sender's side lives for the whole call.
#pragma once

#include "lumvex/facade/FacadeContext.h"
#include "platform/dispatch/MessagePayload.h"

#include <string>

namespace lumvex {

inline constexpr int kUserCancelledQueuedCall = 19;
inline constexpr std::size_t kRegistrationLength = 15;
inline constexpr const char* kInvalidPort = "Invalid";
inline constexpr const char* kDefaultSchedule = "Default";
inline constexpr const char* kCallStartedFormat = "Call to vehicle: %s, has already started.";

std::string ProgramaticallyCreateNewSchedule(FacadeContext& context);
intptr_t OnCreateNewSchedule(FacadeContext& context, const platform::AppMessage& message);
intptr_t OnChangeScheduleOnVehicles(FacadeContext& context, const platform::AppMessage& message);
intptr_t OnEditSelectedSchedule(FacadeContext& context, const platform::AppMessage& message);
intptr_t OnEditSelectedVehicle(FacadeContext& context, const platform::AppMessage& message);
intptr_t OnCompose(FacadeContext& context, const platform::TextList* units, ComposeKind kind);

// `tellUser`: the frame asked (the "has already started" box is shown).
intptr_t OnCancelQueuedCall(FacadeContext& context, const platform::AppMessage& message, bool tellUser);
intptr_t OnNotifyNewDriverMessage(FacadeContext& context, const platform::AppMessage& message);

// 0x8105 and 0x8106: the answer goes into the question of the payload, and
// is the message's result.
intptr_t OnSpecialModemFuelMeterTypeRequest(FacadeContext& context, const platform::AppMessage& message);
intptr_t OnSpecialModemVehicleRegRequest(FacadeContext& context, const platform::AppMessage& message);

}  // namespace lumvex

#include "drevant/facade/modem/UserQuestions.h"
