/*
 * Converts positions between WGS84 latitude and longitude, full National Grid easting and northing
 * in metres, and references of two letters plus digits. Outward, ToGrid gives the full metres and
 * EastingNorthing_To_BNG splits them into letters and an offset within a 100 km square; inward,
 * the letters and digits are joined again and ToLatLong finishes. Both ToGrid and ToLatLong ask
 * the postcode server first and use the datum shift and projection here only when it declines. The
 * conversions that return a bool write their results only when they return true.
 * XYZ_To_LatLonHeight stands apart from these paths and turns geocentric coordinates into
 * latitude, longitude and height.
 */
#include "shared/grid/CoordTransform.h"

#include "shared/address/PostCode.h"
#include "shared/grid/WholeMetres.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using DWORD = CCoordTransform::DWORD;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = kPi / 180.0;

constexpr char kMajorLetters[] = "STNOHJ";  // 500 km squares, index 2 * row + column
constexpr DWORD kMajorSquare = 500000;
constexpr DWORD kMinorSquare = 100000;
constexpr std::size_t kGridDigitsShown = 4;  // the least digits of each half of a reference
constexpr DWORD kGridEastingLimit = 700000;    // first easting outside the grid
constexpr DWORD kGridNorthingMaximum = 1299999;
// Both reference limits are inclusive, one metre beyond what EastingNorthing_To_BNG accepts, so
// easting 700000 can be read from a reference but not written as one.
constexpr DWORD kReferenceEastingMaximum = 700000;   // largest easting a reference may name
constexpr DWORD kReferenceNorthingMaximum = 1300000;
constexpr int kMaxDigits = 5;
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

// Backward projection: the latitude estimate is refined until the arc
// agrees to this many metres (bounded, so a wild input cannot spin).
constexpr double kArcTolerance = 1e-6;
constexpr int kMaxArcIterations = 100;
constexpr double kGeocentricTolerance = 1e-11;
constexpr int kMaxGeocentricIterations = 100;

// Index of a major letter in "STNOHJ", or -1.
int MajorIndex(char letter)
{
    for (int i = 0; kMajorLetters[i] != '\0'; ++i) {
        if (kMajorLetters[i] == letter) {
            return i;
        }
    }
    return -1;
}

// One step of a grid reference's precision: drop a decimal place, rounding
// half up but never past the largest value of the current precision.
DWORD DropDigit(DWORD value, DWORD largest)
{
    // Without the cap, 99996 would become 10000, a fifth digit where four are due; min(100001,
    // 99999) / 10 keeps it at 9999. The point so stays in the square whose letters are already
    // chosen.
    return std::min<DWORD>(value + 5, largest) / 10;
}

// Accepts plain digits only, so a sign, a blank or a letter fails and leaves value untouched.
// There is no overflow check: the caller passes at most kMaxDigits characters, which keeps the
// result at or below 99999.
bool ParseDigits(const std::string& text, DWORD& value)
{
    if (text.empty()) {
        return false;
    }
    DWORD result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + static_cast<DWORD>(c - '0');
    }
    value = result;
    return true;
}

// Runs LatLon_To_NorthEast or NorthEast_To_LatLon (same arguments) with the
// National Grid's parameters on the Airy 1830 ellipsoid.
using Projection = void (*)(double&, double&, double, double, double, double, double, double, double,
                            const ELLIPSOID&);
// The order of the pairs matters, and the compiler cannot catch a swap of doubles: northing comes
// before easting and latitude before longitude, for outputs and inputs alike.
void OnNationalGrid(Projection projection, double& out1, double& out2, double in1, double in2)
{
    projection(out1, out2, in1, in2, CCoordTransform::s_dblFalseNorthing, CCoordTransform::s_dblFalseEasting,
               CCoordTransform::s_dblTrueOriginLatitude, CCoordTransform::s_dblTrueOriginLongitude,
               CCoordTransform::s_dblCentralScale, CCoordTransform::s_OSGB36);
}

