// Object records: class records and their back-references, object
// back-references, the long forms from index 0x7FFF on, schemas, ownership,
// and every way a damaged object record is refused.
#include "platform/archive/tests/ArchiveTestSupport.h"
#include "platform/archive/tests/TestClasses.h"

#include <memory>

using archive_test::Bytes;
using archive_test::CauseOfReading;
using archive_test::OffsetOfFailure;
using archive_test::Stored;

namespace {

// Builds a group whose date, status and flag are fixed, so GroupFields can spell out the same
// bytes. 40000.25 is exact in binary, which lets the tests compare it with plain equality.
std::unique_ptr<CTestGroup> MakeGroup(const std::string& name)
{
    auto group = std::make_unique<CTestGroup>();
    group->name = name;
    group->created.m_dt = 40000.25;
    group->created.m_status = COleDateTime::valid;
    group->flag = true;
    return group;
}

// The bytes of a group's own fields, before its members.
Bytes& GroupFields(Bytes& bytes, const std::string& name, uint16_t memberCount)
{
    // In order: name length and name, date status (0 is valid), date, flag as four bytes, member
    // count. The length is cast to one byte, so this helper suits short names only. It must stay
    // in step with the values MakeGroup sets.
    bytes.U8(static_cast<uint8_t>(name.size())).Text(name).U32(0).F64(40000.25).U32(1).U16(memberCount);
    return bytes;
}

TEST(ArchiveObjects, NullIsTagZero)
{
    // A null pointer takes just the two-byte tag, with no class record.
    EXPECT_EQ(Stored([](CArchive& ar) { ar.WriteObject(nullptr); }), std::vector<uint8_t>({0, 0}));
    // Two null records, one for each of the reads below.
    CArchive ar(std::vector<uint8_t>{0, 0, 0, 0});
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestPoint)), nullptr);
    EXPECT_EQ(ar.ReadOwnedObject(nullptr), nullptr);
}

TEST(ArchiveObjects, ASecondObjectOfAClassRefersBackToItsClassRecord)
{
    auto group = MakeGroup("g");
    group->members.push_back(std::make_unique<CTestPoint>(1, 2));
    group->members.push_back(std::make_unique<CTestPoint>(3, 4));
    const auto bytes = Stored([&](CArchive& ar) { ar << group; });

    // Group class 1, group 2, point class 3, points 4 and 5.
    Bytes expected;
    // Classes and objects draw from one numbering, in the order they are first met. The group
    // takes its index before its members are written, so the point class comes after it.
    expected.NewClass(3, "CTestGroup");
    GroupFields(expected, "g", 2);
    expected.NewClass(1, "CTestPoint").U32(1).U32(2);
    // 0x8000 marks a class back-reference and the low bits hold the index: 0x8000 | 3. The second
    // point therefore needs no class name.
    expected.U16(0x8003).U32(3).U32(4);
    EXPECT_EQ(bytes, expected.Get());
}

TEST(ArchiveObjects, NestedObjectsRoundTrip)
{
    auto outer = MakeGroup("outer");
    outer->members.push_back(std::make_unique<CTestPoint>(-1, 7));
    // 300 characters do not fit a one-byte length, so this name also covers the longer length
    // form.
    auto inner = MakeGroup(std::string(300, 'i'));
    inner->members.push_back(std::make_unique<CTestPoint>(5, 6));
    // A null member must keep its place in the list and not be dropped.
    inner->members.push_back(nullptr);
    outer->members.push_back(std::move(inner));
    outer->members.push_back(std::make_unique<CTestPoint>(8, 9));

    CArchive ar(Stored([&](CArchive& out) { out << outer; }));
    std::unique_ptr<CTestGroup> read;
    ar >> read;

    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "outer");
    EXPECT_EQ(read->schemaRead, 3u);
    EXPECT_EQ(read->created.m_dt, 40000.25);
    EXPECT_TRUE(read->flag);
    ASSERT_EQ(read->members.size(), 3u);
    auto* first = dynamic_cast<CTestPoint*>(read->members[0].get());
    auto* middle = dynamic_cast<CTestGroup*>(read->members[1].get());
    auto* last = dynamic_cast<CTestPoint*>(read->members[2].get());
    // A failed cast gives null, so this checks the types of the members before they are
    // dereferenced.
    ASSERT_TRUE(first && middle && last);
    EXPECT_EQ(first->x, -1);
    EXPECT_EQ(last->y, 9);
    EXPECT_EQ(middle->name, std::string(300, 'i'));
    ASSERT_EQ(middle->members.size(), 2u);
    EXPECT_EQ(dynamic_cast<CTestPoint*>(middle->members[0].get())->x, 5);
    EXPECT_EQ(middle->members[1], nullptr);
}

