/*
 * Checks conversions between GPS latitude/longitude and National Grid metres, from the degree
 * helpers through the shift table to the full routes, and two ciphers beside them. Results come
 * back through reference parameters, so several tests preset those variables to tell a written
 * output from an untouched one. The selected ellipsoid is shared by the whole process and outlasts
 * a call, which is why the case with none selected needs a process of its own.
 */
#include "shared/grid/GpsToOSGrid.h"

#include "shared/tests/grid/Cs2csPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
namespace gps_to_os_grid_cases {

namespace {

using namespace NGpsToOSGrid;

// Projects with no ellipsoid selected and ends the process with 0 when the
// outputs were left as they were.
[[noreturn]] void ProjectWithoutEllipsoid()
{
    // Four different presets, all exact in binary, so plain == shows whether an output was
    // written.
    double e = 1.5, n = 2.5;
    ProjectLKtoGrid(0.1, 0.9, e, n);
    double lambda = 3.5, phi = 4.5;
    ProjectGridtoLK(400000, 100000, lambda, phi);
    std::fflush(stdout);
    const bool unchanged = e == 1.5 && n == 2.5 && lambda == 3.5 && phi == 4.5;
    std::exit(unchanged && CurrentEllipsoidName().empty() ? 0 : 1);
}

// Runs in a fresh process (the threadsafe death-test style starts the test
// binary anew), so no ellipsoid has been selected yet.
TEST(GpsToOSGridDeathTest, ProjectionWithoutEllipsoidPrintsAndLeavesOutputs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ProjectWithoutEllipsoid(), testing::ExitedWithCode(0), "");
}

TEST(GpsToOSGridTest, DegreeHelpers)
{
    // Truncates towards zero: rounding down would give -3 for -2.7.
    EXPECT_EQ(integer_part_of(-2.7), -2.0);
    EXPECT_EQ(integer_part_of(2.7), 2.0);
    double d = 0, m = 0, s = 0;
    // Both parts carry the sign: -1 degree and -30 minutes add up to -1.5.
    degtohms(-1.5, d, m, s);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(m, -30.0);
    EXPECT_NEAR(s, 0.0, 1e-9);
    degtohms(51.2575, d, m, s);
    EXPECT_EQ(d, 51.0);
    EXPECT_EQ(m, 15.0);
    EXPECT_NEAR(s, 27.0, 1e-8);
    // With zero whole degrees the sign survives in the minutes, -0.125 * 60 = -7.5; EXPECT_EQ
    // treats -0.0 and 0.0 as equal, so the degrees do not show it.
    degtohm(-0.125, d, m);
    EXPECT_EQ(d, -0.0);
    EXPECT_NEAR(m, -7.5, 1e-12);
    double degrees = 0;
    hmstodeg(51, 15, 27, degrees);
    EXPECT_NEAR(degrees, 51.2575, 1e-12);
    double radians = 0;
    hmstorad(180, 0, 0, radians);
    EXPECT_NEAR(radians, 3.14159265358979, 1e-12);
    EXPECT_NEAR(radtodeg(degtorad(12.5)), 12.5, 1e-12);
}

TEST(GpsToOSGridTest, ShiftTableIsExactAtNodesAndRefusesPointsWithoutCell)
{
    double e = 0, n = 0;
    ASSERT_TRUE(ShiftGRS80toUKNG(350000, 350000, e, n));
    EXPECT_DOUBLE_EQ(e, 350096);
    EXPECT_DOUBLE_EQ(n, 349925);
    // The shift at this node is +96 and -75; the way back subtracts the value read at the given
    // point, 350000 - 96 and 350000 + 75, without searching for the point that maps onto it.
    ASSERT_TRUE(ShiftUKNGtoGRS80(350000, 350000, e, n));
    EXPECT_DOUBLE_EQ(e, 349904);
    EXPECT_DOUBLE_EQ(n, 350075);
    // Half-way between the nodes (0,0) and (350000,0): the mean of 92 and 96.
    ASSERT_TRUE(ShiftGRS80toUKNG(175000, 0, e, n));
    EXPECT_DOUBLE_EQ(e, 175094);
    EXPECT_DOUBLE_EQ(n, -81);

    for (auto [x, y] : {std::pair{700000.0, 1.0}, {1.0, 1400000.0}, {-350000.0, 1.0}, {1.0, -400000.0}}) {
        e = 7, n = 7;
        EXPECT_FALSE(ShiftGRS80toUKNG(x, y, e, n)) << x << "," << y;
        EXPECT_EQ(e, 7);
        EXPECT_EQ(n, 7);
    }
}

TEST(GpsToOSGridTest, ConversionsSelectTheirEllipsoidAndTestTheGrid)
{
    double e = 0, n = 0;
    // South of the origin row: the northing is negative, still written.
    EXPECT_FALSE(ConvertGPSDegreestoNatGrid(49.5, -2.0, e, n));
    EXPECT_LT(n, 0.0);
    // 2 degrees west is the grid's central meridian, with easting 400000 before the shift; 92 is
    // the shift at the origin node, and the 5 metres leave room for interpolation.
    EXPECT_NEAR(e, 400000 + 92, 5.0);
    EXPECT_EQ(CurrentEllipsoidName(), "OSGRS80 (GPS)");

    // London: within a few tens of metres of the National Grid position.
    ASSERT_TRUE(ConvertGPSDegreestoNatGrid(51.5072, -0.1276, e, n));
    EXPECT_NEAR(e, 530036, 30.0);
    EXPECT_NEAR(n, 180380, 30.0);
    double lonRad = 0, latRad = 0;
    // The radian forms put longitude first, the degree forms latitude.
    ASSERT_TRUE(ConvertGPStoNatGrid(degtorad(-0.1276), degtorad(51.5072), e, n));

    double lat = 0, lon = 0;
    ASSERT_TRUE(ConvertNatGridtoGPSDegrees(530036, 180380, lat, lon));
    EXPECT_EQ(CurrentEllipsoidName(), "OSGRS80 (GPS)");
    EXPECT_NEAR(lat, 51.5072, 0.001);
    EXPECT_NEAR(lon, -0.1276, 0.001);
    ASSERT_TRUE(ConvertNatGridtoGPS(530036, 180380, lonRad, latRad));
    // The radian way back ends on Airy, the degree way on GRS80, so what stays selected depends on
    // the form called.
    EXPECT_EQ(CurrentEllipsoidName(), "Airy (UK National Grid)");
    EXPECT_NEAR(radtodeg(latRad), 51.5072, 0.01);
}

// Both routes against PROJ over Great Britain: grid to GPS lands within the
// few metres of the forward route (projected back on the wrong ellipsoid it
// was up to 124 m out).
TEST(GpsToOSGridTest, BothRoutesAgreeWithProjOverGreatBritain)
{
    std::vector<kovra_test::Cs2csPoint> grid;
    std::srand(20061029);
    while (grid.size() < 200) {
        const double e = 100000 + std::rand() % 550000, n = 10000 + std::rand() % 1200000;
        double lat = 0, lon = 0;
        // Points the conversion refuses are drawn again, so the loop ends with 200 usable ones.
        if (ConvertNatGridtoGPSDegrees(e, n, lat, lon)) {
            grid.push_back({e, n});
        }
    }
    const auto wgs = kovra_test::RunCs2cs("EPSG:27700", "EPSG:4258", grid);
    if (!wgs) {
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    }
    constexpr double kMetresPerDegree = 111320;
    double worst = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        double lat = 0, lon = 0;
        ASSERT_TRUE(ConvertNatGridtoGPSDegrees(grid[i].first, grid[i].second, lat, lon));
        const double north = (lat - (*wgs)[i].first) * kMetresPerDegree;
        // A degree of longitude shrinks with the cosine of the latitude: at 52 degrees it is about
        // 68.5 km instead of 111.3.
        const double east = (lon - (*wgs)[i].second) * kMetresPerDegree * std::cos(degtorad(lat));
        worst = std::max(worst, std::hypot(north, east));

        double e = 0, n = 0;
        // Starts from PROJ's position rather than the one computed above, so opposite errors in
        // the two routes cannot cancel.
        ConvertGPSDegreestoNatGrid((*wgs)[i].first, (*wgs)[i].second, e, n);
        EXPECT_NEAR(e, grid[i].first, 10.0) << grid[i].first << "," << grid[i].second;
        EXPECT_NEAR(n, grid[i].second, 10.0) << grid[i].first << "," << grid[i].second;
    }
    EXPECT_LT(worst, 10.0);
}

