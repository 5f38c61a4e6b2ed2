#include "shared/geo/OrbelMetrics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace NOrbelMetrics {

namespace {

// Truncates toward zero into T, saturating at T's limits; NaN gives 0.
template <typename T>
T TruncateSaturated(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(truncated);
}

// "while x < low add step; while x > high subtract step", without looping
// for ever on huge values; non-finite values are returned as they are.
double BringIntoRange(double x, double low, double high, double step)
{
    if (!std::isfinite(x)) {
        return x;
    }
    if (std::fabs(x) > 4 * step) {
        x = std::fmod(x, step);  // exact; leaves at most two steps to go
    }
    while (x < low) {
        x += step;
    }
    while (x > high) {
        x -= step;
    }
    return x;
}

// Whole degrees, whole minutes and the remaining minutes fraction of |x|.
struct DegreesMinutes {
    unsigned degrees;
    unsigned minutes;
    double minutesFraction;  // 0 <= f < 1
};

DegreesMinutes SplitDegrees(double x)
{
    const double absolute = std::fabs(x);
    DegreesMinutes dm{};
    dm.degrees = TruncateSaturated<std::uint32_t>(absolute);
    const double minutes = (absolute - dm.degrees) * 60.0;
    dm.minutes = TruncateSaturated<std::uint32_t>(minutes);
    dm.minutesFraction = minutes - dm.minutes;
    return dm;
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The angles between two points that every method and the bearing need.
// dLambda is the smaller way round (a pair straddling the 180 degree
// meridian is `wrapped`); flatAngle is 0 exactly when the points coincide.
struct Separation {
    double lambda1, phi1, lambda2, phi2;
    double dLambda, dPhi, cosPhi2, flatAngle;
    bool wrapped;
};

Separation SeparationOf(double longitude1, double latitude1, double longitude2, double latitude2)
{
    Separation s{};
    s.lambda1 = DegreesToRadians(longitude1);
    s.phi1 = DegreesToRadians(latitude1);
    s.lambda2 = DegreesToRadians(longitude2);
    s.phi2 = DegreesToRadians(latitude2);
    s.dLambda = std::fabs(s.lambda1 - s.lambda2);
    s.wrapped = s.dLambda > s_dblPi;
    if (s.wrapped) {
        s.dLambda = 2.0 * s_dblPi - s.dLambda;
    }
    s.dPhi = std::fabs(s.phi1 - s.phi2);
    s.cosPhi2 = std::cos(s.phi2);
    const double east = s.cosPhi2 * s.dLambda;
    s.flatAngle = std::sqrt(east * east + s.dPhi * s.dPhi);
    return s;
}

// The distance in km between two points by one method; any unknown method
// gives 0, and so do coincident points (no rounding left in acos).
double DistanceKm(eDistanceCalcType method, const Separation& s)
{
    if (!(s.flatAngle > 0.0)) {
        return 0.0;
    }
    switch (method) {
    case eDistanceFlat:
        return s_dblEarthRadiusKm * s.flatAngle;
    case eDistanceSphericalLawOfCosines: {
        double c = std::sin(s_dblPi / 2 - s.phi2) * std::sin(s_dblPi / 2 - s.phi1) * std::cos(s.dLambda) +
                   std::cos(s_dblPi / 2 - s.phi2) * std::cos(s_dblPi / 2 - s.phi1);
        c = std::clamp(c, -1.0, 1.0);
        return s_dblEarthRadiusKm * std::acos(c);
    }
    case eDistanceHaversine: {
        const double halfLambda = std::sin(s.dLambda / 2);
        const double halfPhi = std::sin(s.dPhi / 2);
        const double h = halfLambda * halfLambda * std::cos(s.phi1) * s.cosPhi2 + halfPhi * halfPhi;
        return s_dblEarthRadiusKm * 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h));
    }
    }
    return 0.0;
}

}  // namespace

// Geometry ------------------------------------------------------------------

