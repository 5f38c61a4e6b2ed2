/*
 * Hands out short ids for full place ids and looks them up in both directions. The list in
 * CGeofenceCrossReference doubles as the order of use: AddFullGeofenceId moves or inserts at the
 * front and reclaims ids from the end, while the lookups leave the order alone.
 * CGeofenceCrossReferenceCollection keeps one such list per unit id. Its map holds no null
 * reference, since adding creates one and reading skips nulls, and its lookups and copies rely on
 * that.
 */
#include "comms/sms/GeofenceCrossReference.h"

#include "platform/archive/Archive.h"

#include <algorithm>
#include <set>

IMPLEMENT_SERIAL(CGeofenceCrossReference, CObject, CGeofenceCrossReference::s_wSchema | VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CGeofenceCrossReferenceCollection, CObject,
                 CGeofenceCrossReferenceCollection::s_wSchema | VERSIONABLE_SCHEMA)

Cint64 CGeofenceCrossReference::GetFullGeofenceId(int shortId) const
{
    for (const CGeofenceCrossReferenceItem& item : m_items) {
        if (item.shortId == shortId) return item.fullId;
    }
    return Cint64();
}

int CGeofenceCrossReference::GetShortGeofenceId(const Cint64& fullId) const
{
    for (const CGeofenceCrossReferenceItem& item : m_items) {
        if (item.fullId == fullId) return item.shortId;
    }
    return 0;
}

int CGeofenceCrossReference::AddFullGeofenceId(const Cint64& fullId, int maxShortId)
{
    if (maxShortId < 1) return 0;
    // More items than ids clears the whole list, usable ones included: 100 items against a maximum
    // of 99 leave none. Otherwise only the items with a short id out of range go.
    if (m_items.size() > static_cast<std::size_t>(maxShortId)) m_items.clear();
    m_items.remove_if([maxShortId](const CGeofenceCrossReferenceItem& item) {
        return item.shortId < 1 || item.shortId > maxShortId;
    });

    std::set<int> used;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->fullId == fullId) {
            // splice relinks the node without copying it, so the iterator stays valid for the
            // return below.
            m_items.splice(m_items.begin(), m_items, it);
            return it->shortId;
        }
        used.insert(it->shortId);
    }

    int shortId = 0;
    if (m_items.size() < static_cast<std::size_t>(maxShortId)) {
        // Fewer items than ids means that a free one exists, so the search ends within
        // 1..maxShortId: with 1 and 3 used it gives 2.
        for (shortId = 1; used.count(shortId) != 0; ++shortId) {
        }
    } else {
        // No id is free, so the least recently used place gives up its own: with a maximum of 3
        // and short ids 2, 3, 1 from the front, the new place gets 1 and the order becomes 1, 2,
        // 3.
        shortId = m_items.back().shortId;
        m_items.pop_back();
    }
    m_items.push_front({shortId, fullId});
    return shortId;
}

bool CGeofenceCrossReference::operator==(const CGeofenceCrossReference& other) const
{
    // Order counts too: the same pairs in a different order of use compare unequal.
    return std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                      [](const CGeofenceCrossReferenceItem& a, const CGeofenceCrossReferenceItem& b) {
                          return a.shortId == b.shortId && a.fullId == b.fullId;
                      });
}

void CGeofenceCrossReference::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_items.size());
        for (const CGeofenceCrossReferenceItem& item : m_items) {
            ar << static_cast<std::int32_t>(item.shortId);
            const_cast<Cint64&>(item.fullId).Serialize(ar);
        }
        return;
    }
    ar.GetObjectSchema();
    m_items.clear();
    std::int32_t count = 0;
    ar >> count;
    for (std::int32_t i = 0; i < count; ++i) {
        CGeofenceCrossReferenceItem item;
        std::int32_t shortId = 0;
        ar >> shortId;
        item.fullId.Serialize(ar);
        item.shortId = shortId;
        // Appending keeps the stored order, and with it the order of use. Short ids are not
        // checked here; the next AddFullGeofenceId drops those out of range.
        m_items.push_back(item);
    }
}

// ---- CGeofenceCrossReferenceCollection ----

CGeofenceCrossReferenceCollection::CGeofenceCrossReferenceCollection(const CGeofenceCrossReferenceCollection& other)
    : CObject(other)
{
    *this = other;
}

CGeofenceCrossReferenceCollection& CGeofenceCrossReferenceCollection::operator=(
    const CGeofenceCrossReferenceCollection& other)
{
    if (this == &other) return *this;
    m_units.clear();
    for (const auto& [unitId, reference] : other.m_units) {
        m_units.emplace(unitId, std::make_unique<CGeofenceCrossReference>(*reference));
    }
    return *this;
}

Cint64 CGeofenceCrossReferenceCollection::GetFullGeofenceId(const std::string& unitId, int shortId) const
{
    const auto found = m_units.find(unitId);
    return found == m_units.end() ? Cint64() : found->second->GetFullGeofenceId(shortId);
}

bool CGeofenceCrossReferenceCollection::AddFullGeofenceId(const std::string& unitId, int, const Cint64& fullId)
{
    auto& reference = m_units[unitId];
    if (!reference) reference = std::make_unique<CGeofenceCrossReference>();
    reference->AddFullGeofenceId(fullId, s_nMaxShortId);
    return true;
}

void CGeofenceCrossReferenceCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_units.size());
        for (const auto& [unitId, reference] : m_units) {
            ar << unitId;
            ar.WriteObject(reference.get());
        }
        return;
    }
    ar.GetObjectSchema();
    DeleteAll();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string unitId;
        ar >> unitId;
        std::unique_ptr<CGeofenceCrossReference> reference;
        ar >> reference;
        if (reference) m_units[unitId] = std::move(reference);
    }
}
