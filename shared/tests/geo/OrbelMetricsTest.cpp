/*
 * Checks the reading of typed angles, the text formats for angles, courses and NMEA sentences,
 * distance and bearing, fixed-point scaling and unit conversion. Most tests run a table of inputs
 * through free functions and name the failing row in the message. Out-of-range and marker inputs
 * get as much room as ordinary ones, because callers receive special values such as -1 or -1000
 * instead of an error. Geometry takes longitude before latitude in the distance functions but
 * latitude first in the offset function.
 */
#include "shared/geo/OrbelMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
namespace orbel_metrics_cases {

using namespace NOrbelMetrics;

namespace {

// The flag selects the axis, which decides both the permitted range and the permitted compass
// letters.
struct ParseCase {
    const char* text;
    bool latitude;
    E_ParseLatLongResult result;
    double value;  // checked on success
};

TEST(ParseLatLongTest, TableOfTexts)
{
    // Minutes and seconds are folded in from the right: 12.5 / 60 = 0.20833, then 30.20833 / 60 =
    // 0.50347, giving 51.50347. Several spellings in the table must all reach this value.
    const double dms = 51.0 + (30.0 + 12.5 / 60.0) / 60.0;
    // The sign belongs to the whole angle, not to the degree number: "-0 7 30" is -(7 / 60 + 30 /
    // 3600) = -0.125, which would come out positive if the sign were taken from a zero degree
    // value. In the second row the literal is split after \xB0 because the hexadecimal escape
    // would otherwise swallow the digits 30. The very long number must end as a range error, not
    // overflow.
    const ParseCase cases[] = {
        {"51 30 12.5 N", true, ePLL_Success, dms},
        {"N51\xB0" "30'12.5\"", true, ePLL_Success, dms},
        {"51:30:12.5", true, ePLL_Success, dms},
        {"51.50347222", true, ePLL_Success, 51.50347222},
        {"  s51 30  ", true, ePLL_Success, -51.5},
        {"51.5S", true, ePLL_Success, -51.5},
        {"-0 7 30", false, ePLL_Success, -0.125},
        {"W 0 7.5", false, ePLL_Success, -0.125},
        {"+180", false, ePLL_Success, 180.0},
        {"180", false, ePLL_Success, 180.0},
        {"-90", true, ePLL_Success, -90.0},
        {"", true, ePLL_Empty, 0},
        {"   ", false, ePLL_Empty, 0},
        {"X51", true, ePLL_BadFirstCharacter, 0},
        {"N", true, ePLL_NoDigitAfterSign, 0},
        {"- x5", false, ePLL_NoDigitAfterSign, 0},
        {"51.5x3", true, ePLL_BadDegreesFraction, 0},
        {"51 60", true, ePLL_BadMinutes, 0},
        {"51 30.x5", true, ePLL_BadMinutes, 0},
        {"51 30 60", true, ePLL_BadSeconds, 0},
        {"51 30 12.x5", true, ePLL_BadSecondsFraction, 0},
        {"1 2 3 4", true, ePLL_TrailingText, 0},
        {"91", true, ePLL_LatitudeOutOfRange, 0},
        {"180.1", false, ePLL_LongitudeOutOfRange, 0},
        {"51 30 E", true, ePLL_EastWestInLatitude, 0},
        {"N51 30", false, ePLL_NorthSouthInLongitude, 0},
        {"999999999999999999999999999999", true, ePLL_LatitudeOutOfRange, 0},
    };
    for (const ParseCase& c : cases) {
        // This start value lies outside both axis ranges, so a failed parse that wrote anything
        // would show up.
        double result = 12345.0;
        EXPECT_EQ(ParseLatLong(c.text, c.latitude, result), c.result) << '"' << c.text << '"';
        if (c.result == ePLL_Success) {
            EXPECT_NEAR(result, c.value, 1e-9) << c.text;
        } else {
            EXPECT_EQ(result, 12345.0) << "result written on failure: " << c.text;
        }
    }
}

TEST(ParseLatLongTest, LatitudeAndLongitudeShortcuts)
{
    double value = 0;
    // The same text fails on one axis and passes on the other, which proves that each shortcut
    // passes the right flag.
    EXPECT_EQ(ParseLatitude("91", value), ePLL_LatitudeOutOfRange);
    EXPECT_EQ(ParseLongitude("91", value), ePLL_Success);
    EXPECT_EQ(value, 91.0);
}

TEST(MetricsTextTest, CardinalPoints)
{
    // Sixteen points are 22.5 degrees wide and centred on their direction, so north ends at 11.25:
    // 11.2 is still N and 11.3 is NNE. On the other side the border is 348.75, between 348.0 and
    // 349.0. Full turns are dropped, and NaN falls back to N.
    const struct {
        double course;
        const char* name;
    } cases[] = {
        {348.0, "NNW"}, {349.0, "N"}, {11.2, "N"}, {11.3, "NNE"}, {720.0, "N"},
        {90.0, "E"},    {180.0, "S"}, {225.0, "SW"}, {-30.0, "N"}, {-40.0, "NNW"},
        {std::numeric_limits<double>::quiet_NaN(), "N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCardinalFromCourse(c.course), c.name) << c.course;
    }
}

TEST(MetricsTextTest, NMEAChecksum)
{
    // The checksum is the exclusive or of the characters between $ and *, here 'G' ^ 'P' = 0x47 ^
    // 0x50 = 0x17. Text before the $ and after the two digits is kept. The star must follow the
    // dollar sign and have two characters behind it; a refused text stays as it was.
    const struct {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"$G*00", false, "$G*00"},
        {"$GP*", false, "$GP*"},
        {"$GP*0", false, "$GP*0"},
        {"$GP*00", true, "$GP*17"},
        {"xx$GP*00\r\n", true, "xx$GP*17\r\n"},
        {"*00$GP", false, "*00$GP"},
        {"GP*00", false, "GP*00"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(UpdateNMEAChecksum(text), c.ok) << c.in;
        EXPECT_EQ(text, c.out);
    }
}

TEST(MetricsTextTest, DegreeTexts)
{
    // Degrees take three digits even for a latitude, and \xB0 is a single-byte degree sign, not
    // UTF-8. The hemisphere is given by the letter, so no minus sign appears.
    EXPECT_EQ(LatitudeToString(51.5), "051\xB0 30' 00\" N");
    EXPECT_EQ(LatitudeToString(-51.5), "051\xB0 30' 00\" S");
    EXPECT_EQ(LongitudeToString(-0.125), "000\xB0 07' 30\" W");
    EXPECT_EQ(LongitudeToString(0.0), "000\xB0 00' 00\" E");
    EXPECT_EQ(LongitudeToBenefonString(-0.125), "W000.07.30,0");
    EXPECT_EQ(LatitudeToBenefonString(51.5), "N51.30.00,0");
    // NMEA style joins whole degrees and decimal minutes: 51.5 is 51 degrees and 30 minutes, hence
    // 5130. Latitude has two degree digits and longitude three, and here the sign is a leading
    // minus, not a letter.
    EXPECT_EQ(LatitudeToNMEAString(51.5), "5130.000000");
    EXPECT_EQ(LongitudeToNMEAString(-0.25), "-00015.000000");
    // -128.5 + 180 = 51.5.
    EXPECT_EQ(LatitudeToNMEAString(-128.5), "5130.000000");  // brought into range first
    // Whole turns must drop out without loss of precision; the remainder here is 280.25 degrees.
    EXPECT_EQ(LongitudeToNMEAString(1e12 + 0.25), LongitudeToNMEAString(std::fmod(1e12 + 0.25, 360.0)));
}

TEST(MetricsGeometryTest, DistanceAcrossTheDateLineIsOneDegreeEastward)
{
    for (eDistanceCalcType method : {eDistanceFlat, eDistanceSphericalLawOfCosines, eDistanceHaversine}) {
        double bearing = -1;
        // A plain subtraction of the longitudes gives -359 degrees, so each method has to take the
        // short way round. One degree on a sphere of 6378 km radius is 6378 * pi / 180, about
        // 111.317 km.
        const double km = GetDistance(179.5, 0.0, -179.5, 0.0, bearing, method, true);
        EXPECT_NEAR(km, 6378.0 * s_dblPi / 180.0, 1e-6) << method;
        EXPECT_NEAR(bearing, 90.0, 1e-9) << method;
    }
}

TEST(MetricsGeometryTest, DistanceWithoutBearingIsTheSameDistance)
{
    const double pairs[][4] = {{-0.1, 51.5, -0.1, 52.5}, {179.5, 0.0, -179.5, 0.0}, {1.0, 1.0, 0.0, 0.0},
                               {-1.2345, 51.4321, -1.2345, 51.4321}, {10.0, 90.0, 20.0, 90.0}};
    for (eDistanceCalcType method : {eDistanceFlat, eDistanceSphericalLawOfCosines, eDistanceHaversine}) {
        for (const auto& p : pairs) {
            double bearing = 0;
            // The comparison is exact, so both functions must do the same arithmetic and not
            // merely agree closely. The pairs include identical points and two longitudes at the
            // pole.
            EXPECT_EQ(GetDistanceKm(p[0], p[1], p[2], p[3], method),
                      GetDistance(p[0], p[1], p[2], p[3], bearing, method, true))
                << method << " " << p[0] << "," << p[1];
        }
    }
}

TEST(MetricsGeometryTest, BearingsAndUnits)
{
    double bearing = -1;
    // Haversine in statute miles.
    const double km = GetDistance(-0.1, 51.5, -0.1, 52.5, bearing, eDistanceHaversine, true);
    const double miles = GetDistance(-0.1, 51.5, -0.1, 52.5, bearing, eDistanceHaversine, false);
    EXPECT_NEAR(miles, km / 1.609269392, 1e-9);
    EXPECT_NEAR(km, 6378.0 * s_dblPi / 180.0, 1e-6);
    EXPECT_NEAR(bearing, 0.0, 1e-9);  // due north

    // Latitude and longitude both decrease, so the bearing must lie in the quadrant between 180
    // and 270; an arctangent without quadrant handling would point north-east.
    GetDistance(1.0, 1.0, 0.0, 0.0, bearing, eDistanceFlat, true);
    EXPECT_GT(bearing, 180.0);  // south-west
    EXPECT_LT(bearing, 270.0);

    for (eDistanceCalcType method : {eDistanceFlat, eDistanceSphericalLawOfCosines, eDistanceHaversine}) {
        // Exact zero is the hard case for the law of cosines: rounding can lift the cosine just
        // above 1, where acos returns NaN.
        EXPECT_EQ(GetDistance(-1.2345, 51.4321, -1.2345, 51.4321, bearing, method, true), 0.0) << method;
        EXPECT_EQ(bearing, 90.0);  // identical points: the east branch with no angle
    }
    // A method outside the enumeration yields zero distance, and an unlisted temperature unit
    // returns the kelvin value unchanged.
    EXPECT_EQ(GetDistance(0.0, 0.0, 1.0, 1.0, bearing, static_cast<eDistanceCalcType>(7), true), 0.0);
    EXPECT_EQ(ConvertFromKelvin(300.0, static_cast<E_TemperatureUnits>(200)), 300.0);
}

TEST(MetricsGeometryTest, OffsetPositionWrapsIntoRange)
{
    double lat = 0, lon = 0;
    // The circumference is 2 * pi * 6378000 m, the same sphere as in the distance tests, so one
    // degree is about 111317 m.
    const double metresPerDegree = 40074155.8891914 / 360.0;
    OffsetPosition(0.0, 0.0, metresPerDegree, metresPerDegree, lat, lon);
    EXPECT_NEAR(lat, 1.0, 1e-9);
    EXPECT_NEAR(lon, 1.0, 1e-9);
    // 89.5 + 1 = 90.5 leaves the range and is expected back as 90.5 - 180 = -89.5.
    OffsetPosition(89.5, 179.5, metresPerDegree, 0.0, lat, lon);
    EXPECT_NEAR(lat, -89.5, 1e-9);
    OffsetPosition(0.0, 179.5, 0.0, metresPerDegree, lat, lon);
    EXPECT_NEAR(lon, -179.5, 1e-9);
    // At this size subtracting 360 no longer changes a double, so wrapping by repeated subtraction
    // would never end.
    OffsetPosition(0.0, 0.0, 0.0, 1e300, lat, lon);  // returns, in range
    EXPECT_LE(std::fabs(lon), 180.0);
}

TEST(MetricsScaleTest, WireScalesAndTheirInverses)
{
    // Angles travel as integers of 1e-8 degree, speeds and DOP in hundredths and courses in
    // thousandths. The inverses truncate, so 27.789 becomes 2778, and values too large for the
    // integer stop at its maximum.
    EXPECT_DOUBLE_EQ(CorrectLongLatScale(-89000000), -0.89);
    EXPECT_EQ(InvertLongLatScale(-0.89), -89000000);
    EXPECT_EQ(InvertLongLatScale(0.123456789), 12345678);  // truncated toward zero
    EXPECT_EQ(InvertLongLatScale(1e9), std::numeric_limits<std::int32_t>::max());
    EXPECT_DOUBLE_EQ(CorrectSpeedScale(2778), 27.78);
    EXPECT_EQ(InvertSpeedScale(27.789), 2778);
    EXPECT_EQ(InvertSpeedScale(-1.0), 0);  // unknown speed does not wrap
    EXPECT_EQ(InvertSpeedScale(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(CorrectCourseScale(3141), 3.141);
    EXPECT_EQ(InvertCourseScale(3.1419), 3141);
    EXPECT_DOUBLE_EQ(CorrectDOPScale(-150), -1.5);
    EXPECT_EQ(InvertDOPScale(1.259), 125);
    EXPECT_EQ(InvertDOPScale(1e6), 32767);
}

TEST(MetricsConversionTest, Guards)
{
    // Negative speeds and distances mostly come back unchanged, since they mark missing values.
    // Fuel functions answer -1 where a division by zero or a negative amount would make no sense.
    // Temperatures below absolute zero become -1000, while the markers -2000 and -4000 pass
    // through. For the consumption row, 100 km is 62.14 miles and 10 litres are 2.2 gallons, which
    // gives about 28.2 miles per gallon.
    const struct {
        const char* name;
        double got, expected;
    } cases[] = {
        {"ms->kph", MetresPerSecondToKph(10.0), 36.0},
        {"ms->kph neg", MetresPerSecondToKph(-1.0), -1.0},
        {"ms->mph", MetresPerSecondToMph(1609.269392 / 3600.0), 1.0},
        {"ms->knots", MetresPerSecondToKnots(0.514444), 1.0},
        {"knots->ms neg", KnotsToMetresPerSecond(-2.0), -2.0},
        {"kph->ms", KphToMetresPerSecond(36.0), 10.0},
        {"km->miles", ConvertMetricDistance(1.609269392, false), 1.0},
        {"km metric", ConvertMetricDistance(5.0, true), 5.0},
        {"km neg", ConvertMetricDistance(-5.0, false), -5.0},
        {"kph->knots neg", ConvertKph2Knots(-1.0), -1.0 / 1.1507575757575759},
        {"l/100km->mpg", ConvertMetricFuelConsumption(10.0, false), 100000.0 / (10.0 * 1609.269392 * 0.22)},
        {"fuel volume", ConvertMetricFuelVolume(10.0, false), 2.2},
        {"economy", GetLitresPer100KmFuelEconomy(5.0, 50.0), 10.0},
        {"economy no km", GetLitresPer100KmFuelEconomy(5.0, 0.0), -1.0},
        {"mpg us zero", ConvertLitresPer100KmToMilesPerUSGallon(0.0), -1.0},
        {"imp gallons neg", ConvertLitresToImpGallons(-0.5), -1.0},
        {"us gallons", ConvertLitresToUSGallons(10.0), 2.642},
        {"nautical", ConvertKmToNauticalMiles(1.609269392 * 1.1507575757575759), 1.0},
        {"miles->km", ConvertImperialMilesToKm(1.0), 1.609269392},
        {"K->C", ConvertKelvinToCelsius(0.0), -273.15},
        {"K->C marker", ConvertKelvinToCelsius(-2000.0), -2000.0},
        {"K->C negative", ConvertKelvinToCelsius(-5.0), -1000.0},
        {"K->F", ConvertKelvinToFahrenheit(273.15), 32.0},
        {"K->F marker", ConvertKelvinToFahrenheit(-4000.0), -4000.0},
        {"C->K", ConvertCelsiusToKelvin(-273.15), 0.0},
        {"C->K below zero", ConvertCelsiusToKelvin(-300.0), -1000.0},
        {"F->K", ConvertFahrenheitToKelvin(32.0), 273.15},
        {"F->K below zero", ConvertFahrenheitToKelvin(-500.0), -1000.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-9) << c.name;
    }
    // With no elapsed time the answer is -1, not a division by zero.
    EXPECT_EQ(GetSpeed(10.0, 0.0), -1.0);
    EXPECT_EQ(GetSpeed(10.0, 4.0), 2.5);
}

TEST(MetricsConversionTest, TemperatureMarkersPassThroughEveryUnit)
{
    // Without the pass-through, -1000 would turn into -1273.15 in Celsius and callers could no
    // longer recognise the marker.
    for (double marker : {-1000.0, -2000.0, -3000.0, -4000.0}) {
        for (E_TemperatureUnits units : {eTemperatureKelvin, eTemperatureCelsius, eTemperatureFahrenheit}) {
            EXPECT_EQ(ConvertFromKelvin(marker, units), marker) << marker << " " << units;
        }
    }
    EXPECT_EQ(ConvertFromKelvin(300.0, eTemperatureKelvin), 300.0);
    EXPECT_NEAR(ConvertFromKelvin(300.0, eTemperatureCelsius), 26.85, 1e-9);
}

TEST(MetricsConversionTest, UnitEnumerationsKeepTheirStoredValues)
{
    // The values are compared with literals, so inserting or reordering enumerators fails here
    // instead of silently changing the meaning of stored numbers.
    EXPECT_EQ(eDistanceKilometres, 52);
    EXPECT_EQ(eDistanceNauticalMiles, 54);
    EXPECT_EQ(eFluidLitres, 61);
    EXPECT_EQ(eFluidUSGallons, 63);
    EXPECT_EQ(eFuelEconomyLitresPer100Km, 71);
    EXPECT_EQ(eFuelEconomyMilesPerUSGallon, 73);
    EXPECT_EQ(eOdometerKilometres, 81);
    EXPECT_EQ(eOdometerImperialMiles, 82);
    EXPECT_EQ(eTemperatureKelvin, 91);
    EXPECT_EQ(eTemperatureFahrenheit, 93);
    EXPECT_EQ(eDistanceFlat, 0);
    EXPECT_EQ(eDistanceHaversine, 2);
    // The upper limits are exclusive: 1299999 is accepted as first argument and 1300000 is not.
    EXPECT_TRUE(IsGridReferenceInUK(1299999, 799999));
    EXPECT_FALSE(IsGridReferenceInUK(1300000, 1));
    EXPECT_FALSE(IsGridReferenceInUK(1, 0));
}

}  // namespace

}  // namespace orbel_metrics_cases
}  // namespace
