/*
 * Runs a derived class's Run on one thread and reports its start, stop and end through
 * manual-reset events, which stay set for late callers. m_threadLock guards the thread handle
 * while it is started, joined or detached.
 */
#include "platform/threads/WorkerThread.h"

#include <array>
#include <system_error>

namespace platform {

WorkerThread::~WorkerThread()
{
    RequestStop();
    std::lock_guard guard(m_threadLock);
    if (m_thread.joinable()) {
        if (IsWorkerThread()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
}

bool WorkerThread::Start()
{
    std::lock_guard guard(m_threadLock);
    // m_finished stays set, so a worker that ended and was joined cannot start again.
    if (m_thread.joinable() || m_finished.IsSet()) {
        return false;
    }
    try {
        m_thread = std::thread(&WorkerThread::ThreadMain, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::ThreadMain()
{
    m_workerId.store(std::this_thread::get_id());
    try {
        Run();
    } catch (...) {
        // The thread ends; the program goes on.
    }
    m_finished.Set();
}

bool WorkerThread::WaitUntilStarted(std::chrono::milliseconds timeout)
{
    std::array<Event*, 2> events {&m_started, &m_finished};
    // Either event ends the wait, so m_started decides: a Run that signalled and already ended
    // still counts as started.
    return WaitForAny(events, timeout).has_value() && m_started.IsSet();
}

void WorkerThread::RequestStop()
{
    // Set before the event, so a thread woken by it finds the flag raised.
    m_stopRequested.store(true);
    m_stopEvent.Set();
}

bool WorkerThread::WaitForStop(std::chrono::milliseconds timeout)
{
    return m_stopEvent.Wait(timeout) == WaitResult::Signalled;
}

void WorkerThread::Join()
{
    // Checked before locking: another thread may hold m_threadLock while it joins this worker, and
    // both would wait forever.
    if (IsWorkerThread()) {
        return;
    }
    std::lock_guard guard(m_threadLock);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace platform
