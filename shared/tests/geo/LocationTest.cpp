/*
 * Pins down how a latitude and longitude pair is normalised when stored, and how locations and
 * positions judge their own validity. A table of raw pairs goes through the constructor; the
 * setter and the default constructor are then held to the same shapes, on which the equality and
 * position tests build. Coordinates are compared exactly, so the marker values must come back
 * unaltered.
 */
#include "shared/geo/Location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RectifyCase {
    double lat, lon;
    CLocation::E_LocationStatus status;
    double expectedLat, expectedLong;
};

TEST(LocationTest, ConstructionRectifiesIntoOneOfFourShapes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A marker in either coordinate decides the whole pair and is copied into both. Not applicable
    // outranks unknown, as (1111.1111, 9999.9999) shows, and unknown outranks out of world, as
    // (95.0, 1111.1111) shows. The limits 90 and 180 themselves are valid, and NaN counts as out
    // of world.
    const RectifyCase cases[] = {
        {90.0, -180.0, CLocation::eLocationValid, 90.0, -180.0},
        {-90.0, 180.0, CLocation::eLocationValid, -90.0, 180.0},
        {90.000001, 0.0, CLocation::eLocationOutOfWorld, 5555.1111, 5555.1111},
        {0.0, -180.5, CLocation::eLocationOutOfWorld, 5555.1111, 5555.1111},
        {nan, 0.0, CLocation::eLocationOutOfWorld, 5555.1111, 5555.1111},
        {95.0, 1111.1111, CLocation::eLocationUnknown, 1111.1111, 1111.1111},
        {1111.1111, 10.0, CLocation::eLocationUnknown, 1111.1111, 1111.1111},
        {1111.1111, 9999.9999, CLocation::eLocationNotApplicable, 9999.9999, 9999.9999},
        {5.0, 9999.9999, CLocation::eLocationNotApplicable, 9999.9999, 9999.9999},
    };
    for (const RectifyCase& c : cases) {
        CLocation location(c.lat, c.lon);
        EXPECT_EQ(location.GetStatus(), c.status) << c.lat << "," << c.lon;
        EXPECT_EQ(location.GetLat(), c.expectedLat) << c.lat << "," << c.lon;
        EXPECT_EQ(location.GetLong(), c.expectedLong) << c.lat << "," << c.lon;
    }
}

TEST(LocationTest, SetLatLongRectifiesLikeTheConstructor)
{
    CLocation location(10.0, 20.0);
    location.SetLatLong(CLocation::NotApplicable(), 1.0);
    EXPECT_EQ(location.GetStatus(), CLocation::eLocationNotApplicable);
    // A valid pair must clear the earlier marker status; nothing of the previous state may linger.
    location.SetLatLong(51.5, -0.1);
    EXPECT_EQ(location.GetStatus(), CLocation::eLocationValid);
    EXPECT_EQ(location.GetLong(), -0.1);
}

TEST(LocationTest, DefaultIsUnknown)
{
    CLocation location;
    EXPECT_EQ(location.GetStatus(), CLocation::eLocationUnknown);
    EXPECT_EQ(location.GetLat(), CLocation::Unknown());
    EXPECT_EQ(location.GetLong(), 1111.1111);
}

TEST(LocationTest, EqualityComparesStatusOfInvalidAndCoordinatesOfValid)
{
    // The 3.0 is discarded on construction, so both unknown locations compare equal.
    const CLocation unknown1, unknown2(CLocation::Unknown(), 3.0);
    const CLocation na(CLocation::NotApplicable(), 0.0);
    const CLocation a(51.5, -0.1), b(51.5, -0.1), c(51.5, -0.2);
    EXPECT_TRUE(unknown1 == unknown2);
    EXPECT_FALSE(unknown1 == na);
    EXPECT_TRUE(unknown1 != na);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == unknown1);
    EXPECT_FALSE(unknown1 == a);
    EXPECT_TRUE(a == a);
}

TEST(PositionTest, StatusNeedsValidTimeAndValidLocation)
{
    const CPosition byDefault;
    EXPECT_EQ(byDefault.GetTimestamp().GetStatus(), COleDateTime::valid);
    // The default time is valid at value zero, so the invalid position status below has to come
    // from the location.
    EXPECT_EQ(byDefault.GetTimestamp().m_dt, 0.0);
    EXPECT_EQ(byDefault.GetStatus(), CPosition::ePositionInvalid);

    const COleDateTime when(2006, 6, 1, 0, 5, 9);
    const CPosition valid(when, CLocation(51.5, -0.1));
    EXPECT_EQ(valid.GetStatus(), CPosition::ePositionValid);
    EXPECT_EQ(valid.GetLat(), 51.5);
    EXPECT_EQ(valid.GetLong(), -0.1);

    COleDateTime invalidTime = when;
    // Only the time's status changes; the same location gave a valid position just above.
    invalidTime.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(CPosition(invalidTime, CLocation(51.5, -0.1)).GetStatus(), CPosition::ePositionInvalid);
}

}  // namespace
