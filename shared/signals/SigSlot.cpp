#include "shared/signals/SigSlot.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sigslot_detail {

// One connection as the signal sees it. The serial grows with every
// connection made, so (priority descending, serial ascending) is the list
// order, and a send can find its place again after the list changed.
struct CEntry {
    CBaseSlot* slot;
    std::uint8_t priority;
    std::uint64_t serial;
};

inline bool ComesBefore(const CEntry& a, const CEntry& b)
{
    return a.priority != b.priority ? a.priority > b.priority : a.serial < b.serial;
}

// The list of a signal. Shared with the sends in progress, so that a signal
// destroyed by one of its own slots ends their walks instead of leaving them
// on freed memory.
struct CSignalCore {
    std::vector<CEntry> entries;  // ordered by ComesBefore
    std::uint64_t nextSerial = 0;
    bool destroyed = false;
    // Changes (under the connection lock) with every edit of entries and
    // when the signal is destroyed: a send that reads the value it copied
    // entries at knows, without the lock, that its copy is still the list.
    std::atomic<std::uint64_t> generation{0};

    void Changed() { generation.fetch_add(1, std::memory_order_release); }

    std::vector<CEntry>::iterator Find(const CBaseSlot* slot)
    {
        return std::find_if(entries.begin(), entries.end(),
                            [slot](const CEntry& e) { return e.slot == slot; });
    }
};

// Guards the calls into one slot: who is inside, how many sends hold the
// slot, whether it is being destroyed. Shared with the sends in progress, so
// that a slot destroyed from inside its own call is left cleanly.
class CSlotGuard {
public:
    // A send takes hold of the slot, waits as the mode asks and enters;
    // false means skip: the slot is being destroyed (Retire has begun, so a
    // guard that is not dying belongs to a slot still alive, which Retire
    // will wait for), or the mode refuses this call. The hold is then given
    // up.
    bool Enter()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_bDying) {
            return false;
        }
        ++m_nHeld;
        switch (m_eMode) {
        case eSigSlotSerialise:
            m_cvChanged.wait(lock, [&] { return m_bDying || OnlyInside(self); });
            break;
        case eSigSlotSkipReentry:
            if (IsInside(self)) {
                return GiveUp();
            }
            m_cvChanged.wait(lock, [&] { return m_bDying || m_inside.empty(); });
            break;
        default:  // no guard
            break;
        }
        if (m_bDying) {
            return GiveUp();
        }
        m_inside.push_back(self);
        return true;
    }

    void Leave()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_inside.begin(), m_inside.end(), std::this_thread::get_id());
        if (it != m_inside.end()) {
            m_inside.erase(it);
        }
        --m_nHeld;
        m_cvChanged.notify_all();
    }

    // Marks the slot dying and waits until every hold left is a call of this
    // thread (one that destroys the slot from inside its own call).
    void Retire()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bDying = true;
        m_cvChanged.notify_all();
        m_cvChanged.wait(lock, [&] {
            return m_nHeld == std::count(m_inside.begin(), m_inside.end(), self);
        });
    }

    void SetMode(E_SigSlotReentrancyMode mode)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_eMode = mode;
    }
    E_SigSlotReentrancyMode GetMode()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_eMode;
    }

private:
    bool IsInside(std::thread::id id) const
    {
        return std::find(m_inside.begin(), m_inside.end(), id) != m_inside.end();
    }
    bool OnlyInside(std::thread::id id) const
    {
        return std::all_of(m_inside.begin(), m_inside.end(),
                           [id](std::thread::id other) { return other == id; });
    }
    bool GiveUp()  // with m_mutex held
    {
        --m_nHeld;
        m_cvChanged.notify_all();
        return false;
    }

    std::mutex m_mutex;
    std::condition_variable m_cvChanged;
    E_SigSlotReentrancyMode m_eMode = eSigSlotSkipReentry;
    bool m_bDying = false;
    std::ptrdiff_t m_nHeld = 0;             // holds taken and not yet given back
    std::vector<std::thread::id> m_inside;  // one entry per call running
};

namespace {

// The connection lock: guards every signal's list and every slot's list of
// signals. Constant-initialised, so signals of static lifetime may use it
// at any time.
std::mutex g_connectionLock;

}  // namespace
}  // namespace sigslot_detail

using sigslot_detail::CEntry;
using sigslot_detail::CSignalCore;
using sigslot_detail::CSlotGuard;
using sigslot_detail::g_connectionLock;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Both directions of one connection; with the connection lock held.
void Link(CSignalCore& signal, CBaseSlot& slot, std::vector<CSignalCore*>& slotSignals,
          std::uint8_t priority)
{
    if (signal.Find(&slot) != signal.entries.end()) {
        return;
    }
    const CEntry entry{&slot, priority, signal.nextSerial++};
    signal.entries.insert(
        std::upper_bound(signal.entries.begin(), signal.entries.end(), entry, sigslot_detail::ComesBefore),
        entry);
    signal.Changed();
    slotSignals.insert(slotSignals.begin(), &signal);
}

