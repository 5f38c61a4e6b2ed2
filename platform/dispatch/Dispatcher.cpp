/*
 * Runs a message loop on its own thread and carries messages to it from other threads. Post and
 * Send both go through Enqueue; Loop takes items in order and HandleQueued runs the receiver's
 * handler or the loop's own, then answers a waiting Send through its promise. The queue and the
 * stopping flag share m_lock, which is released before a handler runs.
 */
#include "platform/dispatch/Dispatcher.h"

#include <atomic>
#include <system_error>
#include <mutex>

namespace platform {

namespace {

// Not owned here. It is atomic because other threads may read it while it is being set or cleared.
std::atomic<IDispatcher*> g_mainWindowDispatcher {nullptr};

}  // namespace

IDispatcher::~IDispatcher() = default;
IUserInterfaceThread::~IUserInterfaceThread() = default;

intptr_t ReceiverHandler::Deliver(const AppMessage& message)
{
    // Held while the handler runs, so that Close on another thread waits.
    std::lock_guard guard(m_lock);
    if (!m_open || !m_handler) {
        return 0;
    }
    try {
        return m_handler(message);
    } catch (...) {
        return 0;
    }
}

void ReceiverHandler::Close()
{
    std::lock_guard guard(m_lock);
    m_open = false;
}

// Queued items share the receiver's handler, so it outlives this target until they are drained;
// closing it makes them answer 0.
class LoopDispatcher::ReceiverTarget final : public IDispatcher {
public:
    ReceiverTarget(LoopDispatcher& loop, std::shared_ptr<ReceiverHandler> receiver)
        : m_loop(loop), m_receiver(std::move(receiver))
    {
    }
    ~ReceiverTarget() override { m_receiver->Close(); }
    void Post(AppMessage message) override { m_loop.Enqueue(Queued {std::move(message), std::nullopt, m_receiver}); }
    intptr_t Send(AppMessage message) override { return m_loop.SendQueued(std::move(message), m_receiver); }

private:
    LoopDispatcher& m_loop;
    std::shared_ptr<ReceiverHandler> m_receiver;
};

IDispatcher* MainWindowDispatcher()
{
    return g_mainWindowDispatcher.load();
}

void SetMainWindowDispatcher(IDispatcher* dispatcher)
{
    g_mainWindowDispatcher.store(dispatcher);
}

LoopDispatcher::LoopDispatcher(Handler handler) : m_handler(std::move(handler))
{
    try {
        // Started in the body, not the initialiser list, so that members declared after m_thread
        // are ready before Loop uses them.
        m_thread = std::thread(&LoopDispatcher::Loop, this);
    } catch (const std::system_error&) {
        m_stopping = true;
    }
}

LoopDispatcher::~LoopDispatcher()
{
    Stop();
}

bool LoopDispatcher::Enqueue(Queued item)
{
    std::lock_guard guard(m_lock);
    // Checked under the same lock as the push, so no item can slip in after Loop has found the
    // queue empty and ended.
    if (m_stopping) {
        return false;
    }
    m_queue.push_back(std::move(item));
    m_queued.notify_one();
    return true;
}

void LoopDispatcher::Post(AppMessage message)
{
    Enqueue(Queued {std::move(message), std::nullopt, nullptr});
}

intptr_t LoopDispatcher::Send(AppMessage message)
{
    return SendQueued(std::move(message), nullptr);
}

intptr_t LoopDispatcher::SendQueued(AppMessage message, std::shared_ptr<ReceiverHandler> receiver)
{
    // Waiting here would block the only thread able to answer, so the message is handled at once,
    // ahead of anything queued.
    if (IsLoopThread()) {
        return receiver ? receiver->Deliver(message) : Handle(message);
    }
    std::promise<intptr_t> reply;
    std::future<intptr_t> result = reply.get_future();
    if (!Enqueue(Queued {std::move(message), std::move(reply), std::move(receiver)})) {
        // The refused promise is already destroyed, so calling get on its future would throw
        // instead of answering.
        return 0;
    }
    return result.get();
}

std::unique_ptr<IDispatcher> LoopDispatcher::AddReceiver(Handler handler)
{
    return std::make_unique<ReceiverTarget>(*this, std::make_shared<ReceiverHandler>(std::move(handler)));
}

std::optional<LoopDispatcher::Queued> LoopDispatcher::TakeNext()
{
    std::lock_guard guard(m_lock);
    if (m_queue.empty()) {
        return std::nullopt;
    }
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    return item;
}

void LoopDispatcher::ProcessPending()
{
    if (!IsLoopThread()) {
        return;
    }
    // Only what is queued now: a handler that keeps posting cannot hold the
    // caller here for ever.
    std::size_t waiting = 0;
    {
        std::lock_guard guard(m_lock);
        waiting = m_queue.size();
    }
    for (; waiting > 0; --waiting) {
        std::optional<Queued> item = TakeNext();
        // A handler may itself call ProcessPending and drain items counted here, so the queue can
        // run out early.
        if (!item) {
            return;
        }
        HandleQueued(*item);
    }
}

void LoopDispatcher::HandleQueued(Queued& item)
{
    // Deliver and Handle both turn exceptions into 0, so a throwing handler still leaves the
    // sender with an answer.
    const intptr_t result = item.receiver ? item.receiver->Deliver(item.message) : Handle(item.message);
    if (item.reply) {
        item.reply->set_value(result);
    }
}

void LoopDispatcher::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_queued.notify_one();
    }
    // A thread cannot join itself; when a handler calls Stop, the loop ends after that handler
    // returns and the queue is empty.
    if (IsLoopThread()) {
        return;
    }
    // Lets several threads call Stop: one joins, and the rest wait and then find nothing to join.
    // m_lock must be free by now, because the loop needs it to drain.
    std::lock_guard guard(m_joinLock);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

intptr_t LoopDispatcher::Handle(const AppMessage& message)
{
    try {
        return m_handler ? m_handler(message) : 0;
    } catch (...) {
        return 0;
    }
}

void LoopDispatcher::Loop()
{
    m_loopId.store(std::this_thread::get_id());
    for (;;) {
        std::unique_lock guard(m_lock);
        m_queued.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            return;  // stopping, and everything queued before was handled
        }
        Queued item = std::move(m_queue.front());
        m_queue.pop_front();
        // Handlers may post or process pending messages, which takes this non-recursive lock
        // again.
        guard.unlock();
        HandleQueued(item);
    }
}

}  // namespace platform