// WGS84 to the full easting and northing: the postcode server, else the
// datum shift and the projection.
bool ToGrid(double latitude, double longitude, DWORD& easting, DWORD& northing)
{
    unsigned serverEasting = 0;
    unsigned serverNorthing = 0;
    // The server's answer is passed on without a range check; EastingNorthing_To_BNG refuses
    // points outside the grid later.
    if (CPostCode::ConvertETRS89LatandLongToOSGB36EandN(latitude, longitude, &serverEasting, &serverNorthing)) {
        easting = serverEasting;
        northing = serverNorthing;
        return true;
    }
    double lat = latitude;
    double lon = longitude;
    // The shift must precede the projection, because the projection works on the Airy ellipsoid
    // and expects a latitude and longitude already on OSGB36. It changes lat and lon in place,
    // hence the copies.
    CCoordTransform::DatumShift(lat, lon, CCoordTransform::s_WGS84, CCoordTransform::s_OSGB36);
    double e = 0.0;
    double n = 0.0;
    OnNationalGrid(&CCoordTransform::LatLon_To_NorthEast, n, e, lat, lon);
    DWORD roundedEasting = 0;
    DWORD roundedNorthing = 0;
    // Both values are rounded into locals first, so a northing that cannot be rounded does not
    // leave a new easting beside an old northing.
    if (!NWholeMetres::RoundToWholeMetres(e, roundedEasting) || !NWholeMetres::RoundToWholeMetres(n, roundedNorthing)) {
        return false;
    }
    easting = roundedEasting;
    northing = roundedNorthing;
    return true;
}

// The full easting and northing to WGS84: the postcode server, else the
// projection back and the datum shift.
void ToLatLong(DWORD easting, DWORD northing, double& latitude, double& longitude)
{
    double lat = 0.0;
    double lon = 0.0;
    if (!CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(easting, northing, &lat, &lon)) {
        // The reverse order of ToGrid: the projection yields OSGB36 degrees, and only then are
        // they shifted to WGS84. Northing is passed first, unlike in this function's own
        // parameters.
        OnNationalGrid(&CCoordTransform::NorthEast_To_LatLon, lat, lon, northing, easting);
        CCoordTransform::DatumShift(lat, lon, CCoordTransform::s_OSGB36, CCoordTransform::s_WGS84);
    }
    latitude = lat;
    longitude = lon;
}

}  // namespace

// The inner braces hold the ellipsoid, its major axis in metres and its inverse flattening; the
// other three are the datum's X, Y and Z offsets relative to WGS84, which is why they are zero
// here.
const DATUM CCoordTransform::s_WGS84 = {{6378137.0, 298.257223563}, 0.0, 0.0, 0.0};
const DATUM CCoordTransform::s_OSGB36 = {{6377563.396, 299.3249646}, 375.0, -111.0, 431.0};

bool CCoordTransform::LatLong_To_BNG(double latitude, double longitude, std::string& letters, DWORD& easting,
                                     DWORD& northing)
{
    DWORD fullEasting = 0;
    DWORD fullNorthing = 0;
    return ToGrid(latitude, longitude, fullEasting, fullNorthing) &&
           EastingNorthing_To_BNG(fullEasting, fullNorthing, letters, easting, northing);
}

bool CCoordTransform::LatLong_To_GridRef(double latitude, double longitude, int digits, std::string& reference)
{
    DWORD fullEasting = 0;
    DWORD fullNorthing = 0;
    return ToGrid(latitude, longitude, fullEasting, fullNorthing) &&
           EastingNorthing_To_GridRef(fullEasting, fullNorthing, digits, reference);
}

// Splits full metres into a 500 km letter, a 100 km letter and the remainder within that smaller
// square. Easting 530000 with northing 180000 gives "TQ", 30000 and 80000.
bool CCoordTransform::EastingNorthing_To_BNG(DWORD easting, DWORD northing, std::string& letters,
                                             DWORD& squareEasting, DWORD& squareNorthing)
{
    if (easting >= kGridEastingLimit || northing > kGridNorthingMaximum) {
        return false;
    }
    // The range check above keeps the row at 0 to 2 and the column at 0 or 1, so the index stays
    // within the six letters. For 530000, 180000 it is 2 * 0 + 1, the "T".
    const DWORD major = 2 * (northing / kMajorSquare) + easting / kMajorSquare;
    const DWORD row = (northing / kMinorSquare) % 5;
    const DWORD column = (easting / kMinorSquare) % 5;
    // Letters run west to east and from north to south, while rows count northwards, so the row is
    // subtracted. The sum is a character code: row 4, column 0 gives 65, "A". Row 1, column 0
    // gives 80, "P", which the step below moves to "Q" because the grid has no "I".
    int minor = static_cast<int>((17 - row) * 5 + column);
    if (minor >= 'I') {
        ++minor;
    }
    letters = std::string(1, kMajorLetters[major]) + static_cast<char>(minor);
    squareEasting = easting % kMinorSquare;
    squareNorthing = northing % kMinorSquare;
    return true;
}