TEST(ArchiveObjects, TheSameObjectTwiceIsABackReference)
{
    CTestPoint point(1, 2);
    const auto bytes = Stored([&](CArchive& ar) { ar << &point << &point; });
    // The class is index 1 and the point index 2, so the second write is only the tag 0x0002.
    EXPECT_EQ(bytes, Bytes().NewClass(1, "CTestPoint").U32(1).U32(2).U16(2).Get());

    CArchive ar(bytes);
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CTestPoint)));
    ASSERT_NE(first, nullptr);
    // The archive returns the same pointer again. It stays owned by first and must not be wrapped
    // in a second unique_ptr.
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CTestPoint)), first.get());
    EXPECT_EQ(dynamic_cast<CTestPoint*>(first.get())->y, 2);

    // A fresh archive over the same bytes, since the first one has already read past both records.
    CArchive wrongClass(bytes);
    std::unique_ptr<CObject> again(wrongClass.ReadObject(nullptr));
    // The requested class is checked for a back-reference too, not just for a newly created
    // object.
    EXPECT_THROW(wrongClass.ReadObject(RUNTIME_CLASS(CTestGroup)), CArchiveException);
}

TEST(ArchiveObjects, BackReferencesThatWouldGiveAnObjectASecondOwnerAreRefused)
{
    CTestPoint point(1, 2);
    const auto bytes = Stored([&](CArchive& ar) { ar << &point << &point; });
    // Taken while the local point is alive, so the count at the end matches only if the objects
    // read in the cases were destroyed.
    const int live = CTestPoint::s_live;

    struct Case {
        const char* what;
        std::function<void(CArchive&)> read;
    };
    // The second record is a back-reference to the point just read. It is legal as a shared
    // reference to a living object, but not once that object is gone or when either read claims
    // ownership.
    const Case cases[] = {
        {"read, copied and destroyed, then referred to",
         [](CArchive& ar) {
             // Destroying the object makes the archive forget its address, so the index no longer
             // leads anywhere and no dangling pointer comes back.
             delete ar.ReadObject(nullptr);
             ar.ReadObject(nullptr);
         }},
        {"owned twice",
         [](CArchive& ar) {
             // Accepting this would leave two unique_ptrs deleting one object.
             std::unique_ptr<CTestPoint> first, second;
             ar >> first >> second;
         }},
        {"owned twice through typed pointers",
         [](CArchive& ar) {
             CTestPoint* first = nullptr;
             CTestPoint* second = nullptr;
             ar >> first;
             // Takes ownership before the second read throws, so the point is freed during
             // unwinding.
             std::unique_ptr<CTestPoint> owner(first);
             ar >> second;
         }},
        {"shared, then owned",
         [](CArchive& ar) {
             // Ownership cannot be claimed later for an object that was already handed out as
             // shared.
             std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
             ar.ReadOwnedObject(nullptr);
         }},
        {"owned, then shared",
         [](CArchive& ar) {
             // The reverse order is refused as well: an owned object is not handed out again.
             std::unique_ptr<CObject> first = ar.ReadOwnedObject(nullptr);
             ar.ReadObject(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOfReading(bytes, c.read), CArchiveException::badIndex);
    }
    EXPECT_EQ(CTestPoint::s_live, live);
}

TEST(ArchiveObjects, IndexesFrom7FFFOnUseTheLongForms)
{
    // Point class 1, points 2 .. 0x8000, then group class 0x8001, group 0x8002.
    std::vector<std::unique_ptr<CTestPoint>> points;
    // 0x7FFF points, where points[i] gets index i + 2 because the class holds index 1. The last
    // one, points[0x7FFE], thus gets 0x8000.
    for (int32_t i = 0; i < 0x7FFF; ++i)
        points.push_back(std::make_unique<CTestPoint>(i, 0));
    auto group1 = MakeGroup("a");
    auto group2 = MakeGroup("b");

    CArchive out;
    for (const auto& point : points)
        out << point;
    out << group1 << group2;
    // These have the indexes 0x7FFE, 0x7FFF and 0x8000, so they straddle the change from the short
    // to the long form.
    out << points[0x7FFC] << points[0x7FFD] << points[0x7FFE];
    const auto& bytes = out.GetBytes();

    Bytes tail;
    tail.NewClass(3, "CTestGroup");
    GroupFields(tail, "a", 0);
    // The tag 0x7FFF announces a 32-bit index, which is why 0x7FFF itself cannot be a short one.
    // In the long form the top bit marks a class: 0x80000000 | 0x8001.
    tail.U16(0x7FFF).U32(0x80008001);  // class 0x8001
    GroupFields(tail, "b", 0);
    tail.U16(0x7FFE);                  // the last short object index
    tail.U16(0x7FFF).U32(0x7FFF);
    tail.U16(0x7FFF).U32(0x8000);
    const auto expectedTail = tail.Get();
    ASSERT_GT(bytes.size(), expectedTail.size());
    // Compares just the end of the archive, where the long forms occur; the points before it are
    // plain short records.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(expectedTail.size()), bytes.end()), expectedTail);

    CArchive ar(bytes);
    // Keeps the objects alive. One destroyed early would be forgotten and its back-reference
    // refused.
    std::vector<std::unique_ptr<CObject>> read;
    // The 0x7FFF points and the two groups; the three back-references are left for the checks
    // below.
    for (int i = 0; i < 0x7FFF + 2; ++i)
        read.emplace_back(ar.ReadObject(nullptr));
    // read[k] was the k-th object stored: the last point is at 0x7FFE, group "a" at 0x7FFF and
    // group "b" at 0x8000.
    EXPECT_EQ(dynamic_cast<CTestPoint*>(read[0x7FFE].get())->x, 0x7FFE);
    EXPECT_EQ(dynamic_cast<CTestGroup*>(read[0x8000].get())->name, "b");
    EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFC].get());
    EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFD].get());
    EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFE].get());
}

