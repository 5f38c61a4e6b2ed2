// The receive queue of a serial port: a ring of bytes filled by the port's
// receive thread and emptied by the thread that reads the port.
//
// Invariants (all under one lock, held only for a few instructions and never
// during a wait):
// - The ring has a fixed size n (at least 2) and holds at most n - 1 bytes:
//   it is empty when the slot after the get position is the put position,
//   full when the put position equals the get position.
// - PutByte never overwrites: a full ring refuses the byte (false), and the
//   caller reports the loss.
// - UngetByte puts a byte back in front of the next byte to read; on a full
//   ring it makes room by discarding the newest byte and says so (false).
// - GetByte with a time-out wakes as soon as a byte arrives (no polling);
//   Empty does not wake a waiting reader. Once interrupted, a reader of an
//   empty ring waits no more (for good: the ring's owner is ending).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CByteFifo {
public:
    using BYTE = std::uint8_t;
    using DWORD = std::uint32_t;

    explicit CByteFifo(DWORD size = 4096);
    virtual ~CByteFifo() = default;

    CByteFifo(const CByteFifo&) = delete;
    CByteFifo& operator=(const CByteFifo&) = delete;

    void Empty();
    bool PutByte(BYTE byte);
    // The next byte; waits up to timeoutMs for one (0: does not wait).
    bool GetByte(BYTE& out, DWORD timeoutMs);
    bool UngetByte(BYTE byte);
    // Wakes a waiting reader; from now on reads of an empty ring do not wait.
    void Interrupt();
    DWORD GetBytesReady() const;
    DWORD GetFreeSpace() const;   // bytes that can still be put
    DWORD GetSize() const { return m_dwSize; }

private:
    DWORD NextOffset(DWORD i) const { return i + 1 == m_dwSize ? 0 : i + 1; }
    DWORD PrevOffset(DWORD i) const { return i == 0 ? m_dwSize - 1 : i - 1; }
    bool IsEmpty() const { return NextOffset(m_dwGet) == m_dwPut; }
    bool IsFull() const { return m_dwPut == m_dwGet; }
    BYTE Take();

    const DWORD m_dwSize;
    std::vector<BYTE> m_ring;
    DWORD m_dwPut = 1;    // where the next byte is stored
    DWORD m_dwGet = 0;    // the byte taken last; the next lies after it
    DWORD m_dwCount = 0;
    bool m_bInterrupted = false;
    mutable std::mutex m_lock;
    std::condition_variable m_dataArrived;
};
