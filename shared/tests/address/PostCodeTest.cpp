/*
 * Checks how CPostCode turns a latitude and longitude into road, district, county, postcode, grid
 * reference and address text, and how it words positions it cannot resolve. The fixture writes
 * sample map layers once, then gives each test its own copy, two user places and an address
 * database, and registers them through CPostCode's static set-up functions. Those settings are
 * process-wide, so the order of the set-up calls matters and the fixture unhooks its own objects
 * afterwards. Tests change one setting, file or layer and look a position up again, often
 * comparing log line counts as well. The last three tests use no fixture and check text formatting
 * alone.
 */
#include "shared/address/PostCode.h"

#include "platform/files/WholeFile.h"
#include "platform/map/MapModel.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/postcode/PostcodeAddressDatabase.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(KOVRA_TEST_DATA) / "address" / "map";
constexpr double kMetresPerDegree = 111195.08;  // on the sphere the samples were made on

// The sample positions (see tests/data/address/README.md).
constexpr double kLatitude = 51.4545;
// A to E share one latitude and lie about 10 km apart, 0.1443217 degrees of longitude at this
// latitude. That is well beyond the widest search radius named below, 3000 m, so the roads and
// places of one position do not turn up in the lookup of another.
constexpr double kLongitudeA = -0.9781;
constexpr double kLongitudeB = -0.8337783003342659;
constexpr double kLongitudeC = -0.6894566006685319;
constexpr double kLongitudeD = -0.5451349010027977;
constexpr double kLongitudeE = -1.1224216996657341;
constexpr double kLatitudeF = 49.5, kLongitudeF = 1.0;
// About 1 km north of the common latitude and 9 km west of E.
constexpr double kLatitudeZ = 51.46349320363725, kLongitudeZ = -1.2523112293648948;

bool HaveOgr2ogr()
{
    // The shell's command -v exits with 0 when the program is found, and the redirection keeps its
    // output out of the test log.
    return std::system("command -v ogr2ogr >/dev/null 2>&1") == 0;
}