TEST(ArchiveObjects, OlderSchemasOfAVersionableClassReadWithTheirSchema)
{
    // Two groups of schema 1 (name and members only); the second refers back
    // to the class record and is read with that record's schema.
    Bytes bytes;
    bytes.NewClass(1, "CTestGroup").U8(1).Text("a").U16(0);
    // 0x8001 refers to class index 1. It carries no schema of its own, so the reader must remember
    // the one from the class record.
    bytes.U16(0x8001).U8(1).Text("b").U16(0);
    CArchive ar(bytes);
    std::unique_ptr<CTestGroup> a, b;
    ar >> a >> b;
    EXPECT_EQ(a->schemaRead, 1u);
    EXPECT_EQ(b->schemaRead, 1u);
    EXPECT_EQ(b->name, "b");
    // Once the object records are finished, no schema may linger for later reads.
    EXPECT_EQ(ar.GetObjectSchema(), CArchive::kNoObjectSchema);
}

TEST(ArchiveObjects, ObjectSchemaIsGivenOnceAndUnsetOutsideAnObjectRecord)
{
    CArchive ar(std::vector<uint8_t>{});
    EXPECT_EQ(ar.GetObjectSchema(), CArchive::kNoObjectSchema);
    ar.SetObjectSchema(4);
    EXPECT_EQ(ar.GetObjectSchema(), 4u);
    // Asking takes the value away, so a Serialize that needs the schema more than once has to keep
    // it in a variable.
    EXPECT_EQ(ar.GetObjectSchema(), CArchive::kNoObjectSchema);
}

