/*
 * Checks the conversions between latitude and longitude, National Grid metres and lettered grid
 * references, in both directions. The mathematics is held against outside references: a published
 * worked example and PROJ's cs2cs program, whose tests skip themselves when it is not installed.
 * The letter and digit handling is covered by tables. Whether a postcode server is set up is state
 * shared through static calls on CPostCode, and it decides which path a latitude and longitude
 * conversion takes, so the tests that depend on it set that state first.
 */
#include "shared/grid/CoordTransform.h"

#include "shared/address/PostCode.h"
#include "shared/grid/WholeMetres.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace coord_transform_cases {

namespace {

using DWORD = CCoordTransform::DWORD;

constexpr double kMillimetre = 0.001;
// These parameters must stay equal to those in the two National Grid helpers below. Both sides
// work on the Airy ellipsoid without a datum shift, so the comparison covers the projection alone.
const char* const kNationalGridOnAiry =
    "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy";

double Dms(double d, double m, double s)
{
    return d + m / 60.0 + s / 3600.0;
}

// Northing comes before easting and latitude before longitude here, the reverse of the pairs
// exchanged with cs2cs.
void NationalGridForward(double lat, double lon, double& n, double& e)
{
    CCoordTransform::LatLon_To_NorthEast(n, e, lat, lon, -100000, 400000, 49, -2, 0.9996012717,
                                         CCoordTransform::s_OSGB36);
}

void NationalGridBackward(double n, double e, double& lat, double& lon)
{
    CCoordTransform::NorthEast_To_LatLon(lat, lon, n, e, -100000, 400000, 49, -2, 0.9996012717,
                                         CCoordTransform::s_OSGB36);
}

// Runs PROJ's cs2cs over pairs of numbers; empty when cs2cs is missing.
std::vector<std::pair<double, double>> RunCs2cs(const std::string& arguments,
                                                const std::vector<std::pair<double, double>>& input)
{
    // The process id keeps test processes running at the same time from overwriting each other's
    // input.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cs2cs-input-" + std::to_string(::getpid()));
    {
        // The stream lives in its own block so that it is flushed and closed before cs2cs reads
        // the file.
        std::ofstream out(file);
        // Twelve significant digits leave ten decimals on a two-digit degree value, far below a
        // millimetre.
        out.precision(12);
        for (const auto& [a, b] : input) {
            out << a << ' ' << b << '\n';
        }
    }
    // The C locale guarantees a decimal point, which the stream extraction below relies on.
    const std::string command = "LC_ALL=C cs2cs " + arguments + " -f %.10f < '" + file.string() + "' 2>/dev/null";
    std::vector<std::pair<double, double>> result;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::istringstream fields(line);
            double a = 0, b = 0;
            // A line that does not start with two numbers is dropped, and a third column is
            // ignored. The result may therefore be shorter than the input, so callers must compare
            // sizes before they match points by index.
            if (fields >> a >> b) {
                result.emplace_back(a, b);
            }
        }
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    return result;
}

bool HaveCs2cs()
{
    return std::system("command -v cs2cs >/dev/null 2>&1") == 0;
}

TEST(CoordTransformTest, TransverseMercatorReproducesTheOrdnanceSurveyWorkedExample)
{
    const double lat = Dms(52, 39, 27.2531);
    const double lon = Dms(1, 43, 4.5177);
    double n = 0, e = 0;
    NationalGridForward(lat, lon, n, e);
    // The reference figures are given to three decimals, so half a millimetre is the tightest
    // tolerance they can support.
    EXPECT_NEAR(e, 651409.903, kMillimetre / 2);
    EXPECT_NEAR(n, 313177.270, kMillimetre / 2);

    double backLat = 0, backLon = 0;
    NationalGridBackward(313177.270, 651409.903, backLat, backLon);
    EXPECT_NEAR(backLat, lat, 1e-8);  // about a millimetre
    EXPECT_NEAR(backLon, lon, 1e-8);
}

