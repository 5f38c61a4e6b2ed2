// All user places of the installation, keyed by identifier, and their file
// ("UserPlaces.dat").
//
// The user interface adds, changes and deletes places through the
// collection and draws them from it; the address lookup, the geofence
// uploads and the geofence SMS of the back end read it from their own
// threads. The file is one archive object of class "CUserPlaceCollection"
// (versionable schema 2) holding its places as "CUserPlace" objects:
//   count (32-bit), the places in ascending identifier order, then (schema
//   2) the last-updated date-time.
//
// Reading a file takes up to two attempts: first as an archive object with
// its class record; when that fails, from the start again as the bare
// schema-1 form (count and places, no class record).
//
// Invariants:
// - Places are held by value. Every change and every read of the map holds
//   the collection's reader-writer lock; map symbol requests are sent only
//   with the lock released, on a copy of the place, and the map identifiers
//   the map gives back are then stored into the place held.
// - Pointers handed out (GetUserPlace, GetNext, the item operations) stay
//   the collection's and are valid until that place is deleted or changed or
//   the collection is read again: they are for the user-interface thread,
//   which makes every change. Other threads use GetUserPlaceCopy,
//   ForEachUserPlace and GetGeofenceName, which copy under the lock.
// - Each thread has its own walk position (GotoStart/GetNext, the item walk
//   and the symbol-id look-ups share it on that thread).
// - Only places that end up in the collection are drawn: a failed reading
//   attempt draws nothing. A file that fails both attempts is moved aside
//   (UserDataFile.h), so the next save cannot overwrite what it held.
// - The file is replaced whole (temporary file, then rename).
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/ids/OrbelCollection.h"
#include "shared/places/PerThreadCursor.h"
#include "shared/places/UserPlace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

class CNewIdRun;

class CUserPlaceCollection : public IOrbelCollection, public CObject {
    DECLARE_SERIAL(CUserPlaceCollection)

public:
    // The most places the user interface lets the operator make; the
    // collection itself accepts any number.
    static constexpr int s_iTemporaryMaxNumberInCollection = 240;
    static constexpr uint32_t s_schema = 2;
    // A place file larger than this is refused.
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

    CUserPlaceCollection() = default;
    CUserPlaceCollection(const CUserPlaceCollection& other);
    // Replaces the places (no map symbol requests), the last-updated time
    // and the high part by the other's.
    CUserPlaceCollection& operator=(const CUserPlaceCollection& other);
    ~CUserPlaceCollection() override = default;

    // Loading adds to what the collection holds and sends no map symbol
    // requests; ReadCollection draws the places it keeps.
    void Serialize(CArchive& ar) override;

    bool SaveCollection(const std::filesystem::path& path) const;
    bool ReadCollection(const std::filesystem::path& path);
    // ReadCollection over the bytes of a file already read.
    bool ReadCollectionBytes(const std::vector<uint8_t>& bytes);

    Cint64 CreateNewUserPlaceId() const;
    // False (logged) when the id is taken. Sends no map symbol request.
    bool AddUserPlace(const Cint64& id, const CUserPlace& place);
    CUserPlace* GetUserPlace(const Cint64& id);
    bool GetUserPlaceCopy(const Cint64& id, CUserPlace& copy) const;
    // Restarts this thread's walk and leaves it after the place found.
    CUserPlace* GetUserPlaceBySymbolId(long symbolId);
    bool ModifyUserPlace(const Cint64& id, const CUserPlace& place);
    bool DeleteUserPlace(const Cint64& id);

    // Calls visit for each place in identifier order, under the read lock,
    // until it answers false. visit must not call back into the collection.
    void ForEachUserPlace(const std::function<bool(const CUserPlace&)>& visit) const;

    void GotoStart();
    CUserPlace* GetNext();
    int GetNumberInCollection() const;
    COleDateTime GetLastUpdatedTime() const;
    void SetLastUpdatedTime(COleDateTime time);
    void SetHighPart(uint32_t highPart);
    uint32_t GetHighPart() const;

    std::string GetGeofenceName(const Cint64& id);
    std::string GetGeofenceName(long symbolId);

    // IOrbelCollection
    void GotoStartItem() override { GotoStart(); }
    bool GetNextItem(IOrbelCollectionItem*& item) override;
    IOrbelCollectionItem* GetItemById(Cint64 id) override { return GetUserPlace(id); }

private:
    using PlaceMap = std::map<Cint64, CUserPlace>;

    bool ReadAsObject(const std::vector<uint8_t>& bytes, std::vector<Cint64>& kept);
    bool ReadAsBareForm(const std::vector<uint8_t>& bytes, std::vector<Cint64>& kept);
    CUserPlace* FindBySymbolId(long symbolId, std::string* label);
    void DrawPlaces(const std::vector<Cint64>& ids);
    void StoreMapIds(const Cint64& key, const CUserPlace& drawn);
    Cint64 NewId(CNewIdRun& run) const;
    void ReadPlaces(CArchive& ar);
    void WritePlaces(CArchive& ar) const;

    mutable std::shared_mutex m_mutex;
    CKeyedWalks m_walks;
    PlaceMap m_places;
    COleDateTime m_lastUpdated;
    uint32_t m_highPart = 0;
};
