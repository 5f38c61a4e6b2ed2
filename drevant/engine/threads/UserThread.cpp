/*
 * Runs Go() on the worker thread and lets others request its end or wait for its start and end
 * events.
 */
#include "drevant/engine/threads/UserThread.h"

namespace drevant {

CUserThread::~CUserThread()
{
    TerminateThread();
    Join();
}

bool CUserThread::ResumeThread()
{
    return Start();
}

void CUserThread::TerminateThread()
{
    // Counted before the stop request, so a Go() woken by that request already finds
    // IsTerminating() true.
    m_terminationCounter.fetch_add(1);
    RequestStop();
}

std::uint32_t CUserThread::WaitForThreadToStart()
{
    return m_startEvent.Wait(kStartTimeout) == platform::WaitResult::Signalled ? kWaitObject0 : kWaitTimeout;
}

std::uint32_t CUserThread::WaitForThreadToEnd(std::chrono::milliseconds timeout)
{
    return m_endEvent.Wait(timeout) == platform::WaitResult::Signalled ? kWaitObject0 : kWaitTimeout;
}

void CUserThread::Run()
{
    // A destructor sets the event, so an exception unwinding out of Go() signals the end too.
    struct EndSignal {
        platform::Event& event;
        ~EndSignal() { event.Set(); }
    } endSignal {m_endEvent};
    Go();
}

}  // namespace drevant