double GetDistance(double longitude1, double latitude1, double longitude2, double latitude2,
                   double& bearing, eDistanceCalcType method, bool metric)
{
    const Separation s = SeparationOf(longitude1, latitude1, longitude2, latitude2);
    double distance = DistanceKm(method, s);
    if (!metric) {
        distance /= s_dblKmPerStatuteMile;
    }

    // Bearing from the flat triangle. Two identical points have no angle
    // (theta 0), which gives the due-east bearing 90.
    double theta = 0.0;
    if (s.flatAngle > 0.0) {
        theta = RadiansToDegrees(std::asin(std::min(1.0, s.dPhi / s.flatAngle)));
    }
    const bool westward = s.wrapped ? s.lambda1 < s.lambda2 : s.lambda2 < s.lambda1;
    if (s.phi2 < s.phi1) {
        bearing = westward ? 270.0 - theta : 90.0 + theta;
    } else {
        bearing = westward ? 270.0 + theta : 90.0 - theta;
    }
    return distance;
}

double GetDistanceKm(double longitude1, double latitude1, double longitude2, double latitude2,
                     eDistanceCalcType method)
{
    return DistanceKm(method, SeparationOf(longitude1, latitude1, longitude2, latitude2));
}

void OffsetPosition(double latitude, double longitude, double metresNorth, double metresEast,
                    double& newLatitude, double& newLongitude)
{
    const double degreesPerMetre = 0.36 / s_dblEarthCircumferenceKm;
    double c = std::cos(DegreesToRadians(latitude));
    if (c == 0.0) {
        c = 1e-6;
    }
    double lat = latitude + degreesPerMetre * metresNorth;
    double lon = longitude + (degreesPerMetre / c) * metresEast;
    lat = BringIntoRange(lat, -90.0, 90.0, 180.0);
    lon = BringIntoRange(lon, -180.0, 180.0, 360.0);
    newLatitude = lat;
    newLongitude = lon;
}

double GetSpeed(const double& distance, const double& time)
{
    return time == 0.0 ? -1.0 : distance / time;
}

bool IsGridReferenceInUK(int first, int second)
{
    return first >= 1 && first <= 1299999 && second >= 1 && second <= 799999;
}

// Unit wire scales ----------------------------------------------------------

double CorrectLongLatScale(std::int32_t raw) { return raw * 1e-8; }
double CorrectDOPScale(std::int16_t raw) { return raw * 0.01; }
double CorrectSpeedScale(std::uint16_t raw) { return raw * 0.01; }
double CorrectCourseScale(std::uint16_t raw) { return raw * 0.001; }
std::int32_t InvertLongLatScale(double radians) { return TruncateSaturated<std::int32_t>(radians * 1e8); }
std::int16_t InvertDOPScale(double dop) { return TruncateSaturated<std::int16_t>(dop * 100.0); }
std::uint16_t InvertSpeedScale(double metresPerSecond)
{
    return TruncateSaturated<std::uint16_t>(metresPerSecond * 100.0);
}
std::uint16_t InvertCourseScale(double radians) { return TruncateSaturated<std::uint16_t>(radians * 1000.0); }

// Conversions ---------------------------------------------------------------

double MetresPerSecondToKph(double x) { return x < 0 ? x : x * 3.6; }
int WholeSpeed(double speed)
{
    const double rounded = speed + 0.5;
    return std::fabs(rounded) < 2147483647.0 ? static_cast<int>(rounded) : 0;
}
double MetresPerSecondToMph(double x) { return x < 0 ? x : x * 3600.0 / s_dblMetresPerStatuteMile; }
double MetresPerSecondToKnots(double x) { return x < 0 ? x : x / s_dblMetresPerSecondPerKnot; }
double KnotsToMetresPerSecond(double x) { return x < 0 ? x : x * s_dblMetresPerSecondPerKnot; }
double KphToMetresPerSecond(double x) { return x * 0.2777777777777778; }

double ConvertMetricDistance(double km, bool metric)
{
    return (metric || km <= 0) ? km : km * 1000.0 / s_dblMetresPerStatuteMile;
}

double ConvertKph2Mph(double x) { return ConvertMetricDistance(x, false); }
double ConvertKph2Knots(double x) { return ConvertMetricDistance(x, false) / s_dblStatuteMilesPerNauticalMile; }

