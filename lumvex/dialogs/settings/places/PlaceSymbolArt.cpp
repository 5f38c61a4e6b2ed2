/*
 * Paints the small pictures for places: a symbol in a chosen colour, a list icon telling address
 * and geofence apart, and a key explaining the icons. Shapes are built as paths in a unit square,
 * and PaintShape scales them to the box it is given, so one outline serves every size. DrawSymbol
 * picks its shape through a table in the order of the place symbols, DrawIcon works its parts out
 * from the icon number, and DrawKey reuses DrawIcon so that the key matches the list.
 */
#include "lumvex/dialogs/settings/places/PlaceSymbolArt.h"

#include "comms/messages/OrbelGlobals.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace placeart {

namespace {

enum class EShape { Circle, Square, Triangle, TriangleDown, Diamond, Star, Cross, Plus, House, Flag, Pin, Hexagon, Ring };

// The same outline gives two different symbols, one filled and one hollow.
struct SSymbolArt {
    EShape shape;
    bool filled;
};

// One picture per place symbol, in the order of the place symbols.
const SSymbolArt kSymbolArt[kSymbolCount] = {
    {EShape::Circle, true},   {EShape::Square, true},       {EShape::Triangle, true},     {EShape::Diamond, true},
    {EShape::Star, true},     {EShape::House, true},        {EShape::Flag, true},         {EShape::Pin, true},
    {EShape::Hexagon, true},  {EShape::TriangleDown, true}, {EShape::Circle, false},      {EShape::Square, false},
    {EShape::Triangle, false}, {EShape::Diamond, false},    {EShape::Star, false},        {EShape::House, false},
    {EShape::Flag, false},    {EShape::Pin, false},         {EShape::Hexagon, false},     {EShape::TriangleDown, false},
    {EShape::Cross, true},    {EShape::Plus, true},         {EShape::Ring, false},        {EShape::Cross, false},
    {EShape::Plus, false},
};

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The shape in the unit square (0..1 both ways).
QPainterPath ShapePath(EShape shape)
{
    QPainterPath path;
    switch (shape) {
    case EShape::Circle: path.addEllipse(QRectF(0.1, 0.1, 0.8, 0.8)); return path;
    // Two circles in one path, with diameters 0.8 and 0.4 and the same centre. The table uses this
    // shape unfilled, so both outlines show.
    case EShape::Ring:
        path.addEllipse(QRectF(0.1, 0.1, 0.8, 0.8));
        path.addEllipse(QRectF(0.3, 0.3, 0.4, 0.4));
        return path;
    case EShape::Square: path.addRect(QRectF(0.15, 0.15, 0.7, 0.7)); return path;
    case EShape::Triangle: return Polygon({{0.5, 0.1}, {0.9, 0.85}, {0.1, 0.85}});
    case EShape::TriangleDown: return Polygon({{0.1, 0.15}, {0.9, 0.15}, {0.5, 0.9}});
    case EShape::Diamond: return Polygon({{0.5, 0.05}, {0.95, 0.5}, {0.5, 0.95}, {0.05, 0.5}});
    case EShape::Hexagon: return Polygon({{0.3, 0.1}, {0.7, 0.1}, {0.92, 0.5}, {0.7, 0.9}, {0.3, 0.9}, {0.08, 0.5}});
    case EShape::Cross:
        return Polygon({{0.2, 0.1}, {0.5, 0.4}, {0.8, 0.1}, {0.9, 0.2}, {0.6, 0.5}, {0.9, 0.8}, {0.8, 0.9},
                        {0.5, 0.6}, {0.2, 0.9}, {0.1, 0.8}, {0.4, 0.5}, {0.1, 0.2}});
    case EShape::Plus:
        return Polygon({{0.4, 0.1}, {0.6, 0.1}, {0.6, 0.4}, {0.9, 0.4}, {0.9, 0.6}, {0.6, 0.6}, {0.6, 0.9},
                        {0.4, 0.9}, {0.4, 0.6}, {0.1, 0.6}, {0.1, 0.4}, {0.4, 0.4}});
    case EShape::House:
        return Polygon({{0.5, 0.08}, {0.92, 0.45}, {0.8, 0.45}, {0.8, 0.9}, {0.2, 0.9}, {0.2, 0.45}, {0.08, 0.45}});
    case EShape::Flag:
        return Polygon({{0.2, 0.05}, {0.85, 0.25}, {0.3, 0.45}, {0.3, 0.95}, {0.2, 0.95}});
    case EShape::Pin:
        path.moveTo(0.5, 0.95);
        path.cubicTo(0.2, 0.6, 0.15, 0.45, 0.15, 0.38);
        // The arc's box has its centre at (0.5, 0.38). The arc starts at its left end (0.15,
        // 0.38), where the curve before it stops, and the negative sweep takes it over the top to
        // (0.85, 0.38).
        path.arcTo(QRectF(0.15, 0.05, 0.7, 0.66), 180, -180);
        path.cubicTo(0.85, 0.45, 0.8, 0.6, 0.5, 0.95);
        path.closeSubpath();
        return path;
    case EShape::Star: {
        QPolygonF star;
        for (int point = 0; point < 10; ++point) {
            // Even points are tips and odd points the notches between them. The angle starts
            // straight up, as y grows downwards, and moves 36 degrees a step: point 0 is at (0.5,
            // 0.05) and point 5, a notch, at (0.5, 0.72).
            const double radius = point % 2 == 0 ? 0.47 : 0.2;
            const double angle = -M_PI / 2 + point * M_PI / 5;
            star << QPointF(0.5 + radius * std::cos(angle), 0.52 + radius * std::sin(angle));
        }
        path.addPolygon(star);
        path.closeSubpath();
        return path;
    }
    }
    return path;
}

void PaintShape(QPainter& painter, EShape shape, bool filled, const QColor& colour, const QRectF& box)
{
    // The move and scale apply only to this shape. Callers go on to draw in pixel coordinates on
    // the same painter, so they must be undone at the end.
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width(), box.height());
    // The width is in unit-square terms and is scaled with the shape: in a box 14 pixels wide the
    // line is about 1.26 pixels.
    QPen pen(colour, 0.09);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(filled ? QBrush(colour) : Qt::NoBrush);
    painter.drawPath(ShapePath(shape));
    painter.restore();
}

