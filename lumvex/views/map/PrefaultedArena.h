// Fresh memory for large images, its pages made on a worker thread ahead of
// need.
//
// The kernel makes a fresh page (zero-filled) when it is first touched, or
// all of a mapping's pages at once when asked; either way the thread that
// asks waits for it, about a millisecond per megabyte. The icons of a large
// fleet in their own colours, drawn for the first time, need megabytes of
// new image memory within one picture. Here large requests are cut one
// after another from address space reserved once, and a worker makes the
// pages a little ahead of the last part handed out, so the next parts find
// theirs in place.
//
// Invariants:
// - Memory handed out is whole pages, zero-filled, readable and writable,
//   its pages present; its taker frees it with Free (munmap) at its size.
// - Requests of kArenaFrom bytes or more are cut from the reserved space,
//   each part exactly as large as asked (in pages); smaller ones, and every
//   request when the system cannot reserve space or make pages ahead, are
//   mapped at once with their pages.
// - The worker makes pages past the last part, half as many bytes as were
//   handed out so far but at most kAhead, and only after a first large
//   request: a program that never asks for one starts no thread and holds
//   no pages it does not use, and one whose cache stops growing holds at
//   most half as much again unused.
// - The worker only opens ranges and makes pages (it never writes to
//   them), so a part it is still making pages of is handed out safely.
// - The taker never waits for the worker's page making: the worker opens
//   the range ahead first (changing the mapping needs the address space to
//   itself) and then makes its pages kStep at a time, so a part found open
//   but not yet made has its pages made beside the worker's.
// - Thread-safe; the owner's end ends the worker and unmaps what was never
//   handed out.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class CPrefaultedArena {
public:
    static constexpr std::size_t kPageBytes = 4096;
    static constexpr std::size_t kArenaFrom = 64 * 1024;
    static constexpr std::size_t kAhead = 8 * 1024 * 1024;
    static constexpr std::size_t kReservedBytes = 256 * 1024 * 1024;
    static constexpr std::size_t kStep = 1024 * 1024;  // pages the worker makes between looks at the parts

    CPrefaultedArena() = default;
    ~CPrefaultedArena();
    CPrefaultedArena(const CPrefaultedArena&) = delete;
    CPrefaultedArena& operator=(const CPrefaultedArena&) = delete;

    // Memory of the bytes rounded up to whole pages; throws std::bad_alloc
    // when the system has none.
    std::uint8_t* Take(std::size_t bytes);
    static void Free(std::uint8_t* memory, std::size_t bytes);
    static std::size_t WholePages(std::size_t bytes) { return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes; }

    // For tests: bytes past the last part whose pages are made.
    std::size_t MadeAhead() const;

private:
    static std::uint8_t* MapPopulated(std::size_t bytes);
    // Opens the range of the reserved space for reading and writing.
    static bool Open(std::uint8_t* from, std::uint8_t* to);
    // Makes the pages of an open range; false when the system cannot.
    static bool MakePages(std::uint8_t* from, std::uint8_t* to);
    // Under the lock: opens what of the part is closed and makes its pages
    // not made yet; false when either fails.
    bool PreparePart(std::uint8_t* from, std::uint8_t* to);
    bool Reserve();
    void StartWorker();
    void MakeAhead();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::uint8_t* m_space = nullptr;  // the reserved space: [m_space, m_end)
    std::uint8_t* m_end = nullptr;
    std::uint8_t* m_next = nullptr;    // where the next part starts
    std::uint8_t* m_opened = nullptr;  // readable and writable up to here
    std::uint8_t* m_made = nullptr;    // pages are made up to here (from m_next on)
    bool m_unusable = false;          // no space or no page making: every request is mapped at once
    bool m_stopping = false;
    std::thread m_worker;
};
