// The main map's scale bar, drawn by the program over the map: two rows of
// red and white boxes covering a round distance in the map's unit (1, 2 or
// 5 times a power of ten), with "0", half the distance and the distance
// written over them and the unit below; and the geometry of a printed map.
//
// The bar is measured first at its longest, a quarter of the pane's width
// (never more than 200 mm); it then takes the share of that length that
// the round distance covers, so it shrinks with a narrow pane and stays a
// modest size at any zoom. Heights and the label places are kept in tenths
// of a millimetre from the top left of the map, y growing upward (so the
// bar lies at negative y), and converted to the device by its resolution.
//
// Invariants:
// - The labels come from the distance the map measures across the longest
//   bar at the middle of the map; when a point cannot be converted the
//   boxes are drawn at that length without numbers, never with a stale
//   figure.
// - "0", half the distance and the distance stand just above the bar, each
//   centred over its division (the bar's start, middle and end); the unit
//   ends at the middle division below the bar.
// - Bar and labels lie inside the pane: a label that would cross its edge
//   is moved inside, and a middle label that would run into a neighbour
//   (on a bar too short for its numbers) is left out.
#pragma once

#include "platform/map/MapView.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

class QPainter;

struct ScaleBarLabels {
    bool known = false;  // false: the numbers are left out
    double share = 1.0;  // the part of the longest bar the round distance takes
    std::string half;    // half the round distance
    std::string whole;   // the round distance
};

// What the bar draws, in device pixels from the pane's top left.
struct ScaleBarLayout {
    struct Box {
        QRectF rect;
        QRgb colour;
    };
    struct Label {
        QRectF box;
        std::string text;
    };
    std::vector<Box> boxes;    // upper row left to right, then the lower row
    std::vector<Label> labels; // "0", the half (when it fits), the distance (when known), the unit
};

class CScaleBar {
public:
    static constexpr double kTenthsMmPerInch = 254.0;
    static constexpr double kLongestTenthsMm = 2000.0;  // 200 mm
    static constexpr double kLongestPaneShare = 0.25;

    // The largest distance of 1, 2 or 5 times a power of ten that is at
    // most `measured`; 0 when `measured` is not a positive finite distance.
    static double RoundDistance(double measured);
    // The labels for the longest bar between the two points (either may
    // have failed to convert), and the share of it the round distance takes.
    static ScaleBarLabels LabelsFor(const std::optional<platform::GeoPoint>& left,
                                    const std::optional<platform::GeoPoint>& right, const platform::MapView& view);
    // The longest bar, in device pixels, for a pane of the width on a
    // device of the resolution (dots per inch).
    static double LongestBar(double paneWidth, double dpiX);
    // Converts a screen point; none when it lies outside the world.
    static std::optional<platform::GeoPoint> Convert(const platform::MapView& view, double x, double y);
    static QFont LabelFont();
    // The bar over the view on a device of the resolution (dots per inch),
    // its labels measured with the metrics of the label font.
    static ScaleBarLayout Layout(const platform::MapView& view, double dpiX, double dpiY,
                                 const QFontMetricsF& metrics, const std::string& unitText);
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
