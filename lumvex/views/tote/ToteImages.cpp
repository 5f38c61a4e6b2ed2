/*
 * Draws the tote's small icons in code and keeps them as one list that the board looks up by
 * number. ToteImageList builds the list on its first call by asking Image for each index in turn;
 * Image prepares a transparent pixmap and either calls one of the shape functions or draws a unit
 * symbol through the map's icon set. The shape functions share only the painter passed in, and
 * each sets its own pen and brush.
 */
#include "lumvex/views/tote/ToteImages.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/views/map/SymbolIcons.h"
#include "lumvex/views/tote/ToteTypes.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

void Folder(QPainter& p, bool open)
{
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 214, 90));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(255, 236, 150));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    }
}

void Lorry(QPainter& p)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(1, 4, 9, 7);
    p.setBrush(QColor(0, 0, 160));
    p.drawRect(10, 6, 4, 5);
    p.setBrush(Qt::black);
    p.drawEllipse(2, 11, 3, 3);
    p.drawEllipse(10, 11, 3, 3);
}

void Recycle(QPainter& p)
{
    p.setPen(QPen(QColor(0, 140, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 13), QPoint(2, 13)}));
}

void Globe(QPainter& p)
{
    p.setPen(QColor(0, 60, 140));
    p.setBrush(QColor(80, 160, 255));
    p.drawEllipse(1, 1, 11, 11);
    p.setBrush(QColor(0, 160, 60));
    p.drawEllipse(3, 3, 4, 5);
    p.setPen(Qt::black);
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(9, 9, 6, 4);
    p.drawLine(10, 14, 14, 14);
}

void Envelope(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::black);
    p.setBrush(colour);
    p.drawRect(1, 4, 13, 8);
    p.drawPolyline(QPolygon({QPoint(1, 4), QPoint(8, 9), QPoint(14, 4)}));
}

void Square(QPainter& p, bool framed)
{
    // The unframed square still gets a pen, a white one, so both squares cover the same pixels.
    p.setPen(framed ? QColor(0, 0, 255) : QColor(255, 255, 255));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
}

QPixmap Image(int index)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The hand-drawn shapes keep hard pixel edges; smoothing is on only for the symbols from index
    // 9 up.
    p.setRenderHint(QPainter::Antialiasing, index >= tote::s_iFirstSymbolImage);
    switch (index) {
    case 0: Folder(p, true); break;
    case 1: Folder(p, false); break;
    case 2: Lorry(p); break;
    case 3: Recycle(p); break;
    case 4: Globe(p); break;
    case 5: Envelope(p, QColor(255, 230, 0)); break;
    case 6: Envelope(p, QColor(230, 0, 0)); break;
    case 7: Square(p, false); break;
    case 8: Square(p, true); break;
    default: {
        platform::SymbolStyle style;
        // Symbol numbers start at 0, so image 9 takes symbol 0 and image 29 takes symbol 20.
        style.character = NOrbelGlobals::GetVehicleSymbols(index - tote::s_iFirstSymbolImage);
        style.colour = platform::kBlack;
        style.sizePoints = 11.0;
        CSymbolIcons::Instance().Draw(p, QPointF(kSize / 2.0, kSize / 2.0), style);
        break;
    }
    }
    return pixmap;
}

}  // namespace

const std::vector<QPixmap>& ToteImageList()
{
    static const std::vector<QPixmap> images = [] {
        std::vector<QPixmap> list;
        for (int i = 0; i < tote::kImageCount; ++i) {
            // Appending in index order makes the position in the list the image number.
            list.push_back(Image(i));
        }
        return list;
    }();
    return images;
}
