/*
 * Keeps sets by value in a map ordered by identifier, gives new sets their identifiers, and saves
 * and loads the whole as one archive. Additions, from callers or from a file, pass through the
 * private AddSet, which picks the identifier, inserts and stamps under the exclusive lock and
 * signals after releasing it. Loading builds a separate collection first and assigns it over this
 * one only once reading has succeeded. The collection's signal reports sets added or removed,
 * while changes to a set's items go out on that set's own signal.
 */
#include "shared/sets/SetCollection.h"

#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/places/NewIdRun.h"
#include "shared/places/UserDataFile.h"
#include "shared/places/WaitIndicator.h"
#include "shared/time/Clock.h"

#include <memory>
#include <mutex>
#include <vector>

IMPLEMENT_SERIAL(CSetCollection, CObject, CSetCollection::s_schema | VERSIONABLE_SCHEMA)

// The PC's own local time, not corrected by the units' clocks: the stamp the
// set files have always carried.
COleDateTime CSetCollection::LocalNow()
{
    return CClock::ConvertFromUTCToLocal(COleDateTime::GetCurrentTime());
}

CSetCollection::CSetCollection() : m_lastUpdated(LocalNow()) {}

// Copying the map copies each set, which takes that set's lock while the collection's is held, in
// the order the header asks for. Walk positions are not copied.
CSetCollection::CSetCollection(const CSetCollection& other) : CObject(other)
{
    std::shared_lock lock(other.m_mutex);
    m_sets = other.m_sets;
    m_lastUpdated = other.m_lastUpdated;
    m_highPart = other.m_highPart;
    m_signal = other.m_signal;
}

CSetCollection& CSetCollection::operator=(const CSetCollection& other)
{
    if (this == &other) return *this;
    // The source is copied into these locals and its lock released before this collection's is
    // taken, so two opposite assignments can't block each other.
    SetMap sets;
    COleDateTime lastUpdated;
    uint32_t highPart = 0;
    {
        std::shared_lock lock(other.m_mutex);
        sets = other.m_sets;
        lastUpdated = other.m_lastUpdated;
        highPart = other.m_highPart;
    }
    {
        std::unique_lock lock(m_mutex);
        // After the swap the local map holds the replaced sets. Destroying a set also takes the
        // connection lock shared by all signals, which is work kept out of this lock.
        m_sets.swap(sets);
        m_lastUpdated = lastUpdated;
        m_highPart = highPart;
    }
    m_signal = other.m_signal;
    return *this;  // the sets replaced are destroyed outside the lock
}

void CSetCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        std::shared_lock lock(m_mutex);
        ar << static_cast<uint32_t>(m_sets.size()) << uint32_t{0} << uint32_t{0} << m_lastUpdated;
        for (const auto& [id, set] : m_sets) ar.WriteObject(&set);
        return;
    }
    ar.GetObjectSchema();
    uint32_t count = 0;
    uint32_t reservedHigh = 0;
    uint32_t reservedLow = 0;
    COleDateTime lastUpdated;
    ar >> count >> reservedHigh >> reservedLow >> lastUpdated;
    SetLastUpdatedTime(lastUpdated);
    // One run serves the whole read, so all sets lacking an identifier draw their new ones from
    // it.
    CNewIdRun newIds;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CSet> owned = ReadPresentObject<CSet>(ar);
        CSet copy(*owned);
        // Frees the set as read before AddSet makes the map's copy, so no more than two copies of
        // a long set exist at once.
        owned.reset();
        AddSet(copy, newIds);
    }
    SetLastUpdatedTime(lastUpdated);  // adding stamped it
}

bool CSetCollection::SaveCollection(const std::filesystem::path& path) const
{
    const auto result = SaveUserDataFile(path, *this);
    if (result.ok()) return true;
    CLog::AddToLog(CLog::Error, "CSetCollection::SaveCollection() %s: %.255s",
                   path.string().c_str(), result.message.c_str());
    return false;
}

bool CSetCollection::ReadCollection(const std::filesystem::path& path)
{
    return ReadUserDataFile(path, kMaxFileBytes, "CSetCollection::ReadCollection()",
                            [this](const std::vector<uint8_t>& bytes) { return ReadCollectionBytes(bytes); });
}

// The archive is read into a fresh collection without slots, so the 'A' signals sent while loading
// reach no listener of this one. Every failure returns before the assignment, leaving the present
// sets untouched.
bool CSetCollection::ReadCollectionBytes(const std::vector<uint8_t>& bytes)
{
    CWaitIndicator wait;
    std::unique_ptr<CSetCollection> read;
    try {
        CArchive ar(bytes);
        CSetCollection* object = nullptr;
        ar >> object;
        // Ownership is taken before the next check, so the object is freed if that check throws.
        read.reset(object);
        RequireReadToEnd(ar);
    } catch (const CArchiveException& e) {
        CLog::AddToLog(CLog::Error, "CSetCollection::ReadCollection() ArchiveException=%.255s",
                       e.what());
        return false;
    } catch (const std::exception& e) {
        CLog::AddToLog(CLog::Error, "CSetCollection::ReadCollection() Exception=%.255s", e.what());
        return false;
    }
    // An archive can yield a null object without throwing, so this needs its own test.
    if (!read) {
        CLog::AddToLog(CLog::Error, "CSetCollection::ReadCollection() No set collection read");
        return false;
    }
    *this = *read;
    return true;
}

