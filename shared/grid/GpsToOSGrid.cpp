/*
 * Converts GPS latitude and longitude to British National Grid metres and back, with console
 * routines and two small ciphers alongside. A setup function fills one shared ellipsoid record,
 * from which the arc, radius and projection functions read their constants, so a setup has to come
 * before them. Going forward, a position is projected on GRS80, moved by shifts interpolated from
 * a table, then range-tested. Going back in degrees, the shift comes off first and the result is
 * projected back on GRS80. The console routines chain these same functions; the ciphers share no
 * state with them.
 */
#include "shared/grid/GpsToOSGrid.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace NGpsToOSGrid {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct EllipsoidDefinition {
    const char* name;
    double a;
    double b;
};

constexpr EllipsoidDefinition kAiry = {"Airy (UK National Grid)", 6377563.396, 6356256.91};
constexpr EllipsoidDefinition kGRS80 = {"OSGRS80 (GPS)", 6378137.0, 6356752.3141};

// Both ellipsoids are projected with these same five values, so changing ellipsoid alters only the
// axes and what Select derives from them.
constexpr double kF0 = 0.9996012717;
constexpr double kN0 = -100000.0;
constexpr double kE0 = 400000.0;
constexpr double kPhi0Degrees = 49.0;
constexpr double kLambda0Degrees = -2.0;
constexpr double kArcTolerance = 0.001;  // metres
constexpr int kMaxArcIterations = 100;

// Lengths are metres and angles radians. The last four members are derived from the axes and F0,
// so a new axis or scale has to go through Select or they would disagree.
struct CurrentEllipsoid {
    std::string name;
    double a = 0, b = 0, F0 = 0, N0 = 0, E0 = 0, phi0 = 0, lambda0 = 0;
    double aF0 = 0, bF0 = 0, n = 0, e2 = 0;
};

CurrentEllipsoid g_current;

// The definition's name must not be empty, because HaveEllipsoid takes an empty name to mean that
// nothing has been selected.
void Select(const EllipsoidDefinition& definition)
{
    CurrentEllipsoid c;
    c.name = definition.name;
    c.a = definition.a;
    c.b = definition.b;
    c.F0 = kF0;
    c.N0 = kN0;
    c.E0 = kE0;
    c.phi0 = degtorad(kPhi0Degrees);
    c.lambda0 = degtorad(kLambda0Degrees);
    c.aF0 = c.a * c.F0;
    c.bF0 = c.b * c.F0;
    // F0 scales both axes and so cancels out of n and e2. For Airy, n is 21306.486 / 12733820.306,
    // about 0.00167.
    c.n = (c.aF0 - c.bF0) / (c.aF0 + c.bF0);
    c.e2 = (c.aF0 * c.aF0 - c.bF0 * c.bF0) / (c.aF0 * c.aF0);
    g_current = c;
}

// Called by the two projections only. CalculateArcOfMeridian, ComputePhi and ComputeVRH2 do not
// check, and before a setup the axes are 0, so ComputePhi would divide by zero.
bool HaveEllipsoid()
{
    if (g_current.name.empty()) {
        std::printf("No current Ellipsoid, please call a Setup_XXX function\n");
        return false;
    }
    return true;
}

// Shift table: nodes every 350 km, 3 columns (eastings) by 5 rows (northings).
constexpr double kNodeSpacing = 350000.0;
constexpr int kColumns = 3;
constexpr int kRows = 5;
// The first index is the easting column, so each inner brace runs from south to north: at easting
// 0 the shift goes from 92 m at northing 0 to 99 m at northing 1400000.
constexpr double kEastingShift[kColumns][kRows] = {
    {92, 89, 85, 93, 99}, {96, 96, 97, 99, 104}, {102, 105, 108, 106, 107}};
constexpr double kNorthingShift[kColumns][kRows] = {
    {-82, -75, -58, -47, -44}, {-80, -75, -62, -52, -49}, {-82, -78, -62, -54, -52}};