void Unlink(CSignalCore& signal, CBaseSlot& slot, std::vector<CSignalCore*>& slotSignals)
{
    auto entry = signal.Find(&slot);
    if (entry != signal.entries.end()) {
        signal.entries.erase(entry);
        signal.Changed();
    }
    slotSignals.erase(std::remove(slotSignals.begin(), slotSignals.end(), &signal), slotSignals.end());
}

}  // namespace

// ---------------------------------------------------------------- CBaseSignal

// Every connection of one signal; with the connection lock held.
void CBaseSignal::UnlinkAll(CSignalCore& signal)
{
    while (!signal.entries.empty()) {
        CBaseSlot& slot = *signal.entries.front().slot;
        Unlink(signal, slot, slot.m_signals);
    }
}

CBaseSignal::CBaseSignal() : m_core(std::make_shared<CSignalCore>()) {}

CBaseSignal::CBaseSignal(const CBaseSignal& other) : CBaseSignal()
{
    *this = other;
}

CBaseSignal& CBaseSignal::operator=(const CBaseSignal& other)
{
    if (this == &other) {
        return *this;
    }
    Lock lock(g_connectionLock);
    UnlinkAll(*m_core);
    for (const CEntry& entry : other.m_core->entries) {
        Link(*m_core, *entry.slot, entry.slot->m_signals, entry.priority);
    }
    return *this;
}

CBaseSignal::~CBaseSignal()
{
    Lock lock(g_connectionLock);
    UnlinkAll(*m_core);
    m_core->destroyed = true;
    m_core->Changed();
}

void CBaseSignal::DisconnectAll()
{
    Lock lock(g_connectionLock);
    UnlinkAll(*m_core);
}

bool CBaseSignal::IsConnected(const CBaseSlot& slot) const
{
    Lock lock(g_connectionLock);
    return m_core->Find(&slot) != m_core->entries.end();
}

void CBaseSignal::ConnectSlot(CBaseSlot& slot, std::uint8_t priority)
{
    Lock lock(g_connectionLock);
    Link(*m_core, slot, slot.m_signals, priority);
}

void CBaseSignal::DisconnectSlot(CBaseSlot& slot)
{
    Lock lock(g_connectionLock);
    Unlink(*m_core, slot, slot.m_signals);
}

std::uint8_t CBaseSignal::GetSlotPriority(const CBaseSlot* slot) const
{
    Lock lock(g_connectionLock);
    auto entry = m_core->Find(slot);
    return entry == m_core->entries.end() ? s_byDefaultPriority : entry->priority;
}

namespace {

// A send's copy of the next entries of its list that take its topics, with
// their slots' guards, taken under one lock, so that the slots of a send
// cost one lock per batch instead of two per slot, and a slot that does not
// take the send's topics costs nothing but a look at its topics. The copy
// is the list itself while the core's generation is the one it was taken
// at; once that changes the send copies again after the position it
// reached. The guards it holds keep only the guards alive, never the
// slots: a slot is called only once its guard let the send in.
class CSendBatch {
public:
    static constexpr std::size_t s_nCapacity = 16;

    // Copies the entries from first on whose slots admit(slot) gives a
    // guard for (null: the slot does not take the send); with the
    // connection lock held.
    template <class Admit>
    void Take(const CSignalCore& core, std::vector<CEntry>::const_iterator first, Admit admit)
    {
        Release();
        for (; first != core.entries.end() && m_nCount < s_nCapacity; ++first) {
            if (const std::shared_ptr<CSlotGuard>* guard = admit(*first->slot)) {
                m_items[m_nCount].entry = *first;
                m_items[m_nCount].guard = *guard;
                ++m_nCount;
            }
        }
        m_bToTheEnd = first == core.entries.end();
        m_nGeneration = core.generation.load(std::memory_order_relaxed);
    }

    // True while the copy still holds entries not yet visited and the list
    // has not changed since it was taken.
    bool IsCurrent(const CSignalCore& core) const
    {
        return m_nNext < m_nCount && IsUnchanged(core);
    }
    bool IsUnchanged(const CSignalCore& core) const
    {
        return core.generation.load(std::memory_order_acquire) == m_nGeneration;
    }
    bool IsEmpty() const { return m_nCount == 0; }
    // True when every entry of the copy was visited, the copy went to the
    // end of the list and the list is as it was: the send is over.
    bool IsOver(const CSignalCore& core) const
    {
        return m_nNext == m_nCount && m_bToTheEnd && IsUnchanged(core);
    }

