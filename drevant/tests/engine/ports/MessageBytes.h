// The bytes of a message as the unit simulator writes them, so that what a
// frame reader built can be compared with what the unit sent.
#pragma once

#include "comms/messages/Message.h"
#include "tools/unitsim/Records.h"

namespace drevant_test {

inline unitsim::Bytes Raw(const CMessage& message)
{
    return unitsim::Bytes(message.GetMessagePointer(), message.GetMessagePointer() + message.GetSize());
}

}  // namespace drevant_test