QPixmap Transparent(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new pixmap's contents are undefined until it is filled, so this must come before any
    // painting.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

constexpr int kKeyWidth = 190;
const QColor kAddressColour(0, 70, 200);
const QColor kGeofenceColour(200, 20, 20);
const QColor kPlainColour(110, 110, 110);

// The enter/leave kind: 0 none, 1 enter, 2 leave, 3 both; arrows at the right.
void PaintEnterLeave(QPainter& painter, int kind)
{
    painter.setPen(QPen(Qt::black, 1.2));
    auto arrow = [&painter](double y, bool inwards) {
        // Inwards puts the tip at the left, towards the symbol, and outwards puts it at the right.
        // The two barbs run back from the tip, to x = 14 for an inward arrow and x = 15 for an
        // outward one.
        const double tip = inwards ? 11.5 : 17.5;
        const double tail = inwards ? 17.5 : 11.5;
        painter.drawLine(QPointF(tail, y), QPointF(tip, y));
        const double back = inwards ? 2.5 : -2.5;
        painter.drawLine(QPointF(tip, y), QPointF(tip + back, y - 2));
        painter.drawLine(QPointF(tip, y), QPointF(tip + back, y + 2));
    };
    // A single arrow sits at y = 8. For both kinds the enter arrow moves up to 4.5 and the leave
    // arrow down to 11.5, so they do not overlap.
    if (kind == 1 || kind == 3) arrow(kind == 3 ? 4.5 : 8, true);
    if (kind == 2 || kind == 3) arrow(kind == 3 ? 11.5 : 8, false);
}

}  // namespace

