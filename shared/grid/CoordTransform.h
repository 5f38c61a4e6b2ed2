// Conversions between WGS84 latitude/longitude and the British National
// Grid (OSGB36 easting and northing in metres, and grid references such as
// "TQ-1234-5678").
//
// The exact route is the postcode server (CPostCode's ETRS89/OSGB36
// conversions); it is always asked first. When it is absent or refuses, an
// approximate chain answers: a Molodensky datum shift between WGS84 and
// OSGB36 and the Transverse Mercator projection of the National Grid.
//
// Invariants:
// - Latitudes and longitudes are degrees (the projection origin included);
//   eastings and northings are whole metres held unsigned.
// - Out parameters are written only when the function succeeds, except
//   where a function has no result (DatumShift, the projections).
// - A grid reference never rounds into the next 100 km square.
// - Static functions only; no state, safe on any thread (the postcode
//   server it asks is used on the user-interface thread).
#pragma once

#include <cstdint>
#include <string>

// An ellipsoid: semi-major axis (metres) and inverse flattening.
struct ELLIPSOID {
    double a;
    double invF;
};

// A datum: its ellipsoid and the shift (metres) from its centre to that of
// WGS84. A DATUM is passed wherever an ELLIPSOID is wanted.
struct DATUM : ELLIPSOID {
    double dX;
    double dY;
    double dZ;
};

class CCoordTransform {
public:
    // Whole metres of eastings and northings.
    using DWORD = std::uint32_t;

    CCoordTransform() = delete;

    static const DATUM s_WGS84;
    static const DATUM s_OSGB36;

    // National Grid projection on the Airy 1830 ellipsoid.
    static constexpr double s_dblTrueOriginLatitude = 49.0;
    static constexpr double s_dblTrueOriginLongitude = -2.0;
    static constexpr double s_dblFalseEasting = 400000.0;
    static constexpr double s_dblFalseNorthing = -100000.0;
    static constexpr double s_dblCentralScale = 0.9996012717;

    static bool LatLong_To_BNG(double latitude, double longitude, std::string& letters, DWORD& easting,
                               DWORD& northing);
    static bool LatLong_To_GridRef(double latitude, double longitude, int digits, std::string& reference);
    // False for an easting of 700000 or more or a northing above 1299999.
    static bool EastingNorthing_To_BNG(DWORD easting, DWORD northing, std::string& letters, DWORD& squareEasting,
                                       DWORD& squareNorthing);
    // False for digits outside 1 to 5 or a point outside the grid.
    static bool EastingNorthing_To_GridRef(DWORD easting, DWORD northing, int digits, std::string& reference);
    static bool BNG_To_EastingNorthing(std::string letters, DWORD squareEasting, DWORD squareNorthing,
                                       DWORD& easting, DWORD& northing);
    static bool BNG_To_LatLong(const std::string& letters, DWORD squareEasting, DWORD squareNorthing,
                               double& latitude, double& longitude);
    static bool GridRef_To_EastingNorthing(const std::string& reference, DWORD& easting, DWORD& northing);
    static bool GridRef_To_LatLong(const std::string& reference, double& latitude, double& longitude);

    // Molodensky shift at height 0 from one datum to another, in place.
    static void DatumShift(double& latitude, double& longitude, const DATUM& from, const DATUM& to);
    // Transverse Mercator forward and backward (the Ordnance Survey's series).
    static void LatLon_To_NorthEast(double& northing, double& easting, double latitude, double longitude,
                                    double N0, double E0, double phi0, double lambda0, double F0,
                                    const ELLIPSOID& ellipsoid);
    static void NorthEast_To_LatLon(double& latitude, double& longitude, double northing, double easting,
                                    double N0, double E0, double phi0, double lambda0, double F0,
                                    const ELLIPSOID& ellipsoid);
    // Geocentric X, Y, Z (metres) to latitude, longitude (degrees) and
    // height; each output is written only when given.
    static void XYZ_To_LatLonHeight(double* latitude, double* longitude, double* height, double X, double Y,
                                    double Z, const ELLIPSOID& ellipsoid);

private:
    static double MeridionalArc(double phi, double phi0, double b, double n, double F0);
};