// Reserves nothing: the identifier counts as taken only once a set is added under it.
Cint64 CSetCollection::CreateNewSetId() const
{
    std::shared_lock lock(m_mutex);
    return CNewIdRun().Next(m_sets, m_highPart);
}

Cint64 CSetCollection::AddSet(CSet& set)
{
    CNewIdRun newIds;
    return AddSet(set, newIds);
}

// Choosing the identifier and inserting happen under one exclusive lock, so no other thread can
// take it in between. The identifier is written into the caller's set first, so the map's copy
// carries it too. emplace never overwrites: if 7 is held, adding another set 7 leaves the map and
// stamp alone, yet still sends (7, 'A') and returns 7.
Cint64 CSetCollection::AddSet(CSet& set, CNewIdRun& newIds)
{
    Cint64 id = set.GetSetId();
    {
        std::unique_lock lock(m_mutex);
        if (id == Cint64()) {
            id = newIds.Next(m_sets, m_highPart);
            set.SetSetId(id);
        }
        if (m_sets.emplace(id, set).second) m_lastUpdated = LocalNow();
    }
    SendSignal(id, s_cSetAdded);
    return id;
}

CSet* CSetCollection::GetSet(const Cint64& id)
{
    std::shared_lock lock(m_mutex);
    const auto found = m_sets.find(id);
    // The address stays good while other sets come and go, since std::map doesn't move its
    // elements.
    return found == m_sets.end() ? nullptr : &found->second;
}

bool CSetCollection::GetSetSnapshot(const Cint64& id, CSetSnapshot& snapshot) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_sets.find(id);
    if (found == m_sets.end()) return false;
    // Taken with the collection still locked, so the set can't be removed while it is being
    // copied.
    snapshot = found->second.GetSnapshot();
    return true;
}

CSet* CSetCollection::GetSetByName(const std::string& name)
{
    std::shared_lock lock(m_mutex);
    const auto found =
        m_walks.FindFirst(m_sets, [&name](const CSet& set) { return set.GetSetName() == name; });
    return found == m_sets.end() ? nullptr : &found->second;
}

void CSetCollection::RemoveSet(const Cint64& id)
{
    SetMap::node_type removed;  // destroyed outside the lock
    {
        std::unique_lock lock(m_mutex);
        // extract unlinks the node without destroying it. The set therefore lives until this
        // method returns, after 'D' was sent, although GetSet no longer finds it.
        removed = m_sets.extract(id);
        if (!removed.empty()) m_lastUpdated = LocalNow();
    }
    SendSignal(id, s_cSetRemoved);
}

void CSetCollection::ForEachSet(const std::function<bool(const CSet&)>& visit) const
{
    std::shared_lock lock(m_mutex);
    for (const auto& [id, set] : m_sets) {
        // The lock is not recursive, so even a reading call such as GetSet from visit would lock
        // it twice on one thread.
        if (!visit(set)) return;
    }
}

void CSetCollection::GotoStart() { m_walks.Start(); }

CSet* CSetCollection::GetNext()
{
    std::shared_lock lock(m_mutex);
    const auto next = m_walks.Next(m_sets);
    return next == m_sets.end() ? nullptr : &next->second;
}

int CSetCollection::GetNumberInCollection() const
{
    std::shared_lock lock(m_mutex);
    return static_cast<int>(m_sets.size());
}

// Changing a set through a pointer from GetSet stamps that set alone and doesn't move this time.
COleDateTime CSetCollection::GetLastUpdatedTime() const
{
    std::shared_lock lock(m_mutex);
    return m_lastUpdated;
}

void CSetCollection::SetLastUpdatedTime(COleDateTime time)
{
    std::unique_lock lock(m_mutex);
    m_lastUpdated = time;
}

// Affects only identifiers made from now on; sets already held keep theirs, and the collection is
// not stamped.
void CSetCollection::SetHighPart(uint32_t highPart)
{
    std::unique_lock lock(m_mutex);
    m_highPart = highPart;
}

void CSetCollection::SendSignal(const Cint64& id, char code) { m_signal.Send(id, code); }

void CSetCollection::ConnectSignal(ChangeSlot& slot)
{
    m_signal.Connect(slot, CBaseSignal::s_byDefaultPriority);
}
