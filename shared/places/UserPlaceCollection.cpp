/*
 * Keeps the places in a map ordered by identifier, saves and reads them as a file, and keeps the
 * map symbols in step with them. A read tries the bytes as an archive object, then in the bare
 * form, and both attempts report the identifiers they kept so that DrawPlaces can ask for their
 * symbols. Changes to a drawn place follow one pattern: alter the held place under the lock,
 * release it, send a copy to the map, and store the returned identifiers if the place is still
 * there.
 */
#include "shared/places/UserPlaceCollection.h"

#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/places/NewIdRun.h"
#include "shared/places/UserDataFile.h"
#include "shared/places/WaitIndicator.h"
#include "shared/time/Clock.h"

#include <memory>
#include <mutex>
#include <set>

IMPLEMENT_SERIAL(CUserPlaceCollection, CObject,
                 CUserPlaceCollection::s_schema | VERSIONABLE_SCHEMA)

namespace {

// Logged when a look-up by identifier finds no place in a collection that
// holds places.
constexpr const char* kAbsentPlaceWarning =
    "CUserPlaceCollection::GetUserPlace() Error getting sidUserPlaceId %s";

// Limits exception text to 255 characters; shorter or empty text passes unchanged.
std::string Truncated(const std::string& text) { return text.substr(0, 255); }

}  // namespace

// Only the other collection needs locking, since no other thread can know this one yet. The walk
// positions are not copied.
CUserPlaceCollection::CUserPlaceCollection(const CUserPlaceCollection& other)
    : IOrbelCollection(other), CObject(other)
{
    std::shared_lock lock(other.m_mutex);
    m_places = other.m_places;
    m_lastUpdated = other.m_lastUpdated;
    m_highPart = other.m_highPart;
}

// The two locks are held one after the other, never together, so two threads assigning a to b and
// b to a cannot deadlock. The old places end up in the local map, which is declared before the
// lock and so is destroyed after the lock is released. Pointers into the old places are invalid
// from then on.
CUserPlaceCollection& CUserPlaceCollection::operator=(const CUserPlaceCollection& other)
{
    if (this == &other) return *this;
    PlaceMap places;
    COleDateTime lastUpdated;
    uint32_t highPart = 0;
    {
        std::shared_lock lock(other.m_mutex);
        places = other.m_places;
        lastUpdated = other.m_lastUpdated;
        highPart = other.m_highPart;
    }
    std::unique_lock lock(m_mutex);
    m_places.swap(places);
    m_lastUpdated = lastUpdated;
    m_highPart = highPart;
    return *this;
}

void CUserPlaceCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WritePlaces(ar);
        return;
    }
    uint32_t schema = ar.GetObjectSchema();
    // Unlike a single place, which is read with the newest schema when it has no class record, a
    // bare collection counts as schema 1 and so has no date-time after its places.
    if (schema == CArchive::kNoObjectSchema) schema = 1;  // the bare form
    ReadPlaces(ar);
    COleDateTime lastUpdated = CClock::GetUTCCurrentDateTime();
    if (schema >= 2) ar >> lastUpdated;
    // This has to follow ReadPlaces, because each AddUserPlace stamps the current time and would
    // overwrite the time from the file.
    SetLastUpdatedTime(lastUpdated);
}

void CUserPlaceCollection::WritePlaces(CArchive& ar) const
{
    // The lock is held for the whole write, so the count, the places and the time belong to the
    // same state. Map keys are not written: on reading, a place is keyed by the id it carries
    // itself.
    std::shared_lock lock(m_mutex);
    ar << static_cast<uint32_t>(m_places.size());
    for (const auto& [id, place] : m_places) ar.WriteObject(&place);
    ar << m_lastUpdated;
}

// Each place read is added under its own identifier, or under a new one when
// it has none (schemas below 5). The writer writes no null object in the
// list: one is damage and refuses the read.
void CUserPlaceCollection::ReadPlaces(CArchive& ar)
{
    uint32_t count = 0;
    ar >> count;
    // One run serves the whole read, and each new place is added before the next identifier is
    // asked for, so NewId sees it among the held places.
    CNewIdRun newIds;
    for (uint32_t i = 0; i < count; ++i) {
        const std::unique_ptr<CUserPlace> owned = ReadPresentObject<CUserPlace>(ar);
        CUserPlace place(*owned);
        Cint64 id = place.GetId();
        if (id == Cint64()) {
            id = NewId(newIds);
            // Sets the id in the place as well, so that key, id and id text agree.
            place.SetItemId(id);
        }
        // The result is not checked: when an identifier occurs twice, the first place stays, the
        // second is logged and dropped, and the read goes on.
        AddUserPlace(id, place);
    }
}