// Copies a sample layer into the map folder, written by ogr2ogr in the
// format given when it is installed (else the GeoJSON itself).
void PutLayer(const fs::path& folder, const std::string& name, const char* driver, const char* extension)
{
    // Both ways write under the same base name, so a layer is called the same whether or not the
    // conversion ran. A null driver forces the plain copy.
    const fs::path source = kSamples / (name + ".geojson");
    if (driver != nullptr && HaveOgr2ogr()) {
        const std::string command = std::string("ogr2ogr -f \"") + driver + "\" \"" +
                                    (folder / (name + extension)).string() + "\" \"" + source.string() +
                                    "\" >/dev/null 2>&1";
        // A failed ASSERT returns from this function alone; the caller goes on to the next layer,
        // and the test run reports the failure with the command used.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    // copy_file throws when the target exists, so the folder has to be a fresh one.
    fs::copy_file(source, folder / (name + ".geojson"));
}

// Builds a place due north of E. The address radius is how far from the place a position may lie
// and still take its label as address.
CUserPlace Place(long symbolId, double northMetres, int addressRadius, const std::string& label)
{
    CUserPlace place;
    place.SetSymbolId(symbolId);
    place.SetLatitude(kLatitude + northMetres / kMetresPerDegree);
    place.SetLongitude(kLongitudeE);
    place.SetAddressRadius(addressRadius);
    place.SetReportLabelText(label);
    place.SetUseAsAddress(1);
    return place;
}

class PostCodeTest : public testing::Test {
protected:
    // The sample layers are written once for all the tests (ogr2ogr runs
    // are the slow part); each test copies the folder it may change.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running side by side out of each other's folder;
        // remove_all clears what an earlier process with the same id may have left.
        s_layers = fs::temp_directory_path() / ("address-layers-" + std::to_string(::getpid()));
        fs::remove_all(s_layers);
        fs::create_directories(s_layers);
        for (int level = 1; level <= 6; ++level) {
            PutLayer(s_layers, "Roads level" + std::to_string(level), "MapInfo File", ".mif");
        }
        PutLayer(s_layers, "Counties", "ESRI Shapefile", ".shp");
        PutLayer(s_layers, "Counties north", "ESRI Shapefile", ".shp");
        PutLayer(s_layers, "UserPlaces", nullptr, "");
    }
    static void TearDownTestSuite() { fs::remove_all(s_layers); }

    void SetUp() override
    {
        m_maps = m_root.Folder() / "Maps";
        // Copies the files into a folder of this test's own, so list files written into it later
        // do not reach the other tests.
        fs::copy(s_layers, m_maps);
        std::vector<std::string> errors;
        // Nine layers: six road levels, two county layers and the user places.
        ASSERT_EQ(m_map.LoadFolder(m_maps, errors), 9u);
        ASSERT_TRUE(errors.empty()) << errors.front();

        // Seen from E, the first place is 60 m away with a radius of 50 and so does not apply,
        // while the second is 120 m away with a radius of 150 and does. The nearer place is
        // deliberately the one that must lose.
        ASSERT_TRUE(m_places.AddUserPlace(Cint64(1, 1), Place(501, 60, 50, "Gate House")));
        ASSERT_TRUE(m_places.AddUserPlace(Cint64(1, 2), Place(502, 120, 150, "Reading Depot")));

        std::string error;
        const fs::path database = CPostcodeAddressDatabase::PrepareDefault(error);
        ASSERT_FALSE(database.empty()) << error;
        CPostCode::SetupPostcodeAddressFilename(database.string());
        // SetupQuestDLL answers false when a server is already there, so one left from before has
        // to go first for the assertion below to hold.
        CPostCode::RemoveQuestDLL();
        ASSERT_TRUE(CPostCode::SetupQuestDLL((m_root.Folder() / "AddressData").string()));
        CPostCode::SetupDegreeDisplay(0);
        CPostCode::SetupUseAddresses(1);
        CPostCode::SetupUsePlaceLabels(1);
        CPostCode::SetDoPostcodeCalculation(true);
        CPostCode::SetupUserPlaceCollection(&m_places);
        // Must come before SetupSearchableLayers, which reads the county and road list files from
        // this path as it runs.
        CPostCode::SetMapInfoMapPath(m_maps.string());
        CPostCode::SetupSearchableLayers(&m_map);
    }

    void TearDown() override
    {
        // CPostCode holds pointers to m_places and m_map, which end with this fixture object, so
        // both are cleared here. Display mode and address use go back to the values that tests
        // without the fixture start from.
        CPostCode::RemoveQuestDLL();
        CPostCode::SetupUserPlaceCollection(nullptr);
        CPostCode::SetupSearchableLayers(nullptr);
        CPostCode::SetupPostcodeAddressFilename("");
        CPostCode::SetupDegreeDisplay(0);
        CPostCode::SetupUseAddresses(1);
    }

    static inline fs::path s_layers;
    // Declared first and so destroyed last: the map and the places are gone before the data root
    // that holds their files.
    CTemporaryDataRoot m_root{"address-lookup"};
    fs::path m_maps;
    platform::MapModel m_map;
    CUserPlaceCollection m_places;
};

// One position with the parts expected from its lookup. An empty gridRef marks a position outside
// the grid, for which easting and northing must be -1.
struct LookupCase {
    const char* what;
    double latitude, longitude;
    const char* road;
    const char* district;
    const char* county;
    const char* postcode;
    const char* gridRef;
    const char* address;
};

