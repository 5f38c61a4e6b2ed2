// Draws report pages: on screen, on a printer and into a PDF.
//
// Every page carries the report's header (the caption and the heading
// fields), then its section blocks (title, column headers, rows), then the
// page number. Sizes follow the device's resolution, so the same page looks
// alike on screen and on paper. Column widths are fitted to the page's own
// texts; a text too wide for its column is cut short with an ellipsis.
#pragma once

#include "lumvex/dialogs/reports/viewer/ReportPages.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

namespace lumvex::reports {

class CReportPainter {
public:
    CReportPainter(std::string caption, std::vector<SHeadingField> heading);

    // How many body lines fit a page of this size on this device.
    int BodyLines(QPaintDevice& device, const QRectF& page) const;
    void Paint(QPainter& painter, const QRectF& page, const SReportPage& content) const;

private:
    struct SFonts {
        QFont caption, bold, plain;
    };
    SFonts Fonts(QPaintDevice& device) const;
    double HeaderHeight(QPaintDevice& device) const;
    double LineHeight(QPaintDevice& device) const;
    int HeadingRows() const;

    std::string m_caption;
    std::vector<SHeadingField> m_heading;
};

}  // namespace lumvex::reports
