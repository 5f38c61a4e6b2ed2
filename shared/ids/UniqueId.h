// New identifiers for the items of an identifier-keyed collection.
//
// A new identifier has the collection's high part and, as low part, the
// seconds since 1970-01-01 00:00 UTC of the corrected clock; while the
// collection already holds it, it is incremented. So items made within one
// second get consecutive identifiers. Nothing is inserted: the caller inserts
// the new item under the identifier returned.
#pragma once

#include "shared/ids/Cint64.h"

#include <cstdint>

// Seconds since 1970-01-01 00:00 of the corrected UTC now; 0 outside
// 1970-2105.
std::uint32_t SecondsNowForNewIds();

// The first identifier at or after (highPart, seconds) that items (an
// ordered map keyed by Cint64) does not hold.
template <class Map>
Cint64 MakeUniqueId(const Map& items, std::uint32_t highPart, std::uint32_t seconds)
{
    Cint64 candidate(highPart, seconds);
    while (items.find(candidate) != items.end()) {
        ++candidate;
    }
    return candidate;
}

template <class Map>
Cint64 MakeUniqueId(const Map& items, std::uint32_t highPart)
{
    return MakeUniqueId(items, highPart, SecondsNowForNewIds());
}
