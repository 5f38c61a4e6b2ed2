/*
 * Converts between screen pixels and longitude/latitude, and measures distances over the ground.
 * The view's state is a centre, a ground width in metres and a screen size; scale, zoom and bounds
 * are derived from these on demand, so no setter has to refresh another value. Distances take a
 * separate path that ignores the view apart from its unit: PROJ's geodesic, or a great circle when
 * PROJ cannot be loaded.
 */
#include "platform/map/MapView.h"

#include "platform/loader/LazyLibrary.h"

#include <geodesic.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthMeanRadiusMetres = 6371008.8;
constexpr double kMetresPerDegree = kEarthMeanRadiusMetres * kPi / 180.0;
constexpr double kWgs84SemiMajor = 6378137.0;
constexpr double kWgs84Flattening = 1.0 / 298.257223563;
// Keeps the east-west scale finite near the poles.
constexpr double kMinLatitudeCosine = 1e-6;
constexpr double kMaxLatitude = 89.9;

// PROJ's geodesics on the WGS84 ellipsoid, loaded with PROJ on the first
// distance asked for (the address lookup has usually loaded PROJ by then).
#define GEODESIC_FUNCTIONS(X) X(geod_init) X(geod_inverse)

// The table's fields and their look-ups in Fill expand from the same list, so a function added
// there reaches both.
struct GeodesicFunctions {
    GEODESIC_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

bool Fill(CLazyLibrary& library, GeodesicFunctions& table, std::string& error)
{
    return GEODESIC_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// PROJ's geodesic functions, loaded on the first distance asked for.
CLazyFunctions<GeodesicFunctions> g_geodesics(KOVRA_PROJ_SONAME, &Fill);

// The WGS84 ellipsoid's geodesics; null when PROJ cannot be loaded.
const geod_geodesic* Wgs84()
{
    // Initialised once, even with several threads calling; a failed load is remembered too, so
    // later calls keep to the great circle.
    static const geod_geodesic* const ellipsoid = []() -> const geod_geodesic* {
        std::string ignored;
        if (!g_geodesics.Load(ignored)) {
            return nullptr;
        }
        static geod_geodesic wgs84 {};
        g_geodesics.Functions().geod_init(&wgs84, kWgs84SemiMajor, kWgs84Flattening);
        return &wgs84;
    }();
    return ellipsoid;
}

// The great circle on the mean sphere, for a machine without PROJ.
double GreatCircleMetres(const GeoPoint& a, const GeoPoint& b)
{
    const double toRadians = kPi / 180.0;
    const double halfLatitude = std::sin((b.latitude - a.latitude) * toRadians / 2.0);
    const double halfLongitude = std::sin((b.longitude - a.longitude) * toRadians / 2.0);
    const double h = halfLatitude * halfLatitude + std::cos(a.latitude * toRadians) * std::cos(b.latitude * toRadians) *
                                                       halfLongitude * halfLongitude;
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN.
    return 2.0 * kEarthMeanRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

double MapView::GeodesicMetres(const GeoPoint& a, const GeoPoint& b)
{
    const geod_geodesic* ellipsoid = Wgs84();
    if (ellipsoid == nullptr) {
        return GreatCircleMetres(a, b);
    }
    double metres = 0.0;
    // PROJ takes latitude before longitude; the two nulls decline the azimuths.
    g_geodesics.Functions().geod_inverse(ellipsoid, a.latitude, a.longitude, b.latitude, b.longitude, &metres, nullptr,
                                         nullptr);
    return metres;
}

void MapView::SetMapUnit(int unit)
{
    m_mapUnit = unit;
    ++m_revision;
}

void MapView::SetZoom(double zoom)
{
    // The negated comparison also turns away NaN.
    if (!(zoom > 0.0) || !std::isfinite(zoom)) {
        return;
    }
    // Kept in metres, so a zoom of 10 miles is stored as 16093.44 and reads as 16.09344 once the
    // unit is kilometres.
    m_widthMetres = zoom * MetresPerUnit();
    ++m_revision;
}

void MapView::SetCentre(const GeoPoint& centre)
{
    if (!std::isfinite(centre.longitude) || !std::isfinite(centre.latitude)) {
        return;
    }
    m_centre = {centre.longitude, std::clamp(centre.latitude, -kMaxLatitude, kMaxLatitude)};
    ++m_revision;
}

void MapView::SetScreenSize(double width, double height)
{
    // At least one pixel keeps the scale above zero, which ToMap divides by.
    m_screenWidth = std::max(1.0, width);
    m_screenHeight = std::max(1.0, height);
    ++m_revision;
}

double MapView::MetresPerDegreeLongitude() const
{
    // Taken at the centre's latitude for every point, which keeps ToScreen and ToMap linear; at 60
    // degrees a degree is half its length at the equator.
    return kMetresPerDegree * std::max(std::cos(m_centre.latitude * kPi / 180.0), kMinLatitudeCosine);
}

GeoRect MapView::Bounds() const
{
    const GeoPoint topLeft = ToMap({0.0, 0.0});
    const GeoPoint bottomRight = ToMap({m_screenWidth, m_screenHeight});
    return {topLeft.longitude, bottomRight.latitude, bottomRight.longitude, topLeft.latitude};
}

void MapView::SetBounds(const GeoRect& rect)
{
    const GeoPoint centre{(rect.west + rect.east) / 2.0, (rect.south + rect.north) / 2.0};
    // The centre goes first, because the width below is measured at its latitude.
    SetCentre(centre);
    const double width = std::abs(rect.east - rect.west) * MetresPerDegreeLongitude();
    const double height = std::abs(rect.north - rect.south) * kMetresPerDegree;
    // The height is turned into the width it needs: on a 200 by 100 screen, 1000 m of height needs
    // 2000 m of width. The larger one shows the whole rectangle.
    const double metres = std::max(width, height * m_screenWidth / m_screenHeight);
    // A rectangle that is a single point moves the centre but keeps the zoom.
    if (metres > 0.0) {
        m_widthMetres = metres;
        ++m_revision;
    }
}

ScreenPoint MapView::ToScreen(const GeoPoint& point) const
{
    const double scale = PixelsPerMetre();
    return {m_screenWidth / 2.0 + (point.longitude - m_centre.longitude) * MetresPerDegreeLongitude() * scale,
            m_screenHeight / 2.0 - (point.latitude - m_centre.latitude) * kMetresPerDegree * scale};
}

GeoPoint MapView::ToMap(const ScreenPoint& point) const
{
    const double scale = PixelsPerMetre();
    return {m_centre.longitude + (point.x - m_screenWidth / 2.0) / (MetresPerDegreeLongitude() * scale),
            m_centre.latitude - (point.y - m_screenHeight / 2.0) / (kMetresPerDegree * scale)};
}

double MapView::Distance(const GeoPoint& a, const GeoPoint& b) const
{
    return GeodesicMetres(a, b) / MetresPerUnit();
}

}  // namespace platform