bool CCoordTransform::EastingNorthing_To_GridRef(DWORD easting, DWORD northing, int digits,
                                                 std::string& reference)
{
    if (digits < 1 || digits > kMaxDigits) {
        return false;
    }
    std::string letters;
    DWORD e = 0;
    DWORD n = 0;
    if (!EastingNorthing_To_BNG(easting, northing, letters, e, n)) {
        return false;
    }
    // The cap shrinks together with the values, 99999 then 9999 and so on. Each pass rounds the
    // already rounded value: 12345 cut to three digits goes through 1235 to 124, so a single
    // division would give other references.
    DWORD largest = kMinorSquare - 1;
    for (int d = kMaxDigits; d > digits; --d) {
        e = DropDigit(e, largest);
        n = DropDigit(n, largest);
        largest /= 10;
    }
    // "%s-%04u-%04u", written without printf (a lookup makes one per position).
    reference = letters;
    for (const DWORD value : {e, n}) {
        // This buffer hides the parameter of the same name inside the loop. Values are below
        // 100000 here, so to_chars cannot run out of room.
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto count = static_cast<std::size_t>(end - digits);
        reference += '-';
        // Pads to at least four digits, so 42 is written as "0042"; a five-digit value gets no
        // padding.
        reference.append(count < kGridDigitsShown ? kGridDigitsShown - count : 0, '0');
        reference.append(digits, count);
    }
    return true;
}

// The inverse of EastingNorthing_To_BNG. Letter case is ignored, and characters after the second
// letter are not looked at.
bool CCoordTransform::BNG_To_EastingNorthing(std::string letters, DWORD squareEasting, DWORD squareNorthing,
                                             DWORD& easting, DWORD& northing)
{
    if (squareEasting >= kMinorSquare || squareNorthing >= kMinorSquare || letters.size() < 2) {
        return false;
    }
    const int major = MajorIndex(static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0]))));
    if (major < 0) {
        return false;
    }
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[1])));
    if (second < 'A' || second > 'Z' || second == 'I') {
        return false;
    }
    // Numbers the letters 0 to 24 from the north-west corner, closing the gap left by "I": "Q" is
    // 16 and becomes 15.
    int k = second - 'A';
    if (second > 'I') {
        --k;
    }
    // Odd major indexes are the eastern 500 km squares. For "TQ" with 30000 and 80000, k is 15:
    // the easting is 30000 + 500000 + 0 and the northing is 80000 + 0 + (4 - 3) * 100000, giving
    // 530000 and 180000.
    DWORD e = squareEasting + (major % 2 == 1 ? kMajorSquare : 0) + static_cast<DWORD>(k % 5) * kMinorSquare;
    DWORD n = squareNorthing + static_cast<DWORD>(major / 2) * kMajorSquare +
              static_cast<DWORD>(4 - k / 5) * kMinorSquare;
    // The letters can name squares beyond the grid's eastern and northern edges, so the sum has to
    // be checked as well as the parts.
    if (n > kReferenceNorthingMaximum || e > kReferenceEastingMaximum) {
        return false;
    }
    easting = e;
    northing = n;
    return true;
}

bool CCoordTransform::BNG_To_LatLong(const std::string& letters, DWORD squareEasting, DWORD squareNorthing,
                                     double& latitude, double& longitude)
{
    DWORD e = 0;
    DWORD n = 0;
    if (!BNG_To_EastingNorthing(letters, squareEasting, squareNorthing, e, n)) {
        return false;
    }
    ToLatLong(e, n, latitude, longitude);
    return true;
}

