/*
 * Holds one set's fields and item list behind a reader-writer lock and tells connected slots about
 * each item inserted or removed. Changes follow one pattern: alter the fields under the exclusive
 * lock, release it, then send the signal. Readers take the shared lock and return copies, so
 * nothing they hand out depends on the lock afterwards. Serialize writes and reads the same
 * fields, and a walk through GotoStart and GetNext keeps its position apart from them.
 */
#include "shared/sets/Set.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_set>

IMPLEMENT_SERIAL(CSet, CObject, CSet::s_schema | VERSIONABLE_SCHEMA)

namespace {

void WriteId(CArchive& ar, const Cint64& id) { ar << id.GetHighPart() << id.GetLowPart(); }

// Joins both halves into one 64-bit value before hashing: high 1 and low 2 give 0x100000002, so
// identifiers differing in either half stay distinct up to the hash.
struct CIdHash {
    size_t operator()(const Cint64& id) const
    {
        return std::hash<uint64_t>()((uint64_t{id.GetHighPart()} << 32) | id.GetLowPart());
    }
};

Cint64 ReadId(CArchive& ar)
{
    uint32_t high = 0;
    uint32_t low = 0;
    ar >> high >> low;
    return Cint64(high, low);
}

}  // namespace

// The identifier stays at its default, which CSetCollection::AddSet takes as having none.
CSet::CSet() : m_lastUpdated(CClock::GetUTCCurrentDateTime()) {}

// Only the source needs locking, as no other thread can know the new object yet. The walk position
// is left out, so no walk carries over to the copy.
CSet::CSet(const CSet& other) : CObject(other)
{
    std::shared_lock lock(other.m_mutex);
    m_id = other.m_id;
    m_name = other.m_name;
    m_lastUpdated = other.m_lastUpdated;
    m_items = other.m_items;
    m_signal = other.m_signal;
}

CSet& CSet::operator=(const CSet& other)
{
    if (this == &other) return *this;
    // The source is copied under its own lock, which is released before this set's is taken.
    // Holding both could deadlock two threads assigning a = b and b = a.
    const CSetSnapshot copy = other.GetSnapshot();
    {
        std::unique_lock lock(m_mutex);
        m_id = copy.id;
        m_name = copy.name;
        m_lastUpdated = copy.lastUpdated;
        m_items = copy.items;
    }
    m_signal = other.m_signal;
    return *this;
}

// One schema: the reader ignores the schema number.
void CSet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // One lock spans the count and the items, so the count written matches the items that
        // follow it.
        std::shared_lock lock(m_mutex);
        WriteId(ar, m_id);
        ar << m_name << static_cast<uint32_t>(m_items.size()) << m_lastUpdated;
        for (const Cint64& item : m_items) WriteId(ar, item);
        return;
    }
    ar.GetObjectSchema();
    const Cint64 id = ReadId(ar);
    std::string name;
    uint32_t count = 0;
    COleDateTime lastUpdated;
    ar >> name >> count >> lastUpdated;
    {
        std::unique_lock lock(m_mutex);
        m_id = id;
        m_name = name;
        m_lastUpdated = lastUpdated;
    }
    // As InsertItem(item, false) for each item read, with the items held
    // looked up in a hash set: a long list in a file must not take a
    // search of the whole list for each of its items.
    std::unordered_set<Cint64, CIdHash> held;
    {
        std::shared_lock lock(m_mutex);
        // Items held before the read are kept and count as duplicates, so reading into a filled
        // set appends only what is new to it.
        held.insert(m_items.begin(), m_items.end());
    }
    for (uint32_t i = 0; i < count; ++i) {
        const Cint64 item = ReadId(ar);
        if (held.insert(item).second) {
            std::unique_lock lock(m_mutex);
            m_items.push_back(item);
        }
        // Sent for duplicates too: reading 5, 5, 7 into an empty set stores 5 and 7 but sends 'A'
        // three times.
        SendSignal(item, s_cItemAdded);
    }
}

Cint64 CSet::GetSetId() const
{
    std::shared_lock lock(m_mutex);
    return m_id;
}

void CSet::SetSetId(const Cint64& id)
{
    std::unique_lock lock(m_mutex);
    m_id = id;
}

std::string CSet::GetSetName() const
{
    std::shared_lock lock(m_mutex);
    return m_name;
}

void CSet::SetSetName(const std::string& name)
{
    std::unique_lock lock(m_mutex);
    m_name = name;
}

COleDateTime CSet::GetLastUpdatedTime() const
{
    std::shared_lock lock(m_mutex);
    return m_lastUpdated;
}

// Sends no signal, so COrbelSetModifier::ModifyItem, which stamps through here, is not heard by
// the set's slots.
void CSet::SetLastUpdatedTime(COleDateTime time)
{
    std::unique_lock lock(m_mutex);
    m_lastUpdated = time;
}

bool CSet::InsertItem(const Cint64& item, bool stamp)
{
    bool added = false;
    {
        std::unique_lock lock(m_mutex);
        if (std::find(m_items.begin(), m_items.end(), item) == m_items.end()) {
            m_items.push_back(item);
            added = true;
        }
        if (stamp) m_lastUpdated = CClock::GetUTCCurrentDateTime();
    }
    // The lock is released by now: a slot that reads this set would otherwise lock the same
    // non-recursive mutex again on this thread.
    SendSignal(item, s_cItemAdded);
    return added;
}

bool CSet::RemoveItem(const Cint64& item)
{
    bool removed = false;
    {
        std::unique_lock lock(m_mutex);
        const auto found = std::find(m_items.begin(), m_items.end(), item);
        if (found != m_items.end()) {
            m_items.erase(found);
            removed = true;
        }
        m_lastUpdated = CClock::GetUTCCurrentDateTime();
    }
    SendSignal(item, s_cItemDeleted);
    return removed;
}

bool CSet::IsItemInSet(const Cint64& item) const
{
    std::shared_lock lock(m_mutex);
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

int CSet::GetNumberOfItems() const
{
    std::shared_lock lock(m_mutex);
    return static_cast<int>(m_items.size());
}

void CSet::EmptyList()
{
    std::unique_lock lock(m_mutex);
    m_items.clear();
    m_lastUpdated = CClock::GetUTCCurrentDateTime();
}

// Needed to begin again; a thread that has no position yet starts at 0 in GetNext anyway.
void CSet::GotoStart() { m_cursor.Set(0); }

Cint64 CSet::GetNext()
{
    const size_t position = m_cursor.Get().value_or(0);
    std::shared_lock lock(m_mutex);
    if (position >= m_items.size()) {
        // Pulls a position beyond the end back to it. If the list shrank from 5 items to 3,
        // position 5 becomes 3, and an item appended later is returned by the next call.
        m_cursor.Set(m_items.size());
        return Cint64();
    }
    m_cursor.Set(position + 1);
    return m_items[position];
}

std::vector<Cint64> CSet::GetItems() const
{
    std::shared_lock lock(m_mutex);
    return m_items;
}

// Takes all four fields under one lock, so they belong to the same moment; separate getter calls
// could straddle a change.
CSetSnapshot CSet::GetSnapshot() const
{
    std::shared_lock lock(m_mutex);
    return {m_id, m_name, m_lastUpdated, m_items};
}

void CSet::SendSignal(const Cint64& item, char code) { m_signal.Send(item, code); }

void CSet::ConnectSignal(ChangeSlot& slot) { m_signal.Connect(slot, CBaseSignal::s_byDefaultPriority); }
