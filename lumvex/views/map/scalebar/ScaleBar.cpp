/*
 * Lays out and paints a two-row scale bar for a map view, and separately computes the area of a
 * print. Layout measures the distance spanned by the longest bar the pane allows, RoundDistance
 * brings it down to 5, 2 or 1 times a power of ten, and the bar is shortened by the same share so
 * that its end number holds. Draw sets the font, passes its metrics to Layout and paints the boxes
 * and labels that come back.
 */
#include "lumvex/views/map/scalebar/ScaleBar.h"

#include "platform/ui/ReadableFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// 2540 hundredths of a millimetre per inch divided by 96.
constexpr double kHundredthsMmPerPixel = 26.458333333333332;  // at 96 pixels per inch
constexpr double kHundredthsMmPerCm = 1000.0;
constexpr double kLeftTenthsMm = 300.0;     // where the bar starts on a wide pane
constexpr double kLeftPaneShare = 0.125;    // and at most this share of a narrow one in
constexpr double kEdgePixels = 2.0;          // a label pushed inside keeps this from the edge
constexpr int kLabelPoints = 10;
constexpr int kLabelWeight = 900;
constexpr double kRoundSteps[] = {5.0, 2.0, 1.0};  // of each power of ten, largest first

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A box from one share of the bar's length to another, between two heights.
struct Box {
    // The shares run from 0 at the left end to 1 at the right. Heights are in tenths of a
    // millimetre and negative downwards from the pane's top, so -300 lies 30 mm below it.
    double from, to;
    int y1, y2;
    QRgb colour;
};

// Two rows, each 8 mm high, divided at a quarter and a half, with the colours swapped between the
// rows.
constexpr Box kBoxes[] = {
    {0.0, 0.25, -300, -380, kRed},   {0.25, 0.5, -300, -380, kWhite}, {0.5, 1.0, -300, -380, kRed},
    {0.0, 0.25, -380, -460, kWhite}, {0.25, 0.5, -380, -460, kRed},   {0.5, 1.0, -380, -460, kWhite},
};

// The unit's label: ending at the middle division, below the bar.
constexpr double kUnitAt = 0.5;
constexpr int kUnitY = -500;
constexpr int kBarTopY = -300;
// The room between the numbers and the bar's top.
constexpr double kLabelGapTenthsMm = 10.0;

// A distance as written on the bar: no trailing zeros ("0.25", "12.5", "500").
std::string DistanceText(double distance)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", distance);
    std::string written = text;
    // Six decimals are always written, so this strips zeros only after the point: "12.500000"
    // becomes "12.5", and "500.000000" becomes "500." and then loses its point.
    written.erase(written.find_last_not_of('0') + 1);
    if (!written.empty() && written.back() == '.') {
        written.pop_back();
    }
    return written;
}

}  // namespace

std::optional<platform::GeoPoint> CScaleBar::Convert(const platform::MapView& view, double x, double y)
{
    const platform::GeoPoint p = view.ToMap({x, y});
    // A screen point off the map can convert to a value that isn't finite or to a latitude past a
    // pole; either gives no point, and LabelsFor then leaves out the distances.
    if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude) || std::abs(p.latitude) > 90.0) {
        return std::nullopt;
    }
    return p;
}

double CScaleBar::RoundDistance(double measured)
{
    if (!std::isfinite(measured) || measured <= 0.0) {
        return 0.0;
    }
    // The power of ten at or below the distance. For 730 it is 100, and 5 times 100 fits, giving
    // 500; for 180 neither 500 nor 200 fits, giving 100.
    const double power = std::pow(10.0, std::floor(std::log10(measured)));
    for (double step : kRoundSteps) {
        // A hair of slack: 1.0 measured as 0.9999999 is still 1.
        if (step * power <= measured * (1.0 + 1e-9)) {
            return step * power;
        }
    }
    // Reached only if rounding in the logarithm put the power just above the distance.
    return power;
}

ScaleBarLabels CScaleBar::LabelsFor(const std::optional<platform::GeoPoint>& left,
                                    const std::optional<platform::GeoPoint>& right, const platform::MapView& view)
{
    ScaleBarLabels labels;
    if (!left || !right) {
        return labels;
    }
    const double measured = view.Distance(*left, *right);
    const double round = RoundDistance(measured);
    if (round <= 0.0) {
        return labels;
    }
    // The slack in RoundDistance can make the round value a hair larger than the measured one, and
    // the limit keeps the bar within its longest length. With 730 measured and 500 chosen the
    // share is about 0.685.
    labels.share = std::min(1.0, round / measured);
    labels.half = DistanceText(round / 2.0);
    labels.whole = DistanceText(round);
    labels.known = true;
    return labels;
}

// The smaller of a share of the pane and a fixed physical length, in pixels and never negative.
double CScaleBar::LongestBar(double paneWidth, double dpiX)
{
    return std::max(0.0, std::min(paneWidth * kLongestPaneShare, kLongestTenthsMm * dpiX / kTenthsMmPerInch));
}

QFont CScaleBar::LabelFont()
{
    QFont font("Arial");
    font.setPointSize(kLabelPoints);
    font.setWeight(static_cast<QFont::Weight>(kLabelWeight));
    font.setItalic(true);
    return font;
}

