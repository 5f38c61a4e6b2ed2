#include "lumvex/views/map/scalebar/ScaleBar.h"

#include <QFont>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kHundredthsMmPerPixel = 26.458333333333332;  // at 96 pixels per inch
constexpr double kHundredthsMmPerCm = 1000.0;
constexpr double kLabelBoxWidth = 4000.0;  // tenths of a mm: room for any label
constexpr int kLabelPoints = 10;
constexpr int kLabelWeight = 900;

struct Box {
    int x1, y1, x2, y2;
    QRgb colour;
};

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

constexpr Box kBoxes[] = {
    {300, -300, 800, -380, kRed},    {800, -300, 1300, -380, kWhite}, {1300, -300, 2300, -380, kRed},
    {300, -380, 800, -460, kWhite},  {800, -380, 1300, -460, kRed},   {1300, -380, 2300, -460, kWhite},
};

struct Label {
    int x;  // where the text starts, or ends when `ending`
    int y;
    bool ending;
};
constexpr Label kZero{300, -100, false};
constexpr Label kHalf{1360, -100, true};
constexpr Label kWhole{2300, -100, true};
constexpr Label kUnit{1300, -500, true};

}  // namespace

std::optional<platform::GeoPoint> CScaleBar::Convert(const platform::MapView& view, double x, double y)
{
    const platform::GeoPoint p = view.ToMap({x, y});
    if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude) || std::abs(p.latitude) > 90.0) {
        return std::nullopt;
    }
    return p;
}

ScaleBarLabels CScaleBar::LabelsFor(const std::optional<platform::GeoPoint>& left,
                                    const std::optional<platform::GeoPoint>& right, const platform::MapView& view)
{
    ScaleBarLabels labels;
    if (!left || !right) {
        return labels;
    }
    const double distance = view.Distance(*left, *right);
    if (!std::isfinite(distance)) {
        return labels;
    }
    const auto n = static_cast<unsigned>(distance + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", n / 2.0);
    labels.half = text;
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(n));
    labels.whole = text;
    labels.known = true;
    return labels;
}

void CScaleBar::Draw(QPainter& painter, const platform::MapView& view, double dpiX, double dpiY,
                     const std::string& unitText)
{
    const double sx = dpiX / kTenthsMmPerInch;
    const double sy = dpiY / kTenthsMmPerInch;
    auto device = [sx, sy](double x, double y) { return QPointF(x * sx, -y * sy); };

    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    for (const Box& box : kBoxes) {
        const QRectF rect(device(box.x1, box.y1), device(box.x2, box.y2));
        painter.setBrush(QColor::fromRgb(box.colour));
        painter.drawRect(rect);
    }

    const double w = kHalfLength * sx;
    const double cx = view.ScreenWidth() / 2.0;
    const double cy = view.ScreenHeight() / 2.0;
    const ScaleBarLabels labels = LabelsFor(Convert(view, cx - w, cy), Convert(view, cx + w, cy), view);

    QFont font("Arial");
    font.setPointSize(kLabelPoints);
    font.setWeight(static_cast<QFont::Weight>(kLabelWeight));
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A label that ends at its mark ends there whatever the font's widths:
    // the estimate of a character's width only sizes the box it is set in.
    auto write = [&](const Label& label, const std::string& text) {
        const double boxWidth = kLabelBoxWidth * sx;
        const QPointF mark = device(label.x, label.y);
        const QRectF box = label.ending ? QRectF(mark.x() - boxWidth, mark.y(), boxWidth, 200.0 * sy)
                                        : QRectF(mark, QSizeF(boxWidth, 200.0 * sy));
        painter.drawText(box, (label.ending ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                         QString::fromStdString(text));
    };
    write(kZero, "0");
    if (labels.known) {
        write(kHalf, labels.half);
        write(kWhole, labels.whole);
    }
    write(kUnit, unitText);
    painter.restore();
}

PrintArea ComputePrintArea(double paperWidthCm, double paperHeightCm, QPoint viewportOrigin, bool preview,
                           QSize previewExtent)
{
    const double paperWidth = paperWidthCm * kHundredthsMmPerCm;
    const double paperHeight = paperHeightCm * kHundredthsMmPerCm;
    PrintArea area;
    area.origin = QPoint(static_cast<int>(viewportOrigin.x() * kHundredthsMmPerPixel),
                         static_cast<int>(viewportOrigin.y() * kHundredthsMmPerPixel));
    if (preview && paperWidth > 0.0) {
        area.size = QSize(previewExtent.width(),
                          static_cast<int>(previewExtent.height() * paperHeight / paperWidth));
    } else {
        area.size = QSize(static_cast<int>(paperWidth), static_cast<int>(paperHeight));
    }
    return area;
}
