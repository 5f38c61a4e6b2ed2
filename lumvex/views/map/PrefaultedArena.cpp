#include "lumvex/views/map/PrefaultedArena.h"

#include <algorithm>
#include <new>
#include <system_error>

#include <sys/mman.h>

CPrefaultedArena::~CPrefaultedArena()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_next != nullptr && m_next < m_end) {
        ::munmap(m_next, static_cast<std::size_t>(m_end - m_next));
    }
}

std::uint8_t* CPrefaultedArena::MapPopulated(std::size_t bytes)
{
    // One call makes every page, where writing fresh memory would fault
    // them in one at a time.
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint8_t*>(mapped);
}

bool CPrefaultedArena::Open(std::uint8_t* from, std::uint8_t* to)
{
    return from >= to || ::mprotect(from, static_cast<std::size_t>(to - from), PROT_READ | PROT_WRITE) == 0;
}

bool CPrefaultedArena::MakePages(std::uint8_t* from, std::uint8_t* to)
{
    return from >= to || ::madvise(from, static_cast<std::size_t>(to - from), MADV_POPULATE_WRITE) == 0;
}

bool CPrefaultedArena::PreparePart(std::uint8_t* from, std::uint8_t* to)
{
    if (m_opened < to) {
        if (!Open(std::max(m_opened, from), to)) {
            return false;
        }
        m_opened = to;
    }
    if (!MakePages(std::max(m_made, from), to)) {
        return false;
    }
    m_made = std::max(m_made, to);
    return true;
}

void CPrefaultedArena::Free(std::uint8_t* memory, std::size_t bytes)
{
    if (memory != nullptr) {
        ::munmap(memory, WholePages(bytes));
    }
}

bool CPrefaultedArena::Reserve()
{
    // Space only, closed: no memory is counted (however strictly the system
    // counts what it promises) or made until a range is opened for pages.
    void* space = ::mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (space == MAP_FAILED) {
        return false;
    }
    m_space = static_cast<std::uint8_t*>(space);
    m_end = m_space + kReservedBytes;
    m_next = m_opened = m_made = m_space;
    return true;
}

std::uint8_t* CPrefaultedArena::Take(std::size_t bytes)
{
    const std::size_t wanted = WholePages(bytes);
    std::unique_lock lock(m_lock);
    if (wanted < kArenaFrom || m_unusable) {
        lock.unlock();
        return MapPopulated(wanted);
    }
    if (m_space == nullptr && !Reserve()) {
        m_unusable = true;
        lock.unlock();
        return MapPopulated(wanted);
    }
    if (static_cast<std::size_t>(m_end - m_next) < wanted) {
        m_unusable = true;  // the space is used up: what is left of it goes at the end
        lock.unlock();
        return MapPopulated(wanted);
    }
    std::uint8_t* const part = m_next;
    m_next += wanted;
    // The part's pages the worker has not made yet are made here, now.
    if (!PreparePart(part, m_next)) {
        // Pages cannot be made ahead on this system: every later request is
        // mapped at once, and this one too unless its range opens (its
        // pages are then made by touch).
        m_unusable = true;
        if (!Open(part, m_next)) {
            lock.unlock();
            m_changed.notify_all();
            return MapPopulated(wanted);
        }
        for (std::uint8_t* page = part; page < m_next; page += kPageBytes) {
            *page = 0;
        }
        m_opened = m_made = std::max(m_made, m_next);
    }
    if (!m_unusable) {
        StartWorker();
    }
    lock.unlock();
    m_changed.notify_all();
    return part;
}

std::size_t CPrefaultedArena::MadeAhead() const
{
    std::lock_guard lock(m_lock);
    return m_made > m_next ? static_cast<std::size_t>(m_made - m_next) : 0;
}

void CPrefaultedArena::StartWorker()
{
    if (m_worker.joinable()) {
        return;
    }
    try {
        m_worker = std::thread([this] { MakeAhead(); });
    } catch (const std::system_error&) {
        // No worker: each part's pages are made when it is taken.
    }
}

void CPrefaultedArena::MakeAhead()
{
    std::unique_lock lock(m_lock);
    while (true) {
        // Half as much ahead as was handed out so far, up to kAhead: a
        // cache that stops growing is left with at most half as much again
        // unused.
        const auto target = [this] {
            const std::size_t half = static_cast<std::size_t>(m_next - m_space) / 2 / kPageBytes * kPageBytes;
            const std::size_t ahead = std::min(kAhead, half);
            return m_next + std::min<std::size_t>(ahead, static_cast<std::size_t>(m_end - m_next));
        };
        m_changed.wait(lock, [&] { return m_stopping || m_unusable || m_made < target(); });
        if (m_stopping || m_unusable) {
            return;
        }
        // The range ahead is opened first, in one call, and its pages are
        // then made a step at a time, so that a taker that runs into them
        // neither waits to open its part nor for the worker's whole range.
        std::uint8_t* const to = target();
        if (m_opened < to) {
            std::uint8_t* const from = std::max(m_opened, m_next);
            lock.unlock();
            const bool opened = Open(from, to);
            lock.lock();
            if (!opened) {
                return;  // parts open and make their own pages when taken
            }
            m_opened = std::max(m_opened, to);
            continue;
        }
        std::uint8_t* const from = std::max(m_made, m_next);
        std::uint8_t* const stepEnd = std::min(to, from + kStep);
        lock.unlock();
        const bool made = MakePages(from, stepEnd);
        lock.lock();
        if (!made) {
            return;  // parts make their own pages when taken
        }
        m_made = std::max(m_made, stepEnd);
    }
}
