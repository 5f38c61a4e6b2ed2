// The part of the earth a map window shows: its centre, its zoom (the
// view's width in the map unit) and its size on screen in pixels, with the
// conversions between screen pixels and longitude/latitude and the distance
// between two points.
//
// Invariants:
// - The projection is longitude/latitude stretched by the cosine of the
//   centre's latitude, so that a pixel covers the same ground east-west and
//   north-south at the centre; screen y grows downwards.
// - ToScreen and ToMap are exact inverses of each other (up to rounding).
// - The zoom is the ground distance across the view's middle, in miles for
//   map unit 0 and kilometres for any other; it is always positive.
// - Distances are geodesics on the WGS84 ellipsoid.
// - Every change bumps the revision, so a painter knows when its cached
//   picture is stale.
#pragma once

#include "platform/map/MapGeometry.h"

#include <cstdint>

namespace platform {

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

class MapView {
public:
    static constexpr int kMapUnitMiles = 0;
    static constexpr int kMapUnitKilometres = 1;
    static constexpr double kMetresPerMile = 1609.344;

    // Geodesic metres between two points on the WGS84 ellipsoid (by PROJ,
    // loaded on the first call; where it cannot be, the great circle on the
    // mean sphere).
    static double GeodesicMetres(const GeoPoint& a, const GeoPoint& b);

    int MapUnit() const { return m_mapUnit; }
    // Changes the unit; the area shown stays.
    void SetMapUnit(int unit);
    double MetresPerUnit() const { return m_mapUnit == kMapUnitMiles ? kMetresPerMile : 1000.0; }

    double Zoom() const { return m_widthMetres / MetresPerUnit(); }
    // Ignores a zoom that is not a positive finite number.
    void SetZoom(double zoom);
    GeoPoint Centre() const { return m_centre; }
    void SetCentre(const GeoPoint& centre);

    double ScreenWidth() const { return m_screenWidth; }
    double ScreenHeight() const { return m_screenHeight; }
    // Sizes below one pixel count as one.
    void SetScreenSize(double width, double height);

    GeoRect Bounds() const;
    // Centres on the rectangle and zooms so that all of it shows.
    void SetBounds(const GeoRect& rect);

    ScreenPoint ToScreen(const GeoPoint& point) const;
    GeoPoint ToMap(const ScreenPoint& point) const;
    // Geodesic distance in the map unit.
    double Distance(const GeoPoint& a, const GeoPoint& b) const;
    // Pixels per metre of ground at the centre.
    double PixelsPerMetre() const { return m_screenWidth / m_widthMetres; }

    std::uint64_t Revision() const { return m_revision; }

private:
    double MetresPerDegreeLongitude() const;

    int m_mapUnit = kMapUnitMiles;
    double m_widthMetres = 500.0 * kMetresPerMile;
    GeoPoint m_centre{-2.0, 54.0};
    double m_screenWidth = 100.0;
    double m_screenHeight = 100.0;
    std::uint64_t m_revision = 0;
};

}  // namespace platform
