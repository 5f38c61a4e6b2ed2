#include "platform/dispatch/Dispatcher.h"

#include <atomic>
#include <system_error>

namespace platform {

namespace {

std::atomic<IDispatcher*> g_mainWindowDispatcher {nullptr};

}  // namespace

IDispatcher::~IDispatcher() = default;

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
    if (m_stopping) {
        return false;
    }
    m_queue.push_back(std::move(item));
    m_queued.notify_one();
    return true;
}

void LoopDispatcher::Post(AppMessage message)
{
    Enqueue(Queued {std::move(message), std::nullopt});
}

intptr_t LoopDispatcher::Send(AppMessage message)
{
    if (IsLoopThread()) {
        return Handle(message);
    }
    std::promise<intptr_t> reply;
    std::future<intptr_t> result = reply.get_future();
    if (!Enqueue(Queued {std::move(message), std::move(reply)})) {
        return 0;
    }
    return result.get();
}

void LoopDispatcher::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_queued.notify_one();
    }
    if (IsLoopThread()) {
        return;
    }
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
        guard.unlock();
        intptr_t result = Handle(item.message);
        if (item.reply) {
            item.reply->set_value(result);
        }
    }
}

}  // namespace platform
