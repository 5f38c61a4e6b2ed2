#include "platform/ui/QtUserInterfaceThread.h"

#include "platform/dispatch/HandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace platform::ui {

namespace {

// What the sanitizer's hand-over marks of the queued calls name.
char g_queueToken;

class QtReceiverTarget final : public IDispatcher {
public:
    QtReceiverTarget(QtUserInterfaceThread& thread, std::shared_ptr<ReceiverHandler> receiver)
        : m_thread(thread), m_receiver(std::move(receiver))
    {
    }
    ~QtReceiverTarget() override { m_receiver->Close(); }

    // Qt's queue orders the sender's work before the delivery, and a
    // blocking delivery before the sender's wake-up; both are marked for the
    // sanitizer on one token, which the call reads before anything it was
    // given. A post is marked once Qt has built and queued the call, so that
    // the call's own copy of its captures is covered too (the call may run
    // a moment before the mark: the sanitizer may then report that copy).
    void Post(AppMessage message) override
    {
        QMetaObject::invokeMethod(
            &m_thread,
            [receiver = m_receiver, message = std::move(message)] {
                HandOverAcquire(&g_queueToken);
                receiver->Deliver(message);
            },
            Qt::QueuedConnection);
        HandOverRelease(&g_queueToken);
    }

    // A blocking send can only be marked before Qt builds the call: the
    // sanitizer may report the call's copy of its captures.
    intptr_t Send(AppMessage message) override
    {
        if (m_thread.IsCurrentThread()) {
            return m_receiver->Deliver(message);
        }
        intptr_t result = 0;
        HandOverRelease(&g_queueToken);
        QMetaObject::invokeMethod(
            &m_thread,
            [&result, &message, receiver = m_receiver] {
                HandOverAcquire(&g_queueToken);
                result = receiver->Deliver(message);
                HandOverRelease(&g_queueToken);
            },
            Qt::BlockingQueuedConnection);
        HandOverAcquire(&g_queueToken);
        return result;
    }

private:
    QtUserInterfaceThread& m_thread;
    std::shared_ptr<ReceiverHandler> m_receiver;
};

}  // namespace

std::unique_ptr<IDispatcher> QtUserInterfaceThread::AddReceiver(Handler handler)
{
    return std::make_unique<QtReceiverTarget>(*this, std::make_shared<ReceiverHandler>(std::move(handler)));
}

void QtUserInterfaceThread::ProcessPending()
{
    if (IsCurrentThread()) {
        QCoreApplication::processEvents();
    }
}

bool QtUserInterfaceThread::IsCurrentThread() const
{
    return QThread::currentThread() == thread();
}

}  // namespace platform::ui
