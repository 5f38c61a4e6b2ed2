/*
 * Checks a place record from several sides: its starting values, the colours and icon worked out
 * from its settings, its stored bytes, the rule for when a geofence SMS is due, and its requests
 * to the main window. The storage tests share one path: a place is filled, written to a CArchive
 * or built as an older record by OldRecord, then read back through ReadObject and compared. Place,
 * Fields and Requests come from the test support. A change to a default or to the stored layout
 * therefore shows up in more than one test.
 */
#include "shared/places/UserPlace.h"

#include "platform/archive/Archive.h"
#include "shared/tests/places/PlaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using UserPlaceTest = kovra_test::PlaceTest;

// Red sits in the lowest byte, as in a Windows COLORREF: Rgb(1, 2, 3) is 0x030201, the number the
// byte test expects in the record.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// These defaults matter beyond new places: a record of an older schema falls back to some of them,
// such as radius 100 and threshold 4, for fields it lacks.
TEST_F(UserPlaceTest, NewPlace)
{
    const CUserPlace place;
    EXPECT_EQ(place.GetId(), Cint64());
    EXPECT_EQ(place.GetCompanyId(), "n/a");
    EXPECT_EQ(place.GetAddressRadius(), 100);
    EXPECT_EQ(place.GetGeofenceRadius(), 100);
    EXPECT_EQ(place.GetGeofenceThreshold(), 4);
    EXPECT_TRUE(place.GetUseAsAddress());
    EXPECT_FALSE(place.GetUseAsGeofence());
    for (int day = 0; day < 7; ++day) EXPECT_TRUE(place.GetGeofenceDoWeekday(day));
    EXPECT_TRUE(place.GetGeofenceSendSmsInsidePeriod());
    EXPECT_TRUE(place.GetGeofenceSendSmsOutsidePeriod());
    EXPECT_FALSE(place.GetGeofenceFirstActivation());
    EXPECT_EQ(place.GetGeofenceStartTime(), COleDateTime(0.0));
    EXPECT_EQ(place.GetCreationTime(), COleDateTime(2006, 7, 1, 12, 0, 0));
}

TEST_F(UserPlaceTest, LightenColoref)
{
    // Channels stop at 255, so 100 lightened by 400 gives 255. The second row rules out a plain
    // add and cap: that would turn pure red into (255, 200, 200), while 133 is expected for green
    // and blue.
    const struct {
        uint32_t colour;
        long amount;
        uint32_t expected;
    } cases[] = {
        {Rgb(0, 0, 0), 200, Rgb(200, 200, 200)},
        {Rgb(255, 0, 0), 200, Rgb(255, 133, 133)},
        {Rgb(255, 255, 255), 200, Rgb(255, 255, 255)},
        {Rgb(100, 100, 100), 400, Rgb(255, 255, 255)},
    };
    const CUserPlace place;
    for (const auto& c : cases) EXPECT_EQ(place.LightenColoref(c.colour, c.amount), c.expected);
}

TEST_F(UserPlaceTest, PresentationByEnterLeave)
{
    // Value 0 is the one case with the thin border. The last row, 7, is outside the known range
    // and must still give a usable answer: a grey of its own, the wide border and an empty type
    // string.
    const struct {
        int enterLeave;
        uint32_t border;
        int width;
        const char* type;
    } cases[] = {
        {0, Rgb(200, 200, 200), 1, "None"}, {1, Rgb(0, 221, 0), 3, "Enter"},
        {2, Rgb(221, 0, 0), 3, "Leave"},    {3, Rgb(0, 0, 221), 3, "Both"},
        {7, Rgb(192, 192, 192), 3, ""},
    };
    for (const auto& c : cases) {
        CUserPlace place;
        place.SetGeofenceEnterLeave(c.enterLeave);
        EXPECT_EQ(place.GetGeofenceBorderColour(), c.border) << c.enterLeave;
        EXPECT_EQ(place.GetGeofenceBorderWidth(), c.width) << c.enterLeave;
        EXPECT_EQ(place.GetGeofenceTypeString(), c.type) << c.enterLeave;
    }
}

