/*
 * Checks Orbel unit events both as saved bytes and as objects in memory. SaveRecord turns an event
 * built from SampleData and SampleFix into a record, which is then read at fixed offsets, loaded
 * back, or damaged and given to LoadRecord. The offsets pinned by the layout test are reused by
 * the damage and write-limit tests, so a change to the record has to be carried through all three.
 * The other tests cover identity, time comparison, the set-once acknowledgement and fix, and the
 * RTF text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../messages/TestSupport.h"
#include "EventTestSupport.h"
#include "comms/fleet/UnitEvents.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

namespace {
namespace orbel_event_cases {

using namespace events_test;

namespace {

class OrbelEvent : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// Reads up to the first zero byte, so whatever follows the terminator in a 126-byte name field is
// ignored. The name must end inside the vector, because no length is passed.
std::string NameAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

TEST_F(OrbelEvent, SavedSosEventWithFixHasTheRecordLayout)
{
    COrbelSOSEvent sos(SampleData(), SampleFix());
    const std::vector<std::uint8_t> bytes = SaveRecord(sos);

    // The terms add up to 355 bytes. The nested event data record takes 128 to 292, the
    // acknowledge time 292 to 304 and the fix message 307 to 355.
    ASSERT_EQ(bytes.size(), 126u + 2 + 126 + 2 + (4 + 4) + 4 + 12 + 12 + 12 + 1 + 2 + 48);
    EXPECT_EQ(NameAt(bytes, 0), "class COrbelSOSEvent");
    EXPECT_EQ(ValueAt<std::int16_t>(bytes, 126), 1);
    EXPECT_EQ(NameAt(bytes, 128), "class COrbelEventData");
    EXPECT_EQ(ValueAt<std::int16_t>(bytes, 254), 1);
    EXPECT_EQ(ValueAt<std::uint32_t>(bytes, 256), 4u);
    EXPECT_EQ(std::string(bytes.begin() + 260, bytes.begin() + 264), "VAN7");
    // The raised id encodes 13:05:09, while the date-time stored right after it reads 14:05:09.
    // The hour between them makes a mix-up of the two visible.
    EXPECT_EQ(ValueAt<std::uint32_t>(bytes, 264), CClock::GenerateTimeStampId(COleDateTime(2006, 3, 15, 13, 5, 9)));
    // Date-times: value, then status.
    EXPECT_EQ(ValueAt<double>(bytes, 268), COleDateTime(2006, 3, 15, 14, 5, 9).m_dt);
    EXPECT_EQ(ValueAt<std::int32_t>(bytes, 276), COleDateTime::valid);
    EXPECT_EQ(ValueAt<double>(bytes, 280), COleDateTime(2006, 3, 15, 14, 6, 0).m_dt);
    // Not acknowledged: 0 with status invalid.
    EXPECT_EQ(ValueAt<double>(bytes, 292), 0.0);
    EXPECT_EQ(ValueAt<std::int32_t>(bytes, 300), COleDateTime::invalid);
    EXPECT_EQ(bytes[304], 1);
    EXPECT_EQ(ValueAt<std::uint16_t>(bytes, 305), 411);
    EXPECT_EQ(std::memcmp(bytes.data() + 307, sos.GetDownloadFix().GetMessagePointer(), 48), 0);
}

TEST_F(OrbelEvent, SosEventLoadsBackWithItsFixAndAcknowledgement)
{
    COrbelSOSEvent sos(SampleData(), SampleFix());
    // Acknowledged before saving, so that the copy has a valid acknowledge time to bring back; the
    // layout test covers the unacknowledged form.
    ASSERT_TRUE(sos.Acknowledge(COleDateTime(2006, 3, 15, 15, 0, 0)));
    std::unique_ptr<COrbelEvent> loaded = LoadEvent(SaveRecord(sos));
    auto* copy = dynamic_cast<COrbelSOSEvent*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEventData(), sos.GetEventData());
    EXPECT_TRUE(copy->IsFixValid());
    EXPECT_EQ(std::memcmp(copy->GetDownloadFix().GetMessagePointer(), sos.GetDownloadFix().GetMessagePointer(), 48), 0);
    EXPECT_EQ(copy->GetAcknowledgeTime(), COleDateTime(2006, 3, 15, 15, 0, 0));
    EXPECT_EQ(copy->GetRTFDescription(), sos.GetRTFDescription());
}

// Damaged or foreign records never give a half-loaded event.
TEST_F(OrbelEvent, LoadFailsWhenAPartIsMissingOrForeign)
{
    const std::vector<std::uint8_t> good = SaveRecord(COrbelSOSEvent(SampleData(), SampleFix()));
    const std::size_t nestedName = 128;
    const std::size_t fixClassId = 305;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated in the fix", {good.begin(), good.end() - 10}});
    // Cut at 262, after two of the four characters of "VAN7", so the length prefix promises more
    // than is left.
    cases.push_back({"truncated in the event data", {good.begin(), good.begin() + 262}});
    {
        std::vector<std::uint8_t> bytes = good;  // nested record of an unknown class
        std::memcpy(bytes.data() + nestedName, "class CNoSuchThing\0", 19);
        cases.push_back({"unknown nested class", bytes});
    }
    {
        // Nested record of a known class that is not event data: an SOS
        // event inside an SOS event.
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 128);
        // The inner record replaces bytes 128 to 292 whole, and the acknowledge time and fix
        // follow it unchanged. The nested class is therefore wrong although every record is
        // complete.
        const std::vector<std::uint8_t> inner = SaveRecord(COrbelSOSEvent(SampleData()));
        bytes.insert(bytes.end(), inner.begin(), inner.end());
        bytes.insert(bytes.end(), good.begin() + 292, good.end());
        cases.push_back({"nested record of another class", bytes});
    }
    {
        std::vector<std::uint8_t> bytes = good;  // a no-fix record (412) where the fix belongs
        // 412 is 0x019C, stored low byte first: 0x9C at 305 and 0x01 at 306.
        bytes[fixClassId] = 412 & 0xFF;
        bytes[fixClassId + 1] = 412 >> 8;
        cases.push_back({"fix part of another class", bytes});
    }
    for (const Case& c : cases) {
        // Starts as success, so the load itself must report the failure; a null result alone does
        // not pass.
        CPersistent::eError error = CPersistent::eSuccess;
        EXPECT_EQ(LoadRecord(c.bytes, &error), nullptr) << c.name;
        EXPECT_NE(error, CPersistent::eSuccess) << c.name;
    }
}

// A store whose archive refuses writes beyond a byte limit.
class CLimitedStore : public CPersistentStore {
public:
    CLimitedStore(CArchive& archive, unsigned limit) : CPersistentStore(archive), m_left(limit) {}
    unsigned Write(const void* data, unsigned size, unsigned count) override
    {
        // A refused write stores nothing and leaves m_left as it was, so a later, smaller write
        // could still succeed. Save has to notice the refusal when it happens.
        if (size * count > m_left) {
            return 0;
        }
        m_left -= size * count;
        return CPersistentStore::Write(data, size, count);
    }

private:
    unsigned m_left;
};

TEST_F(OrbelEvent, SaveFailsWhenAnyPartCannotBeWritten)
{
    const COrbelSOSEvent sos(SampleData(), SampleFix());
    // In the nested event data, in the acknowledge time, in the fix.
    for (unsigned limit : {200u, 295u, 320u}) {
        // By the layout, 200 lies in the nested record, 295 in the acknowledge time and 320 in the
        // fix message.
        CArchive archive;
        CLimitedStore store(archive, limit);
        EXPECT_NE(sos.Save(store), CPersistent::eSuccess) << limit;
    }
}

TEST_F(OrbelEvent, IdentityNeedsOneClassOneUnitOneMomentAndEqualFields)
{
    const COrbelSOSEvent sos(SampleData());
    const std::unique_ptr<COrbelEvent> clone = sos.Clone();
    const COrbelSOSEvent sosWithFix(SampleData(), SampleFix());
    const COrbelPositionUpdateEvent update(SampleData());
    const COrbelSOSEvent otherUnit(SampleData("VAN8"));
    // Midnight on 1 January 2000 gives raised id 0, which marks no moment, so such an event does
    // not even match itself.
    const COrbelSOSEvent noRaisedId(COrbelEventData("VAN7", COleDateTime(2000, 1, 1, 0, 0, 0), COleDateTime()));
    const COrbelSOSEvent baseStation(SampleData(COrbelEventData::s_szBaseStationSource));

    struct Case {
        const char* name;
        const COrbelEvent& a;
        const COrbelEvent& b;
        bool identical;
    };
    const Case cases[] = {
        {"same unit and moment", sos, *clone, true},
        {"fix is no own field", sos, sosWithFix, true},
        {"another class at the same moment", sos, update, false},
        {"another unit", sos, otherUnit, false},
        {"raised id 0", noRaisedId, noRaisedId, false},
        {"base station, even to itself", baseStation, baseStation, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsEventIdentical(c.b), c.identical) << c.name;
    }
}

TEST_F(OrbelEvent, TimesCompareByRaisedId)
{
    const COrbelSOSEvent sos(SampleData());
    // The sample is raised at 13:05:09, so an hour before and an hour after both give 3600: the
    // difference carries no sign.
    EXPECT_EQ(sos.GetRaisedUTCTimeDifference(COleDateTime(2006, 3, 15, 12, 5, 9)), 3600u);
    EXPECT_EQ(sos.GetRaisedUTCTimeDifference(COleDateTime(2006, 3, 15, 14, 5, 9)), 3600u);
    EXPECT_TRUE(sos.WasEventRaisedEarlierThanUTC(COleDateTime(2006, 3, 15, 13, 5, 10)));
    // An equal time does not count as earlier.
    EXPECT_FALSE(sos.WasEventRaisedEarlierThanUTC(COleDateTime(2006, 3, 15, 13, 5, 9)));
}

TEST_F(OrbelEvent, AcknowledgementAndFixAreSetOnce)
{
    COrbelSOSEvent sos(SampleData());
    EXPECT_FALSE(sos.IsEmergencyAcknowledged());
    EXPECT_NE(sos.GetRTFDescription().find("Not Acknowledged!"), std::string::npos);
    EXPECT_TRUE(sos.Acknowledge(COleDateTime(2006, 3, 15, 15, 0, 0)));
    EXPECT_FALSE(sos.Acknowledge(COleDateTime(2006, 3, 15, 16, 0, 0)));
    EXPECT_EQ(sos.GetAcknowledgeTime(), COleDateTime(2006, 3, 15, 15, 0, 0));

    EXPECT_EQ(sos.GetMoreInfoText(), "Location Pending");
    EXPECT_TRUE(sos.InitialiseGPSFix(SampleFix()));
    EXPECT_EQ(sos.GetMoreInfoText(), "Location Known");
    CGsmDownloadFix elsewhere = SampleFix();
    elsewhere.SetLatitude(10.0);
    // The second fix, moved to latitude 10.0, is refused, and the position read below still comes
    // from the first one at 51.5.
    EXPECT_FALSE(sos.InitialiseGPSFix(elsewhere));
    EXPECT_NEAR(sos.GetPositionAtEvent().GetLatitude(), 51.5, 1e-6);
    EXPECT_EQ(sos.GetPositionAtEvent().GetUTCDateTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));
}

TEST_F(OrbelEvent, WrapText2RTFUsesTheHeadingFontOnlyForStyleOne)
{
    EXPECT_EQ(COrbelEvent::WrapText2RTF("Hi", 1), "\\plain\\f2\\fs48\\cf0 Hi\\plain\\f5\\fs24\\cf0\\par");
    EXPECT_EQ(COrbelEvent::WrapText2RTF("Hi", 0), "\\plain\\f4\\fs24\\cf0 Hi\\plain\\f5\\fs24\\cf0\\par");
    // A style without a font of its own, such as 6, falls back to the text of style 0.
    EXPECT_EQ(COrbelEvent::WrapText2RTF("Hi", 6), COrbelEvent::WrapText2RTF("Hi", 0));
}

TEST_F(OrbelEvent, WrapEventGivesOneEventOrNone)
{
    EXPECT_EQ(COrbelEvent::WrapEvent(std::make_unique<COrbelSOSEvent>(SampleData())).size(), 1u);
    EXPECT_TRUE(COrbelEvent::WrapEvent(nullptr).empty());
}

TEST_F(OrbelEvent, PositionUpdateStoresNothingAfterItsVersion)
{
    const std::vector<std::uint8_t> bytes = SaveRecord(COrbelPositionUpdateEvent(SampleData(), SampleFix()));
    // 126 bytes of class name and 2 of version; the fix given to the event is not saved.
    EXPECT_EQ(bytes.size(), 128u);
    EXPECT_EQ(NameAt(bytes, 0), "class COrbelPositionUpdateEvent");
}

}  // namespace

}  // namespace orbel_event_cases
}  // namespace