double ConvertMetricFuelConsumption(double litresPer100Km, bool metric)
{
    if (metric || litresPer100Km <= 0) {
        return litresPer100Km;
    }
    return 100000.0 / (litresPer100Km * s_dblMetresPerStatuteMile * s_dblImpGallonsPerLitre);
}

double ConvertMetricFuelVolume(double litres, bool metric)
{
    return (metric || litres <= 0) ? litres : litres * s_dblImpGallonsPerLitre;
}

double GetLitresPer100KmFuelEconomy(double litres, double km)
{
    return (litres < 0 || km <= 0) ? -1.0 : litres * 100.0 / km;
}

double ConvertLitresPer100KmToMilesPerImpGallon(double x)
{
    return x <= 0 ? -1.0 : 100000.0 / (s_dblMetresPerStatuteMile * s_dblImpGallonsPerLitre * x);
}

double ConvertLitresPer100KmToMilesPerUSGallon(double x)
{
    return x <= 0 ? -1.0 : 100000.0 / (s_dblMetresPerStatuteMile * s_dblUSGallonsPerLitre * x);
}

double ConvertLitresToImpGallons(const double& x) { return x < 0 ? -1.0 : x * s_dblImpGallonsPerLitre; }
double ConvertLitresToUSGallons(const double& x) { return x < 0 ? -1.0 : x * s_dblUSGallonsPerLitre; }
double ConvertKmToImperialMiles(const double& x) { return x < 0 ? -1.0 : x / s_dblKmPerStatuteMile; }
double ConvertKmToNauticalMiles(const double& x) { return x < 0 ? -1.0 : x / s_dblKmPerNauticalMile; }
double ConvertImperialMilesToKm(const double& x) { return x < 0 ? -1.0 : x * s_dblKmPerStatuteMile; }

bool IsTemperatureErrorMarker(const double& kelvin)
{
    return std::find(std::begin(s_dblTemperatureErrorMarkers), std::end(s_dblTemperatureErrorMarkers), kelvin) !=
           std::end(s_dblTemperatureErrorMarkers);
}

namespace {
// A negative Kelvin reading is either an error marker (kept) or an error.
double NegativeKelvin(const double& kelvin)
{
    return IsTemperatureErrorMarker(kelvin) ? kelvin : s_dblTemperatureError;
}
}  // namespace

double ConvertKelvinToCelsius(const double& kelvin)
{
    return kelvin < 0 ? NegativeKelvin(kelvin) : kelvin - 273.15;
}

double ConvertKelvinToFahrenheit(const double& kelvin)
{
    return kelvin < 0 ? NegativeKelvin(kelvin) : 1.8 * kelvin - 459.67;
}

double ConvertCelsiusToKelvin(const double& celsius)
{
    const double kelvin = celsius + 273.15;
    return kelvin < 0 ? s_dblTemperatureError : kelvin;
}

double ConvertFahrenheitToKelvin(const double& fahrenheit)
{
    const double kelvin = (fahrenheit + 459.67) / 1.8;
    return kelvin < 0 ? s_dblTemperatureError : kelvin;
}

double ConvertFromKelvin(const double& kelvin, E_TemperatureUnits units)
{
    switch (units) {
    case eTemperatureCelsius:
        return ConvertKelvinToCelsius(kelvin);
    case eTemperatureFahrenheit:
        return ConvertKelvinToFahrenheit(kelvin);
    default:
        return kelvin;
    }
}

// Texts ---------------------------------------------------------------------

