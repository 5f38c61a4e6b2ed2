// Walk positions kept per thread, for collections that several threads walk.
//
// The collections of user data offer the old cursor-style walk (GotoStart,
// then GetNext until the end). With one shared cursor, a worker walking the
// collection would move the user interface's place and the reverse. Here
// each thread has its own position, so walks on different threads never
// disturb each other, while calls on one thread keep the cursor semantics
// they always had (a look-up that restarts the cursor moves that thread's
// walk).
//
// A key position (CKeyPosition) names the place of a walk over an ordered
// map by the last key delivered, not by an iterator, so removing entries
// while a walk is in progress never leaves it dangling. CKeyedWalks is the
// walk itself as the identifier-keyed collections offer it: start, step to
// the next element (of those a test accepts), or restart and find the first.
//
// Invariants:
// - A thread that has no position is not walking: its position is absent.
// - The table of positions has its own lock, held only while a position is
//   read or written. It is the innermost lock: the collection's lock may be
//   held around it, but nothing is locked while it is held.
#pragma once

#include "shared/ids/Cint64.h"

#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

template <class Position>
class CPerThreadCursor {
public:
    CPerThreadCursor() = default;
    // Positions belong to walks of one collection object: copies start empty.
    CPerThreadCursor(const CPerThreadCursor&) {}
    CPerThreadCursor& operator=(const CPerThreadCursor&) { return *this; }

    std::optional<Position> Get() const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_positions.find(std::this_thread::get_id());
        if (found == m_positions.end()) return std::nullopt;
        return found->second;
    }

    void Set(const Position& position)
    {
        std::lock_guard lock(m_mutex);
        m_positions[std::this_thread::get_id()] = position;
    }

    void Erase()
    {
        std::lock_guard lock(m_mutex);
        m_positions.erase(std::this_thread::get_id());
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::thread::id, Position> m_positions;
};

// A place in a walk over a map keyed by identifiers: before the first key, or
// after the key last delivered.
struct CKeyPosition {
    bool atStart = true;
    Cint64 after;

    static CKeyPosition Start() { return {}; }
    static CKeyPosition After(const Cint64& key) { return {false, key}; }

    // The first element of the map not yet delivered.
    template <class Map>
    auto NextIn(Map& map) const
    {
        return atStart ? map.begin() : map.upper_bound(after);
    }
};

// The walks of every thread over one identifier-keyed map. The caller holds
// the map's lock (shared is enough) across each call.
class CKeyedWalks {
public:
    // Puts this thread's walk before the first element.
    void Start() const { m_cursor.Set(CKeyPosition::Start()); }

    // Moves this thread's walk to the next element whose value match accepts
    // and returns it. At the end the walk ends and map.end() is returned; a
    // thread that has not started a walk gets map.end() at once.
    template <class Map, class Match>
    auto Next(Map& map, Match match) const
    {
        const auto position = m_cursor.Get();
        if (!position) return map.end();
        for (auto it = position->NextIn(map); it != map.end(); ++it) {
            if (match(it->second)) {
                m_cursor.Set(CKeyPosition::After(it->first));
                return it;
            }
        }
        m_cursor.Erase();
        return map.end();
    }

    template <class Map>
    auto Next(Map& map) const
    {
        return Next(map, [](const auto&) { return true; });
    }

    // Restarts this thread's walk and moves it to the first element whose
    // value match accepts (or to the end).
    template <class Map, class Match>
    auto FindFirst(Map& map, Match match) const
    {
        Start();
        return Next(map, match);
    }

private:
    mutable CPerThreadCursor<CKeyPosition> m_cursor;
};