// The interpolated easting and northing shifts at a point; false when the
// point has no cell.
bool InterpolateShift(double easting, double northing, double& dE, double& dN)
{
    // NaN would pass the range test below, since its comparisons are false, and would then reach
    // the casts to int.
    if (!std::isfinite(easting) || !std::isfinite(northing)) {
        return false;
    }
    // Truncation is toward zero, so a value between -350000 and 0 lands in cell 0 with a negative
    // fraction and is extrapolated from that cell, not refused.
    const double iE = integer_part_of(easting / kNodeSpacing);
    const double iN = integer_part_of(northing / kNodeSpacing);
    // The last usable cell starts one node before the table's end, because the interpolation also
    // reads column c + 1 and row r + 1.
    if (iE < 0 || iN < 0 || iE > kColumns - 2 || iN > kRows - 2 || easting <= -kNodeSpacing ||
        northing <= -kNodeSpacing) {
        return false;
    }
    const int c = static_cast<int>(iE);
    const int r = static_cast<int>(iN);
    // u and t are the fractions of the way across the cell and weight its four corners. At easting
    // 175000, northing 175000 both are 0.5, so dE is (92 + 89 + 96 + 96) / 4 = 93.25 and dN is
    // -78.
    const double u = (easting - iE * kNodeSpacing) / kNodeSpacing;
    const double t = (northing - iN * kNodeSpacing) / kNodeSpacing;
    auto at = [&](const double (&table)[kColumns][kRows]) {
        return table[c][r] * (1 - u) * (1 - t) + table[c][r + 1] * (1 - u) * t + table[c + 1][r] * u * (1 - t) +
               table[c + 1][r + 1] * u * t;
    };
    dE = at(kEastingShift);
    dN = at(kNorthingShift);
    return true;
}

// Truncates toward zero into an int, saturating (NaN gives 0).
int TruncateToInt(double x)
{
    if (!(x == x)) {
        return 0;
    }
    // Casting a double outside the range of int is undefined behaviour, so both ends are caught
    // before the cast.
    if (x >= 2147483647.0) {
        return 2147483647;
    }
    if (x <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<int>(x);
}

bool ReadNumber(const char* prompt, double& value)
{
    std::printf("%s", prompt);
    std::fflush(stdout);
    return std::scanf("%lg", &value) == 1;
}

// On false, the leading values may already have been overwritten, and text that did not parse
// stays in the input for the next read.
bool ReadThree(const char* prompt, double& a, double& b, double& c)
{
    std::printf("%s", prompt);
    std::fflush(stdout);
    return std::scanf("%lg %lg %lg", &a, &b, &c) == 3;
}

void PrintHms(const char* format, double radians)
{
    double d = 0, m = 0, s = 0;
    radtohms(radians, d, m, s);
    std::printf(format, d, m, s);
}

// The easting and northing lines of the console routines.
void PrintGrid(const char* eastingFormat, const char* northingFormat, double easting, double northing)
{
    std::printf(eastingFormat, easting);
    std::printf(northingFormat, northing);
}

constexpr const char* kEastingLine = "Eastings (E)    %lf\n";
constexpr const char* kNorthingLine = "Northings (N)   %lf\n";
constexpr const char* kUkngEastingLine = "UKNG Eastings (E)    %lf\n";
constexpr const char* kUkngNorthingLine = "UKNG Northings (N)   %lf\n";
constexpr const char* kLatitudeHmsLine = "Latitude (K)        %lg %lg %lg\n";
constexpr const char* kLongitudeHmsLine = "Longitude (L)       %lg %lg %lg\n";

constexpr uint32_t kTeaDelta = 0x9E3779B9u;
constexpr int kTeaRounds = 32;
constexpr int kCeaOffset = 7;

}  // namespace

// Rounds toward zero: -1.5 gives -1, where floor alone would give -2.
double integer_part_of(double x)
{
    return x >= 0 ? std::floor(x) : -std::floor(-x);
}

double degtorad(double degrees)
{
    return kPi * degrees / 180.0;
}