std::string GetCardinalFromCourse(double course)
{
    static const char* const s_points[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                             "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    const double index = std::trunc((course + 11.25) / 22.5);
    if (!std::isfinite(index)) {
        return s_points[0];
    }
    // Lowest four bits of the (two's complement) index: index modulo 16.
    const int lowBits = (static_cast<int>(std::fmod(index, 16.0)) + 16) % 16;
    return s_points[lowBits];
}

bool UpdateNMEAChecksum(std::string& sentence)
{
    const std::size_t dollar = sentence.find('$');
    const std::size_t star = sentence.find('*');
    if (dollar == std::string::npos || star == std::string::npos || star < dollar + 3 ||
        sentence.size() < star + 3) {
        return false;
    }
    unsigned char sum = 0;
    for (std::size_t i = dollar + 1; i < star; ++i) {
        sum ^= static_cast<unsigned char>(sentence[i]);
    }
    static const char s_hex[] = "0123456789ABCDEF";
    sentence[star + 1] = s_hex[sum >> 4];
    sentence[star + 2] = s_hex[sum & 0x0F];
    return true;
}

std::string DegreesToString(double degrees)
{
    const DegreesMinutes dm = SplitDegrees(degrees);
    const unsigned seconds = TruncateSaturated<std::uint32_t>(dm.minutesFraction * 60.0);
    return Format("%.3d\xB0 %.2d' %.2d\"", static_cast<int>(dm.degrees), static_cast<int>(dm.minutes),
                  static_cast<int>(seconds));
}

std::string LongitudeToString(double longitude)
{
    return DegreesToString(std::fabs(longitude)) + (longitude >= 0 ? " E" : " W");
}

std::string LatitudeToString(double latitude)
{
    return DegreesToString(std::fabs(latitude)) + (latitude >= 0 ? " N" : " S");
}

namespace {
std::string ToBenefonString(double x, const char* format, char positive, char negative)
{
    const DegreesMinutes dm = SplitDegrees(x);
    const double seconds = dm.minutesFraction * 60.0;
    const unsigned wholeSeconds = TruncateSaturated<std::uint32_t>(seconds);
    const unsigned tenths = TruncateSaturated<std::uint32_t>((seconds - wholeSeconds) * 10.0);
    return Format(format, x >= 0 ? positive : negative, static_cast<int>(dm.degrees), static_cast<int>(dm.minutes),
                  static_cast<int>(wholeSeconds), static_cast<int>(tenths));
}

std::string ToNMEAString(double x, double limit, const char* format)
{
    x = BringIntoRange(x, -limit, limit, 2 * limit);
    const char* sign = x < 0 ? "-" : "";
    const DegreesMinutes dm = SplitDegrees(x);
    const unsigned millionths = TruncateSaturated<std::uint32_t>(dm.minutesFraction * 1e6);
    return Format(format, sign, dm.degrees, dm.minutes, millionths);
}
}  // namespace

std::string LatitudeToBenefonString(double latitude)
{
    return ToBenefonString(latitude, "%c%02d.%02d.%02d,%1d", 'N', 'S');
}

std::string LongitudeToBenefonString(double longitude)
{
    return ToBenefonString(longitude, "%c%03d.%02d.%02d,%1d", 'E', 'W');
}

std::string LatitudeToNMEAString(double latitude)
{
    return ToNMEAString(latitude, 90.0, "%s%02u%02u.%06u");
}

std::string LongitudeToNMEAString(double longitude)
{
    return ToNMEAString(longitude, 180.0, "%s%03u%02u.%06u");
}

// Parsing -------------------------------------------------------------------

namespace {

// A cursor over the parser's working copy of the text.
class LatLongScanner {
public:
    explicit LatLongScanner(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    void Skip() { ++m_pos; }
    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) {
            ++m_pos;
        }
    }
    // The leading digits as a whole number (0 when there are none).
    double ReadWhole()
    {
        double value = 0.0;
        while (!AtEnd() && IsDigit(Peek())) {
            value = value * 10.0 + (Peek() - '0');
            ++m_pos;
        }
        return value;
    }
    // At a "."; true when only digits follow it, and then the decimal fraction.
    bool ReadFraction(double& fraction)
    {
        const std::size_t start = m_pos;
        for (std::size_t i = m_pos + 1; i < m_text.size(); ++i) {
            if (!IsDigit(m_text[i])) {
                return false;
            }
        }
        // from_chars reads "." whatever the process's locale says.
        const std::string digits = "0" + m_text.substr(start);
        fraction = 0.0;
        std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
        m_pos = m_text.size();
        return true;
    }
    // Blanks, at most one separator character of any kind, blanks: the way
    // from one part of the value to the next. False when nothing follows.
    bool SkipSeparator()
    {
        SkipBlanks();
        if (!AtEnd() && !IsDigit(Peek())) {
            Skip();
            SkipBlanks();
        }
        return !AtEnd();
    }

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Hemisphere letter at the end moves to the front; text after the last
// digit goes.
std::string Normalised(std::string text)
{
    if (IsLetter(text.back())) {
        text = text.back() + text.substr(0, text.size() - 1);
    }
    std::size_t lastDigit = text.size();
    while (lastDigit > 0 && !IsDigit(text[lastDigit - 1])) {
        --lastDigit;
    }
    if (lastDigit > 0) {
        text.erase(lastDigit);
    }
    return text;
}

E_ParseLatLongResult ReadSign(LatLongScanner& scan, bool latitude, bool& negative)
{
    negative = false;
    if (IsDigit(scan.Peek())) {
        return ePLL_Success;
    }
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(scan.Peek())));
    switch (c) {
    case '+': case 'N': case 'E': negative = false; break;
    case '-': case 'S': case 'W': negative = true; break;
    default: return ePLL_BadFirstCharacter;
    }
    if (latitude && (c == 'E' || c == 'W')) {
        return ePLL_EastWestInLatitude;
    }
    if (!latitude && (c == 'N' || c == 'S')) {
        return ePLL_NorthSouthInLongitude;
    }
    scan.Skip();
    scan.SkipBlanks();
    if (scan.AtEnd() || !IsDigit(scan.Peek())) {
        return ePLL_NoDigitAfterSign;
    }
    return ePLL_Success;
}