// Roads compete by the search radius at which they are first found, not by exact distance. At A,
// roads at 85 m and 95 m both appear at radius 100, so they count as equally near and the level-6
// road stays. At B, a road at 60 m already appears at radius 70 and beats the one at 85 m.
TEST_F(PostCodeTest, PositionsGetTheirAddressFromLayersPlacesAndAddressTable)
{
    const LookupCase cases[] = {
        {"level-6 road at 85 m kept against a level-1 road at 95 m (both first found at 100 m)", kLatitude,
         kLongitudeA, "Broad Street", "Reading", "Royal County Of Berkshire", "RG1 1AB", "SU-7110-7333",
         "Broad Street, Reading, Royal County Of Berkshire"},
        {"level-1 road at 60 m (found at 70 m) replaces a level-6 road at 85 m; tied rows: first kept", kLatitude,
         kLongitudeB, "A4 Bath Road", "Theale", "Royal County Of Berkshire", "RG7 5TB", "SU-8113-7348",
         "A4 Bath Road, Theale, Royal County Of Berkshire"},
        {"road found only at 2500 m loses its name; map postcode without sector", kLatitude, kLongitudeC, "",
         "Wokingham", "Royal County Of Berkshire", "SW1A", "SU-9116-7365", "Wokingham, Royal County Of Berkshire"},
        {"road found at 1000 m keeps its name; unnamed nearer road passed over; sector without rows", kLatitude,
         kLongitudeD, "High Street", "Crowthorne", "Royal County Of Berkshire", "RG45", "TQ-0118-7384",
         "High Street, Crowthorne, Royal County Of Berkshire"},
        {"place at 60 m with radius 50 passed over, place at 120 m with radius 150 taken", kLatitude, kLongitudeE,
         "Oxford Road", "Reading", "Royal County Of Berkshire", "RG1 7AA", "SU-6107-7320", "Reading Depot"},
        {"outside the grid: map postcode, no grid reference", kLatitudeF, kLongitudeF, "Rue De Rouen", "Rouen",
         "Seine-maritime", "76000", "", "Rue De Rouen, Rouen, Seine-maritime"},
    };
    for (const LookupCase& c : cases) {
        CPostCode lookup;
        EXPECT_TRUE(lookup.SetPosition(c.latitude, c.longitude)) << c.what;
        EXPECT_EQ(lookup.GetRoad(), c.road) << c.what;
        EXPECT_EQ(lookup.GetDistrict(), c.district) << c.what;
        EXPECT_EQ(lookup.GetCounty(), c.county) << c.what;
        EXPECT_EQ(lookup.GetPostCode(), c.postcode) << c.what;
        EXPECT_EQ(lookup.GetGridRefString(), c.gridRef) << c.what;
        EXPECT_EQ(lookup.GetAddressNoPostCode(), c.address) << c.what;
        EXPECT_EQ(lookup.GetAddressAndPostCode(), std::string(c.address) + ", " + c.postcode) << c.what;
        EXPECT_EQ(lookup.GetNearestMainRoad(), "") << c.what;
        // No nearest main road is given for these positions, so the form that includes the road
        // must equal the shorter one.
        EXPECT_EQ(lookup.GetAddressPostCodeAndRoad(), lookup.GetAddressAndPostCode()) << c.what;
        if (*c.gridRef == '\0') {
            EXPECT_EQ(lookup.GetEasting(), -1) << c.what;
            EXPECT_EQ(lookup.GetNorthing(), -1) << c.what;
        } else {
            EXPECT_GT(lookup.GetEasting(), 0) << c.what;
        }
        // The copy must carry the finished result, without a new SetPosition call.
        const CPostCode copy(lookup);
        EXPECT_EQ(copy.GetAddressAndPostCode(), lookup.GetAddressAndPostCode()) << c.what;
    }

    // The report framework's callback gives the same address.
    std::string address, postcode;
    // Unlike the member function of this name, which joins the two with a comma, this one returns
    // the address and the postcode in separate strings.
    CPostCode::GetAddressAndPostCode(nullptr, kLatitude, kLongitudeA, address, postcode);
    EXPECT_EQ(address, "Broad Street, Reading, Royal County Of Berkshire");
    EXPECT_EQ(postcode, "RG1 1AB");
}

// Takes the depot's label away in three ways: by the global setting, by the place's own flag and
// by removing the collection. Each time the address falls back to the road at E.
TEST_F(PostCodeTest, PlaceLabelsGiveWayToTheRoadWhenNotToBeUsed)
{
    const std::string road = "Oxford Road, Reading, Royal County Of Berkshire";
    CPostCode::SetupUsePlaceLabels(0);
    EXPECT_EQ(CPostCode(kLatitude, kLongitudeE).GetAddressNoPostCode(), road);
    CPostCode::SetupUsePlaceLabels(1);

    CUserPlace depot;
    ASSERT_TRUE(m_places.GetUserPlaceCopy(Cint64(1, 2), depot));
    // The flag is changed on a copy, so ModifyUserPlace has to write it back before a lookup sees
    // it. Gate House still may serve as an address, but its radius of 50 does not reach E.
    depot.SetUseAsAddress(0);
    ASSERT_TRUE(m_places.ModifyUserPlace(Cint64(1, 2), depot));
    EXPECT_EQ(CPostCode(kLatitude, kLongitudeE).GetAddressNoPostCode(), road);

    CPostCode::SetupUserPlaceCollection(nullptr);
    EXPECT_EQ(CPostCode(kLatitude, kLongitudeE).GetAddressNoPostCode(), road);
    // All four lines come from the single lookup made without a collection.
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::SearchLayerForUserPlace() s_pUserPlaceCollection not set"), 4);
}

