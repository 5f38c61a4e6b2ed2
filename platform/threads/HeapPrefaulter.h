// Fresh heap pages made on a worker thread while the program starts.
//
// The kernel makes a page of the heap (zero-filled) the first time it is
// touched, and the thread that touches it waits: about a millisecond per
// megabyte. A start over a large fleet grows the heap by tens of megabytes
// within a few hundred milliseconds, nearly all of it on the user-interface
// thread. Here the heap is asked to grow in larger steps (kAhead more than
// each request, through the allocator's top pad), and a worker makes the
// pages between the last page it made and the heap's end as the heap
// grows, so the allocations that follow find their pages in place.
//
// Invariants:
// - The worker only asks the kernel to make pages (it never writes them),
//   and only below the program break as it reads it: memory the allocator
//   has handed out is never changed, and a range the allocator gives back
//   meanwhile is only missed (the kernel refuses pages outside the heap).
// - It looks at the break every kLook while the heap grows and every
//   kIdleLook once it has not grown for kSettle, and ends at the first of
//   Stop, the owner's end, kLifetime after Start, or a system that cannot
//   make pages ahead (then nothing else has changed).
// - The heap holds at most kAhead of made pages it has not handed out, and
//   gives back to the system only what lies beyond that (the top pad is
//   also what the allocator keeps when it trims).
// - Setting the top pad stops the allocator from raising its threshold for
//   serving a request by a mapping of its own (it raises it, on its own,
//   to the size of each such block freed, so that a program that keeps
//   making window-sized pictures takes them from the heap). The threshold
//   is set to kMappedFrom, and the trim threshold to twice that, as the
//   allocator would have them after freeing a block of that size.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

class HeapPrefaulter {
public:
    static constexpr std::size_t kAhead = 4 * 1024 * 1024;
    static constexpr std::size_t kMappedFrom = 4 * 1024 * 1024;
    static constexpr std::size_t kStep = 1024 * 1024;  // pages made between looks at a stop
    static constexpr std::chrono::microseconds kLook{500};
    static constexpr std::chrono::milliseconds kIdleLook{20};
    static constexpr std::chrono::milliseconds kSettle{200};
    static constexpr std::chrono::seconds kLifetime{20};

    HeapPrefaulter() = default;
    struct StartAtOnce {};
    explicit HeapPrefaulter(StartAtOnce) { Start(); }
    ~HeapPrefaulter();
    HeapPrefaulter(const HeapPrefaulter&) = delete;
    HeapPrefaulter& operator=(const HeapPrefaulter&) = delete;

    // Sets the allocator's top pad and starts the worker; false (and
    // nothing changed) when it runs already or no thread could be made.
    bool Start();
    void Stop();
    // For tests: the heap's end up to which the worker has made pages.
    std::uintptr_t MadeUpTo() const;

private:
    void Work();
    enum class Outcome { kMade, kGone, kRefused };
    // Makes the pages of from..to a step at a time: kGone when part of the
    // range is no longer the heap's, kRefused when the system cannot.
    Outcome MakePages(std::uintptr_t from, std::uintptr_t to);
    bool Stopping() const;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::uintptr_t m_made = 0;
    std::thread m_worker;
};

}  // namespace platform
