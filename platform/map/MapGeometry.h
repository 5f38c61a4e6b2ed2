// Points and rectangles of the map in WGS84 longitude and latitude degrees.
#pragma once

namespace platform {

struct GeoPoint {
    double longitude = 0.0;
    double latitude = 0.0;
};

struct GeoRect {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

}  // namespace platform