// A road layer without a "District" column: its features are passed over
// (each logged) and the road comes from the next layer that has one.
TEST_F(PostCodeTest, RoadOfALayerWithoutTheKeyColumnsIsPassedOver)
{
    std::string layer;
    // With a null character as delimiter, getline reads the whole text file in one call.
    ASSERT_TRUE(std::getline(std::ifstream(kSamples / "Roads level6.geojson"), layer, '\0'));
    // The pattern is 10 characters long with its quotes. Searching on from the same offset is
    // enough, because the replacement does not contain the pattern and cannot match again.
    for (size_t at = layer.find("\"District\""); at != std::string::npos; at = layer.find("\"District\"", at)) {
        layer.replace(at, 10, "\"Area\"");
    }
    const fs::path folder = m_root.Folder() / "no district";
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadLayerFile reads it.
    std::ofstream(folder / "Roads level6.geojson") << layer;
    std::string error;
    ASSERT_TRUE(m_map.LoadLayerFile(folder / "Roads level6.geojson", error)) << error;

    const CPostCode lookup(kLatitude, kLongitudeA);
    // Broad Street comes from Roads level6 and would win here, as in the table test above; without
    // its district column the road of another level is taken instead.
    EXPECT_EQ(lookup.GetRoad(), "Kings Road");
    EXPECT_EQ(lookup.GetDistrict(), "Reading");
    EXPECT_EQ(lookup.GetPostCode(), "RG1");  // sector 3 of RG1 has no rows
    EXPECT_GE(m_root.LogLinesWith(
                  "CPostCode::SearchLayerForRoad() Map error: no column District in layer Roads level6"),
              1);
}

TEST_F(PostCodeTest, CountyOfALaterLayerReplacesOneFoundOnlyAtTheWiderRadius)
{
    // Written with CRLF line ends, which must not end up in the layer names; the road list in a
    // later test uses plain LF. The order of the lines is the order in which the county layers are
    // searched.
    std::ofstream(m_maps / "MainMap.counties") << "Counties north\r\nCounties\r\n";
    // The lists are read when the layers are registered, so a new list file takes effect after
    // this call.
    CPostCode::SetupSearchableLayers(&m_map);
    EXPECT_EQ(CPostCode::GetCountyList(), (std::list<std::string>{"Counties north", "Counties"}));

    // Oxfordshire lies 2 km from A (found at 3000 m); Berkshire holds A (found at 1 m).
    EXPECT_EQ(CPostCode(kLatitude, kLongitudeA).GetCounty(), "Royal County Of Berkshire");
    // At Z only Oxfordshire is within 3000 m: the later layer finds nothing.
    CPostCode z;
    // A county alone is enough for the lookup to succeed, and the address is then just its name,
    // with no commas left over from the empty parts.
    EXPECT_TRUE(z.SetPosition(kLatitudeZ, kLongitudeZ));
    EXPECT_EQ(z.GetCounty(), "Oxfordshire");
    EXPECT_EQ(z.GetAddressNoPostCode(), "Oxfordshire");
}

