// Waypoints: setters, the check per phone model and the three message pieces.
#include "pallast/parameters/MptpWayPoints.h"

#include "platform/archive/Archive.h"
#include "shared/geo/OrbelMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The two model indexes stand for the two behaviours tested here: with the first the radius is
// checked, with the second it is not.
constexpr int kDudorOdo = 1;
constexpr int kZir = CMptpTBIWayPoints::kZirTypeIndex;

CMptpTBIWayPoints Depot()
{
    CMptpTBIWayPoints point;
    point.SetIdNumber(3);
    // The last three arguments are the ticks for arrival, departure and deletion. Arrival alone is
    // set, which gives the waypoint activity 1 in the tests that use it.
    point.SetValues("N12 34 56.5", "E98 7 6.5", "DEPOT", 250, 1, 0, 0);
    return point;
}

TEST(MptpWayPoints, MessagePiecesOfAnEditedWaypoint)
{
    const CMptpTBIWayPoints point = Depot();
    // The values the phone gets are those the parser read.
    double latitude = 0.0;
    double longitude = 0.0;
    ASSERT_EQ(NOrbelMetrics::ParseLatitude("N12 34 56.5", latitude), NOrbelMetrics::ePLL_Success);
    ASSERT_EQ(NOrbelMetrics::ParseLongitude("E98 7 6.5", longitude), NOrbelMetrics::ePLL_Success);
    // Exact comparison of floating-point values is fine here, because the setter is expected to
    // store just what the same parser returns for the same text.
    EXPECT_EQ(point.GetLatitude(), latitude);
    EXPECT_EQ(point.GetLongitude(), longitude);

    std::string creation;
    point.AppendCreationText(creation);
    // The piece holds the name, A3, both coordinates, the radius and the id padded to three
    // digits. Seconds use a decimal comma, and the degrees are padded to two digits for the
    // latitude and three for the longitude, so 98 becomes 098.
    EXPECT_EQ(creation, "_2_DEPOT_A3_N12.34.56,5_E098.07.06,5_250_003");
    point.AppendCreationText(creation);
    // The leading "_2" is written when the target is still empty. The second call finds text there
    // and adds its piece without it, so the caller has to pass the same string for all waypoints
    // of one message.
    EXPECT_EQ(creation, "_2_DEPOT_A3_N12.34.56,5_E098.07.06,5_250_003_DEPOT_A3_N12.34.56,5_E098.07.06,5_250_003");

    std::string sending;
    point.AppendSendingText(sending);
    // The piece for sending has neither radius nor id, and A3 stands at its end instead of behind
    // the name.
    EXPECT_EQ(sending, "_DEPOT_N12.34.56,5_E098.07.06,5_A3");

    for (int activity = 0; activity <= 9; ++activity) {
        std::string settings;
        point.AppendActivityText(settings, activity);
        // The id appears under the waypoint's own activity and nowhere else, so a caller can run
        // through all activities and collect the ids for each.
        EXPECT_EQ(settings, activity == 1 ? "_003" : "") << activity;
    }
    std::string message = "untouched";
    EXPECT_TRUE(point.Validate(kDudorOdo, message));
    EXPECT_EQ(message, "");
}

TEST(MptpWayPoints, CreationTextOfThirtyWaypointsIsTheirPiecesOnly)
{
    std::array<CMptpTBIWayPoints, 30> points;
    for (int i = 0; i < 30; ++i) {
        points[i].SetIdNumber(i + 1);
        points[i].SetValues("N1", "E1", "P" + std::to_string(i + 1), 100, 0, 0, 0);
    }
    std::string text;
    for (const CMptpTBIWayPoints& point : points) point.AppendCreationText(text);
    EXPECT_TRUE(text.ends_with("_P29_A3_N01.00.00,0_E001.00.00,0_100_029_P30_A3_N01.00.00,0_E001.00.00,0_100_030"))
        << text;
    EXPECT_EQ(text.find("_2_"), 0u);
    // Neither the names nor the ids can imitate the opening: waypoint 2 contributes "P2" and
    // "002", in which no "2" stands alone between underscores.
    EXPECT_EQ(text.find("_2_", 1), std::string::npos);
}

