/*
 * Takes wrapped records off the real-time queue one at a time and reacts by the record's dynamic
 * type and message type number. Go loops over DeQueue and React; React posts window messages that
 * share one constant clone of the record, then passes an eventable record itself on to
 * NotifyEventableMessage. TerminateThread also sets the queue's not-empty event, so that a loop
 * waiting for records comes round to its end check.
 */
#include "drevant/engine/logging/RealTimeReaction.h"

#include "comms/messages/PositionedMessage.h"
#include "comms/sms/DisplayMessage.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/logging/MessageViewCopy.h"

#include <memory>

namespace drevant {

namespace {

// Displayable records that also go to the status board: a driver's canned
// message, an unclassified incoming SMS and a Benefon status without fix.
constexpr std::uint16_t kStatusBoardClasses[] = {604, 900, 703};
constexpr std::uint16_t kBenefonStatusFixClass = 704;

bool IsStatusBoardRecord(std::uint16_t classId)
{
    for (std::uint16_t board : kStatusBoardClasses)
        if (classId == board)
            return true;
    return false;
}

template <std::uint32_t Id>
void Post(const std::shared_ptr<const CTraceableMessage>& copy)
{
    PostWindowsMessage(platform::MakeMessage<Id>(copy));
}

}  // namespace

CRTReactionThread::~CRTReactionThread()
{
    TerminateThread();
    Join();
}

void CRTReactionThread::TerminateThread()
{
    CUserThread::TerminateThread();
    if (m_realTime != nullptr)
        m_realTime->GetNotEmptyEvent().Set();
}

void CRTReactionThread::Go()
{
    // An empty result from DeQueue is no error: the loop just tests the end flag again.
    while (!IsTerminating() && m_realTime != nullptr)
        if (std::unique_ptr<CTraceableMessage> wrapped = m_realTime->DeQueue())
            React(std::move(wrapped));
}

void CRTReactionThread::React(std::unique_ptr<CTraceableMessage> wrapped)
{
    const CMessage* record = wrapped->PeekMessage();
    if (record == nullptr)
        return;
    const std::uint16_t classId = record->GetThisMessageType();
    // Cloned before the record may be given away below; the messages posted here share this one
    // clone.
    const std::shared_ptr<const CTraceableMessage> copy(wrapped->Clone());
    if (dynamic_cast<const CGPSFix*>(record) != nullptr) {
        Post<platform::WM_APP_REALTIME_POSITION>(copy);
    } else if (dynamic_cast<const CDisplayMessage*>(record) != nullptr) {
        if (IsStatusBoardRecord(classId))
            Post<platform::WM_APP_STATUS_BOARD_MESSAGE>(copy);
        Post<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(copy);
    }
    // Tested apart from the type branches above, so a 704 record reaches both windows even when it
    // is no display message.
    if (classId == kBenefonStatusFixClass) {
        Post<platform::WM_APP_STATUS_BOARD_MESSAGE>(copy);
        Post<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(copy);
    }
    if (dynamic_cast<const IOrbelEventable*>(record) != nullptr) {
        // From here this function no longer frees the record; other records are freed with the
        // wrapper on return.
        CTraceableMessage* handed = wrapped.release();
        NotifyEventableMessage(handed);
    }
}

}  // namespace drevant