// The cases fix the order of the checks. A coordinate of -1111 wins over -999, as in the fourth
// case, and a longitude of -999 wins over the range check, as with latitude 95 in the last one.
// The range check itself rejects 91 as latitude and 180.5 as longitude.
TEST_F(PostCodeTest, PositionsThatCannotBeLookedUp)
{
    struct Case {
        double latitude, longitude;
        const char* address;
    } const cases[] = {
        {91, 0, "Invalid Position Information"},
        {0, 180.5, "Invalid Position Information"},
        {-1111, 5, "Unknown Location"},
        {-999, -1111, "Unknown Location"},
        {10, -999, "Not Applicable"},
        {95, -999, "Not Applicable"},
    };
    for (const Case& c : cases) {
        CPostCode lookup;
        EXPECT_FALSE(lookup.SetPosition(c.latitude, c.longitude)) << c.latitude << "," << c.longitude;
        EXPECT_EQ(lookup.GetAddressNoPostCode(), c.address);
        EXPECT_EQ(lookup.GetEasting(), -1);
        EXPECT_EQ(lookup.GetNorthing(), -1);
        EXPECT_EQ(lookup.GetPostCode(), "");
        // The position is kept as given even when it is rejected.
        EXPECT_EQ(lookup.GetLatitude(), c.latitude);
    }

    // A position with no road, place or county near it.
    CPostCode sea;
    EXPECT_FALSE(sea.SetPosition(50.3, -3.0));
    // The degree sign is the single byte 0xB0, not its two-byte UTF-8 form. The letters N and W
    // carry the sign, so the numbers are written without one.
    EXPECT_EQ(sea.GetAddressNoPostCode(), "No Address Found, Lat=N: 50.30000\xb0 Long=W: 3.00000\xb0");
    // A failed address search still leaves the grid coordinates filled in.
    EXPECT_GT(sea.GetEasting(), 0);
}

// With addresses switched off a lookup normally succeeds with the plain coordinates; a missing
// database must take precedence over that setting.
TEST_F(PostCodeTest, MissingDatabaseIsReportedWhateverTheOtherSettings)
{
    CPostCode::SetupPostcodeAddressFilename((m_root.Folder() / "none.sqlite").string());
    CPostCode::SetupUseAddresses(0);
    CPostCode lookup;
    EXPECT_FALSE(lookup.SetPosition(kLatitude, kLongitudeA));
    EXPECT_EQ(lookup.GetAddressNoPostCode(), "Address Database Not Found, Lat=N: 51.45450\xb0 Long=W: 0.97810\xb0");
    // Matches the reference SU-7110-7333 expected for A in the table test: square SU starts at
    // easting 400000, which leaves 71101 m, or 7110 in units of ten metres.
    EXPECT_NEAR(lookup.GetEasting(), 471101, 2);
    EXPECT_EQ(lookup.GetGridRefString(), "");
}

TEST_F(PostCodeTest, DatabaseIsAskedForWhenNamedAndARemovalIsSeenWithinASecond)
{
    // Addresses off: the lookup's outcome shows only whether the database is there.
    CPostCode::SetupUseAddresses(0);
    const fs::path database = m_root.Folder() / "later.sqlite";
    auto found = [] { return CPostCode().SetPosition(kLatitude, kLongitudeA); };
    // Asks repeatedly for up to three seconds, which leaves room on a slow machine. The steady
    // clock keeps the limit unaffected by changes to the system time.
    auto seenWithin = [&found](bool expected) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (found() != expected && std::chrono::steady_clock::now() < limit) {
            std::this_thread::yield();
        }
        // Asks once more, so the result reflects the state after the loop even when the time ran
        // out.
        return found() == expected;
    };

    CPostCode::SetupPostcodeAddressFilename(database.string());
    EXPECT_FALSE(found());
    // One byte will do, since with addresses off the file's presence is what counts, not its
    // content.
    std::ofstream(database) << "x";
    CPostCode::SetupPostcodeAddressFilename(database.string());  // named again: asked at once
    EXPECT_TRUE(found());
    fs::remove(database);
    // The name is not set again here, so the removal has to be noticed by the lookups themselves,
    // which may take a moment.
    EXPECT_TRUE(seenWithin(false));
}