bool CUserPlaceCollection::SaveCollection(const std::filesystem::path& path) const
{
    const auto result = SaveUserDataFile(path, *this);
    if (result.ok()) return true;
    // Every failure other than a file error is logged as an archive error.
    const char* kind = result.status == platform::ArchiveFileResult::Status::fileError
                           ? "FileException"
                           : "ArchiveException";
    CLog::AddToLog(CLog::Error, "CUserPlaceCollection::SaveCollection() %s=%s", kind,
                   Truncated(result.message).c_str());
    return false;
}

bool CUserPlaceCollection::ReadCollection(const std::filesystem::path& path)
{
    // The answer of the lambda is the outcome of both attempts together.
    return ReadUserDataFile(path, kMaxFileBytes, "CUserPlaceCollection::ReadCollection()",
                            [this](const std::vector<uint8_t>& bytes) { return ReadCollectionBytes(bytes); });
}

bool CUserPlaceCollection::ReadCollectionBytes(const std::vector<uint8_t>& bytes)
{
    CWaitIndicator wait;
    std::vector<Cint64> kept;
    // The bare form is tried only when the first attempt fails. Drawing follows even if both fail,
    // because the bare attempt may have kept places that need symbols.
    const bool ok = ReadAsObject(bytes, kept) || ReadAsBareForm(bytes, kept);
    DrawPlaces(kept);
    return ok;
}

// First attempt: one archive object of this class. Nothing of a failed
// attempt reaches this collection.
bool CUserPlaceCollection::ReadAsObject(const std::vector<uint8_t>& bytes, std::vector<Cint64>& kept)
{
    try {
        CArchive ar(bytes);
        CUserPlaceCollection* read = nullptr;
        ar >> read;
        // Takes ownership at once, so the object is freed on each way out, including a throw from
        // the next line.
        const std::unique_ptr<CUserPlaceCollection> owned(read);
        RequireReadToEnd(ar);
        if (!owned) {
            CLog::AddToLog(CLog::Error,
                           "CUserPlaceCollection::ReadCollection() pUserPlaceCollection Error");
            return false;
        }
        // The identifiers are gathered before the assignment, which replaces all the places held
        // so far, whereas the bare form adds to them.
        owned->ForEachUserPlace([&](const CUserPlace& place) {
            kept.push_back(place.GetId());
            return true;
        });
        *this = *owned;
        return true;
    } catch (const CArchiveException& e) {
        CLog::AddToLog(CLog::Error, "CUserPlaceCollection::ReadCollection() ArchiveException=%s",
                       Truncated(e.what()).c_str());
    } catch (const std::exception&) {
        CLog::AddToLog(CLog::Error, "CUserPlaceCollection::ReadCollection() UnknownException");
    }
    // An exception may come after identifiers were gathered, and the caller passes the same vector
    // to the second attempt.
    kept.clear();
    return false;
}

// Second attempt: the bare schema-1 form added to this collection. The
// places read before an error are kept; the error is also shown.
bool CUserPlaceCollection::ReadAsBareForm(const std::vector<uint8_t>& bytes,
                                          std::vector<Cint64>& kept)
{
    // The work is done on a copy, so other threads see the collection unchanged until the
    // assignment puts the result in place in one step.
    CUserPlaceCollection reading(*this);
    std::set<Cint64> before;
    reading.ForEachUserPlace([&](const CUserPlace& place) {
        before.insert(place.GetId());
        return true;
    });

    std::string failure;
    try {
        CArchive ar(bytes);
        reading.Serialize(ar);
    } catch (const CArchiveException& e) {
        failure = "CUserPlaceCollection::ReadCollection() ArchiveException=" + Truncated(e.what());
    } catch (const std::exception&) {
        failure = "CUserPlaceCollection::ReadCollection() UnknownException";
    }

    // Runs after a failure too. If 3 places were held and the third of 5 in the file is damaged,
    // the two new ones before it are kept and drawn, the 3 old ones are not redrawn, and the
    // result is still false.
    reading.ForEachUserPlace([&](const CUserPlace& place) {
        if (before.count(place.GetId()) == 0) kept.push_back(place.GetId());
        return true;
    });
    *this = reading;
    if (failure.empty()) return true;

    // The text goes in as an argument, so a percent sign in an exception message is not taken as a
    // format.
    CLog::AddToLog(CLog::Error, "%s", failure.c_str());
    const bool archiveError = failure.find("ArchiveException") != std::string::npos;
    platform::UserServices().MessageBox({}, archiveError ? failure : "Problem reading UserPlaces.dat file",
                                        platform::MessageIcon::Error, platform::MessageButtons::Ok);
    return false;
}

