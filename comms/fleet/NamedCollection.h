// The owning, name-keyed store under the unit and schedule collections.
//
// The fleet document's units and schedules are read by the engine's threads
// while the editors change them on the user-interface thread. The store keeps
// its items under a reader-writer lock and offers two kinds of access:
// - for the thread that makes every change (the user interface): pointers
//   to the items held (Find, First/Next), valid until that item is removed
//   or replaced or the collection is assigned;
// - for every other thread: copies made under the lock (FindCopy) and walks
//   under the lock (ForEach).
// A walk position (Position) belongs to its caller and names the last item
// delivered, so walks on different threads never disturb each other and an
// item removed during a walk never leaves it dangling.
//
// Invariants:
// - Every read and change of the map holds the lock; no lock is held while
//   a visitor of ForEach could wait on another thread's lock held round it:
//   visitors must not call back into the collection.
// - The single-editor flag has its own lock and guards nothing but itself.
// - Items are owned: removing, replacing or destroying deletes them; copies
//   hold clones (T::Clone).
// - Every removal and wholesale replacement made here is told to the
//   subclass (ItemRemoved, ItemsReplaced) under the write lock.
#pragma once

#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

template <class T>
class TNamedCollection {
public:
    // A caller's walk: before the first item, or after the item last given.
    struct Position {
        bool started = false;
        bool ended = false;
        std::string after;
    };

    TNamedCollection() = default;
    TNamedCollection(const TNamedCollection& other) { m_items = other.CloneItems(); }
    TNamedCollection& operator=(const TNamedCollection& other)
    {
        if (this == &other) return *this;
        ItemMap copies = other.CloneItems();
        std::unique_lock lock(m_mutex);
        m_items.swap(copies);
        ItemsReplaced();
        return *this;  // the old items go with copies, outside the lock
    }
    virtual ~TNamedCollection() = default;

    // Takes other's items in place of these, leaving other empty: no item
    // is copied, and pointers to the items taken stay valid.
    void TakeItems(TNamedCollection& other)
    {
        if (this == &other) return;
        ItemMap old;
        {
            std::scoped_lock both(m_mutex, other.m_mutex);
            old.swap(m_items);
            m_items.swap(other.m_items);
            ItemsTaken(other);
        }
    }  // the old items go with old, outside the locks

    int Count() const
    {
        std::shared_lock lock(m_mutex);
        return static_cast<int>(m_items.size());
    }

    T* Find(const std::string& name) const
    {
        std::shared_lock lock(m_mutex);
        const auto found = m_items.find(name);
        return found == m_items.end() ? nullptr : found->second.get();
    }

    std::unique_ptr<T> FindCopy(const std::string& name) const
    {
        std::shared_lock lock(m_mutex);
        const auto found = m_items.find(name);
        return found == m_items.end() ? nullptr : found->second->Clone();
    }

    T* First(Position& position) const
    {
        position = Position {};
        return Next(position);
    }

    T* Next(Position& position) const
    {
        if (position.ended) return nullptr;
        std::shared_lock lock(m_mutex);
        const auto it = position.started ? m_items.upper_bound(position.after) : m_items.begin();
        if (it == m_items.end()) {
            position.ended = true;
            return nullptr;
        }
        position.started = true;
        position.after = it->first;
        return it->second.get();
    }

    // Visits each item under the read lock until visit answers false.
    void ForEach(const std::function<bool(const T&)>& visit) const
    {
        std::shared_lock lock(m_mutex);
        for (const auto& [name, item] : m_items) {
            if (!visit(*item)) return;
        }
    }

    std::vector<std::string> Names() const
    {
        std::shared_lock lock(m_mutex);
        std::vector<std::string> names;
        names.reserve(m_items.size());
        for (const auto& entry : m_items) names.push_back(entry.first);
        return names;
    }

    bool Remove(const std::string& name)
    {
        std::unique_ptr<T> removed;
        std::unique_lock lock(m_mutex);
        const auto found = m_items.find(name);
        if (found == m_items.end()) return false;
        removed = std::move(found->second);
        m_items.erase(found);
        ItemRemoved(name);
        return true;
    }

    void RemoveAll()
    {
        ItemMap removed;
        std::unique_lock lock(m_mutex);
        m_items.swap(removed);
        ItemsReplaced();
    }

    bool RequestExclusiveOwnership()
    {
        std::lock_guard lock(m_ownerMutex);
        if (m_owned) return false;
        m_owned = true;
        return true;
    }

    void RelinquishExclusiveOwnership()
    {
        std::lock_guard lock(m_ownerMutex);
        m_owned = false;
    }

protected:
    using ItemMap = std::map<std::string, std::unique_ptr<T>>;
    // Offered an item read, keeps it and answers empty, or answers why not.
    using Adder = std::function<std::string(std::unique_ptr<T>&)>;

    // Reads a DWORD count and that many T objects, offering each to add; a
    // refused item is logged ("<where> <noun>=<name> dropped: <reason>"),
    // never dropped silently. The writer writes no empty entry, so one is
    // damage and refuses the whole read (CMissingObjectException).
    static void ReadItems(CArchive& ar, const char* where, const char* noun,
                          const std::function<std::string(const T&)>& nameOf, const Adder& add)
    {
        std::uint32_t count = 0;
        ar >> count;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<T> item = ReadPresentObject<T>(ar);
            const std::string name = nameOf(*item);
            const std::string reason = add(item);
            if (!reason.empty()) {
                CLog::AddToLog(CLog::Warning, "%s %s=%s dropped: %s", where, noun, name.c_str(), reason.c_str());
            }
        }
    }

    // Told under the write lock, so that a subclass keeps its own indexes
    // of the items in step with every change made here.
    virtual void ItemRemoved(const std::string& /*name*/) {}
    virtual void ItemsReplaced() {}
    // Told under both write locks when this took other's items: by
    // default both are told their items were replaced.
    virtual void ItemsTaken(TNamedCollection& other)
    {
        ItemsReplaced();
        other.ItemsReplaced();
    }

    ItemMap CloneItems() const
    {
        std::shared_lock lock(m_mutex);
        ItemMap copies;
        for (const auto& [name, item] : m_items) copies.emplace(name, item->Clone());
        return copies;
    }

    mutable std::shared_mutex m_mutex;
    ItemMap m_items;

private:
    std::mutex m_ownerMutex;
    bool m_owned = false;
};
