/*
 * Follows the program break from a worker thread and has the kernel populate the pages the heap
 * has gained. Start notes the current break and launches Work, which compares later breaks with
 * m_made and passes the difference to MakePages. The lock m_lock guards m_made and m_stopping, and
 * m_changed lets Stop cut a pause short.
 */
#include "platform/threads/HeapPrefaulter.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

namespace {

constexpr std::uintptr_t kPageBytes = 4096;

std::uintptr_t ProgramBreak()
{
    // Rounds down to a whole page, as madvise needs an aligned start: 10000 becomes 8192.
    return reinterpret_cast<std::uintptr_t>(::sbrk(0)) / kPageBytes * kPageBytes;
}

}  // namespace

HeapPrefaulter::~HeapPrefaulter()
{
    Stop();
}

bool HeapPrefaulter::Start()
{
    std::lock_guard lock(m_lock);
    // A worker that has ended by itself stays joinable until Stop joins it, so Start gives false
    // until then too.
    if (m_worker.joinable()) {
        return false;
    }
    m_stopping = false;
    // Pages below the present break are left alone; just later growth is made.
    m_made = ProgramBreak();
    try {
        m_worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        return false;
    }
    ::mallopt(M_TOP_PAD, static_cast<int>(kAhead));
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom));
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kMappedFrom));
    return true;
}

void HeapPrefaulter::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Joined without m_lock, which the worker needs in order to finish. A thread cannot join
    // itself.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
        m_worker.join();
    }
}

std::uintptr_t HeapPrefaulter::MadeUpTo() const
{
    std::lock_guard lock(m_lock);
    return m_made;
}

bool HeapPrefaulter::Stopping() const
{
    std::lock_guard lock(m_lock);
    return m_stopping;
}

HeapPrefaulter::Outcome HeapPrefaulter::MakePages(std::uintptr_t from, std::uintptr_t to)
{
    // A range of 2.5 MB goes in parts of 1, 1 and 0.5 MB, so a stop waits for one part at most.
    for (std::uintptr_t part = from; part < to; part += kStep) {
        if (Stopping()) {
            return Outcome::kMade;
        }
        const std::uintptr_t end = std::min(to, part + kStep);
        if (::madvise(reinterpret_cast<void*>(part), end - part, MADV_POPULATE_WRITE) != 0) {
            // Outside any mapping when the heap shrank meanwhile; otherwise
            // the system has no memory or no such call to spare.
            return errno == ENOMEM && ProgramBreak() < end ? Outcome::kGone : Outcome::kRefused;
        }
        std::lock_guard lock(m_lock);
        // Recorded after each part, so that a failure later in the range keeps the progress made.
        m_made = end;
    }
    return Outcome::kMade;
}

void HeapPrefaulter::Work()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + kLifetime;
    Clock::time_point grew = Clock::now();
    std::unique_lock lock(m_lock);
    while (!m_stopping && Clock::now() < end) {
        const std::uintptr_t heapEnd = ProgramBreak();
        const std::uintptr_t madeUpTo = m_made;
        if (heapEnd > madeUpTo) {
            // MakePages takes m_lock itself, and the mutex is not recursive, so keeping it here
            // would deadlock.
            lock.unlock();
            const Outcome outcome = MakePages(madeUpTo, heapEnd);
            lock.lock();
            if (outcome == Outcome::kRefused) {
                return;
            }
            if (outcome == Outcome::kGone) {
                // Parts already made may now lie beyond the shrunken break; lowering m_made makes
                // them count as fresh when the heap grows again.
                m_made = std::min(m_made, ProgramBreak());
            }
            grew = Clock::now();
        } else if (heapEnd < madeUpTo) {
            m_made = heapEnd;  // the heap was trimmed: its next growth is fresh
        }
        // Growth 150 ms ago gives a pause of kLook, growth 250 ms ago one of kIdleLook.
        const auto look = Clock::now() - grew < kSettle ? std::chrono::duration_cast<Clock::duration>(kLook)
                                                        : std::chrono::duration_cast<Clock::duration>(kIdleLook);
        m_changed.wait_for(lock, look, [this] { return m_stopping; });
    }
}

}  // namespace platform