TEST(MptpWayPoints, Checks)
{
    const std::string name = "Invalid or missing value entered in 'Waypoint 007 Name'";
    const std::string latitude = "Invalid or missing value entered in 'Waypoint 007 Latitude'";
    const std::string longitude = "Invalid or missing value entered in 'Waypoint 007 Longitude'";
    const std::string radius = "Invalid or missing value entered in 'Waypoint 007 Radius'";
    struct Case {
        const char* what;
        std::string latitude;
        std::string longitude;
        std::string name;
        int radius;
        std::pair<bool, std::string> dudorOdo;
        std::pair<bool, std::string> zir;
    };
    // A bad radius fails for the first model and passes for the second. A blank waypoint, with no
    // name and two unreadable coordinates, passes with the message untouched, but a radius of 49
    // still makes it fail where the radius is checked.
    const Case cases[] = {
        {"valid", "N1", "E1", "A", 50, {true, ""}, {true, ""}},
        {"empty name", "N1", "E1", "", 50, {false, name}, {false, name}},
        {"underscore in the name", "N1", "E1", "A_B", 50, {false, name}, {false, name}},
        {"bad latitude", "X1", "E1", "A", 50, {false, latitude}, {false, latitude}},
        {"bad longitude", "N1", "N1", "A", 50, {false, longitude}, {false, longitude}},
        {"radius 49", "N1", "E1", "A", 49, {false, radius}, {true, ""}},
        {"radius 65536", "N1", "E1", "A", 65536, {false, radius}, {true, ""}},
        // Nothing usable at all counts as a blank waypoint.
        {"blank", "X", "X", "", 50, {true, "untouched"}, {true, "untouched"}},
        {"blank, radius 49", "X", "X", "", 49, {false, radius}, {true, "untouched"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMptpTBIWayPoints point;
        // The id is set before the check because it becomes part of the message, as in 'Waypoint
        // 007 Name'.
        point.SetIdNumber(7);
        point.SetValues(c.latitude, c.longitude, c.name, c.radius, 0, 0, 0);
        std::string message = "untouched";
        const bool ok = point.Validate(kDudorOdo, message);
        EXPECT_EQ(std::make_pair(ok, message), c.dudorOdo);
        // The message is reset between the two checks, since a check that passes a blank waypoint
        // writes nothing and would otherwise show the result of the first model.
        message = "untouched";
        const bool zirOk = point.Validate(kZir, message);
        EXPECT_EQ(std::make_pair(zirOk, message), c.zir);
    }
}

TEST(MptpWayPoints, ARadiusOutOfRangeStopsTheCreationPieceNotTheSendingPiece)
{
    CMptpTBIWayPoints point = Depot();
    point.SetRadius(49);
    std::string creation;
    std::string sending;
    point.AppendCreationText(creation);
    point.AppendSendingText(sending);
    // The radius is part of the creation piece, so 49, one below the lowest accepted value, holds
    // that piece back. The sending piece does not carry the radius and is not affected.
    EXPECT_EQ(creation, "");
    EXPECT_EQ(sending, "_DEPOT_N12.34.56,5_E098.07.06,5_A3");
}

TEST(MptpWayPoints, TicksGiveTheActivityAndOnlyTheSettingsPiece)
{
    struct Case {
        int arrival, departure, del;
        int activity;
    };
    // The ticks combine into one number: arrival gives 1, departure 6, both together 8. Deletion
    // gives 4 whatever else is ticked.
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{0, 1, 0, 6}, Case{1, 1, 0, 8}, Case{1, 1, 1, 4},
                         Case{0, 0, 1, 4}}) {
        CMptpTBIWayPoints point;
        point.SetArrival(c.arrival);
        point.SetDeparture(c.departure);
        point.SetDelete(c.del);
        point.UpdateActivity();
        EXPECT_EQ(point.GetActivity(), c.activity);
        std::int32_t arrival = 0, departure = 0, del = 0;
        point.GetActivityFlags(arrival, departure, del);
        // Packs the three flags into one number so that a single comparison covers them. With all
        // three ticked the result is 4 and not 7, which means that deletion also switches the
        // arrival and departure flags off.
        EXPECT_EQ(arrival + 2 * departure + 4 * del,
                  c.del ? 4 : c.arrival + 2 * c.departure);
    }

    CMptpTBIWayPoints point;
    point.SetIdNumber(9);
    point.SetArrival(1);
    point.SetDeparture(1);
    point.UpdateActivity();
    std::string creation, sending, settings;
    point.AppendCreationText(creation);
    point.AppendSendingText(sending);
    point.AppendActivityText(settings, 8);
    // Changing the ticks does not mark the waypoint's data as changed, so neither the creation nor
    // the sending piece is written and the settings piece alone goes out.
    EXPECT_EQ(creation + sending, "");
    EXPECT_EQ(settings, "_009");
    std::string message = "untouched";
    EXPECT_TRUE(point.Validate(kDudorOdo, message));
}