int SymbolIndex(std::uint8_t symbolChar)
{
    for (int index = 0; index < kSymbolCount; ++index) {
        if (NOrbelGlobals::GetPlaceSymbols(index) == symbolChar) return index;
    }
    // Callers must test for -1 before using the result as an index into kSymbolArt.
    return -1;
}

QPixmap DrawSymbol(std::uint8_t symbolChar, const QColor& colour, int size)
{
    QPixmap pixmap = Transparent(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int index = SymbolIndex(symbolChar);
    // Leaves one pixel free on each side: a size of 16 gives a box of 14 by 14.
    const QRectF box(1, 1, size - 2, size - 2);
    // A character that is no place symbol still gets a picture, a hollow circle with a question
    // mark in it.
    if (index < 0) {
        PaintShape(painter, EShape::Circle, false, colour, box);
        painter.setPen(colour);
        QFont font = painter.font();
        // Half the picture's size but at least 6 pixels: a size of 16 gives 8, and a size of 10
        // gives 6 instead of 5.
        font.setPixelSize(std::max(6, size / 2));
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, "?");
        return pixmap;
    }
    PaintShape(painter, kSymbolArt[index].shape, kSymbolArt[index].filled, colour, box);
    return pixmap;
}

QPixmap DrawIcon(int iconIndex)
{
    // An index out of range is drawn as icon 0, the plain pin.
    if (iconIndex < 0 || iconIndex >= kIconCount) iconIndex = 0;
    QPixmap pixmap = Transparent(kIconWidth, kIconHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icon 1 is an address alone, 2 to 5 are an address with a geofence, and from 6 on a geofence
    // alone.
    const bool geofence = iconIndex >= 2;
    const bool address = iconIndex == 1 || (iconIndex >= 2 && iconIndex <= 5);
    if (!geofence && !address) {
        PaintShape(painter, EShape::Pin, true, kPlainColour, QRectF(1, 1, 10, 14));
        return pixmap;
    }
    // The geofence circle is drawn first so that the house or the dot lies on top of it.
    if (geofence) PaintShape(painter, EShape::Circle, false, kGeofenceColour, QRectF(0, 1, 13, 13));
    if (address) PaintShape(painter, EShape::House, true, kAddressColour, QRectF(2.5, 3.5, 8, 8));
    if (!address) PaintShape(painter, EShape::Circle, true, kGeofenceColour, QRectF(4.5, 5.5, 4, 4));
    // Each geofence group runs through the four enter/leave kinds in order. Icon 8 gives (8 - 2) %
    // 4 = 2, the leave arrow.
    if (geofence) PaintEnterLeave(painter, (iconIndex - 2) % 4);
    return pixmap;
}

QPixmap DrawKey()
{
    struct SKeyEntry {
        int icon;
        const char* text;
    };
    // The numbers are DrawIcon indexes and must change together with its numbering. Icons 6 and 2
    // have kind 0, so they show no arrow.
    const SKeyEntry entries[] = {{1, "Address"}, {6, "Geofence"}, {2, "Address and Geofence"}, {7, "Alert on Enter"},
                                 {8, "Alert on Leave"}, {9, "Alert on Both"}};
    const int rowHeight = kIconHeight + 2;
    // The height follows from the table, so a new entry gets its row without further changes.
    QPixmap pixmap = Transparent(kKeyWidth, rowHeight * static_cast<int>(std::size(entries)));
    QPainter painter(&pixmap);
    int y = 0;
    for (const SKeyEntry& entry : entries) {
        painter.drawPixmap(0, y, DrawIcon(entry.icon));
        painter.setPen(Qt::black);
        painter.drawText(QRect(kIconWidth + 4, y, kKeyWidth, rowHeight), Qt::AlignVCenter, entry.text);
        y += rowHeight;
    }
    return pixmap;
}

}  // namespace placeart