TEST_F(UserPlaceTest, IconIndex)
{
    // With both uses on, the icon is 2 plus enterLeave (2 gives 4); with the geofence alone it is
    // 6 plus enterLeave (3 gives 9). An address alone gives 1 whatever enterLeave holds. Neither
    // use, or an enterLeave outside 0 to 3 on a geofence, gives 0. The 5 and the 2 show that any
    // non-zero flag tried here counts as on.
    const struct {
        int address, geofence, enterLeave, icon;
    } cases[] = {
        {1, 1, 0, 2}, {1, 1, 2, 4}, {5, 1, 3, 5}, {1, 1, 9, 0}, {1, 0, 3, 1},
        {0, 1, 0, 6}, {0, 1, 3, 9}, {0, 2, -1, 0}, {0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        CUserPlace place;
        place.SetUseAsAddress(c.address);
        place.SetUseAsGeofence(c.geofence);
        place.SetGeofenceEnterLeave(c.enterLeave);
        EXPECT_EQ(place.GetIconIndex(), c.icon) << c.address << c.geofence << c.enterLeave;
    }
}

TEST_F(UserPlaceTest, IdentityAndItemView)
{
    CUserPlace place;
    place.SetUserPlaceIdLow(0x4A1B2C3D);
    EXPECT_EQ(place.GetUserPlaceId(), "000000004A1B2C3D");
    // Cint64 takes the high half first, so (1, 2) prints as 1 and 2 in eight hex digits each.
    // Setting the item id also replaces the id text, which setting the high half alone does not.
    place.SetItemId(Cint64(1, 2));
    EXPECT_EQ(place.GetUserPlaceId(), "0000000100000002");
    place.SetUserPlaceIdHigh(5);
    EXPECT_EQ(place.GetUserPlaceId(), "0000000100000002");  // the text is left alone
    EXPECT_EQ(place.GetItemId(), Cint64(5, 2));
    // The label is still empty here, so 18 is the fixed part; the five letters of "Depot" then
    // bring it to 23.
    EXPECT_EQ(place.GetNumUploadBytes(), 18);
    place.SetMapLabelText("Depot");
    EXPECT_EQ(place.GetNumUploadBytes(), 23);
    EXPECT_EQ(place.GetItemName(), "Depot");
}

TEST_F(UserPlaceTest, ArchivedFieldsRoundTripOthersComeFromTheReader)
{
    CUserPlace saved = Place(0x1234, "Depot");
    saved.SetUserPlaceIdHigh(9);
    saved.SetReportLabelText("Main depot");
    saved.SetSymbolColour(Rgb(1, 2, 3));
    saved.SetSymbolChar('X');
    saved.SetSymbolId(77);
    saved.SetAddressRadius(250);
    saved.SetGeofenceRadius(1000);
    saved.SetGeofenceEnterLeave(3);
    saved.SetGeofenceThreshold(30);
    saved.SetShowingAddressRadius(true);
    saved.SetUseAsGeofence(1);
    saved.SetGeofenceDoTuesday(false);
    saved.SetGeofenceSendSmsInsidePeriod(false);
    saved.SetGeofenceFirstActivation(true);
    // Day 1899-12-30 is the zero of COleDateTime, so a time on it is a pure fraction of a day:
    // 08:00 is 8/24.
    saved.SetGeofenceStartTime(COleDateTime(1899, 12, 30, 8, 0, 0));
    saved.SetGeofenceEndTime(COleDateTime(1899, 12, 30, 17, 30, 0));
    saved.SetCompanyId("ACME");
    saved.SetAddressRegionId(5);

    CArchive out;
    out.WriteObject(&saved);
    CArchive in(out.GetBytes());
    // The object comes back as a bare pointer, so the unique_ptr takes it over at once and it is
    // freed even when a later assertion leaves the test.
    std::unique_ptr<CUserPlace> read(static_cast<CUserPlace*>(in.ReadObject(RUNTIME_CLASS(CUserPlace))));
    ASSERT_TRUE(read);
    // Comparing stored bytes covers the archived fields in one go, but it cannot notice a field
    // that is not stored. The checks on company and address region below fill that gap: both were
    // set before saving and must come back as defaults.
    EXPECT_EQ(Fields(*read), Fields(saved));
    EXPECT_EQ(read->GetId(), Cint64(9, 0x1234));
    EXPECT_EQ(read->GetUserPlaceId(), "0000000900001234");  // no text: from the id
    EXPECT_EQ(read->GetCompanyId(), "n/a");
    EXPECT_EQ(read->GetAddressRegionId(), 0);
    EXPECT_EQ(read->GetSymbolId(), 77);
    EXPECT_FALSE(read->GetGeofenceDoTuesday());
    EXPECT_TRUE(read->GetGeofenceFirstActivation());
}

TEST_F(UserPlaceTest, FieldsAreStoredByteForByte)
{
    CUserPlace place = Place(0x1234, "Depot");
    place.SetUserPlaceIdHigh(9);
    place.SetSymbolId(77);
    place.SetSymbolColour(Rgb(1, 2, 3));
    place.SetReportLabelText("Main");
    place.SetSymbolChar('X');
    place.SetAddressRadius(250);
    place.SetShowingAddressRadius(true);
    place.SetGeofenceRadius(1000);
    place.SetUseAsGeofence(1);
    place.SetGeofenceEnterLeave(3);
    place.SetGeofenceStartTime(COleDateTime(1899, 12, 30, 6, 0, 0));
    place.SetGeofenceEndTime(COleDateTime(1899, 12, 30, 18, 0, 0));
    place.SetGeofenceDoTuesday(false);
    place.SetGeofenceSendSmsInsidePeriod(false);
    place.SetGeofenceFirstActivation(true);
    place.SetGeofenceThreshold(30);

    std::string expected;
    // Shifting writes the low byte first on any host, so the expected bytes do not depend on the
    // machine's own byte order.
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) expected += static_cast<char>(v >> (8 * i));
    };
    const auto f64 = [&](double d) {
        uint64_t v = 0;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i) expected += static_cast<char>(v >> (8 * i));
    };
    u32(77);
    u32(0x030201);
    f64(51.5);
    f64(-0.1);
    // Each label has a length byte before it, while the symbol character stands bare. The literals
    // are split because a hex escape takes in every hex digit after it: "\x05Depot" would swallow
    // the D and the e.
    expected += "\x05" "Depot" "\x04" "Main" "X";
    // The order follows the one in which schemas gained fields, as the older-schema test shows:
    // geofence radius and the two uses, then enterLeave 3, the unset radius display 0, and the id
    // as high 9 and low 0x1234. Inserting a field in the middle would break this.
    for (uint32_t v : {250u, 1u, 1000u, 1u, 1u, 3u, 0u, 9u, 0x1234u}) u32(v);
    u32(0), f64(0.25);  // 06:00, valid
    u32(0), f64(0.75);  // 18:00, valid
    // Seven weekdays from Sunday, so the third, Tuesday, is 0; then SMS inside 0, SMS outside 1,
    // first activation 1 and the threshold 30.
    for (uint32_t v : {1u, 1u, 0u, 1u, 1u, 1u, 1u, 0u, 1u, 1u, 30u}) u32(v);

    const auto bytes = Fields(place);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