TEST(GpsToOSGridTest, ConsoleShiftReadsStandardInputAndPrints)
{
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("shift-input-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // stdin is reopened on it.
    std::ofstream(input) << "350000\n350000\n";
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    DoShift();
    const std::string output = testing::internal::GetCapturedStdout();
    std::filesystem::remove(input);
    EXPECT_EQ(output, "Eastings (x)?  Northings (y)? Eastings (E)    350096.000000\nNorthings (N)   349925.000000\n");
}

TEST(GpsToOSGridTest, CiphersRoundTrip)
{
    const unsigned long key[4] = {0, 0, 0, 0};
    const unsigned long zero[2] = {0, 0};
    unsigned long cipher[2] = {};
    TEAencipher(zero, cipher, key);
    EXPECT_EQ(cipher[0], 0x41EA3A0Au);  // the published TEA test vector
    EXPECT_EQ(cipher[1], 0x94BAA940u);
    const unsigned long otherKey[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    const unsigned long block[2] = {0xDEADBEEF, 0x00C0FFEE};
    TEAencipher(block, cipher, otherKey);
    unsigned long plain[2] = {};
    TEAdecipher(cipher, plain, otherKey);
    EXPECT_EQ(plain[0], block[0]);
    EXPECT_EQ(plain[1], block[1]);

    const char text[] = "Grid\xff";
    char enciphered[sizeof text] = {};
    char deciphered[sizeof text] = {};
    CEAencipher(text, enciphered, sizeof text);
    // Compares the five bytes before the terminator, which stays 0 in the enciphered text although
    // the length passed includes it.
    EXPECT_NE(std::memcmp(text, enciphered, sizeof text - 1), 0);
    EXPECT_EQ(enciphered[sizeof text - 1], 0);
    CEAdecipher(enciphered, deciphered, sizeof text);
    EXPECT_STREQ(deciphered, text);
}

}  // namespace

}  // namespace gps_to_os_grid_cases
}  // namespace
