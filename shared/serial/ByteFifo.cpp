/*
 * Passes bytes between threads through a fixed ring guarded by one mutex. PutByte stores at the
 * put offset and signals m_dataArrived, GetByte waits on that signal and lets Take advance the get
 * offset, and UngetByte steps both offsets backwards as needed. m_dwCount follows every change, so
 * the two size queries need no offset arithmetic.
 */
#include "shared/serial/ByteFifo.h"

#include <algorithm>

namespace {

constexpr CByteFifo::DWORD kMinimumSize = 2;   // one byte of room and the gap

}  // namespace

CByteFifo::CByteFifo(DWORD size)
    : m_dwSize(std::max(size, kMinimumSize)), m_ring(m_dwSize)
{
}

void CByteFifo::Empty()
{
    std::lock_guard lock(m_lock);
    m_dwPut = 1;
    m_dwGet = 0;
    m_dwCount = 0;
}

bool CByteFifo::PutByte(BYTE byte)
{
    {
        std::lock_guard lock(m_lock);
        if (IsFull()) {
            return false;
        }
        m_ring[m_dwPut] = byte;
        m_dwPut = NextOffset(m_dwPut);
        ++m_dwCount;
    }
    // Signalled after the lock is released, so the woken reader does not run straight into it.
    m_dataArrived.notify_one();
    return true;
}

CByteFifo::BYTE CByteFifo::Take()
{
    // The get offset marks the slot already taken, so it moves first: from 0 to 1 for the first
    // byte.
    m_dwGet = NextOffset(m_dwGet);
    --m_dwCount;
    return m_ring[m_dwGet];
}

bool CByteFifo::GetByte(BYTE& out, DWORD timeoutMs)
{
    std::unique_lock lock(m_lock);
    if (IsEmpty()) {
        if (timeoutMs == 0 || m_bInterrupted ||
            !m_dataArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return !IsEmpty() || m_bInterrupted; }) ||
            IsEmpty()) {
            return false;
        }
    }
    out = Take();
    return true;
}

void CByteFifo::Interrupt()
{
    {
        std::lock_guard lock(m_lock);
        m_bInterrupted = true;
    }
    m_dataArrived.notify_all();
}

bool CByteFifo::UngetByte(BYTE byte)
{
    bool kept = true;
    {
        std::lock_guard lock(m_lock);
        if (IsFull()) {   // make room: the newest byte goes
            m_dwPut = PrevOffset(m_dwPut);
            --m_dwCount;
            kept = false;
        }
        // The get slot is the ring's gap and holds no unread byte.
        m_ring[m_dwGet] = byte;
        m_dwGet = PrevOffset(m_dwGet);
        ++m_dwCount;
    }
    m_dataArrived.notify_one();
    return kept;
}

CByteFifo::DWORD CByteFifo::GetBytesReady() const
{
    std::lock_guard lock(m_lock);
    return m_dwCount;
}

CByteFifo::DWORD CByteFifo::GetFreeSpace() const
{
    std::lock_guard lock(m_lock);
    return m_dwSize - 1 - m_dwCount;
}