double radtodeg(double radians)
{
    return radians * 180.0 / kPi;
}

// The fields are summed with their own signs, so a negative angle needs the sign on each one: -2,
// -30, 0 is -2.5 degrees, but -2, 30, 0 is -1.5.
void hmstodeg(double h, double m, double s, double& degrees)
{
    degrees = h + m / 60.0 + s / 3600.0;
}

void hmstorad(double h, double m, double s, double& radians)
{
    double degrees = 0;
    hmstodeg(h, m, s, degrees);
    radians = degtorad(degrees);
}

// A negative angle yields fields that are negative or zero, the form hmstodeg expects: -2.5 gives
// -2, -30, 0.
void degtohms(double degrees, double& d, double& m, double& s)
{
    d = integer_part_of(degrees);
    const double minutes = (degrees - d) * 60.0;
    m = integer_part_of(minutes);
    s = (minutes - m) * 60.0;
}

void degtohm(double degrees, double& d, double& m)
{
    d = integer_part_of(degrees);
    m = (degrees - d) * 60.0;
}

void radtohms(double radians, double& d, double& m, double& s)
{
    degtohms(radtodeg(radians), d, m, s);
}

void Setup_Airy()
{
    Select(kAiry);
}

void Setup_GRS80()
{
    Select(kGRS80);
}

std::string CurrentEllipsoidName()
{
    return g_current.name;
}

// Scaled distance in metres along the meridian from the origin latitude to phi (radians): 0 at the
// origin, negative south of it. The false northing is not included; callers add it.
double CalculateArcOfMeridian(double phi)
{
    const CurrentEllipsoid& c = g_current;
    const double n = c.n, n2 = n * n, n3 = n2 * n;
    const double d = phi - c.phi0;
    const double s = phi + c.phi0;
    return c.bF0 * ((1 + n + 1.25 * n2 + 1.25 * n3) * d - (3 * n + 3 * n2 + 21.0 / 8 * n3) * std::sin(d) * std::cos(s) +
                    (15.0 / 8 * n2 + 15.0 / 8 * n3) * std::sin(2 * d) * std::cos(2 * s) -
                    35.0 / 24 * n3 * std::sin(3 * d) * std::cos(3 * s));
}

// Finds the latitude on the central meridian whose northing is the one given, by inverting
// CalculateArcOfMeridian step by step.
double ComputePhi(double northing)
{
    const CurrentEllipsoid& c = g_current;
    // The first guess treats the meridian as a circle of radius aF0. Each pass turns the remaining
    // metres into radians with that same radius, which is close enough to the true curvature at
    // British latitudes for the error to shrink quickly.
    double phi = (northing - c.N0) / c.aF0 + c.phi0;
    for (int i = 0; i < kMaxArcIterations; ++i) {
        const double rest = northing - c.N0 - CalculateArcOfMeridian(phi);
        // Written as a negated comparison so that a NaN remainder also ends the loop.
        if (!(std::fabs(rest) >= kArcTolerance)) {
            break;
        }
        phi += rest / c.aF0;
    }
    return phi;
}

// nu and rho are the radii of curvature across and along the meridian, already scaled by F0
// because they start from aF0; eta2 measures how far they differ.
void ComputeVRH2(double phi, double& nu, double& rho, double& eta2)
{
    const CurrentEllipsoid& c = g_current;
    const double w = 1 - c.e2 * std::sin(phi) * std::sin(phi);
    nu = c.aF0 / std::sqrt(w);
    rho = nu * (1 - c.e2) / w;
    eta2 = nu / rho - 1;
}