TEST(CoordTransformTest, TransverseMercatorAgreesWithCs2csAcrossGreatBritainBothWays)
{
    if (!HaveCs2cs()) {
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    }
    // Points across Great Britain, where the series hold to the millimetre
    // (they lose it beyond about 4.5 degrees from the central meridian).
    std::vector<std::pair<double, double>> lonLat;
    for (double lat = 49.9; lat <= 60.9; lat += 1.0) {
        for (double lon = -6.6; lon <= 1.8; lon += 0.7) {
            lonLat.emplace_back(lon, lat);
        }
    }
    const auto projected =
        RunCs2cs(std::string("+proj=latlong +ellps=airy +to ") + kNationalGridOnAiry, lonLat);
    // Stops the test before the loop indexes past the end if cs2cs failed or dropped a point.
    ASSERT_EQ(projected.size(), lonLat.size());
    for (size_t i = 0; i < lonLat.size(); ++i) {
        double n = 0, e = 0;
        NationalGridForward(lonLat[i].second, lonLat[i].first, n, e);
        // cs2cs prints easting first, so it is compared with the first member of the pair.
        EXPECT_NEAR(e, projected[i].first, kMillimetre) << lonLat[i].second << "," << lonLat[i].first;
        EXPECT_NEAR(n, projected[i].second, kMillimetre) << lonLat[i].second << "," << lonLat[i].first;
    }

    std::vector<std::pair<double, double>> grid;
    for (double n = 10000; n <= 1200000; n += 110000) {
        for (double e = 120000; e <= 660000; e += 54000) {
            grid.emplace_back(e, n);
        }
    }
    // The -I option swaps the direction: grid metres go in as easting and northing, and longitude
    // and latitude come out.
    const auto geographic =
        RunCs2cs(std::string("-I +proj=latlong +ellps=airy +to ") + kNationalGridOnAiry, grid);
    ASSERT_EQ(geographic.size(), grid.size());
    // Differences in degrees are turned into metres so that one millimetre limit serves both axes.
    // Meridians converge towards the pole, so longitude also needs the cosine: at 60 degrees a
    // degree of longitude is only about 55.5 km.
    constexpr double kMetresPerDegree = 111000.0;
    for (size_t i = 0; i < grid.size(); ++i) {
        double lat = 0, lon = 0;
        NationalGridBackward(grid[i].second, grid[i].first, lat, lon);
        const double cosLat = std::cos(lat * 3.14159265358979 / 180.0);
        EXPECT_NEAR((lat - geographic[i].second) * kMetresPerDegree, 0.0, kMillimetre)
            << grid[i].first << "," << grid[i].second;
        EXPECT_NEAR((lon - geographic[i].first) * kMetresPerDegree * cosLat, 0.0, kMillimetre)
            << grid[i].first << "," << grid[i].second;
    }
}

TEST(CoordTransformTest, GeocentricToGeodeticReproducesTheOrdnanceSurveyWorkedExample)
{
    double lat = 0, lon = 0, height = 0;
    CCoordTransform::XYZ_To_LatLonHeight(&lat, &lon, &height, 3874938.849, 116218.624, 5047168.208,
                                         CCoordTransform::s_OSGB36);
    // 1e-7 degree is about one centimetre on the ground.
    EXPECT_NEAR(lat, Dms(52, 39, 27.2531), 1e-7);
    EXPECT_NEAR(lon, Dms(1, 43, 4.5177), 1e-7);
    EXPECT_NEAR(height, 24.700, 0.001);

    double onlyLongitude = 0;
    // Null outputs are skipped, so a caller may ask for a single value. With x and y both negative
    // the point lies in the third quadrant: a plain arctangent of y / x would give 45 degrees
    // instead of -135.
    CCoordTransform::XYZ_To_LatLonHeight(nullptr, &onlyLongitude, nullptr, -1000.0, -1000.0, 0.0,
                                         CCoordTransform::s_WGS84);
    EXPECT_NEAR(onlyLongitude, -135.0, 1e-9);
}

// The digit count applies to each coordinate separately, not to the whole reference.
struct GridRefCase {
    DWORD easting, northing;
    int digits;
    bool ok;
    const char* reference;
};

TEST(CoordTransformTest, EastingNorthingToGridReference)
{
    // Rounding runs digit by digit, so 12345 at three digits goes to 1235 and then 124, where
    // rounding once would give 123. At four digits 99996 would round up to 10000, one digit too
    // many, and is held at 9999. Short numbers are padded to four places. Eastings from 700000 and
    // northings from 1300000 are refused, as are digit counts outside 1 to 5.
    const GridRefCase cases[] = {
        {651409, 313177, 5, true, "TG-51409-13177"},
        {651409, 313177, 4, true, "TG-5141-1318"},
        {651409, 313177, 1, true, "TG-0005-0001"},
        {99996, 0, 4, true, "SV-9999-0000"},        // capped, never the next square
        {12345, 12345, 3, true, "SV-0124-0124"},    // rounded one digit at a time
        {450000, 1250000, 4, true, "HP-5000-5000"},  // the far north
        {699999, 1299999, 2, true, "JM-0099-0099"},
        {700000, 100000, 4, false, ""},
        {100000, 1300000, 4, false, ""},
        {651409, 313177, 0, false, ""},
        {651409, 313177, 6, false, ""},
    };
    for (const GridRefCase& c : cases) {
        // A refused conversion must leave the caller's string alone.
        std::string reference = "unchanged";
        EXPECT_EQ(CCoordTransform::EastingNorthing_To_GridRef(c.easting, c.northing, c.digits, reference), c.ok)
            << c.easting << "," << c.northing << " digits " << c.digits;
        EXPECT_EQ(reference, c.ok ? c.reference : "unchanged") << c.easting << "," << c.northing;
    }

    std::string letters;
    DWORD e = 0, n = 0;
    // The whole 100 km steps, 6 east and 3 north, select the letters TG; the remainders 51409 and
    // 13177 are the offsets inside that square.
    ASSERT_TRUE(CCoordTransform::EastingNorthing_To_BNG(651409, 313177, letters, e, n));
    EXPECT_EQ(letters, "TG");
    EXPECT_EQ(e, 51409u);
    EXPECT_EQ(n, 13177u);
}

