/*
 * Turns messages for a window's handler into calls run on the thread this object belongs to.
 * AddReceiver wraps the handler in a shared ReceiverHandler, and each call the target posts or
 * sends carries its own reference to it.
 */
#include "platform/ui/QtUserInterfaceThread.h"

#include "platform/ui/ThreadCalls.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace platform::ui {

namespace {

class QtReceiverTarget final : public IDispatcher {
public:
    QtReceiverTarget(QtUserInterfaceThread& thread, std::shared_ptr<ReceiverHandler> receiver)
        : m_thread(thread), m_receiver(std::move(receiver))
    {
    }
    // A posted call may still be queued and keeps the receiver alive, so the receiver is closed
    // here, not just released.
    ~QtReceiverTarget() override { m_receiver->Close(); }

    void Post(AppMessage message) override
    {
        PostCall(&m_thread, [receiver = m_receiver, message = std::move(message)] { receiver->Deliver(message); });
    }

    intptr_t Send(AppMessage message) override
    {
        intptr_t result = 0;
        // Capturing locals by reference works only because the send waits for the call to end.
        SendCall(&m_thread, [&result, &message, receiver = m_receiver] { result = receiver->Deliver(message); });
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