TEST(ArchiveObjects, DamagedObjectRecordsAreRefusedWithTheirCause)
{
    // 24 bytes: tag, schema and name length of 2 each, 10 for the name and 8 for the coordinates.
    // A bad record placed after it therefore starts at offset 24.
    const Bytes point = Bytes().NewClass(1, "CTestPoint").U32(1).U32(2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const CRuntimeClass* expected;
        CArchiveException::Cause cause;
        uint64_t offset = 0;  // of the refused record's tag
    };
    // Where the point comes first, its class holds index 1 and the object index 2. So 0x8002 uses
    // an object as a class and 0x0001 a class as an object; both are refused although the indexes
    // exist. A versionable class rejects only newer schemas here, a fixed one rejects older ones
    // too.
    const Case cases[] = {
        {"unknown class", Bytes().NewClass(1, "CNoSuchClass"), nullptr, CArchiveException::badClass},
        {"class name too long", Bytes().NewClass(1, std::string(64, 'C')), nullptr, CArchiveException::badClass},
        {"not the class asked for", point, RUNTIME_CLASS(CUserPlace), CArchiveException::badClass},
        {"class not creatable", Bytes().NewClass(0xFFFF, "CTestShape"), nullptr, CArchiveException::badClass},
        {"schema newer than a versionable class", Bytes().NewClass(4, "CTestGroup"), nullptr,
         CArchiveException::badSchema},
        {"schema newer than a fixed class", Bytes().NewClass(2, "CTestPoint"), nullptr, CArchiveException::badSchema},
        {"schema older than a fixed class", Bytes().NewClass(0, "CTestPoint"), nullptr, CArchiveException::badSchema},
        {"unknown class after an object", Bytes(point).NewClass(1, "CNoSuchClass"), nullptr,
         CArchiveException::badClass, 24},
        {"class index never given", Bytes().U16(0x8005), nullptr, CArchiveException::badIndex},
        {"class index 0", Bytes().U16(0x8000), nullptr, CArchiveException::badIndex},
        {"long class index 0", Bytes().U16(0x7FFF).U32(0x80000000), nullptr, CArchiveException::badIndex},
        {"class index of an object", Bytes(point).U16(0x8002), nullptr, CArchiveException::badIndex, 24},
        {"object index of a class", Bytes(point).U16(0x0001), nullptr, CArchiveException::badIndex, 24},
        {"object index never given", Bytes(point).U16(0x0009), nullptr, CArchiveException::badIndex, 24},
        {"long object index never given", Bytes(point).U16(0x7FFF).U32(0x10000), nullptr,
         CArchiveException::badIndex, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto readAll = [&](CArchive& ar) {
            std::vector<std::unique_ptr<CObject>> read;
            // Has no exit of its own and ends with the exception. If the bad record were accepted,
            // reading would run on to endOfFile, which is not the cause a case expects. The vector
            // keeps earlier objects alive for back-references.
            for (;;)
                read.emplace_back(ar.ReadObject(c.expected));
        };
        EXPECT_EQ(CauseOfReading(c.bytes, readAll), c.cause);
        // Read a second time with a new archive, because the helpers report one property each.
        EXPECT_EQ(OffsetOfFailure(c.bytes, readAll), c.offset);
    }
}

TEST(ArchiveObjects, EveryTruncationIsEndOfFileAndLeaksNothing)
{
    auto group = MakeGroup("name");
    group->members.push_back(std::make_unique<CTestPoint>(1, 2));
    auto inner = MakeGroup("inner");
    inner->members.push_back(std::make_unique<CTestPoint>(3, 4));
    group->members.push_back(std::move(inner));
    const auto bytes = Stored([&](CArchive& ar) { ar << group; });
    // The two points in the source groups are still alive and belong to this baseline.
    const int live = CTestPoint::s_live;

    // Covers each proper prefix from the empty one to one byte short of the whole. A cut can fall
    // inside a tag, a name, a number or between members, and what was read before it must still be
    // freed.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_EQ(CauseOfReading(cut, [](CArchive& ar) { std::unique_ptr<CTestGroup> g; ar >> g; }),
                  CArchiveException::endOfFile);
    }
    EXPECT_EQ(CTestPoint::s_live, live);
}

TEST(ArchiveObjects, NestingIsBounded)
{
    // Groups nested depth deep, each the only member of the one before.
    auto nested = [](int depth) {
        Bytes bytes;
        // Only the outermost group has a class record, which makes the class index 1; deeper
        // groups refer to it with 0x8001.
        bytes.NewClass(3, "CTestGroup");
        for (int level = 0; level < depth; ++level) {
            if (level > 0)
                bytes.U16(0x8001);
            // The member count is 1 except at the innermost level. With depth 2, level 0 writes 1
            // and level 1 writes 0, which closes the chain.
            bytes.U8(0).U32(0).F64(0).U32(0).U16(level + 1 < depth ? 1 : 0);
        }
        return bytes.Get();
    };
    auto read = [](CArchive& ar) { std::unique_ptr<CTestGroup> g; ar >> g; };
    EXPECT_EQ(CauseOfReading(nested(100), read), CArchiveException::none);
    // One level beyond the limit. A deeper group costs only 21 bytes, so without a bound a small
    // file could exhaust the call stack through recursive reads.
    EXPECT_EQ(CauseOfReading(nested(CArchive::kMaxObjectNesting + 1), read), CArchiveException::generic);
}

