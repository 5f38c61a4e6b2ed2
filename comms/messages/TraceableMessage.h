// A received record on its way to the windows, together with the name of
// its originator (the unit or source it came from).
//
// The wrapper owns a private copy of the record; relays that post the
// payload to another thread Clone it, so each receiver owns and frees its
// own copy.
//
// Invariants:
// - The wrapper owns the message it points to (null after ExtractMessage).
// - Clone of a wrapper whose message was extracted gives a wrapper with the
//   same originator and no message.
#pragma once

#include <memory>
#include <string>

#include "comms/messages/Message.h"

class CTraceableMessage {
public:
    // Keeps a Clone of the message; the caller keeps its own.
    CTraceableMessage(const CMessage* message, const std::string& originator);
    CTraceableMessage(const CTraceableMessage&) = delete;
    CTraceableMessage& operator=(const CTraceableMessage&) = delete;

    std::unique_ptr<CTraceableMessage> Clone() const;
    const std::string& GetOriginator() const { return m_strOriginator; }
    // The owned message, which stays the wrapper's; null after extraction.
    CMessage* PeekMessage() const { return m_pMessage.get(); }
    // Hands the message over to the caller.
    MessagePtr ExtractMessage() { return std::move(m_pMessage); }
    // Puts a message back under the wrapper's ownership.
    void UndoExtractMessage(MessagePtr message) { m_pMessage = std::move(message); }

private:
    CTraceableMessage(MessagePtr message, const std::string& originator)
        : m_pMessage(std::move(message)), m_strOriginator(originator) {}

    MessagePtr m_pMessage;
    std::string m_strOriginator;
};
