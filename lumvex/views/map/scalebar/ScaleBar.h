// The main map's scale bar, drawn by the program over the map: two rows of
// red and white boxes 200 mm long with the distance they cover, and the
// geometry of a printed map.
//
// The bar is laid out in tenths of a millimetre from the top left of the
// map, y growing upward (so the bar lies at negative y), and converted to
// the device by its resolution; it is the same length on every screen.
//
// Invariants:
// - The labels come from the distance the map measures across the bar's
//   length at the middle of the map; when a point cannot be converted the
//   boxes are drawn without numbers, never with a stale figure.
#pragma once

#include "platform/map/MapView.h"

#include <QPoint>
#include <QSize>

#include <optional>
#include <string>

class QPainter;

struct ScaleBarLabels {
    bool known = false;  // false: the numbers are left out
    std::string half;    // "%.1f" of the rounded distance halved
    std::string whole;   // "%.0f" of the rounded distance
};

class CScaleBar {
public:
    static constexpr double kTenthsMmPerInch = 254.0;
    static constexpr int kHalfLength = 1000;  // tenths of a mm: half the bar

    // The labels for the distance between the two points (either may have
    // failed to convert).
    static ScaleBarLabels LabelsFor(const std::optional<platform::GeoPoint>& left,
                                    const std::optional<platform::GeoPoint>& right, const platform::MapView& view);
    // Converts a screen point; none when it lies outside the world.
    static std::optional<platform::GeoPoint> Convert(const platform::MapView& view, double x, double y);
    // Draws the bar on a device of the resolution (dots per inch) over the view.
    static void Draw(QPainter& painter, const platform::MapView& view, double dpiX, double dpiY,
                     const std::string& unitText);
};

// Where a printed map goes, in hundredths of a millimetre.
struct PrintArea {
    QPoint origin;
    QSize size;
};

// The printed map's place: the map's paper size (centimetres), the
// printer's viewport origin (pixels at 96 per inch) and, in print preview,
// its viewport extent (hundredths of a millimetre).
PrintArea ComputePrintArea(double paperWidthCm, double paperHeightCm, QPoint viewportOrigin, bool preview,
                           QSize previewExtent);
