// A set: a named list of item identifiers, uploaded to units as a whole.
//
// Geofence sets hold user place identifiers, phonebook sets hold phonebook
// entry identifiers; which is which depends only on the collection holding
// the set. Each unit is given one set of each kind; the uploads send it the
// members of its sets, and the set dialogs edit sets and listen to their
// change signal ('A' an item inserted, or inserted again; 'D' an item
// removed, or its removal asked for).
//
// Archived by class name ("CSet", versionable schema 1):
//   id (high, low), name, item count (32-bit), last updated (status, value),
//   then the items (high, low each) in list order.
// Reading adds each item as InsertItem(item, false) would: duplicates in a
// file collapse and the file's last-updated time stays.
//
// Invariants:
// - Each identifier is held at most once, in insertion order.
// - The set's fields are guarded by its own reader-writer lock, held only
//   while they are read or changed, never while the signal is sent. Threads
//   other than the user interface read a set through GetSnapshot/GetItems.
// - Each thread has its own walk position (GotoStart/GetNext); the zero
//   identifier marks the end of a walk.
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/places/PerThreadCursor.h"
#include "shared/signals/SigSlot.h"

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

// A copy of a set's contents, for readers on other threads.
struct CSetSnapshot {
    Cint64 id;
    std::string name;
    COleDateTime lastUpdated;
    std::vector<Cint64> items;
};

class CSet : public CObject {
    DECLARE_SERIAL(CSet)

public:
    using ChangeSignal = CSignal2<const Cint64, const char>;
    using ChangeSlot = CBaseSlot2<const Cint64, const char>;
    static constexpr char s_cItemAdded = 'A';
    static constexpr char s_cItemDeleted = 'D';
    static constexpr uint32_t s_schema = 1;

    CSet();
    // The copy's signal reaches the source's slots at the same priorities.
    CSet(const CSet& other);
    CSet& operator=(const CSet& other);
    ~CSet() override = default;

    void Serialize(CArchive& ar) override;

    Cint64 GetSetId() const;
    void SetSetId(const Cint64& id);
    // The id inside the set; for the thread that changes the set.
    Cint64* GetSetIdPointer() { return &m_id; }
    std::string GetSetName() const;
    void SetSetName(const std::string& name);
    COleDateTime GetLastUpdatedTime() const;
    void SetLastUpdatedTime(COleDateTime time);

    // Appends a new item; stamps the set when asked (new item or not), then
    // sends (item, 'A') in every case. True when the item was new.
    bool InsertItem(const Cint64& item, bool stamp);
    // Removes the item; stamps the set and sends (item, 'D') in every case.
    // True when the item was there.
    bool RemoveItem(const Cint64& item);
    bool IsItemInSet(const Cint64& item) const;
    int GetNumberOfItems() const;
    // Removes every item and stamps the set; sends nothing.
    void EmptyList();

    void GotoStart();
    // The next item of this thread's walk; the zero identifier at the end.
    Cint64 GetNext();

    std::vector<Cint64> GetItems() const;
    CSetSnapshot GetSnapshot() const;

    void SendSignal(const Cint64& item, char code);
    void ConnectSignal(ChangeSlot& slot);

private:
    mutable std::shared_mutex m_mutex;
    CPerThreadCursor<size_t> m_cursor;
    Cint64 m_id;
    std::string m_name;
    COleDateTime m_lastUpdated;
    std::vector<Cint64> m_items;
    ChangeSignal m_signal;
};