    // The next entry; its guard passes to the caller.
    CEntry Next(std::shared_ptr<CSlotGuard>& guard)
    {
        Item& item = m_items[m_nNext++];
        guard = std::move(item.guard);
        return item.entry;
    }

private:
    void Release()
    {
        for (; m_nNext < m_nCount; ++m_nNext) {
            m_items[m_nNext].guard.reset();
        }
        m_nNext = 0;
        m_nCount = 0;
    }

    struct Item {
        CEntry entry;
        std::shared_ptr<CSlotGuard> guard;
    };
    std::array<Item, s_nCapacity> m_items;
    std::size_t m_nNext = 0;
    std::size_t m_nCount = 0;
    bool m_bToTheEnd = false;
    std::uint64_t m_nGeneration = 0;
};

}  // namespace

bool CBaseSignal::SendToSlots(Invoke invoke, void* context, std::uint32_t topics)
{
    // Nothing of *this is touched after this line: a slot may destroy the
    // signal while it runs.
    const std::shared_ptr<CSignalCore> core = m_core;
    CSendBatch batch;
    bool started = false;
    CEntry reached{nullptr, 0, 0};  // the last entry taken; the walk goes on after it

    auto stillConnected = [&core](const CEntry& entry) {
        auto it = core->Find(entry.slot);
        return !core->destroyed && it != core->entries.end() && it->serial == entry.serial;
    };

    auto admit = [topics](const CBaseSlot& slot) -> const std::shared_ptr<CSlotGuard>* {
        return slot.Takes(topics) ? &slot.m_guard : nullptr;
    };

    for (;;) {
        if (!batch.IsCurrent(*core)) {
            if (started && batch.IsOver(*core)) {
                return false;
            }
            Lock lock(g_connectionLock);
            if (core->destroyed) {
                return false;
            }
            const auto first = started ? std::upper_bound(core->entries.cbegin(), core->entries.cend(),
                                                          reached, sigslot_detail::ComesBefore)
                                       : core->entries.cbegin();
            batch.Take(*core, first, admit);
            if (batch.IsEmpty()) {
                return false;
            }
        }
        std::shared_ptr<CSlotGuard> guard;
        reached = batch.Next(guard);
        started = true;
        if (!guard->Enter()) {
            continue;  // being destroyed, re-entry on this thread, or destroyed while waiting
        }
        // Entering may have waited for another thread's call; a slot
        // disconnected meanwhile is not called. An unchanged list says it
        // is still connected without the lock.
        bool connected = batch.IsUnchanged(*core);
        if (!connected) {
            Lock lock(g_connectionLock);
            connected = stillConnected(reached);
        }
        const bool handled = connected && invoke(*reached.slot, context);
        guard->Leave();
        if (handled) {
            return true;
        }
    }
}

// ------------------------------------------------------------------ CBaseSlot

CBaseSlot::CBaseSlot() : m_guard(std::make_shared<sigslot_detail::CSlotGuard>()) {}

CBaseSlot::CBaseSlot(const CBaseSlot& other) : CBaseSlot()
{
    *this = other;
}

CBaseSlot& CBaseSlot::operator=(const CBaseSlot& other)
{
    if (this != &other) {
        m_guard->SetMode(other.GetReentrancyMode());
        Lock lock(g_connectionLock);
        m_nTopics = other.m_nTopics;
    }
    return *this;
}

CBaseSlot::~CBaseSlot()
{
    Retire();
}

void CBaseSlot::SetReentrancyMode(E_SigSlotReentrancyMode mode)
{
    m_guard->SetMode(mode);
}

E_SigSlotReentrancyMode CBaseSlot::GetReentrancyMode() const
{
    return m_guard->GetMode();
}

void CBaseSlot::SetTopics(std::uint32_t topics)
{
    Lock lock(g_connectionLock);
    m_nTopics = topics;
}

void CBaseSlot::DisconnectAll()
{
    Lock lock(g_connectionLock);
    while (!m_signals.empty()) {
        Unlink(*m_signals.front(), *this, m_signals);
    }
}

void CBaseSlot::ConnectSignal(CBaseSignal& signal, std::uint8_t priority)
{
    signal.ConnectSlot(*this, priority);
}

void CBaseSlot::DisconnectSignal(CBaseSignal& signal)
{
    signal.DisconnectSlot(*this);
}

void CBaseSlot::ConnectLike(const CBaseSlot& other)
{
    Lock lock(g_connectionLock);
    // Oldest connection first, so this slot's list ends in the same order.
    for (auto it = other.m_signals.rbegin(); it != other.m_signals.rend(); ++it) {
        CSignalCore& signal = **it;
        Link(signal, *this, m_signals, signal.Find(&other)->priority);
    }
}

void CBaseSlot::Retire()
{
    m_guard->Retire();
    DisconnectAll();
}
