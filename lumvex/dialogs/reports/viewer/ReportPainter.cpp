/*
 * Draws one report page: caption and heading fields at the top, the sections below them, the page
 * number on the last line. HeaderHeight and BodyLines tell the caller how many lines are left for
 * sections, the pages are planned with that number, and Paint then draws them with the same
 * measures. Sizes come from the fonts on the target device, so the line count and the painting
 * must use the same device and page rectangle.
 */
#include "lumvex/dialogs/reports/viewer/ReportPainter.h"

#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace lumvex::reports {

namespace {

constexpr int kCaptionPoints = 14;
constexpr int kTextPoints = 8;
constexpr int kHeadingColumns = 2;
// Measured in widths of the letter M, so spacing keeps its proportion at any device resolution.
constexpr double kCellPaddingEms = 1.2;
constexpr double kIndentEms = 1.5;
const QColor kRuleColour(120, 120, 120);
constexpr const char* kNoRecords = "No records";
constexpr const char* kContinued = " (continued)";

// A QFont whose point size means points on the given device.
QFont DeviceFont(QPaintDevice& device, int points, bool bold)
{
    QFont font("Arial");
    font.setPointSizeF(points);
    font.setBold(bold);
    return QFont(platform::ui::ReadableFont(font), &device);
}

}  // namespace

CReportPainter::CReportPainter(std::string caption, std::vector<SHeadingField> heading)
    : m_caption(std::move(caption)), m_heading(std::move(heading))
{
}

CReportPainter::SFonts CReportPainter::Fonts(QPaintDevice& device) const
{
    return {DeviceFont(device, kCaptionPoints, true), DeviceFont(device, kTextPoints, true),
            DeviceFont(device, kTextPoints, false)};
}

// The one line unit shared by planning and painting; the extra 15% is space between rows.
double CReportPainter::LineHeight(QPaintDevice& device) const
{
    return QFontMetricsF(Fonts(device).plain, &device).lineSpacing() * 1.15;
}

// Rounds up, so 5 fields take 3 rows and none take 0.
int CReportPainter::HeadingRows() const
{
    return (static_cast<int>(m_heading.size()) + kHeadingColumns - 1) / kHeadingColumns;
}

// The added line is the half line above the rule and the half line below it in Paint. Change
// either place and the other must follow.
double CReportPainter::HeaderHeight(QPaintDevice& device) const
{
    const double caption = QFontMetricsF(Fonts(device).caption, &device).lineSpacing() * 1.5;
    return caption + LineHeight(device) * (HeadingRows() + 1);
}

// Rounds down, so a partly fitting line is not counted. A tiny page can give zero or less;
// CReportPages raises that to its minimum.
int CReportPainter::BodyLines(QPaintDevice& device, const QRectF& page) const
{
    const double line = LineHeight(device);
    // The header above, a line for the page number below.
    return static_cast<int>((page.height() - HeaderHeight(device) - line) / line);
}