struct ParseCase {
    const char* reference;
    bool ok;
    DWORD easting, northing;
};

TEST(CoordTransformTest, GridReferenceToEastingNorthing)
{
    // The digits are split in half and each half is scaled up to five places, so 5141 becomes
    // 51410 and a lone 5 becomes 50000. The result is the south-west corner of the square named.
    // Lower case, blanks and dashes are accepted, but the digit count must be even and at most
    // ten. Letters may be well formed and still fail because the point falls beyond the grid.
    const ParseCase cases[] = {
        {"TG-5141-1318", true, 651410, 313180},
        {"tq 12345 67890", true, 512345, 167890},
        {"  TQ-1234-5678 ", true, 512340, 156780},
        {"\tTQ 1234 5678\r\n", true, 512340, 156780},  // white space trimmed at the ends
        {"TQ\t1234 5678", false, 0, 0},                // but only blanks removed inside
        {"TQ1234567890", true, 512345, 167890},
        {"SV00", true, 0, 0},
        {"HP 5 5", true, 450000, 1250000},
        {"TQ123456789", false, 0, 0},      // odd number of digits
        {"TQ123456789012", false, 0, 0},   // 12 digits
        {"AA1234", false, 0, 0},           // no such 500 km square
        {"TI1234", false, 0, 0},           // I is not a square letter
        {"T91234", false, 0, 0},
        {"TQ12a4", false, 0, 0},
        {"TQ", false, 0, 0},
        {"", false, 0, 0},
        {"JA 00000 00000", false, 0, 0},   // northing 1,400,000: beyond the grid
        {"OE 99999 00000", false, 0, 0},   // easting 999,999: beyond the grid
    };
    for (const ParseCase& c : cases) {
        DWORD e = 7, n = 7;
        EXPECT_EQ(CCoordTransform::GridRef_To_EastingNorthing(c.reference, e, n), c.ok) << c.reference;
        if (c.ok) {
            EXPECT_EQ(e, c.easting) << c.reference;
            EXPECT_EQ(n, c.northing) << c.reference;
        }
    }
}

TEST(CoordTransformTest, LettersToEastingNorthingRefusesBadLettersAndNumbers)
{
    DWORD e = 0, n = 0;
    EXPECT_TRUE(CCoordTransform::BNG_To_EastingNorthing("tg", 51409, 13177, e, n));
    EXPECT_EQ(e, 651409u);
    EXPECT_EQ(n, 313177u);
    // An offset of 100000 would already lie in the neighbouring square, so it is refused rather
    // than carried over.
    EXPECT_FALSE(CCoordTransform::BNG_To_EastingNorthing("TG", 100000, 0, e, n));
    EXPECT_FALSE(CCoordTransform::BNG_To_EastingNorthing("TG", 0, 100000, e, n));
    EXPECT_FALSE(CCoordTransform::BNG_To_EastingNorthing("T", 0, 0, e, n));
    EXPECT_FALSE(CCoordTransform::BNG_To_EastingNorthing("XA", 0, 0, e, n));
}

// Without the postcode server the approximate chain answers: a Molodensky
// shift and the projection. It must land within a few metres of PROJ's
// transformation of the same WGS84 point.
TEST(CoordTransformTest, ApproximateChainWithoutServerIsWithinMetresOfProj)
{
    // Selects the approximate path even if an earlier test in this process had set up the server.
    CPostCode::RemoveQuestDLL();
    if (!HaveCs2cs()) {
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    }
    const std::vector<std::pair<double, double>> lonLat = {{-0.1276, 51.5072}, {-3.1883, 55.9533}, {-5.0527, 50.2660},
                                                           {1.2974, 52.6309},  {-2.2426, 53.4808}};
    // EPSG:4326 puts latitude first, so the lambda swaps each pair before it goes to cs2cs. The
    // output is easting, then northing.
    const auto reference = RunCs2cs("EPSG:4326 EPSG:27700", [&] {
        std::vector<std::pair<double, double>> latLon;
        for (const auto& [lon, lat] : lonLat) {
            latLon.emplace_back(lat, lon);
        }
        return latLon;
    }());
    ASSERT_EQ(reference.size(), lonLat.size());
    for (size_t i = 0; i < lonLat.size(); ++i) {
        std::string letters;
        DWORD e = 0, n = 0;
        ASSERT_TRUE(CCoordTransform::LatLong_To_BNG(lonLat[i].second, lonLat[i].first, letters, e, n));
        DWORD fullE = 0, fullN = 0;
        // The letters and offsets are joined into full grid metres again, because the reference
        // values count from the grid origin.
        ASSERT_TRUE(CCoordTransform::BNG_To_EastingNorthing(letters, e, n, fullE, fullN));
        EXPECT_NEAR(fullE, reference[i].first, 10.0) << i;
        EXPECT_NEAR(fullN, reference[i].second, 10.0) << i;

        double lat = 0, lon = 0;
        ASSERT_TRUE(CCoordTransform::BNG_To_LatLong(letters, e, n, lat, lon));
        EXPECT_NEAR(lat, lonLat[i].second, 2e-5) << i;  // back within a couple of metres
        // The longitude tolerance is wider because a degree is shorter there: at 51.5 degrees
        // north, 3e-5 degree is about two metres.
        EXPECT_NEAR(lon, lonLat[i].first, 3e-5) << i;
    }
}

