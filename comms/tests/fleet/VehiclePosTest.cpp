/*
 * Pins down how a vehicle position behaves in memory and in an archive. The first tests build
 * positions directly and check the default values, the valid coordinate ranges and the date and
 * time getters. The archive tests write a position into one archive, hand its bytes to a second
 * and compare what is read back, so a change to the record's size or field order fails here before
 * it breaks stored data.
 */
#include "comms/fleet/VehiclePos.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

TEST(VehiclePosTest, DefaultIsTheMissingPosition)
{
    const CVehiclePos position;
    EXPECT_FALSE(position.IsInitialised());
    EXPECT_FALSE(position.IsPositionValid());
    EXPECT_EQ(position.GetLongitude(), 999.0);
    EXPECT_EQ(position.GetLatitude(), 999.0);
    EXPECT_EQ(position.GetSpeed(), -1.0);
    EXPECT_EQ(position.GetHeading(), 0);
    EXPECT_EQ(position.GetUTCDateTimeStampString(), "01/01/1999 00:00:00");
    // The expected local texts go through the same clock conversion and the %x and %X formats, so
    // the checks hold in whatever time zone and locale the test runs.
    const COleDateTime local = CClock::ConvertSmartlyFromUTCToLocal(CClock::GetSafeDateInPast());
    EXPECT_EQ(position.GetLocalDateTimeStampString(), local.Format("%x %X"));
    EXPECT_EQ(position.GetLocalDateStampString(), local.Format("%x"));
    EXPECT_EQ(position.GetLocalTimeStampString(), local.Format("%X"));
}

TEST(VehiclePosTest, ValidityNeedsAFixInsideTheRanges)
{
    const COleDateTime when(2006, 6, 1, 0, 5, 9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both ranges include their ends: 180 and 90 pass, while 180.0001 and 90.0001 fail. A NaN in
    // either coordinate must fail too, although it compares false with both limits. The 999 pair
    // is what a default position holds.
    const struct {
        double lon, lat;
        bool valid;
    } cases[] = {
        {-180.0, 90.0, true}, {180.0, -90.0, true}, {0.0, 90.0001, false},
        {180.0001, 0.0, false}, {nan, 0.0, false}, {0.0, nan, false}, {999.0, 999.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVehiclePos(c.lon, c.lat, 1.0, 90, when).IsPositionValid(), c.valid) << c.lon << "," << c.lat;
    }
}

TEST(VehiclePosTest, DateAndTimeParts)
{
    const CVehiclePos position(1.0, 2.0, 3.0, 4, COleDateTime(2006, 6, 1, 12, 0, 0));
    EXPECT_EQ(position.GetUTCDateOnly(), COleDateTime(2006, 6, 1, 0, 0, 0));
    // Noon is half a day, and the time part is a fraction of a day, hence 0.5.
    EXPECT_NEAR(position.GetUTCTimeOnly().m_dt, 0.5, 1e-9);
    EXPECT_EQ(position.GetUTCDateStampString(), "01/06/2006");
    EXPECT_EQ(position.GetUTCTimeStampString(), "12:00:00");
}

TEST(VehiclePosTest, ArchiveRecordRoundTripsAndKeepsItsLayout)
{
    const CVehiclePos original(-0.125, 51.5, 27.78, 271, COleDateTime(2006, 6, 1, 0, 5, 9));
    CArchive out;
    const_cast<CVehiclePos&>(original).Serialize(out);
    const std::vector<uint8_t>& bytes = out.GetBytes();
    // The sum is 39 bytes: three doubles, the two-byte heading, twelve more bytes and the
    // initialised flag.
    ASSERT_EQ(bytes.size(), 8u * 3 + 2 + 4 + 8 + 1);
    double longitude = 0;
    std::memcpy(&longitude, bytes.data(), sizeof longitude);
    EXPECT_EQ(longitude, -0.125);
    // The three doubles fill bytes 0 to 23, so the heading starts at 24, low byte first: 271 is 15
    // + 1 * 256.
    EXPECT_EQ(bytes[24] | (bytes[25] << 8), 271);
    EXPECT_EQ(bytes.back(), 1);

    CArchive in(bytes);
    CVehiclePos copy;
    copy.Serialize(in);
    EXPECT_TRUE(copy.IsInitialised());
    EXPECT_TRUE(copy.IsPositionValid());
    EXPECT_EQ(copy.GetLongitude(), -0.125);
    EXPECT_EQ(copy.GetLatitude(), 51.5);
    EXPECT_EQ(copy.GetSpeed(), 27.78);
    EXPECT_EQ(copy.GetHeading(), 271);
    EXPECT_EQ(copy.GetUTCDateTimeStamp(), original.GetUTCDateTimeStamp());

    // Any non-zero initialised byte reads as true.
    std::vector<uint8_t> other = bytes;
    // Index 38 is the last of the 39 bytes, the initialised flag.
    other.at(38) = 7;
    CArchive in7(other);
    CVehiclePos seven;
    seven.Serialize(in7);
    EXPECT_TRUE(seven.IsInitialised());
}

TEST(VehiclePosTest, ArchivedAsAnObjectByClassName)
{
    const CVehiclePos original(10.0, 20.0, 1.5, 45, COleDateTime(2006, 6, 1, 0, 5, 9));
    CArchive out;
    out.WriteObject(&original);
    CArchive in(out.GetBytes());
    std::unique_ptr<CObject> object = in.ReadOwnedObject(RUNTIME_CLASS(CVehiclePos));
    auto* copy = dynamic_cast<CVehiclePos*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHeading(), 45);
    EXPECT_TRUE(copy->IsInitialised());
}

TEST(VehiclePosTest, ShortArchiveIsAnArchiveError)
{
    CArchive out;
    CVehiclePos(1.0, 2.0, 3.0, 4, COleDateTime(2006, 6, 1, 0, 5, 9)).Serialize(out);
    std::vector<uint8_t> bytes = out.GetBytes();
    // Without its last byte the record lacks only the flag, and even that must throw rather than
    // leave a default in place.
    bytes.pop_back();
    CArchive in(bytes);
    CVehiclePos copy;
    EXPECT_THROW(copy.Serialize(in), CArchiveException);
}

}  // namespace