// Asks the map to draw each place, on a copy (the lock is not held while the
// user-interface thread works), and keeps the map identifiers it gives.
void CUserPlaceCollection::DrawPlaces(const std::vector<Cint64>& ids)
{
    for (const Cint64& id : ids) {
        CUserPlace copy;
        // A place deleted since the identifiers were gathered is skipped without a log entry.
        if (!GetUserPlaceCopy(id, copy)) continue;
        copy.CreateNewPlaceSymbol();
        StoreMapIds(id, copy);
    }
}

// The map identifiers go to the place held under the key, whatever id the
// place itself carries.
void CUserPlaceCollection::StoreMapIds(const Cint64& key, const CUserPlace& drawn)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_places.find(key);
    // The place may have been deleted while the map was drawing; its identifiers are then dropped.
    // The last-updated time stays as it is, since the place's own data did not change.
    if (found == m_places.end()) return;
    found->second.SetSymbolId(drawn.GetSymbolId());
    found->second.SetGeofenceRegionId(drawn.GetGeofenceRegionId());
    found->second.SetAddressRegionId(drawn.GetAddressRegionId());
}

// Nothing is reserved: the identifier becomes taken only with AddUserPlace, which refuses it if
// another place got it in the meantime.
Cint64 CUserPlaceCollection::CreateNewUserPlaceId() const
{
    CNewIdRun newIds;
    return NewId(newIds);
}

Cint64 CUserPlaceCollection::NewId(CNewIdRun& run) const
{
    std::shared_lock lock(m_mutex);
    return run.Next(m_places, m_highPart);
}

bool CUserPlaceCollection::AddUserPlace(const Cint64& id, const CUserPlace& place)
{
    std::unique_lock lock(m_mutex);
    // emplace leaves a place already held untouched. The key is the id passed in, and the place's
    // own id is not adjusted to it. The lock is released before logging, here and in the other
    // look-ups that fail.
    if (!m_places.emplace(id, place).second) {
        lock.unlock();
        CLog::AddToLog(CLog::Error, "CUserPlaceCollection::AddUserPlace() Already have SymbolId %s",
                       id.GetFormattedString().c_str());
        return false;
    }
    m_lastUpdated = CClock::GetUTCCurrentDateTime();
    return true;
}

CUserPlace* CUserPlaceCollection::GetUserPlace(const Cint64& id)
{
    std::shared_lock lock(m_mutex);
    if (m_places.empty()) return nullptr;
    const auto found = m_places.find(id);
    if (found != m_places.end()) return &found->second;
    lock.unlock();
    CLog::AddToLog(CLog::Warning, kAbsentPlaceWarning,
                   id.GetFormattedString().c_str());
    return nullptr;
}

bool CUserPlaceCollection::GetUserPlaceCopy(const Cint64& id, CUserPlace& copy) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_places.find(id);
    // On false the caller's copy is left as it was, and nothing is logged.
    if (found == m_places.end()) return false;
    copy = found->second;
    return true;
}

CUserPlace* CUserPlaceCollection::GetUserPlaceBySymbolId(long symbolId)
{
    return FindBySymbolId(symbolId, nullptr);
}

// Restarts this thread's walk and leaves it after the place found (or at
// the end); copies the place's label under the lock when asked. An empty
// collection leaves the walk alone.
CUserPlace* CUserPlaceCollection::FindBySymbolId(long symbolId, std::string* label)
{
    std::shared_lock lock(m_mutex);
    if (m_places.empty()) return nullptr;
    // A place that was never drawn has symbol id 0 by default, so a search for 0 can match one.
    const auto found = m_walks.FindFirst(
        m_places, [symbolId](const CUserPlace& place) { return place.GetSymbolId() == symbolId; });
    if (found == m_places.end()) return nullptr;
    if (label != nullptr) *label = found->second.GetMapLabelText();
    return &found->second;
}