// Takes radians. Without an ellipsoid it prints a message and leaves the outputs as they were.
void ProjectLKtoGrid(double lambda, double phi, double& easting, double& northing)
{
    if (!HaveEllipsoid()) {
        return;
    }
    const CurrentEllipsoid& c = g_current;
    double nu = 0, rho = 0, eta2 = 0;
    ComputeVRH2(phi, nu, rho, eta2);
    const double M = CalculateArcOfMeridian(phi);
    const double s = std::sin(phi), co = std::cos(phi), t2 = std::tan(phi) * std::tan(phi), t4 = t2 * t2;
    const double I = M + c.N0;
    const double II = nu / 2 * s * co;
    const double III = nu / 24 * s * std::pow(co, 3) * (5 - t2 + 9 * eta2);
    const double IIIA = nu / 720 * s * std::pow(co, 5) * (61 - 58 * t2 + t4);
    const double IV = nu * co;
    const double V = nu / 6 * std::pow(co, 3) * (nu / rho - t2);
    const double VI = nu / 120 * std::pow(co, 5) * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2);
    const double p = lambda - c.lambda0;
    // Northing uses even powers of p and easting odd ones, so points equally far east and west of
    // the central meridian share a northing. At 49 degrees north, 2 degrees west, p and M are 0,
    // giving easting 400000 and northing -100000.
    northing = I + II * p * p + III * std::pow(p, 4) + IIIA * std::pow(p, 6);
    easting = c.E0 + IV * p + V * std::pow(p, 3) + VI * std::pow(p, 5);
}

void ProjectGridtoLK(double easting, double northing, double& lambda, double& phi)
{
    if (!HaveEllipsoid()) {
        return;
    }
    const CurrentEllipsoid& c = g_current;
    // The series expands around this latitude, then corrects it for the distance d from the
    // central meridian; where d is 0, it is the answer itself.
    const double phiPrime = ComputePhi(northing);
    double nu = 0, rho = 0, eta2 = 0;
    ComputeVRH2(phiPrime, nu, rho, eta2);
    const double t = std::tan(phiPrime), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double sec = 1 / std::cos(phiPrime);
    const double VII = t / (2 * rho * nu);
    const double VIII = t / (24 * rho * std::pow(nu, 3)) * (5 + 3 * t2 + eta2 - 9 * t2 * eta2);
    const double IX = t / (720 * rho * std::pow(nu, 5)) * (61 + 90 * t2 + 45 * t4);
    const double X = sec / nu;
    const double XI = sec / (6 * std::pow(nu, 3)) * (nu / rho + 2 * t2);
    const double XII = sec / (120 * std::pow(nu, 5)) * (5 + 28 * t2 + 24 * t4);
    const double XIIA = sec / (5040 * std::pow(nu, 7)) * (61 + 662 * t2 + 1320 * t4 + 720 * t6);
    const double d = easting - c.E0;
    phi = phiPrime - VII * d * d + VIII * std::pow(d, 4) - IX * std::pow(d, 6);
    lambda = c.lambda0 + X * d - XI * std::pow(d, 3) + XII * std::pow(d, 5) - XIIA * std::pow(d, 7);
}

bool ShiftGRS80toUKNG(double easting, double northing, double& outEasting, double& outNorthing)
{
    double dE = 0, dN = 0;
    if (!InterpolateShift(easting, northing, dE, dN)) {
        return false;
    }
    outEasting = easting + dE;
    outNorthing = northing + dN;
    return true;
}

// The shift is looked up at the grid position, not at the unshifted one, so this undoes
// ShiftGRS80toUKNG closely but not exactly. Shifts change by at most 17 m between neighbouring
// nodes 350 km apart, so an offset of about 100 m alters them by millimetres.
bool ShiftUKNGtoGRS80(double easting, double northing, double& outEasting, double& outNorthing)
{
    double dE = 0, dN = 0;
    if (!InterpolateShift(easting, northing, dE, dN)) {
        return false;
    }
    outEasting = easting - dE;
    outNorthing = northing - dN;
    return true;
}

// False has two meanings: with no cell in the shift table the outputs are untouched, but when only
// the final range test fails they already hold the computed position.
bool ConvertGPStoNatGrid(double longitude, double latitude, double& easting, double& northing)
{
    Setup_GRS80();
    double e = 0, n = 0;
    ProjectLKtoGrid(longitude, latitude, e, n);
    // The inputs are passed by value, so e and n can serve as outputs too.
    if (!ShiftGRS80toUKNG(e, n, e, n)) {
        return false;
    }
    easting = e;
    northing = n;
    return IsGridReferenceInUK(TruncateToInt(n), TruncateToInt(e));
}

