/*
 * Parks a thread in Wait until Run hands it a task or the destructor closes it. The flags m_given
 * and m_closing change under m_lock, and m_changed announces them.
 */
#include "platform/threads/ReservedThread.h"

#include <system_error>
#include <utility>

namespace platform {

ReservedThread::ReservedThread(std::function<void()> prelude) : m_prelude(std::move(prelude))
{
    try {
        m_thread = std::thread([this] { Wait(); });
    } catch (const std::system_error&) {
        // No thread now: Run makes one for its task.
    }
}

ReservedThread::~ReservedThread()
{
    {
        std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool ReservedThread::Run(std::function<void()> task)
{
    {
        std::lock_guard lock(m_lock);
        // m_given is not cleared after the task, so a second Run is refused even then.
        if (m_given) {
            return false;
        }
        m_given = true;
        m_task = std::move(task);
    }
    if (!m_thread.joinable()) {
        // The task is already stored, so this thread finds it without blocking after the prelude.
        m_thread = std::thread([this] { Wait(); });
    }
    m_changed.notify_all();
    return true;
}

void ReservedThread::Wait()
{
    if (m_prelude) {
        m_prelude();
    }
    std::function<void()> task;
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_given || m_closing; });
        // A task given before the destructor ran still runs, even with m_closing set.
        if (!m_given) {
            return;
        }
        task = std::move(m_task);
    }
    task();
}

}  // namespace platform
