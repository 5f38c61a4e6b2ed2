// What the history windows' tests share: a window sender that sends
// nothing, for a history whose window messages a test does not look at.
#pragma once

#include "drevant/facade/histories/HistoryMessages.h"
#include "platform/dispatch/AppMessages.h"

#include <cstdint>

namespace historytest {

struct NoWindows final : drevant::histories::IWindowSender {
    std::intptr_t SendWindowsMessage(platform::AppMessage) override { return 0; }
};

}  // namespace historytest
