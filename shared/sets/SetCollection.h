// The installation's sets, keyed by identifier, and their files.
//
// The document owns two collections of the same kind: the geofence sets
// ("GeofenceSetCollection.dat", sets of user place identifiers) and the
// phonebook sets ("PhonebookSetCollection.dat", sets of phonebook entry
// identifiers). The set dialogs add, rename, change and remove sets and
// listen to the collection's change signal ('A' a set added or its addition
// asked for, 'D' a set removed or its removal asked for); the set modifier
// keeps the sets consistent with the items; the uploads and the geofence SMS
// of the back end read sets from their own threads.
//
// File: one archive object of class "CSetCollection" (versionable schema 1,
// the schema number is ignored on reading), both kinds alike:
//   set count (32-bit), a reserved zero identifier (8 bytes, ignored when
//   read), last updated (status, value), then the sets as "CSet" objects in
//   ascending identifier order.
// Reading adds each set read through AddSet: a set keeps its identifier, a
// set without one gets a new one, a set whose identifier is taken is dropped.
//
// Invariants:
// - Sets are held by value. The map and the collection's own fields are
//   guarded by the collection's reader-writer lock; a set's contents by the
//   set's own lock, always taken after the collection's, never before. No
//   lock is held while a signal is sent.
// - Pointers handed out (GetSet, GetSetByName, GetNext) stay the
//   collection's and are valid until the set is removed or the collection is
//   read or assigned: they are for the user-interface thread, which makes
//   every change. Other threads use GetSetSnapshot and ForEachSet.
// - Each thread has its own walk position.
// - A file is replaced whole (temporary file, then rename); reading one that
//   fails leaves the collection as it was.
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/places/PerThreadCursor.h"
#include "shared/sets/Set.h"
#include "shared/signals/SigSlot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

class CNewIdRun;

class CSetCollection : public CObject {
    DECLARE_SERIAL(CSetCollection)

public:
    using ChangeSignal = CSignal2<const Cint64, const char>;
    using ChangeSlot = CBaseSlot2<const Cint64, const char>;
    static constexpr char s_cSetAdded = 'A';
    static constexpr char s_cSetRemoved = 'D';
    static constexpr uint32_t s_schema = 1;
    // A set file larger than this is refused.
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

    CSetCollection();
    // Copies of the sets (connected like their sources), the last-updated
    // time, the high part and the signal connections.
    CSetCollection(const CSetCollection& other);
    CSetCollection& operator=(const CSetCollection& other);
    ~CSetCollection() override = default;

    void Serialize(CArchive& ar) override;
    bool SaveCollection(const std::filesystem::path& path) const;
    // Replaces the collection by the file's: its sets, last-updated time,
    // high part 0 and no signal connections. False (logged) with the
    // collection unchanged when the file cannot be read or is not a set
    // collection; such a file is moved aside (UserDataFile.h).
    bool ReadCollection(const std::filesystem::path& path);
    // ReadCollection over the bytes of a file already read.
    bool ReadCollectionBytes(const std::vector<uint8_t>& bytes);

    Cint64 CreateNewSetId() const;
    // Adds a copy of the set under its identifier, or under a new one (also
    // written into the set given) when it has none; a set whose identifier
    // is taken changes nothing. Sends (id, 'A') in every case.
    Cint64 AddSet(CSet& set);
    CSet* GetSet(const Cint64& id);
    bool GetSetSnapshot(const Cint64& id, CSetSnapshot& snapshot) const;
    // Restarts this thread's walk and leaves it after the set found; the
    // name must match byte for byte.
    CSet* GetSetByName(const std::string& name);
    // Removes the set when held (stamping the collection); sends (id, 'D')
    // in every case.
    void RemoveSet(const Cint64& id);

    // Calls visit for each set in identifier order, under the read lock,
    // until it answers false. visit must not call back into the collection.
    void ForEachSet(const std::function<bool(const CSet&)>& visit) const;

    void GotoStart();
    CSet* GetNext();
    int GetNumberInCollection() const;
    COleDateTime GetLastUpdatedTime() const;
    void SetLastUpdatedTime(COleDateTime time);
    void SetHighPart(uint32_t highPart);

    void SendSignal(const Cint64& id, char code);
    void ConnectSignal(ChangeSlot& slot);

private:
    using SetMap = std::map<Cint64, CSet>;

    static COleDateTime LocalNow();
    // AddSet with new identifiers taken from the run (a file read).
    Cint64 AddSet(CSet& set, CNewIdRun& newIds);

    mutable std::shared_mutex m_mutex;
    CKeyedWalks m_walks;
    SetMap m_sets;
    COleDateTime m_lastUpdated;
    uint32_t m_highPart = 0;
    ChangeSignal m_signal;
};

// The geofence sets: a set collection under another name, same file format
// and class name.
class CGeofenceSetCollection : public CSetCollection {
public:
    ~CGeofenceSetCollection() override = default;
};

// The phonebook sets: a set collection under another name, same file format
// and class name.
class CPhonebookSetCollection : public CSetCollection {
public:
    ~CPhonebookSetCollection() override = default;
};
