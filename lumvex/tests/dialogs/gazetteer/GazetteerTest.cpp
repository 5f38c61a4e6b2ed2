/*
 * Runs whole gazetteer searches against a small database built from SQL, with a lambda standing in
 * for the dialog and recorders for the main map and the message boxes. A search that succeeds
 * shows up as a message in the map recorder, and one that fails as box texts. The postcode server
 * is shared by the whole process, so the fixture removes it before and after each test. Tests that
 * need coordinates converted must start it themselves, and those that expect the conversion to
 * fail rely on its absence.
 */
#include "lumvex/dialogs/gazetteer/Gazetteer.h"

#include "comms/fleet/VehiclePos.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "shared/address/PostCode.h"
#include "shared/postcode/OSTransformation.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/util/RegistryFuncs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace gazetteer_cases {

namespace {

namespace fs = std::filesystem;
using namespace gazetteer;

// The OSTN15 grid kept beside the project for tests (never committed to it);
// without it the server answers through PROJ's fallback, a few metres out.
const fs::path kGridFolder = fs::path(KOVRA_SOURCE_ROOT) / ".." / "shared" / "data" / "proj";

// What reached the main map: message numbers, with copies of the position
// and label of 0x8197 taken during the send.
class MapRecorder : public platform::IDispatcher {
public:
    // Handled at once like a send, so ids keeps the order of arrival and no event loop has to run.
    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        ids.push_back(message.id);
        // Another message, such as the hide one, leaves position and label as they were. Tests
        // that need a clean state assign a new recorder.
        if (const auto* caption = platform::PayloadIn<platform::WM_APP_SHOW_GAZETTEER_ADDRESS>(message)) {
            position = caption->at;
            label = caption->text;
        }
        return 0;
    }
    std::vector<std::uint32_t> ids;
    platform::GeoPoint position;
    std::string label;
};

// The two rows differ in road and district as well as in position, so a label shows which one was
// used: the second gives Broad Street and Theale, the first would give First Road and Reading.
constexpr const char* kAddressTable =
    "CREATE TABLE \"AddressTable\" (\"AddressID\" INTEGER PRIMARY KEY, \"PostcodeFront\" TEXT NOT NULL,"
    " \"PostcodeBack\" TEXT NOT NULL, \"Road\" TEXT, \"Easting\" INTEGER, \"Northing\" INTEGER,"
    " \"DistrictID\" INTEGER, \"CountyID\" INTEGER);"
    "CREATE TABLE \"DistrictTable\" (\"DistrictID\" INTEGER PRIMARY KEY, \"District\" TEXT);"
    "CREATE TABLE \"CountyTable\" (\"CountyID\" INTEGER PRIMARY KEY, \"County\" TEXT);"
    "INSERT INTO \"DistrictTable\" VALUES (1, 'Reading'), (2, 'Theale');"
    "INSERT INTO \"CountyTable\" VALUES (1, 'Berkshire');"
    // Two rows of AB1 2CD: the second stands, its negative northing keeping the first's.
    "INSERT INTO \"AddressTable\" VALUES (1, 'AB1', '2CD', 'First Road', 460000, 170000, 1, 1),"
    " (2, 'AB1', '2CD', 'Broad Street', 471401, -1, 2, 1);";

class GazetteerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An earlier test in the same process may have left a server running, which would hide the
        // conversion failure that a later test expects.
        CPostCode::RemoveQuestDLL();
        platform::SetUserServices(&m_boxes);
        ASSERT_TRUE(platform::WriteFileAtomically(m_root.Folder() / "table.sql", kAddressTable));
        std::string error;
        ASSERT_TRUE(CPostcodeAddressDatabase::BuildFromSqlIfMissing(m_database, m_root.Folder() / "table.sql", error))
            << error;
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the global services pointer never outlives
        // m_boxes.
        platform::SetUserServices(nullptr);
        CPostCode::RemoveQuestDLL();
    }
    void SetUpServer()
    {
        // The grid folder is written to the registry before the set-up, so that the transformation
        // can find it when it starts.
        ASSERT_TRUE(CRegistryFuncs::WriteRegistryStr(HKEY_LOCAL_MACHINE, CProjOSTransformation::s_sGridFolderKey,
                                                     CProjOSTransformation::s_sGridFolderValue, kGridFolder.string()));
        ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    }
    // Go with the dialog answering `input` (nullopt: cancelled).
    void Go(std::optional<SearchInput> input)
    {
        // Go returns true for a cancelled or refused search as well, so its result says nothing
        // about success. Tests read m_map and Boxes instead.
        CGazetteer gazetteer({&m_map, "Kovra", m_database, [input] { return input; }});
        double latitude = 0, longitude = 0;
        EXPECT_TRUE(gazetteer.Go(latitude, longitude));
    }
    std::vector<std::string> Boxes() const
    {
        // Keeps the message boxes only, and checks on the way that each one has the program's
        // title and a single OK button. The first text of a call is the title, the second the
        // message.
        std::vector<std::string> texts;
        for (const auto& call : m_boxes.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox) {
                EXPECT_EQ(call.texts.at(0), "Kovra");
                EXPECT_EQ(call.buttons, platform::MessageButtons::Ok);
                texts.push_back(call.texts.at(1));
            }
        }
        return texts;
    }
    static SearchInput Input(int context)
    {
        SearchInput input;
        input.context = context;
        return input;
    }

    // Must be declared before m_database, whose path is made from this folder when the members are
    // initialised.
    CTemporaryDataRoot m_root {"gazetteer"};
    fs::path m_database = m_root.Folder() / "PostcodeAddress.sqlite";
    platform::RecordingUserServices m_boxes;
    MapRecorder m_map;
};