// The program's start: the database is prepared and the server set up on
// the set-up's thread while the start goes on, and a lookup asked at once
// from another thread (as the tote's) waits for both. A damaged database is
// set aside and rebuilt there; one that cannot be prepared is logged as the
// start has always logged it, and the lookups are given the fallback name.
TEST_F(PostCodeTest, TheStartsSetUpPreparesTheDatabaseForTheFirstLookup)
{
    const fs::path database = CPostcodeAddressDatabase::DefaultPath();
    const fs::path folder = database.parent_path();
    const fs::path fallback = m_root.Folder() / "fallback.sqlite";
    std::string error;
    // Built before the loop, while KOVRA_RESOURCES still leads to the shipped table; the last case
    // hides that table and then relies on this copy.
    ASSERT_TRUE(CPostcodeAddressDatabase::BuildFromSqlIfMissing(fallback, CPostcodeAddressDatabase::SampleTablePath(),
                                                                error))
        << error;
    // The variable has to be set when the test starts; its value is put back at the end.
    const std::string resources = std::getenv("KOVRA_RESOURCES");
    const fs::path noResources = m_root.Folder() / "no resources";
    fs::create_directories(noResources);
    const std::string damagedLine = database.string() + " is damaged";
    const std::string noDatabaseLine =
        "COrbelApp::InitInstance() No postcode address database: no sample address table found";

    // The order of the cases matters: the third keeps the folder and checks that the database
    // rebuilt by the second is accepted without another damage line. The two counts are the lines
    // a case adds to the log, not totals.
    struct Case {
        const char* what;
        bool emptyFolder;                   // else the folder the case before left
        std::optional<std::string> before;  // bytes written as the database before the start
        bool shipped;                       // the shipped table is found
        bool built;
        int damagedLines, noDatabaseLines;
    } const cases[] = {
        {"first start: built", true, std::nullopt, true, true, 0, 0},
        {"damaged: set aside and rebuilt", true, std::string(4096, 'x'), true, true, 1, 0},
        {"the rebuilt one is sound: kept", false, std::nullopt, true, true, 0, 0},
        {"missing, no shipped table: the fallback", true, std::nullopt, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.emptyFolder) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        if (c.before) {
            ASSERT_TRUE(platform::WriteFileAtomically(database, *c.before));
        }
        ::setenv("KOVRA_RESOURCES", c.shipped ? resources.c_str() : noResources.c_str(), 1);
        // Undoes the fixture's set-up, so both the server and the database name have to come from
        // the start-up call under test.
        CPostCode::RemoveQuestDLL();
        CPostCode::SetupPostcodeAddressFilename("");
        // The log runs on through all cases, so the lines of one case are counted as a difference.
        const int damaged = m_root.LogLinesWith(damagedLine);
        const int noDatabase = m_root.LogLinesWith(noDatabaseLine);

        CPostCode::StartAddressLookupSetUp(folder.string(), fallback.string());
        std::string postcode;
        // Starts right after the set-up call, without waiting for it, so a lookup that did not
        // wait itself could miss the server or the database. The string is read after join, when
        // the thread has finished writing it.
        std::thread tote([&postcode] { postcode = CPostCode(kLatitude, kLongitudeA).GetPostCode(); });
        tote.join();
        EXPECT_EQ(postcode, "RG1 1AB");  // from the fallback's copy of the table when none was built
        EXPECT_EQ(fs::exists(database), c.built);
        EXPECT_EQ(m_root.LogLinesWith(damagedLine), damaged + c.damagedLines);
        EXPECT_EQ(m_root.LogLinesWith(noDatabaseLine), noDatabase + c.noDatabaseLines);
        EXPECT_FALSE(CPostCode::SetupQuestDLL(folder.string()));  // the server is there already
    }
    ::setenv("KOVRA_RESOURCES", resources.c_str(), 1);
}

// Switched off is not a failure: SetPosition answers true and the coordinates become the address,
// in a wording different from that of the failure texts.
TEST_F(PostCodeTest, AddressesSwitchedOffGiveTheLatitudeAndLongitude)
{
    CPostCode::SetupUseAddresses(0);
    CPostCode lookup;
    EXPECT_TRUE(lookup.SetPosition(51.5, -0.125));
    EXPECT_EQ(lookup.GetAddressNoPostCode(), "Lat: N: 51.50000\xb0   Long: W: 0.12500\xb0");
    EXPECT_EQ(lookup.GetRoad(), "");
}

