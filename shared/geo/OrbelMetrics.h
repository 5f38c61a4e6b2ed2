// Arithmetic on positions and measurements shared by every library.
//
// NOrbelMetrics holds stateless free functions (safe on any thread):
// distance and bearing between two points, moving a point by metres, the
// fixed-point scales in which units send latitude, longitude, speed, course
// and dilution of precision, conversions between metric, imperial and
// nautical units, the 16-point compass name of a course, the NMEA sentence
// checksum, latitude/longitude texts (degrees-minutes-seconds, the Benefon
// phone form, the NMEA form) and the parser of latitude/longitude texts typed
// by users. It also declares the unit enumerations that preferences, reports
// and temperature texts share.
//
// Latitude and longitude are degrees, north and east positive, unless a
// function says radians. Texts are Windows-1252 bytes (the degree sign is
// 0xB0).
//
// Invariants:
// - Temperatures travel in Kelvin; -1000, -2000, -3000 and -4000 are error
//   markers of a reading and pass through every conversion unchanged.
// - The inverse wire scales saturate at the limits of their integer type
//   (NaN gives 0), so no value can wrap into a different one.
// - The parser writes its result only on success.
#pragma once

#include <cstdint>
#include <string>

namespace NOrbelMetrics {

inline constexpr double s_dblPi = 3.14159265358979323846;
inline constexpr double s_dblDegreesToRadians = s_dblPi / 180.0;
inline constexpr double s_dblEarthRadiusKm = 6378.0;
inline constexpr double s_dblEarthCircumferenceKm = 2.0 * s_dblPi * s_dblEarthRadiusKm;
// The statute mile the system has always used (not the international 1.609344).
inline constexpr double s_dblKmPerStatuteMile = 1.609269392;
inline constexpr double s_dblMetresPerStatuteMile = 1609.269392;
inline constexpr double s_dblStatuteMilesPerNauticalMile = 1.1507575757575759;
inline constexpr double s_dblKmPerNauticalMile = s_dblKmPerStatuteMile * s_dblStatuteMilesPerNauticalMile;
inline constexpr double s_dblMetresPerSecondPerKnot = 0.514444;
inline constexpr double s_dblImpGallonsPerLitre = 0.22;
inline constexpr double s_dblUSGallonsPerLitre = 0.2642;

// The enumerations are int-based: values read from preferences and files can
// be passed as they are, and a value outside the list takes the function's
// default.
enum eDistanceCalcType : int {
    eDistanceFlat = 0,
    eDistanceSphericalLawOfCosines = 1,
    eDistanceHaversine = 2,
};

enum E_ParseLatLongResult : int {
    ePLL_Success = 0,
    ePLL_Empty = 1,
    ePLL_BadFirstCharacter = 2,
    ePLL_NoDigitAfterSign = 3,
    ePLL_NothingAfterDegrees = 4,
    ePLL_NothingAfterMinutes = 5,
    ePLL_BadDegreesFraction = 6,
    ePLL_BadMinutes = 7,
    ePLL_BadSeconds = 8,
    ePLL_BadSecondsFraction = 9,
    ePLL_TrailingText = 10,
    ePLL_LatitudeOutOfRange = 11,
    ePLL_LongitudeOutOfRange = 12,
    ePLL_EastWestInLatitude = 13,
    ePLL_NorthSouthInLongitude = 14,
};

enum E_DistanceUnits : int { eDistanceKilometres = 52, eDistanceImperialMiles = 53, eDistanceNauticalMiles = 54 };
enum E_FluidUnits : int { eFluidLitres = 61, eFluidImperialGallons = 62, eFluidUSGallons = 63 };
enum E_FuelEconomyUnits : int {
    eFuelEconomyLitresPer100Km = 71,
    eFuelEconomyMilesPerImperialGallon = 72,
    eFuelEconomyMilesPerUSGallon = 73,
};
enum E_OdometerUnits : int { eOdometerKilometres = 81, eOdometerImperialMiles = 82 };
enum E_TemperatureUnits : int { eTemperatureKelvin = 91, eTemperatureCelsius = 92, eTemperatureFahrenheit = 93 };

// Error markers of a temperature reading (Kelvin).
inline constexpr double s_dblTemperatureErrorMarkers[] = {-1000.0, -2000.0, -3000.0, -4000.0};
inline constexpr double s_dblTemperatureError = -1000.0;

// Geometry ------------------------------------------------------------------

// Distance from point 1 to point 2 in km (statute miles unless metric), and
// the bearing from 1 to 2 in degrees (0 north, 90 east). Longitude before
// latitude for each point. Identical points give distance 0 and bearing 90
// (the flat angle is 0: the due-east branch with no angle).
double GetDistance(double longitude1, double latitude1, double longitude2, double latitude2,
                   double& bearing, eDistanceCalcType method, bool metric);

// The same distance in km without the bearing, for running totals.
double GetDistanceKm(double longitude1, double latitude1, double longitude2, double latitude2,
                     eDistanceCalcType method);

// Moves a point north and east by metres, wrapping into the valid ranges.
void OffsetPosition(double latitude, double longitude, double metresNorth, double metresEast,
                    double& newLatitude, double& newLongitude);

// distance / time, or -1 when time is 0.
double GetSpeed(const double& distance, const double& time);
inline double DegreesToRadians(double degrees) { return degrees * s_dblPi / 180.0; }
inline double RadiansToDegrees(double radians) { return radians * 180.0 / s_dblPi; }

// True when first is in 1..1,299,999 and second in 1..799,999 (northing,
// easting as the grid routines pass them).
bool IsGridReferenceInUK(int first, int second);

// Unit wire scales ----------------------------------------------------------

double CorrectLongLatScale(std::int32_t raw);    // radians
double CorrectDOPScale(std::int16_t raw);
double CorrectSpeedScale(std::uint16_t raw);     // m/s
double CorrectCourseScale(std::uint16_t raw);    // radians
std::int32_t InvertLongLatScale(double radians);
std::int16_t InvertDOPScale(double dop);
std::uint16_t InvertSpeedScale(double metresPerSecond);
std::uint16_t InvertCourseScale(double radians);

// Conversions ---------------------------------------------------------------

double MetresPerSecondToKph(double x);
// A speed in any unit as the whole number every report and export shows:
// value + 0.5 cut toward nought (the nearest, halves up, for any speed a
// unit gives); 0 for a value no int holds.
int WholeSpeed(double speed);
double MetresPerSecondToMph(double x);
double MetresPerSecondToKnots(double x);
double KnotsToMetresPerSecond(double x);
double KphToMetresPerSecond(double x);
double ConvertMetricDistance(double km, bool metric);
double ConvertKph2Mph(double x);
double ConvertKph2Knots(double x);
double ConvertMetricFuelConsumption(double litresPer100Km, bool metric);
double ConvertMetricFuelVolume(double litres, bool metric);
double GetLitresPer100KmFuelEconomy(double litres, double km);
double ConvertLitresPer100KmToMilesPerImpGallon(double x);
double ConvertLitresPer100KmToMilesPerUSGallon(double x);
double ConvertLitresToImpGallons(const double& x);
double ConvertLitresToUSGallons(const double& x);
double ConvertKmToImperialMiles(const double& x);
double ConvertKmToNauticalMiles(const double& x);
double ConvertImperialMilesToKm(const double& x);
bool IsTemperatureErrorMarker(const double& kelvin);
double ConvertKelvinToCelsius(const double& kelvin);
double ConvertKelvinToFahrenheit(const double& kelvin);
double ConvertCelsiusToKelvin(const double& celsius);
double ConvertFahrenheitToKelvin(const double& fahrenheit);
double ConvertFromKelvin(const double& kelvin, E_TemperatureUnits units);

// Texts ---------------------------------------------------------------------

// One of the 16 compass points, each covering 22.5 degrees centred on it.
std::string GetCardinalFromCourse(double course);
// Writes the XOR of the characters between "$" and "*" as two hexadecimal
// digits over the two characters after "*"; false (text unchanged) when the
// sentence lacks that shape.
bool UpdateNMEAChecksum(std::string& sentence);
std::string DegreesToString(double degrees);       // 051° 30' 00"
std::string LongitudeToString(double longitude);   // ... E / ... W
std::string LatitudeToString(double latitude);     // ... N / ... S
std::string LatitudeToBenefonString(double latitude);    // N51.30.00,0
std::string LongitudeToBenefonString(double longitude);  // W000.07.30,0
std::string LatitudeToNMEAString(double latitude);       // 5130.000000
std::string LongitudeToNMEAString(double longitude);     // -00015.000000

// Parses a latitude or longitude typed by a user: decimal degrees, or
// degrees minutes [seconds] with one separator character between parts,
// signed or with a hemisphere letter in front or at the end.
E_ParseLatLongResult ParseLatLong(const std::string& text, bool latitude, double& result);
E_ParseLatLongResult ParseLatitude(const std::string& text, double& result);
E_ParseLatLongResult ParseLongitude(const std::string& text, double& result);

}  // namespace NOrbelMetrics