// Only computes, so the metrics must come from the font and device that will paint. The distance
// is measured on a level line through the middle of the pane, not where the bar stands, so the
// numbers hold for the middle of the map.
ScaleBarLayout CScaleBar::Layout(const platform::MapView& view, double dpiX, double dpiY,
                                 const QFontMetricsF& metrics, const std::string& unitText)
{
    const double sx = dpiX / kTenthsMmPerInch;
    const double sy = dpiY / kTenthsMmPerInch;
    const double paneWidth = view.ScreenWidth();
    const double longest = LongestBar(paneWidth, dpiX);
    const double cx = paneWidth / 2.0;
    const double cy = view.ScreenHeight() / 2.0;
    const ScaleBarLabels labels =
        LabelsFor(Convert(view, cx - longest / 2.0, cy), Convert(view, cx + longest / 2.0, cy), view);
    // On a pane 400 pixels wide at 96 dots per inch, 30 mm is about 113 pixels and an eighth of
    // the pane is 50, so the bar starts at 50.
    const double left = std::min(kLeftTenthsMm * sx, paneWidth * kLeftPaneShare);
    const double length = longest * labels.share;

    ScaleBarLayout layout;
    for (const Box& box : kBoxes) {
        layout.boxes.push_back({QRectF(QPointF(left + box.from * length, -box.y1 * sy),
                                       QPointF(left + box.to * length, -box.y2 * sy)),
                                box.colour});
    }
    // The numbers stand just above the bar, each centred over its division
    // and kept inside the pane.
    const double numbersBottom = -kBarTopY * sy - kLabelGapTenthsMm * sy;
    auto over = [&](double share, const std::string& text) {
        const double width = metrics.horizontalAdvance(QString::fromStdString(text));
        // On a pane narrower than the text the upper limit would fall below the lower one, which
        // std::clamp doesn't allow; the maximum prevents that.
        const double last = std::max(kEdgePixels, paneWidth - width - kEdgePixels);
        const double start = std::clamp(left + share * length - width / 2.0, kEdgePixels, last);
        return ScaleBarLayout::Label {QRectF(start, numbersBottom - metrics.height(), width, metrics.height()), text};
    };
    layout.labels.push_back(over(0.0, "0"));
    // Without a known distance only the zero and the unit are written.
    if (labels.known) {
        const ScaleBarLayout::Label half = over(0.5, labels.half);
        const ScaleBarLayout::Label whole = over(1.0, labels.whole);
        // Only a bar too short for its numbers leaves out the middle one.
        if (!half.box.intersects(layout.labels.front().box) && !half.box.intersects(whole.box)) {
            layout.labels.push_back(half);
        }
        layout.labels.push_back(whole);
    }
    const double unitWidth = metrics.horizontalAdvance(QString::fromStdString(unitText));
    // The text ends at the middle division; a unit too long for that starts at the left margin and
    // runs past it.
    const double unitStart = std::max(kEdgePixels, left + kUnitAt * length - unitWidth);
    layout.labels.push_back({QRectF(unitStart, -kUnitY * sy, unitWidth, metrics.height()), unitText});
    return layout;
}

void CScaleBar::Draw(QPainter& painter, const platform::MapView& view, double dpiX, double dpiY,
                     const std::string& unitText)
{
    painter.save();
    painter.setFont(LabelFont());
    // Made after the font is set and for the painter's own device, so the text widths fit the
    // resolution painted at.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const ScaleBarLayout layout = Layout(view, dpiX, dpiY, metrics, unitText);
    painter.setPen(QPen(Qt::black, 1));
    for (const ScaleBarLayout::Box& box : layout.boxes) {
        painter.setBrush(QColor::fromRgb(box.colour));
        painter.drawRect(box.rect);
    }
    painter.setPen(Qt::black);
    for (const ScaleBarLayout::Label& label : layout.labels) {
        // Slanted glyphs can reach past their advance width, so clipping to the box could cut
        // them.
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         QString::fromStdString(label.text));
    }
    painter.restore();
}

PrintArea ComputePrintArea(double paperWidthCm, double paperHeightCm, QPoint viewportOrigin, bool preview,
                           QSize previewExtent)
{
    const double paperWidth = paperWidthCm * kHundredthsMmPerCm;
    const double paperHeight = paperHeightCm * kHundredthsMmPerCm;
    PrintArea area;
    // Pixels are turned into hundredths of a millimetre and truncated: 100 pixels give 2645.
    area.origin = QPoint(static_cast<int>(viewportOrigin.x() * kHundredthsMmPerPixel),
                         static_cast<int>(viewportOrigin.y() * kHundredthsMmPerPixel));
    // The test for a positive width keeps the division below from dividing by zero.
    if (preview && paperWidth > 0.0) {
        area.size = QSize(previewExtent.width(),
                          static_cast<int>(previewExtent.height() * paperHeight / paperWidth));
    } else {
        // The full sheet in hundredths of a millimetre: 20 by 30 cm gives 20000 by 30000.
        area.size = QSize(static_cast<int>(paperWidth), static_cast<int>(paperHeight));
    }
    return area;
}