TEST(ArchiveObjects, WritingAnObjectThatCannotBeCreatedByNameIsRefused)
{
    CTestShape shape;
    CArchive ar;
    try {
        // CTestShape is not serializable. Refusing it here keeps a record out of the archive that
        // could not be turned back into an object.
        ar.WriteObject(&shape);
        FAIL() << "written";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::badClass);
    }
}

TEST(ArchivePlaceFile, EmptyCollectionIsClassRecordCountAndDate)
{
    CUserPlaceCollection collection;
    collection.lastUpdated.m_dt = 0;
    collection.lastUpdated.m_status = COleDateTime::valid;
    const auto bytes = Stored([&](CArchive& ar) { ar << &collection; });
    // Even with no places the count is written; then come the date's status and value.
    EXPECT_EQ(bytes, Bytes().NewClass(2, "CUserPlaceCollection").U32(0).U32(0).F64(0).Get());
    // Byte 4 is the low byte of the name length, after the two-byte tag and schema.
    EXPECT_EQ(bytes[4], 20);  // name length

    CArchive ar(bytes);
    std::unique_ptr<CUserPlaceCollection> read;
    ar >> read;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->places.empty());
    EXPECT_EQ(read->lastUpdated.m_status, COleDateTime::valid);
}

TEST(ArchivePlaceFile, LaterPlacesReferToThePlaceClassAsIndex3)
{
    CUserPlaceCollection collection;
    collection.lastUpdated.m_dt = 46000.5;
    collection.lastUpdated.m_status = COleDateTime::valid;
    // Inserted out of order on purpose: the expected bytes list them by ascending key.
    for (uint32_t id : {30u, 10u, 20u}) {
        CUserPlace place;
        place.idHigh = 7;
        place.idLow = id;
        place.name = "p" + std::to_string(id);
        // The key joins both halves of the id, high part on top. The shift binds tighter than the
        // |, so this is (7 << 32) | id.
        collection.places.emplace(uint64_t{7} << 32 | id, place);
    }
    const auto bytes = Stored([&](CArchive& ar) { ar << &collection; });

    Bytes expected;
    expected.NewClass(2, "CUserPlaceCollection").U32(3);
    expected.NewClass(6, "CUserPlace").U8(3).Text("p10").U32(7).U32(10);
    // The collection's class and object take indexes 1 and 2, so the place class is 3 and later
    // places start with 0x8003.
    expected.U16(0x8003).U8(3).Text("p20").U32(7).U32(20);
    expected.U16(0x8003).U8(3).Text("p30").U32(7).U32(30);
    expected.U32(0).F64(46000.5);
    EXPECT_EQ(bytes, expected.Get());

    CArchive ar(bytes);
    std::unique_ptr<CUserPlaceCollection> read;
    ar >> read;
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->places.size(), 3u);
    EXPECT_EQ(read->places.begin()->second.name, "p10");
    EXPECT_EQ(read->lastUpdated.m_dt, 46000.5);
}

TEST(ArchiveRegistry, ClassesAreFoundByNameAndKnowTheirBases)
{
    EXPECT_EQ(CRuntimeClass::FromName("CTestPoint"), RUNTIME_CLASS(CTestPoint));
    EXPECT_EQ(CRuntimeClass::FromName("CTestShape"), RUNTIME_CLASS(CTestShape));
    // A name that is only the beginning of a registered one must not match.
    EXPECT_EQ(CRuntimeClass::FromName("CTestPoin"), nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(CTestPoint)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CTestPoint)->IsDerivedFrom(RUNTIME_CLASS(CTestGroup)));
    // Such a class can still be found by name, as above, yet cannot be stored or created from an
    // archive.
    EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsSerializable());

    CTestGroup group;
    EXPECT_TRUE(group.IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_FALSE(group.IsKindOf(RUNTIME_CLASS(CTestPoint)));
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CTestGroup)->CreateObject());
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTestGroup));
}

TEST(ArchiveRegistry, ASecondClassOfTheSameNameNeitherReplacesNorRemovesTheFirst)
{
    // Declared outside the inner block so that it outlives the registration that points to it.
    const CRuntimeClass impostor{"CTestPoint", 1, nullptr, RUNTIME_CLASS(CObject)};
    {
        CClassRegistration registration(&impostor);
        EXPECT_EQ(CRuntimeClass::FromName("CTestPoint"), RUNTIME_CLASS(CTestPoint));
    }
    // The registration has ended with its block; its removal must not take the first class of that
    // name with it.
    EXPECT_EQ(CRuntimeClass::FromName("CTestPoint"), RUNTIME_CLASS(CTestPoint));
}

}  // namespace