bool ConvertGPSDegreestoNatGrid(double latitude, double longitude, double& easting, double& northing)
{
    return ConvertGPStoNatGrid(degtorad(longitude), degtorad(latitude), easting, northing);
}

// Applies no range test and returns true for any input.
bool ConvertNatGridtoGPS(double easting, double northing, double& longitude, double& latitude)
{
    Setup_Airy();
    ProjectGridtoLK(easting, northing, longitude, latitude);
    return true;
}

bool ConvertNatGridtoGPSDegrees(double easting, double northing, double& latitude, double& longitude)
{
    double e = 0, n = 0;
    // A refused point returns before the setup, so the previously selected ellipsoid stays
    // current.
    if (!ShiftUKNGtoGRS80(easting, northing, e, n)) {
        return false;
    }
    // The shifted position is a GRS80 projection (the forward route's), so
    // it is projected back on GRS80; on Airy it would be up to 124 m out.
    Setup_GRS80();
    double lambda = 0, phi = 0;
    ProjectGridtoLK(e, n, lambda, phi);
    latitude = radtodeg(phi);
    longitude = radtodeg(lambda);
    return true;
}

// Works on whichever ellipsoid is current and selects none itself. The second pair of grid lines
// comes from projecting the result forward again, so its difference from the first is the
// round-trip error.
void DoENtoLK()
{
    double e = 0, n = 0;
    if (!ReadNumber("Eastings (E)?  ", e) || !ReadNumber("Northings (N)? ", n)) {
        return;
    }
    double lambda = 0, phi = 0;
    ProjectGridtoLK(e, n, lambda, phi);
    std::printf("Ellipsoid = %s\n", g_current.name.c_str());
    PrintGrid(kEastingLine, kNorthingLine, e, n);
    PrintHms(kLatitudeHmsLine, phi);
    PrintHms(kLongitudeHmsLine, lambda);
    std::printf("Converting back...\n");
    ProjectLKtoGrid(lambda, phi, e, n);
    PrintGrid(kEastingLine, kNorthingLine, e, n);
}

namespace {

// Reads latitude and longitude as degrees, minutes and seconds; radians out.
bool ReadLatLong(double& phi, double& lambda)
{
    double h = 0, m = 0, s = 0;
    if (!ReadThree("Latitude (K)?  (h m s) ", h, m, s)) {
        std::printf("Latitude needs three fields\n");
        return false;
    }
    hmstorad(h, m, s, phi);
    if (!ReadThree("Longitude (L)? (h m s) ", h, m, s)) {
        std::printf("Longitude needs three fields\n");
        return false;
    }
    hmstorad(h, m, s, lambda);
    return true;
}

}  // namespace

void DoLKtoEN()
{
    double phi = 0, lambda = 0;
    if (!ReadLatLong(phi, lambda)) {
        return;
    }
    double e = 0, n = 0;
    ProjectLKtoGrid(lambda, phi, e, n);
    std::printf("Ellipsoid = %s\n", g_current.name.c_str());
    // These two values are in radians; the way back below prints degrees, minutes and seconds.
    std::printf("Latitude (K)\t%lf\n", phi);
    std::printf("Longitude (L)\t%lf\n", lambda);
    std::printf("Eastings (E)\t%lf\n", e);
    std::printf("Northings (N)\t%lf\n", n);
    std::printf("Converting back...\n");
    ProjectGridtoLK(e, n, lambda, phi);
    PrintHms(kLatitudeHmsLine, phi);
    PrintHms(kLongitudeHmsLine, lambda);
}