// Nothing here stops at the bottom of the page, so the content must have been planned with
// BodyLines for this page. The painter must already be active, as it has no device otherwise.
void CReportPainter::Paint(QPainter& painter, const QRectF& page, const SReportPage& content) const
{
    QPaintDevice& device = *painter.device();
    const SFonts fonts = Fonts(device);
    const double line = LineHeight(device);
    const double em = QFontMetricsF(fonts.plain, &device).horizontalAdvance('M');
    const auto drawText = [&](const QRectF& box, const QFont& font, const QString& text,
                              Qt::Alignment align = Qt::AlignLeft) {
        painter.setFont(font);
        // Text too wide for its box is cut with an ellipsis instead of running into the next
        // column.
        const QString shown = QFontMetricsF(font, &device).elidedText(text, Qt::ElideRight, box.width());
        painter.drawText(box, align | Qt::AlignVCenter, shown);
    };

    // The header: caption, then the heading fields in two columns.
    double y = page.top();
    const double captionHeight = QFontMetricsF(fonts.caption, &device).lineSpacing() * 1.5;
    drawText(QRectF(page.left(), y, page.width(), captionHeight), fonts.caption, platform::ui::ToQt(m_caption));
    y += captionHeight;
    const double fieldWidth = page.width() / kHeadingColumns;
    for (std::size_t i = 0; i < m_heading.size(); ++i) {
        const double x = page.left() + fieldWidth * static_cast<double>(i % kHeadingColumns);
        const double top = y + line * static_cast<double>(i / kHeadingColumns);
        const QString label = platform::ui::ToQt(m_heading[i].label) + ":";
        const double labelWidth = fieldWidth * 0.35;
        drawText(QRectF(x, top, labelWidth, line), fonts.bold, label);
        // One em is kept free so that a long value does not touch the label to its right.
        drawText(QRectF(x + labelWidth, top, fieldWidth - labelWidth - em, line), fonts.plain,
                 platform::ui::ToQt(m_heading[i].value));
    }
    y += line * (HeadingRows() + 0.5);
    painter.setPen(kRuleColour);
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    painter.setPen(Qt::black);
    y += line * 0.5;

    for (const SPageSection& section : content.sections) {
        QString title = platform::ui::ToQt(section.title);
        if (section.continued)
            title += kContinued;
        drawText(QRectF(page.left(), y, page.width(), line), fonts.bold, title);
        y += line;

        // Columns as wide as their widest text on this page, shrunk
        // together when they do not fit.
        const std::size_t columns = section.headers.size();
        std::vector<double> widths(columns, 0.0);
        const QFontMetricsF boldMetrics(fonts.bold, &device);
        const QFontMetricsF plainMetrics(fonts.plain, &device);
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = boldMetrics.horizontalAdvance(platform::ui::ToQt(section.headers[c]));
        for (const SReportRow& row : section.rows) {
            // A row may have fewer cells than there are headers, so both limits are checked.
            for (std::size_t c = 0; c < columns && c < row.cells.size(); ++c) {
                const double indent = c == 0 ? row.indent * kIndentEms * em : 0.0;
                widths[c] = std::max(widths[c], plainMetrics.horizontalAdvance(platform::ui::ToQt(row.cells[c])) + indent);
            }
        }
        double total = 0;
        for (double& width : widths) {
            width += kCellPaddingEms * em;
            total += width;
        }
        // Only shrinks: columns totalling 1200 on a page 900 wide are scaled by 0.75, while a
        // narrow table keeps its natural width.
        const double scale = total > page.width() ? page.width() / total : 1.0;
        for (double& width : widths)
            width *= scale;

        const auto alignment = [&](std::size_t c) {
            return c < section.numeric.size() && section.numeric[c] ? Qt::AlignRight : Qt::AlignLeft;
        };
        // Taken from the padding already counted in the width, and scaled with it.
        const double gap = kCellPaddingEms * em * scale / 2;  // between a flush-right number and the next column
        double x = page.left();
        for (std::size_t c = 0; c < columns; ++c) {
            drawText(QRectF(x, y, widths[c] - gap, line), fonts.bold, platform::ui::ToQt(section.headers[c]),
                     alignment(c));
            x += widths[c];
        }
        y += line;
        painter.setPen(kRuleColour);
        painter.drawLine(QPointF(page.left(), y - line * 0.1), QPointF(page.right(), y - line * 0.1));
        painter.setPen(Qt::black);
        if (section.rows.empty()) {
            drawText(QRectF(page.left(), y, page.width(), line), fonts.plain, kNoRecords);
            y += line;
        }
        for (const SReportRow& row : section.rows) {
            x = page.left();
            for (std::size_t c = 0; c < columns && c < row.cells.size(); ++c) {
                // Scaled like the widths, which included the unscaled indent when they were
                // measured.
                const double indent = c == 0 ? row.indent * kIndentEms * em * scale : 0.0;
                drawText(QRectF(x + indent, y, widths[c] - indent - gap, line), fonts.plain,
                         platform::ui::ToQt(row.cells[c]), alignment(c));
                x += widths[c];
            }
            y += line;
        }
    }

    const QString number = QString("Page %1 of %2").arg(content.number).arg(content.pageCount);
    // Placed from the bottom edge, on the line BodyLines set aside.
    drawText(QRectF(page.left(), page.bottom() - line, page.width(), line), fonts.plain, number, Qt::AlignRight);
}

}  // namespace lumvex::reports