// Degrees [. fraction | minutes [. fraction | seconds [. fraction]]].
E_ParseLatLongResult ReadMagnitude(LatLongScanner& scan, double& value)
{
    const double degrees = scan.ReadWhole();
    double fraction = 0.0;
    if (scan.AtEnd()) {
        value = degrees;
        return ePLL_Success;
    }
    if (scan.Peek() == '.') {
        if (!scan.ReadFraction(fraction)) {
            return ePLL_BadDegreesFraction;
        }
        value = degrees + fraction;
        return ePLL_Success;
    }

    if (!scan.SkipSeparator()) {
        return ePLL_NothingAfterDegrees;
    }
    const double minutes = scan.ReadWhole();
    if (minutes >= 60.0) {
        return ePLL_BadMinutes;
    }
    if (scan.AtEnd()) {
        value = degrees + minutes / 60.0;
        return ePLL_Success;
    }
    if (scan.Peek() == '.') {
        if (!scan.ReadFraction(fraction)) {
            return ePLL_BadMinutes;
        }
        value = degrees + (minutes + fraction) / 60.0;
        return ePLL_Success;
    }

    if (!scan.SkipSeparator()) {
        return ePLL_NothingAfterMinutes;
    }
    double seconds = scan.ReadWhole();
    if (!scan.AtEnd()) {
        if (scan.Peek() != '.') {
            return ePLL_TrailingText;
        }
        if (!scan.ReadFraction(fraction)) {
            return ePLL_BadSecondsFraction;
        }
        seconds += fraction;
    }
    if (seconds >= 60.0) {
        return ePLL_BadSeconds;
    }
    value = degrees + (minutes + seconds / 60.0) / 60.0;
    return ePLL_Success;
}

}  // namespace

E_ParseLatLongResult ParseLatLong(const std::string& text, bool latitude, double& result)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) {
        return ePLL_Empty;
    }
    const std::string normalised = Normalised(trimmed);
    LatLongScanner scan(normalised);

    bool negative = false;
    E_ParseLatLongResult status = ReadSign(scan, latitude, negative);
    if (status != ePLL_Success) {
        return status;
    }
    double value = 0.0;
    status = ReadMagnitude(scan, value);
    if (status != ePLL_Success) {
        return status;
    }
    if (negative) {
        value = -value;
    }
    if (latitude && std::fabs(value) > 90.0) {
        return ePLL_LatitudeOutOfRange;
    }
    if (!latitude && std::fabs(value) > 180.0) {
        return ePLL_LongitudeOutOfRange;
    }
    result = value;
    return ePLL_Success;
}

E_ParseLatLongResult ParseLatitude(const std::string& text, double& result)
{
    return ParseLatLong(text, true, result);
}

E_ParseLatLongResult ParseLongitude(const std::string& text, double& result)
{
    return ParseLatLong(text, false, result);
}

}  // namespace NOrbelMetrics
