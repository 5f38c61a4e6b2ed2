// The short geofence ids a unit knows, mapped to the office's full place ids.
//
// A unit cannot hold 64-bit place ids: it knows each geofence by a short id
// from 1 to its type's maximum (240 own GSM units, 99 Falcom STEPP units, 1
// every other kind). Each unit keeps a cross reference, most recently used
// first, so that ids are handed out and reused in that order and geofence
// events the unit reports can be named.
//
// Invariants:
// - After AddFullGeofenceId(..., max) every item's short id lies in 1..max;
//   items whose short id lies outside it (a unit whose type changed to a
//   smaller maximum) are dropped first, since the unit could not hold them.
// - Order: most recently used first.
//
// Archive record (class "CGeofenceCrossReference", versionable schema 1):
// DWORD count, then per item a DWORD short id and the full id (high, low).
// CGeofenceCrossReferenceCollection (older documents only; read and
// discarded): DWORD count, then per entry the unit id and the unit's
// CGeofenceCrossReference object.
#pragma once

#include "platform/archive/Object.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

struct CGeofenceCrossReferenceItem {
    int shortId = 0;
    Cint64 fullId;
};

class CGeofenceCrossReference : public CObject {
    DECLARE_SERIAL(CGeofenceCrossReference)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CGeofenceCrossReference() = default;
    CGeofenceCrossReference(const CGeofenceCrossReference& other) = default;
    CGeofenceCrossReference& operator=(const CGeofenceCrossReference& other) = default;
    ~CGeofenceCrossReference() override = default;

    // The full id uploaded under a short id; the zero id when none.
    Cint64 GetFullGeofenceId(int shortId) const;
    // The short id of a full id; 0 when none.
    int GetShortGeofenceId(const Cint64& fullId) const;
    // The short id under which the unit knows, or is to know, the place;
    // makes it the most recently used.
    int AddFullGeofenceId(const Cint64& fullId, int maxShortId);

    const std::list<CGeofenceCrossReferenceItem>& GetItems() const { return m_items; }
    bool operator==(const CGeofenceCrossReference& other) const;

    void Serialize(CArchive& ar) override;

private:
    std::list<CGeofenceCrossReferenceItem> m_items;
};

class CGeofenceCrossReferenceCollection : public CObject {
    DECLARE_SERIAL(CGeofenceCrossReferenceCollection)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr int s_nMaxShortId = 999;

    CGeofenceCrossReferenceCollection() = default;
    CGeofenceCrossReferenceCollection(const CGeofenceCrossReferenceCollection& other);
    CGeofenceCrossReferenceCollection& operator=(const CGeofenceCrossReferenceCollection& other);
    ~CGeofenceCrossReferenceCollection() override = default;

    Cint64 GetFullGeofenceId(const std::string& unitId, int shortId) const;
    bool AddFullGeofenceId(const std::string& unitId, int ignored, const Cint64& fullId);
    void DeleteAll() { m_units.clear(); }
    int GetCount() const { return static_cast<int>(m_units.size()); }

    void Serialize(CArchive& ar) override;

private:
    std::map<std::string, std::unique_ptr<CGeofenceCrossReference>> m_units;
};