// A place record of an older schema: the class record, then the fields that
// schema had.
std::vector<uint8_t> OldRecord(uint16_t schema, const CUserPlace& place)
{
    const auto fields = kovra_test::PlaceTest::FieldsOfSchema(place, schema);
    CArchive ar;
    // The class record has to come first: it carries the schema number by which ReadObject decides
    // which fields follow.
    kovra_test::ClassRecord(ar, schema, "CUserPlace");
    ar.Write(fields.data(), fields.size());
    return ar.GetBytes();
}

TEST_F(UserPlaceTest, OlderSchemasReadWithDefaults)
{
    // Most values set here differ from what a reader falls back to, so a result tells a field that
    // was read from one that was filled in: radius 500 means read, 100 means default.
    CUserPlace written = Place(42, "Depot");
    written.SetGeofenceRadius(500);
    written.SetUseAsAddress(0);
    written.SetUseAsGeofence(1);
    written.SetGeofenceEnterLeave(2);
    written.SetShowingGeofenceRadius(true);
    written.SetGeofenceThreshold(60);
    written.SetGeofenceDoMonday(false);
    written.SetGeofenceStartTime(COleDateTime(1899, 12, 30, 8, 0, 0));
    // Records before schema 6 get this date for both ends of the window, unlike a new place, whose
    // start time is zero.
    const COleDateTime oldWindow(1999, 12, 31, 0, 0, 0);

    for (uint16_t schema = 1; schema <= 6; ++schema) {
        SCOPED_TRACE(schema);
        CArchive in(OldRecord(schema, written));
        std::unique_ptr<CUserPlace> read(static_cast<CUserPlace*>(in.ReadObject(RUNTIME_CLASS(CUserPlace))));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetMapLabelText(), "Depot");
        EXPECT_EQ(read->GetGeofenceRadius(), schema >= 2 ? 500 : 100);
        EXPECT_EQ(read->GetUseAsAddress(), schema < 2);
        EXPECT_EQ(read->GetUseAsGeofence(), schema >= 2);
        EXPECT_EQ(read->GetGeofenceEnterLeave(), schema >= 3 ? 2 : 0);
        EXPECT_EQ(read->GetShowingGeofenceRadius(), schema >= 4);
        EXPECT_EQ(read->GetId(), schema >= 5 ? Cint64(0, 42) : Cint64());
        EXPECT_EQ(read->GetGeofenceStartTime(), schema >= 6 ? COleDateTime(1899, 12, 30, 8, 0, 0) : oldWindow);
        EXPECT_EQ(read->GetGeofenceEndTime(), schema >= 6 ? COleDateTime(0.0) : oldWindow);
        EXPECT_EQ(read->GetGeofenceDoMonday(), schema < 6);
        EXPECT_TRUE(read->GetGeofenceDoSunday());
        // Here the reader's fallback differs from a new place: the two SMS flags start as true,
        // yet records before schema 6 must read as false.
        EXPECT_EQ(read->GetGeofenceSendSmsInsidePeriod(), schema >= 6);
        EXPECT_EQ(read->GetGeofenceSendSmsOutsidePeriod(), schema >= 6);
        EXPECT_FALSE(read->GetGeofenceFirstActivation());
        EXPECT_EQ(read->GetGeofenceThreshold(), schema >= 6 ? 60 : 4);
    }
}