TEST_F(PostCodeTest, MapWithoutListedLayersGivesNoRoadMaps)
{
    platform::MapModel empty;
    CPostCode::SetMapInfoMapPath((m_root.Folder() / "no maps").string());
    // The fixture's own set-up already logged such lines, as its map folder has no list files
    // either, so the counts are taken before the call under test.
    const int opened = m_root.LogLinesWith("CPostCode::ReadCountyAndRoadFiles() Error opening");
    const int defaults = m_root.LogLinesWith("CPostCode::ReadCountyAndRoadFiles() Default layer Roads level3 used");
    const int noLayers = m_root.LogLinesWith("CPostCode::SeeIfAnyUsefulLayers() No Map Layers for detecting address");
    CPostCode::SetupSearchableLayers(&empty);
    // Each of the seven lists: its file cannot be opened and its default is used.
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::ReadCountyAndRoadFiles() Error opening"), opened + 7);
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::ReadCountyAndRoadFiles() Default layer Roads level3 used"),
              defaults + 1);
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::SeeIfAnyUsefulLayers() No Map Layers for detecting address"),
              noLayers + 1);
    EXPECT_FALSE(CPostCode::AnyUsefulLayers());
    for (int level = 1; level <= 6; ++level) {
        // The default names were filled in, but layers that the map does not hold are dropped
        // again, which leaves the lists empty.
        EXPECT_TRUE(CPostCode::GetRoadList(level).empty());
    }
    CPostCode lookup;
    EXPECT_FALSE(lookup.SetPosition(kLatitude, kLongitudeA));
    EXPECT_EQ(lookup.GetAddressNoPostCode(), "No Road Maps, Lat=N: 51.45450\xb0 Long=W: 0.97810\xb0");

    // No map registered at all: the same.
    CPostCode::SetupSearchableLayers(nullptr);
    EXPECT_FALSE(lookup.SetPosition(kLatitude, kLongitudeA));
    EXPECT_EQ(lookup.GetAddressNoPostCode(), "No Road Maps, Lat=N: 51.45450\xb0 Long=W: 0.97810\xb0");
}

TEST_F(PostCodeTest, ListFilesNameTheLayersAndUnknownNamesAreDropped)
{
    std::ofstream(m_maps / "MainMap.roads2") << "Roads level1\nNo such layer\nRoads level2\n";
    // Opening the stream creates the file. An empty list stays empty; the default layer is used
    // when the file cannot be opened, not when it names nothing.
    std::ofstream(m_maps / "MainMap.roads3");  // empty
    CPostCode::SetupSearchableLayers(&m_map);
    // A list may name layers of other levels, and the names that remain keep the order of the
    // file.
    EXPECT_EQ(CPostCode::GetRoadList(2), (std::list<std::string>{"Roads level1", "Roads level2"}));
    EXPECT_TRUE(CPostCode::GetRoadList(3).empty());
    EXPECT_EQ(m_root.LogLinesWith("Layer=No such layer has now been removed from list"), 1);
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::ReadCountyAndRoadFiles() No Layers in"), 1);
    EXPECT_TRUE(CPostCode::AnyUsefulLayers());
}

TEST(PostCodeTextTest, LatitudeAndLongitudeTextsInEachDisplayMode)
{
    struct Case {
        int mode;
        double value;
        bool latitude;
        // The expected texts are split after the degree byte because a hex escape takes in all hex
        // digits that follow: without the split, the 30 of the minutes would become part of the
        // escape.
        const char* text;
    } const cases[] = {
        {0, 51.5, true, "N: 51.50000\xb0"},
        {3, -0.125, false, "W: 0.12500\xb0"},
        {4, -33.25, true, "S: 33.25000\xb0"},
        {1, 51.5, true, "N: 51\xb0" "30.0000'"},
        {1, -0.5, false, "W: 00\xb0" "30.0000'"},
        {1, 51.999999999, true, "N: 52\xb0" "00.0000'"},           // minutes round up to 60: carried
        {2, 51.2575, true, "N: 51\xb0" "15'27.0\""},
        {2, -1.999999, false, "W: 02\xb0" "00'00.0\""},            // seconds and minutes carried
        {2, 51.0166, true, "N: 51\xb0" "00'59.8\""},
        {2, 51.0166666, true, "N: 51\xb0" "01'00.0\""},           // seconds carried into minutes
    };
    for (const Case& c : cases) {
        // Mode 1 writes degrees and minutes, mode 2 adds seconds, and the other modes here write
        // decimal degrees. In mode 2, 51.2575 leaves 0.2575 * 60 = 15.45 minutes, so 15 minutes
        // and 0.45 * 60 = 27.0 seconds. For 51.0166666 the seconds are 59.99976, which round to
        // 60.0 and carry into the next minute.
        ASSERT_TRUE(CPostCode::SetupDegreeDisplay(c.mode));
        EXPECT_EQ(c.latitude ? CPostCode::GetLatString(c.value) : CPostCode::GetLongString(c.value), c.text)
            << c.mode << " " << c.value;
    }
    EXPECT_FALSE(CPostCode::SetupDegreeDisplay(5));
    EXPECT_FALSE(CPostCode::SetupDegreeDisplay(-1));
    // Refused modes change nothing, so this is still the mode of the last case in the table.
    EXPECT_EQ(CPostCode::GetDegreeDisplay(), 2);
    // The mode is shared by the whole process, and the address texts in later tests expect decimal
    // degrees.
    CPostCode::SetupDegreeDisplay(0);
}

