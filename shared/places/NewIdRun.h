// New identifiers for a run of items added one after another, as when a
// file of places, sets or phonebook entries is read and many of its items
// carry no identifier.
//
// The rule is MakeUniqueId's: the first identifier at or after (high part,
// seconds now) that the map does not hold. Counting up from "now" afresh for
// each item costs a look-up for every identifier already made, so a file of
// n such items would take n² look-ups. A run starts each search after the
// identifier it made last instead. While nothing is removed from the map
// (a file being read only adds), every identifier from "now" up to that
// last one is taken, so the result is the same identifier.
//
// Invariants:
// - Next never returns an identifier the map holds at the call.
// - The first Next of a run equals MakeUniqueId.
#pragma once

#include "shared/ids/Cint64.h"
#include "shared/ids/UniqueId.h"

#include <cstdint>
#include <optional>

class CNewIdRun {
public:
    template <class Map>
    Cint64 Next(const Map& items, std::uint32_t highPart)
    {
        Cint64 candidate(highPart, SecondsNowForNewIds());
        if (m_last && m_last->GetHighPart() == highPart && candidate <= *m_last) {
            candidate = *m_last;
            ++candidate;
        }
        while (items.find(candidate) != items.end()) ++candidate;
        m_last = candidate;
        return candidate;
    }

private:
    std::optional<Cint64> m_last;
};