bool CUserPlaceCollection::ModifyUserPlace(const Cint64& id, const CUserPlace& place)
{
    CUserPlace redraw;
    {
        std::unique_lock lock(m_mutex);
        const auto found = m_places.find(id);
        if (found == m_places.end()) {
            lock.unlock();
            CLog::AddToLog(CLog::Error,
                           "CUserPlaceCollection::ModifyUserPlace() Error getting sidUserPlaceId %s",
                           id.GetFormattedString().c_str());
            return false;
        }
        // The whole place is replaced, map identifiers included, so the redraw request carries the
        // ones the caller's place had.
        found->second = place;
        redraw = found->second;
    }
    // Sent after the lock is released: the send blocks until the main window has answered, and a
    // main window thread that needs this lock would otherwise wait for ever.
    redraw.ModifyPlaceSymbol();
    StoreMapIds(id, redraw);
    SetLastUpdatedTime(CClock::GetUTCCurrentDateTime());
    return true;
}

bool CUserPlaceCollection::DeleteUserPlace(const Cint64& id)
{
    CUserPlace removed;
    {
        std::unique_lock lock(m_mutex);
        const auto found = m_places.find(id);
        if (found == m_places.end()) {
            lock.unlock();
            CLog::AddToLog(CLog::Error,
                           "CUserPlaceCollection::DeleteUserPlace()() Error getting sidUserPlaceId %s",
                           id.GetFormattedString().c_str());
            return false;
        }
        // The copy outlives the erase because the request to remove the symbol is sent later and
        // needs the place's map identifiers.
        removed = found->second;
        m_places.erase(found);
        m_lastUpdated = CClock::GetUTCCurrentDateTime();
    }
    removed.DeletePlaceSymbol();
    return true;
}

void CUserPlaceCollection::ForEachUserPlace(
    const std::function<bool(const CUserPlace&)>& visit) const
{
    // std::shared_mutex is not recursive, so a visit that locks this collection again on the same
    // thread has undefined behaviour.
    std::shared_lock lock(m_mutex);
    for (const auto& [id, place] : m_places) {
        if (!visit(place)) return;
    }
}

// Needs no lock on the places, as only the walk positions are touched.
void CUserPlaceCollection::GotoStart() { m_walks.Start(); }

CUserPlace* CUserPlaceCollection::GetNext()
{
    std::shared_lock lock(m_mutex);
    const auto next = m_walks.Next(m_places);
    return next == m_places.end() ? nullptr : &next->second;
}

bool CUserPlaceCollection::GetNextItem(IOrbelCollectionItem*& item)
{
    // At the end of the walk the caller's item becomes null as well as the result false.
    item = GetNext();
    return item != nullptr;
}

int CUserPlaceCollection::GetNumberInCollection() const
{
    std::shared_lock lock(m_mutex);
    return static_cast<int>(m_places.size());
}

COleDateTime CUserPlaceCollection::GetLastUpdatedTime() const
{
    std::shared_lock lock(m_mutex);
    return m_lastUpdated;
}

void CUserPlaceCollection::SetLastUpdatedTime(COleDateTime time)
{
    std::unique_lock lock(m_mutex);
    m_lastUpdated = time;
}

// Affects only identifiers made from now on; places already held keep theirs.
void CUserPlaceCollection::SetHighPart(uint32_t highPart)
{
    std::unique_lock lock(m_mutex);
    m_highPart = highPart;
}

uint32_t CUserPlaceCollection::GetHighPart() const
{
    std::shared_lock lock(m_mutex);
    return m_highPart;
}

std::string CUserPlaceCollection::GetGeofenceName(const Cint64& id)
{
    {
        std::shared_lock lock(m_mutex);
        // An empty collection gives an empty name without a warning. A place with an empty label
        // gives the same result as an absent one, so only the log tells them apart.
        if (m_places.empty()) return {};
        const auto found = m_places.find(id);
        if (found != m_places.end()) return found->second.GetMapLabelText();
    }
    CLog::AddToLog(CLog::Warning, kAbsentPlaceWarning,
                   id.GetFormattedString().c_str());
    return {};
}

std::string CUserPlaceCollection::GetGeofenceName(long symbolId)
{
    std::string label;
    // The returned pointer is ignored because the label was already copied under the lock; it
    // stays empty when no place matches. The call also moves this thread's walk, so it must not be
    // used in the middle of a GetNext loop.
    FindBySymbolId(symbolId, &label);
    return label;
}