TEST(PostCodeTextTest, DecimalDegreesAreWrittenAsPrintfWritesThem)
{
    // Exact binary halves at the fifth decimal (0.015625, 2.000005 is not
    // one), values just either side of a rounding step, large and odd ones.
    const double values[] = {0.0, -0.0, 0.015625, -0.015625, 2.000005, 1.234565, 51.4545, -0.9781,
                             179.999995, 89.9999949999, 1e-9, 5e-6, 1e12, 1e300, NAN, INFINITY, -INFINITY};
    CPostCode::SetupDegreeDisplay(0);
    for (const double value : values) {
        // Large enough for 1e300, which has 301 digits before the decimal point.
        char expected[512];
        // The letter follows from value >= 0, so -0.0 gets N, while NaN, for which the comparison
        // is false, gets S.
        std::snprintf(expected, sizeof expected, "%c: %0.5f%c", value >= 0 ? 'N' : 'S', std::fabs(value),
                      CPostCode::s_cDegree);
        // GetLatString gives at most 255 characters, so the text of 1e300 is compared up to there.
        EXPECT_EQ(CPostCode::GetLatString(value), std::string(expected).substr(0, 255)) << value;
    }
}

TEST(PostCodeTextTest, FormatFloatCapitaliseAndAddressTexts)
{
    // w is the least number of digits before the point, filled with zeros, and f the number after
    // it. The sign is dropped, so -3.25 gives 03.3, with the exact half rounded away from zero. A
    // longer whole part such as 123 is not cut, and 59.99996 becomes 60.0000 with no carry into a
    // higher unit.
    struct Case {
        double value;
        int w, f;
        const char* text;
    } const cases[] = {
        {7.40704, 2, 4, "07.4070"}, {7.40706, 2, 4, "07.4071"}, {24.44, 2, 1, "24.4"},
        {-3.25, 2, 1, "03.3"},      {59.99996, 2, 4, "60.0000"}, {123.456, 2, 2, "123.46"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPostCode::FormatFloat(c.value, c.w, c.f), c.text) << c.value;
    }
    EXPECT_EQ(CPostCode::CapitaliseString("HIGH STREET"), "High Street");
    // A new word starts after a space and not after an apostrophe, and the double space is kept.
    EXPECT_EQ(CPostCode::CapitaliseString("st. mary's  lane"), "St. Mary's  Lane");
    EXPECT_EQ(CPostCode::CapitaliseString(""), "");

    // These fixed texts stand alone: with no postcode present, no comma is added after them.
    EXPECT_EQ(CPostCode().GetAddressAndPostCode(), "Unknown Address");
    EXPECT_EQ(CPostCode::NoPostCodeFound(1, 2).GetAddressAndPostCode(), "No Exact Postcode Found");
    EXPECT_EQ(CPostCode::GeoCoderNotInstalled(1, 2).GetAddressNoPostCode(), "No Address - geocoder not installed");
    const CPostCode noAddress = CPostCode::NoAddress(51.5, -0.125, 530000, 180000);
    EXPECT_EQ(noAddress.GetAddressNoPostCode(), "No Address Found, Lat=N: 51.50000\xb0 Long=W: 0.12500\xb0");
    // The grid coordinates are handed in by the caller and kept as they are.
    EXPECT_EQ(noAddress.GetEasting(), 530000);
    EXPECT_TRUE(CPostCode::IsGeocoderActive());
}

}  // namespace