TEST_F(GazetteerTest, PostcodeIsAdjustedSplitAndCheckedForLength)
{
    struct Case {
        const char* typed;
        const char* adjusted;
        std::vector<std::string> boxes;
    };
    // The last three characters become the back half and the rest the front, so A'--1AA is
    // reported as A'-- 1AA. Four characters (AB12) and eight (AB123CDE) are refused as not valid,
    // while six and seven get as far as the lookup and are reported as not found.
    const Case cases[] = {
        {" ab1 2cd*", "AB12CD", {}},  // searched for in the next test
        {"ab12", "AB12", {"Postcode AB12 not valid", kInvalidInput}},
        {"AB1 23CDE", "AB123CDE", {"Postcode AB123CDE not valid", kInvalidInput}},
        {"A'--1AA", "A'--1AA", {"Postcode A'-- 1AA not found", kInvalidInput}},  // only ever a bound value
        {"' OR 1=1", "'OR1=1", {"Postcode 'OR 1=1 not found", kInvalidInput}},
    };
    for (const Case& c : cases) {
        std::string postcode = c.typed;
        // Adjusts a copy. The search below gets the text as typed, so it has to do the same
        // adjusting itself.
        CGazetteer::AdjustPostcodeQuery(postcode);
        EXPECT_EQ(postcode, c.adjusted);
        if (c.boxes.empty()) {
            continue;
        }
        m_boxes.Clear();
        SearchInput input = Input(ePostcode);
        input.postcode = c.typed;
        Go(input);
        EXPECT_EQ(Boxes(), c.boxes) << c.typed;
    }
    // The recorder is not reset within the loop, so this covers all the refused cases together.
    EXPECT_TRUE(m_map.ids.empty());
}

TEST_F(GazetteerTest, PostcodeFoundGivesTheLastRowAndItsPlaceOnTheMap)
{
    SetUpServer();
    SearchInput input = Input(ePostcode);
    input.postcode = " ab1 2cd*";
    Go(input);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(m_map.ids, std::vector<std::uint32_t>{platform::WM_APP_SHOW_GAZETTEER_ADDRESS});
    EXPECT_EQ(m_map.label, "Broad Street, Theale, Berkshire\nAB1 2CD");
    // Easting 471401 of the second row, northing 170000 of the first.
    double latitude = 0, longitude = 0;
    // The expected position comes from the same conversion that the search uses, so the comparison
    // holds with the grid or with the fallback.
    ASSERT_TRUE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(471401, 170000, &latitude, &longitude));
    EXPECT_DOUBLE_EQ(m_map.position.latitude, latitude);
    EXPECT_DOUBLE_EQ(m_map.position.longitude, longitude);
    // An independent check that the conversion gives a sensible place. A hundredth of a degree of
    // latitude is about a kilometre, far more than the few metres between grid and fallback.
    EXPECT_NEAR(latitude, 51.42, 0.01);
    // Which transformation serves (the grid, or PROJ's fallback without it) is logged once.
    Go(input);
    // Three conversions have run by now, two in searches and one called directly, yet the line is
    // there once.
    EXPECT_EQ(m_root.LogLinesWith("CProjOSTransformation::SetArea()"), 1);
}

// The program's start builds the installation's database on the set-up's
// thread: a search asked at once, on a first start, waits for the build
// rather than finding no file.
TEST_F(GazetteerTest, APostcodeAskedAsTheStartBeginsIsFoundInTheDatabaseItBuilds)
{
    const fs::path installed = CPostcodeAddressDatabase::DefaultPath();
    fs::create_directories(installed.parent_path());
    // The test proves nothing if a database is already there, so it stops here in that case.
    ASSERT_FALSE(fs::exists(installed));
    CPostCode::StartAddressLookupSetUp(installed.parent_path().string(), (m_root.Folder() / "none").string());
    SearchInput input = Input(ePostcode);
    input.postcode = "RG1 1AB";
    // Built by hand because the fixture's Go searches m_database, not the installed file. The
    // fixture's table has no RG1 row, so the label below can only come from the installed
    // database.
    CGazetteer gazetteer({&m_map, "Kovra", installed, [input] { return input; }});
    double latitude = 0, longitude = 0;
    EXPECT_TRUE(gazetteer.Go(latitude, longitude));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_map.label, "Broad Street, Reading, Berkshire\nRG1 1AB");
}