TEST(CoordTransformTest, GridValuesRoundHalfUpToWholeMetresOrAreRefused)
{
    // 4294967295.4 still rounds to the largest 32-bit value, while .5 would round up to 2^32 and
    // is refused. A negative value is refused even when it would round to zero. On refusal the
    // output keeps its previous value, here 7.
    struct Case {
        double value;
        bool ok;
        std::uint32_t metres;
    } const cases[] = {
        {530000.5, true, 530001},     {530000.49, true, 530000}, {0.0, true, 0},
        {4294967295.4, true, 4294967295u}, {4294967295.5, false, 0}, {-0.01, false, 0},
        {NAN, false, 0},              {INFINITY, false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t metres = 7;
        EXPECT_EQ(NWholeMetres::RoundToWholeMetres(c.value, metres), c.ok) << c.value;
        EXPECT_EQ(metres, c.ok ? c.metres : 7u) << c.value;
    }
}

// With the postcode server set up, its answers are used in both directions.
TEST(CoordTransformTest, PostcodeServerIsAskedFirst)
{
    CTemporaryDataRoot root("coord-server");
    CPostCode::RemoveQuestDLL();
    ASSERT_TRUE(CPostCode::SetupQuestDLL(root.Folder().string()));
    unsigned serverE = 0, serverN = 0;
    // The server's own answer becomes the expected value, so the test needs no fixed coordinates.
    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5072, -0.1276, &serverE, &serverN));
    std::string expected;
    ASSERT_TRUE(CCoordTransform::EastingNorthing_To_GridRef(serverE, serverN, 5, expected));
    std::string reference;
    // Five digits express whole metres, so the reference carries the server's easting and northing
    // without loss into the reverse conversion below.
    ASSERT_TRUE(CCoordTransform::LatLong_To_GridRef(51.5072, -0.1276, 5, reference));
    EXPECT_EQ(reference, expected);

    double serverLat = 0, serverLon = 0;
    ASSERT_TRUE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(serverE, serverN, &serverLat, &serverLon));
    double lat = 0, lon = 0;
    ASSERT_TRUE(CCoordTransform::GridRef_To_LatLong(reference, lat, lon));
    // Exact equality shows that the server's result is handed through; the approximate chain would
    // hardly match to the last bit.
    EXPECT_EQ(lat, serverLat);
    EXPECT_EQ(lon, serverLon);
    // Takes the server down again so that it does not remain set up for tests that follow.
    CPostCode::RemoveQuestDLL();
}

TEST(CoordTransformTest, LatLongToGridReferenceAndBack)
{
    CPostCode::RemoveQuestDLL();
    std::string reference;
    // Without the server this exercises the approximate chain; four digits name a 10 m square,
    // which limits how closely the way back can match.
    ASSERT_TRUE(CCoordTransform::LatLong_To_GridRef(51.5072, -0.1276, 4, reference));
    EXPECT_EQ(reference.substr(0, 3), "TQ-");
    double lat = 0, lon = 0;
    ASSERT_TRUE(CCoordTransform::GridRef_To_LatLong(reference, lat, lon));
    EXPECT_NEAR(lat, 51.5072, 1e-4);  // 10 m squares
    EXPECT_NEAR(lon, -0.1276, 2e-4);
    // The letters AB name no square on the grid, so the failure comes from reading the reference,
    // before any projection.
    EXPECT_FALSE(CCoordTransform::GridRef_To_LatLong("AB1234", lat, lon));
    EXPECT_FALSE(CCoordTransform::LatLong_To_GridRef(40.0, -75.0, 4, reference));  // far outside the grid
}

}  // namespace

}  // namespace coord_transform_cases
}  // namespace