void DoShift()
{
    double x = 0, y = 0;
    if (!ReadNumber("Eastings (x)?  ", x) || !ReadNumber("Northings (y)? ", y)) {
        return;
    }
    // Starting from the input means that a point the table refuses is printed unshifted.
    double e = x, n = y;
    ShiftGRS80toUKNG(x, y, e, n);
    PrintGrid(kEastingLine, kNorthingLine, e, n);
}

void DoShiftFromGPSLatLong()
{
    double phi = 0, lambda = 0;
    if (!ReadLatLong(phi, lambda)) {
        return;
    }
    Setup_GRS80();
    double x = 0, y = 0;
    ProjectLKtoGrid(lambda, phi, x, y);
    PrintGrid("GRS80 Eastings (x)   %lf\n", "GRS80 Northings (y)  %lf\n", x, y);
    double e = x, n = y;
    ShiftGRS80toUKNG(x, y, e, n);
    PrintGrid(kUkngEastingLine, kUkngNorthingLine, e, n);
    // Repeats the projection and shift in one call, so this pair of lines should match the one
    // above.
    ConvertGPStoNatGrid(lambda, phi, e, n);
    PrintGrid(kUkngEastingLine, kUkngNorthingLine, e, n);
}

void TEAencipher(const unsigned long in[2], unsigned long out[2], const unsigned long key[4])
{
    // Working in 32-bit unsigned locals makes the sums wrap modulo 2^32 even where unsigned long
    // is 64 bits. Both words are read before out is written, so in and out may be the same array.
    uint32_t y = static_cast<uint32_t>(in[0]), z = static_cast<uint32_t>(in[1]), sum = 0;
    const uint32_t k0 = static_cast<uint32_t>(key[0]), k1 = static_cast<uint32_t>(key[1]);
    const uint32_t k2 = static_cast<uint32_t>(key[2]), k3 = static_cast<uint32_t>(key[3]);
    for (int i = 0; i < kTeaRounds; ++i) {
        sum += kTeaDelta;
        y += ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
        z += ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
    }
    out[0] = y;
    out[1] = z;
}

void TEAdecipher(const unsigned long in[2], unsigned long out[2], const unsigned long key[4])
{
    uint32_t y = static_cast<uint32_t>(in[0]), z = static_cast<uint32_t>(in[1]);
    // The value sum reaches after the last enciphering round, wrapped to 32 bits; the rounds are
    // undone from there.
    uint32_t sum = kTeaDelta * static_cast<uint32_t>(kTeaRounds);
    const uint32_t k0 = static_cast<uint32_t>(key[0]), k1 = static_cast<uint32_t>(key[1]);
    const uint32_t k2 = static_cast<uint32_t>(key[2]), k3 = static_cast<uint32_t>(key[3]);
    for (int i = 0; i < kTeaRounds; ++i) {
        // Enciphering changed y first and then z using the new y, so z must be restored first,
        // while that y is still at hand.
        z -= ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
        y -= ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
        sum -= kTeaDelta;
    }
    out[0] = y;
    out[1] = z;
}

// length counts the closing zero, and in[length - 1] is not read. An enciphered byte can itself be
// 0 (249 at index 0 does this), so the length has to be kept separately, not found by strlen.
void CEAencipher(const char* in, char* out, int length)
{
    if (length < 1) {
        return;
    }
    for (int i = 0; i < length - 1; ++i) {
        // The byte 65 becomes 72 at index 0 and 73 at index 1.
        out[i] = static_cast<char>((static_cast<unsigned char>(in[i]) + i % 256 + kCeaOffset) % 256);
    }
    out[length - 1] = 0;
}

void CEAdecipher(const char* in, char* out, int length)
{
    if (length < 1) {
        return;
    }
    for (int i = 0; i < length - 1; ++i) {
        // Adding 512 keeps the sum positive before the remainder: its smallest value is 0 + 512 -
        // 255 - 7 = 250. For 73 at index 1 it is 577, which gives back 65.
        out[i] = static_cast<char>((static_cast<unsigned char>(in[i]) + 512 - i % 256 - kCeaOffset) % 256);
    }
    out[length - 1] = 0;
}

}  // namespace NGpsToOSGrid