bool CCoordTransform::GridRef_To_EastingNorthing(const std::string& reference, DWORD& easting, DWORD& northing)
{
    // White space trimmed at both ends, then every blank and "-" removed.
    const size_t first = reference.find_first_not_of(kWhiteSpace);
    const size_t last = reference.find_last_not_of(kWhiteSpace);
    std::string text;
    // An empty or all-blank text has first equal to npos, so the loop does not run and the size
    // check below refuses it. A tab between other characters is kept and makes the reference fail.
    for (size_t i = first; first != std::string::npos && i <= last; ++i) {
        const char c = reference[i];
        if (c != ' ' && c != '-') {
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // A second letter "I" still passes here; BNG_To_EastingNorthing refuses it.
    if (text.size() < 2 || MajorIndex(text[0]) < 0 || text[1] < 'A' || text[1] > 'Z') {
        return false;
    }
    const std::string digits = text.substr(2);
    // The digits must split into equal halves of one to five each, easting first.
    if (digits.size() < 2 || digits.size() > 2 * kMaxDigits || digits.size() % 2 != 0) {
        return false;
    }
    const size_t half = digits.size() / 2;
    DWORD e = 0;
    DWORD n = 0;
    if (!ParseDigits(digits.substr(0, half), e) || !ParseDigits(digits.substr(half), n)) {
        return false;
    }
    // Scales each half to metres: "TQ 30 80" gives 30 and 80, then 30000 and 80000. Nothing is
    // added for the middle, so the result is the south-west corner of the named square.
    for (size_t i = half; i < kMaxDigits; ++i) {
        e *= 10;
        n *= 10;
    }
    return BNG_To_EastingNorthing(text.substr(0, 2), e, n, easting, northing);
}

bool CCoordTransform::GridRef_To_LatLong(const std::string& reference, double& latitude, double& longitude)
{
    DWORD e = 0;
    DWORD n = 0;
    if (!GridRef_To_EastingNorthing(reference, e, n)) {
        return false;
    }
    ToLatLong(e, n, latitude, longitude);
    return true;
}

// Moves a position between datums in one step with the standard Molodensky formulae, taking the
// height as zero. Degrees go in and out through the same variables. The longitude term divides by
// the cosine of the latitude, so the poles are outside its use.
void CCoordTransform::DatumShift(double& latitude, double& longitude, const DATUM& from, const DATUM& to)
{
    const double phi = latitude * kRadiansPerDegree;
    const double lambda = longitude * kRadiansPerDegree;
    const double a = from.a;
    const double f = 1.0 / from.invF;
    const double da = to.a - from.a;
    const double df = 1.0 / to.invF - f;
    // The offsets are taken from minus to: going from WGS84 to OSGB36, dX is 0 - 375 = -375.
    // Swapping the two datums turns the sign of every difference.
    const double dX = from.dX - to.dX;
    const double dY = from.dY - to.dY;
    const double dZ = from.dZ - to.dZ;
    const double e2 = 2.0 * f - f * f;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinLambda = std::sin(lambda);
    const double cosLambda = std::cos(lambda);
    const double w = 1.0 - e2 * sinPhi * sinPhi;
    const double rn = a / std::sqrt(w);
    const double rm = a * (1.0 - e2) / std::pow(w, 1.5);

    // The first three terms move the ellipsoid's centre, the da and df terms change its size and
    // shape. Their sum is in metres, and dividing by the meridian radius rm makes it radians.
    const double dPhi = (-dX * sinPhi * cosLambda - dY * sinPhi * sinLambda + dZ * cosPhi +
                         da * rn * e2 * sinPhi * cosPhi / a +
                         df * (rm / (1.0 - f) + rn * (1.0 - f)) * sinPhi * cosPhi) /
                        rm;
    const double dLambda = (-dX * sinLambda + dY * cosLambda) / (rn * cosPhi);
    latitude = (phi + dPhi) * kDegreesPerRadian;
    longitude = (lambda + dLambda) * kDegreesPerRadian;
}

// Distance in metres along the meridian from phi0 to phi, both in radians, scaled by F0. It is a
// series in n up to the third power, zero when the latitudes are equal and negative south of phi0.
double CCoordTransform::MeridionalArc(double phi, double phi0, double b, double n, double F0)
{
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double dPhi = phi - phi0;
    const double sPhi = phi + phi0;
    return b * F0 *
           ((1.0 + n + 1.25 * n2 + 1.25 * n3) * dPhi -
            (3.0 * n + 3.0 * n2 + 21.0 / 8.0 * n3) * std::sin(dPhi) * std::cos(sPhi) +
            (15.0 / 8.0 * n2 + 15.0 / 8.0 * n3) * std::sin(2.0 * dPhi) * std::cos(2.0 * sPhi) -
            35.0 / 24.0 * n3 * std::sin(3.0 * dPhi) * std::cos(3.0 * sPhi));
}

namespace {

// The shape quantities of the Ordnance Survey's formulae at one latitude.
struct Curvature {
    // nu is the radius of curvature across the meridian and rho the one along it, both in metres
    // and already scaled by F0; eta2 is their ratio less one, in which the scale cancels.
    double nu;
    double rho;
    double eta2;
};

// The quantities of the formulae that depend on the ellipsoid alone (axes,
// n, e squared), with the true origin in radians.
struct EllipsoidShape {
    // Both projections unpack this struct by position into named variables, so the order of the
    // members must match those bindings and the return in ShapeOf.
    double a;
    double b;
    double n;
    double e2;
    double phi0;
    double lambda0;
};

EllipsoidShape ShapeOf(const ELLIPSOID& ellipsoid, double phi0Degrees, double lambda0Degrees)
{
    const double a = ellipsoid.a;
    const double b = a - a / ellipsoid.invF;
    return {a, b, (a - b) / (a + b), (a * a - b * b) / (a * a), phi0Degrees * kRadiansPerDegree,
            lambda0Degrees * kRadiansPerDegree};
}

Curvature CurvatureAt(double phi, double a, double e2, double F0)
{
    const double w = 1.0 - e2 * std::sin(phi) * std::sin(phi);
    const double nu = a * F0 / std::sqrt(w);
    const double rho = a * F0 * (1.0 - e2) / std::pow(w, 1.5);
    return {nu, rho, nu / rho - 1.0};
}

}  // namespace

void CCoordTransform::LatLon_To_NorthEast(double& northing, double& easting, double latitude, double longitude,
                                          double N0, double E0, double phi0, double lambda0, double F0,
                                          const ELLIPSOID& ellipsoid)
{
    const auto [a, b, n, e2, phi0r, lambda0r] = ShapeOf(ellipsoid, phi0, lambda0);
    const double phi = latitude * kRadiansPerDegree;
    const double lambda = longitude * kRadiansPerDegree;

    const Curvature k = CurvatureAt(phi, a, e2, F0);
    const double M = MeridionalArc(phi, phi0r, b, n, F0);
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    const double t2 = std::tan(phi) * std::tan(phi);
    const double t4 = t2 * t2;

    const double I = M + N0;
    const double II = k.nu / 2.0 * s * c;
    const double III = k.nu / 24.0 * s * c * c * c * (5.0 - t2 + 9.0 * k.eta2);
    const double IIIA = k.nu / 720.0 * s * std::pow(c, 5) * (61.0 - 58.0 * t2 + t4);
    const double IV = k.nu * c;
    const double V = k.nu / 6.0 * c * c * c * (k.nu / k.rho - t2);
    const double VI = k.nu / 120.0 * std::pow(c, 5) * (5.0 - 18.0 * t2 + t4 + 14.0 * k.eta2 - 58.0 * t2 * k.eta2);

    const double dl = lambda - lambda0r;
    const double dl2 = dl * dl;
    northing = I + II * dl2 + III * dl2 * dl2 + IIIA * dl2 * dl2 * dl2;
    easting = E0 + IV * dl + V * dl2 * dl + VI * dl2 * dl2 * dl;
}

void CCoordTransform::NorthEast_To_LatLon(double& latitude, double& longitude, double northing, double easting,
                                          double N0, double E0, double phi0, double lambda0, double F0,
                                          const ELLIPSOID& ellipsoid)
{
    const auto [a, b, n, e2, phi0r, lambda0r] = ShapeOf(ellipsoid, phi0, lambda0);

    // The first estimate treats the northing as an arc of a circle of radius a * F0. Each pass
    // then adds the remaining metres, turned into radians by the same radius. When northing equals
    // N0 the estimate is phi0 and no pass is needed.
    double phi = (northing - N0) / (a * F0) + phi0r;
    double rest = northing - N0 - MeridionalArc(phi, phi0r, b, n, F0);
    // A NaN remainder compares false and ends the loop at once.
    for (int i = 0; std::fabs(rest) > kArcTolerance && i < kMaxArcIterations; ++i) {
        phi += rest / (a * F0);
        rest = northing - N0 - MeridionalArc(phi, phi0r, b, n, F0);
    }

    // phi is now the latitude at which the central meridian has this northing. The terms below
    // correct it for the distance east or west, so the curvature must be taken after the loop.
    const Curvature k = CurvatureAt(phi, a, e2, F0);
    const double t = std::tan(phi);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double t6 = t4 * t2;
    const double sec = 1.0 / std::cos(phi);
    const double nu3 = k.nu * k.nu * k.nu;
    const double nu5 = nu3 * k.nu * k.nu;
    const double nu7 = nu5 * k.nu * k.nu;

    const double VII = t / (2.0 * k.rho * k.nu);
    const double VIII = t / (24.0 * k.rho * nu3) * (5.0 + 3.0 * t2 + k.eta2 - 9.0 * t2 * k.eta2);
    const double IX = t / (720.0 * k.rho * nu5) * (61.0 + 90.0 * t2 + 45.0 * t4);
    const double X = sec / k.nu;
    const double XI = sec / (6.0 * nu3) * (k.nu / k.rho + 2.0 * t2);
    const double XII = sec / (120.0 * nu5) * (5.0 + 28.0 * t2 + 24.0 * t4);
    const double XIIA = sec / (5040.0 * nu7) * (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6);

    const double de = easting - E0;
    const double de2 = de * de;
    const double resultPhi = phi - VII * de2 + VIII * de2 * de2 - IX * de2 * de2 * de2;
    const double resultLambda = lambda0r + X * de - XI * de2 * de + XII * de2 * de2 * de - XIIA * de2 * de2 * de2 * de;
    latitude = resultPhi * kDegreesPerRadian;
    longitude = resultLambda * kDegreesPerRadian;
}

void CCoordTransform::XYZ_To_LatLonHeight(double* latitude, double* longitude, double* height, double X, double Y,
                                          double Z, const ELLIPSOID& ellipsoid)
{
    const double a = ellipsoid.a;
    const double f = 1.0 / ellipsoid.invF;
    const double e2 = 2.0 * f - f * f;
    const double p = std::sqrt(X * X + Y * Y);
    // This start is exact for a point on the ellipsoid's surface; the loop corrects it for height.
    double phi = std::atan(Z / ((1.0 - e2) * p));
    double nu = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    for (int i = 0; i < kMaxGeocentricIterations; ++i) {
        nu = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
        const double next = std::atan((Z + e2 * nu * std::sin(phi)) / p);
        // Written as a negation so that NaN counts as settled and stops the loop.
        const bool settled = !(std::fabs(next - phi) > kGeocentricTolerance);
        phi = next;
        if (settled) {
            break;
        }
    }
    // Each output is optional: a null pointer skips it.
    if (latitude != nullptr) {
        *latitude = phi * kDegreesPerRadian;
    }
    if (longitude != nullptr) {
        // atan covers only -90 to 90 degrees, so points with negative X need half a turn. X = -1,
        // Y = 1 gives -45 + 180 = 135, and X = -1, Y = -1 gives 45 - 180 = -135.
        double lon = std::atan(Y / X) * kDegreesPerRadian;
        if (X < 0.0) {
            lon += (Y >= 0.0) ? 180.0 : -180.0;
        }
        *longitude = lon;
    }
    if (height != nullptr) {
        *height = p / std::cos(phi) - nu;
    }
}