TEST_F(GazetteerTest, PostcodeFailuresSayWhyThenInvalidInput)
{
    // No postcode server: the conversion fails.
    SearchInput input = Input(ePostcode);
    // The fixture's database holds this postcode, so the lookup succeeds and the first failure
    // comes from the conversion.
    input.postcode = "AB12CD";
    Go(input);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kConversionError, kInvalidInput}));

    // No database: logged, and the postcode is not found.
    m_boxes.Clear();
    fs::remove(m_database);
    // The same input now fails one step earlier, at the lookup, so the conversion error is no
    // longer among the boxes.
    Go(input);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Postcode AB1 2CD not found", kInvalidInput}));
    EXPECT_EQ(m_root.LogLinesWith("CGazetteer::GetAddressFromDatabaseUsingPostcode() Database Exception:"), 1);
    EXPECT_TRUE(m_map.ids.empty());
}

TEST_F(GazetteerTest, PositionSearchesAcceptWhatTheGridAndParsersAcceptAndLabelIt)
{
    SetUpServer();
    struct Case {
        int context;
        const char* first;
        const char* second;
        bool found;
        const char* labelStart;  // after the two address lines
    };
    // A pair is refused if either half fails: 51.5 is good but abc is not, and north fails beside
    // a good -0.1. The value 1e300 is a valid number far beyond any integer, and must end in the
    // ordinary refusal. A locality search and context 7 end the same way.
    const Case cases[] = {
        {eLatLong, "51\xB0" "30'N", "0\xB0" "07'W", true, "\nLatitude: "},  // Windows-1252 degree signs
        {eLatLong, "51.5", "abc", false, ""},
        {eLatLong, "north", "-0.1", false, ""},
        {eEastingsNorthings, "420000", "1100000", true, "\nEast: 420000  North: 1100000"},  // north of Scotland
        {eEastingsNorthings, "900000", "300000", false, ""},
        {eEastingsNorthings, "abc", "300000", false, ""},  // 0: outside the grid's area
        {eEastingsNorthings, "400000", "1300000", false, ""},
        {eEastingsNorthings, "1e300", "300000", false, ""},
        {eGridRef, "TQ 30 80", "", true, "\nGrid Reference: "},
        {eGridRef, "AB1234", "", false, ""},
        {eLocality, "Reading", "", false, ""},
        {7, "", "", false, ""},
    };
    for (const Case& c : cases) {
        // Both recorders start empty for each case, so a message or box of the case before cannot
        // count for this one.
        m_map = MapRecorder();
        m_boxes.Clear();
        SearchInput input = Input(c.context);
        // One text fills the fields of several searches at once, and the context decides which of
        // them is used.
        input.latitude = input.eastings = input.gridRef = input.locality = c.first;
        input.longitude = input.northings = c.second;
        Go(input);
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        if (!c.found) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{kInvalidInput});
            EXPECT_TRUE(m_map.ids.empty());
            continue;
        }
        EXPECT_TRUE(Boxes().empty());
        // A place that is found sends exactly one message. Its label is only searched for the
        // fixed part, since the address lines before it depend on the lookup.
        ASSERT_EQ(m_map.ids.size(), 1u);
        EXPECT_NE(m_map.label.find(c.labelStart), std::string::npos) << m_map.label;
    }
}

TEST_F(GazetteerTest, LabelsOfTheFourSearches)
{
    FoundPlace place;
    place.firstLine = "High Street, Reading";
    place.secondLine = "RG1 1AA";
    place.latitudeText = "51 27 N";
    place.longitudeText = "000 58 W";
    place.gridRefText = "SU-71234-73456";
    place.eastings = 471234;
    place.northings = 173456;
    // A postcode label puts the two address lines on separate lines and adds nothing. The other
    // three join them with a comma and use the second line for the position in the form that was
    // searched for.
    const std::pair<int, const char*> cases[] = {
        {ePostcode, "High Street, Reading\nRG1 1AA"},
        {eLatLong, "High Street, Reading, RG1 1AA\nLatitude: 51 27 N  Longitude: 000 58 W"},
        {eEastingsNorthings, "High Street, Reading, RG1 1AA\nEast: 471234  North: 173456"},
        {eGridRef, "High Street, Reading, RG1 1AA\nGrid Reference: SU-71234-73456"},
    };
    for (const auto& [context, label] : cases) {
        EXPECT_EQ(CGazetteer::LabelText(context, place), label);
    }
}

TEST_F(GazetteerTest, HideSendsOnlyTheHideMessageAndCancelSendsNothing)
{
    SearchInput hide = Input(eHide);
    // A postcode that the database holds, to show that Hide starts no search even when a field is
    // filled in.
    hide.postcode = "AB12CD";
    Go(hide);
    EXPECT_EQ(m_map.ids, std::vector<std::uint32_t>{platform::WM_APP_HIDE_GAZETTEER_ADDRESS});
    m_map = MapRecorder();
    // Cancelling is not treated as bad input: there is no message to the map and no box either.
    Go(std::nullopt);
    EXPECT_TRUE(m_map.ids.empty());
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

}  // namespace gazetteer_cases
