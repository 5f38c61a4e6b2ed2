/*
 * Deep-copies a message into its wrapper; Clone hands its fresh copy to the private owning
 * constructor, so it is copied only once.
 */
#include "comms/messages/TraceableMessage.h"

CTraceableMessage::CTraceableMessage(const CMessage* message, const std::string& originator)
    : m_pMessage(message != nullptr ? message->Clone() : nullptr), m_strOriginator(originator) {}

std::unique_ptr<CTraceableMessage> CTraceableMessage::Clone() const {
    return std::unique_ptr<CTraceableMessage>(
        new (std::nothrow) CTraceableMessage(m_pMessage ? m_pMessage->Clone() : nullptr, m_strOriginator));
}