TEST_F(UserPlaceTest, TruncatedRecordRaisesTheArchiveError)
{
    auto record = OldRecord(6, Place(1, "Depot"));
    // Three bytes are fewer than one stored number, so the record ends inside a field and not
    // neatly between two.
    record.resize(record.size() - 3);
    CArchive in(record);
    EXPECT_THROW(in.ReadObject(RUNTIME_CLASS(CUserPlace)), CArchiveException);
}

COleDateTime Time(int hour, int minute = 0) { return COleDateTime(1899, 12, 30, hour, minute, 0); }

TEST_F(UserPlaceTest, GeofenceSmsDue)
{
    // January: London local time is UTC. 2006-01-02 is a Monday.
    const struct {
        // An 8 to 17 window leaves out both its ends. A 22 to 6 window runs over midnight and
        // belongs to the day it starts: Tuesday 03:00 is due through Monday, Monday 03:00 is not,
        // as Sunday is off. Its two ends, 22:00 and 06:00 on Monday, are due. Equal ends, 9 to 9,
        // do not mean an empty window: Monday 00:00 is due.
        int startHour, endHour;
        int day, hour;
        bool due;
    } cases[] = {
        {8, 17, 2, 12, true},  {8, 17, 2, 8, false}, {8, 17, 2, 17, false}, {8, 17, 3, 12, false},
        {22, 6, 2, 23, true},  {22, 6, 3, 3, true},  {22, 6, 2, 3, false},  {22, 6, 2, 12, false},
        {22, 6, 2, 22, true},  {22, 6, 2, 6, true},  {9, 9, 2, 0, true},    {9, 9, 4, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startHour) + "-" + std::to_string(c.endHour) + " day " +
                     std::to_string(c.day) + " " + std::to_string(c.hour));
        CUserPlace place;
        for (int day = 0; day < 7; ++day) place.SetGeofenceDoWeekday(day, day == 1);  // Mondays only
        place.SetGeofenceStartTime(Time(c.startHour));
        place.SetGeofenceEndTime(Time(c.endHour));
        EXPECT_EQ(place.IsGeofenceSMSSendRequired(COleDateTime(2006, 1, c.day, c.hour, 0, 0)), c.due);
    }
}

TEST_F(UserPlaceTest, GeofenceSmsDueUsesLocalTime)
{
    CUserPlace place;
    place.SetGeofenceStartTime(Time(8));
    place.SetGeofenceEndTime(Time(17));
    // 2006-07-03 16:30 UTC is 17:30 in summer time: outside the window.
    EXPECT_FALSE(place.IsGeofenceSMSSendRequired(COleDateTime(2006, 7, 3, 16, 30, 0)));
    // 07:30 UTC is 08:30 in London, inside the window. Both answers would flip if the UTC hour
    // were compared directly, and the weekdays are left on so that only the hour decides.
    EXPECT_TRUE(place.IsGeofenceSMSSendRequired(COleDateTime(2006, 7, 3, 7, 30, 0)));
}

TEST_F(UserPlaceTest, SymbolRequestsGoToTheMainWindow)
{
    CUserPlace place = Place(1, "Depot");
    place.CreateNewPlaceSymbol();
    // The three numbers are the test dispatcher's answer to the create request, copied into the
    // place; the delete request below must carry the first of them.
    EXPECT_EQ(place.GetSymbolId(), 101);
    EXPECT_EQ(place.GetGeofenceRegionId(), 102);
    EXPECT_EQ(place.GetAddressRegionId(), 103);
    place.ModifyPlaceSymbol();
    place.DeletePlaceSymbol();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].message, 0x8198u);
    EXPECT_EQ(requests[1].message, 0x819Au);
    EXPECT_EQ(requests[2].message, 0x8199u);
    EXPECT_EQ(requests[2].symbolId, 101);

    platform::SetMainWindowDispatcher(nullptr);
    place.CreateNewPlaceSymbol();  // no main window: nothing happens
    EXPECT_EQ(place.GetSymbolId(), 101);
}

}  // namespace
