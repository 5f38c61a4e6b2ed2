/*
 * Gives the archive tests objects to store and load. The macros register the classes, with a
 * schema number for those that can be created from an archive. Each Serialize serves both
 * directions, choosing by IsStoring, so its loading half must read the fields in the order its
 * storing half writes them. Loading also accepts older schemas by skipping the fields they lack.
 */
#include "platform/archive/tests/TestClasses.h"

IMPLEMENT_DYNAMIC(CTestShape, CObject)
IMPLEMENT_SERIAL(CTestPoint, CTestShape, 1)
IMPLEMENT_SERIAL(CTestGroup, CTestShape, 3 | VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CUserPlace, CObject, 6 | VERSIONABLE_SCHEMA)
IMPLEMENT_SERIAL(CUserPlaceCollection, CObject, 2 | VERSIONABLE_SCHEMA)

int CTestPoint::s_live = 0;

CTestPoint::CTestPoint() { ++s_live; }
CTestPoint::CTestPoint(int32_t x_, int32_t y_) : x(x_), y(y_) { ++s_live; }
// Copies are counted too, since the destructor takes one off for every instance.
CTestPoint::CTestPoint(const CTestPoint& other) : CTestShape(other), x(other.x), y(other.y) { ++s_live; }
CTestPoint::~CTestPoint() { --s_live; }

void CTestPoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << x << y;
    else
        ar >> x >> y;
}

void CTestGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << name << created << flag;
        ar.WriteCount(static_cast<uint32_t>(members.size()));
        for (const auto& member : members)
            ar << member;
        return;
    }
    schemaRead = ar.GetObjectSchema();
    ar >> name;
    // A schema 1 object goes straight from name to the member count; reading a date here would
    // swallow the members' bytes.
    if (schemaRead >= 2)
        ar >> created;
    if (schemaRead >= 3)
        ar >> flag;
    const uint32_t count = ar.ReadCount();
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CTestShape> member;
        ar >> member;
        members.push_back(std::move(member));
    }
}

void CUserPlace::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << name << idHigh << idLow;
    else
        ar >> name >> idHigh >> idLow;
}

void CUserPlaceCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(places.size());
        for (const auto& [id, place] : places)
            ar << &place;
        ar << lastUpdated;
        return;
    }
    const uint32_t schema = ar.GetObjectSchema();
    uint32_t count = 0;
    ar >> count;
    for (uint32_t i = 0; i < count; ++i) {
        CUserPlace* read = nullptr;
        ar >> read;
        // A null entry still uses up one of the count.
        if (read == nullptr)
            continue;
        const CUserPlace copy = *read;
        delete read;
        // The high half is widened before the shift so its bits are kept: high 1 and low 2 give
        // 0x100000002. For a repeated id, emplace keeps the first place.
        places.emplace(uint64_t{copy.idHigh} << 32 | copy.idLow, copy);
    }
    if (schema >= 2 && schema != CArchive::kNoObjectSchema)
        ar >> lastUpdated;
}
