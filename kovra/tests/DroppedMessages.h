// The rule every run of the program is held to: the log shows no dropped
// window message, that is no payload of the wrong type was seen in this
// process (ctest runs each case in a process of its own).
#pragma once

#include "platform/dispatch/MessagePayload.h"

#include <gtest/gtest.h>

namespace kovra::programtest {

inline constexpr const char* kDroppedMessageFault =
    "a window message was dropped for its payload's type (the log names it)";

// Checked at the end of every run of the program.
inline void ExpectNoDroppedMessage()
{
    EXPECT_EQ(platform::WrongPayloadCount(), 0u) << kDroppedMessageFault;
}

}  // namespace kovra::programtest