TEST(MptpWayPoints, SameDegreesInAnotherNotationChangeNothing)
{
    CMptpTBIWayPoints point;
    point.SetLatitude("52.5");
    point.ClearChanged();
    // Thirty minutes are half a degree, so both texts give 52.5. The setter compares the degrees
    // and not the wording, and rewriting a position in another notation sends nothing.
    EXPECT_TRUE(point.SetLatitude("N52 30 0"));
    EXPECT_FALSE(point.IsChanged());
    // A text the parser refuses leaves the position and only marks it invalid.
    EXPECT_FALSE(point.SetLatitude("N95"));
    // A latitude ends at 90 degrees, so 95 is refused and the earlier 52.5 stays in place.
    EXPECT_EQ(point.GetLatitude(), 52.5);
    EXPECT_FALSE(point.IsChanged());
}

TEST(MptpWayPoints, ASentDeletionEmptiesTheWaypointButKeepsItsId)
{
    CMptpTBIWayPoints point = Depot();
    point.ClearChanged();
    EXPECT_EQ(point.GetName(), "DEPOT");  // a plain send keeps the values
    point.SetDelete(1);
    point.UpdateActivity();
    std::string settings;
    point.AppendActivityText(settings, CMptpTBIWayPoints::kActivityDelete);
    EXPECT_EQ(settings, "_003");
    // ClearChanged does more after a deletion than after a plain send: it also empties the
    // waypoint. The settings piece therefore has to be composed before this call, as afterwards
    // the activity is back to 0.
    point.ClearChanged();
    EXPECT_EQ(point.GetId(), "003");
    EXPECT_EQ(point.GetName(), "");
    EXPECT_EQ(point.GetLatitude(), 0.0);
    EXPECT_EQ(point.GetLongitude(), 0.0);
    // The radius returns to 50, the lowest value the first model accepts, so the emptied waypoint
    // does not fail because of its radius.
    EXPECT_EQ(point.GetRadius(), 50);
    EXPECT_EQ(point.GetActivity(), 0);
    EXPECT_FALSE(point.IsActivityChanged());
}

TEST(MptpWayPoints, ALoadedWaypointKeepsItsValuesAndSendsNothing)
{
    const CMptpTBIWayPoints point = Depot();
    CArchive out;
    out << &point;
    CArchive in(out.GetBytes());
    std::unique_ptr<CMptpTBIWayPoints> read;
    in >> read;
    ASSERT_NE(read, nullptr);
    CMptpTBIWayPoints loaded;
    // Assigning the loaded object to another one has to carry the values across without marking
    // them as changed, which the empty pieces below confirm.
    loaded = *read;
    EXPECT_EQ(loaded.GetId(), "003");
    EXPECT_EQ(loaded.GetName(), "DEPOT");
    EXPECT_EQ(loaded.GetLatitude(), point.GetLatitude());
    EXPECT_EQ(loaded.GetActivity(), 1);
    std::string pieces, message = "untouched";
    loaded.AppendCreationText(pieces);
    loaded.AppendSendingText(pieces);
    for (int activity = 0; activity <= 9; ++activity) loaded.AppendActivityText(pieces, activity);
    EXPECT_EQ(pieces, "");
    EXPECT_TRUE(loaded.Validate(kDudorOdo, message));
    // The waypoint was stored while it still had unsent changes, but after loading it counts as
    // unchanged, so the check passes without writing a message.
    EXPECT_EQ(message, "untouched");
}

}  // namespace
