// The pixels of a picture that opaque boxes drawn later will paint over.
//
// A painter that draws in order can leave out ink that a later opaque box
// replaces: it walks its items from the last drawn to the first, asks
// Hides() of each item's reach, then Add()s the item's opaque box.
//
// Invariants:
// - A pixel is marked only when it lies wholly inside a box added (the box's
//   edges rounded inwards), so a fill of that box at full opacity sets the
//   pixel whatever was drawn there before, antialiased edges and all.
// - Hides(rect) holds only when every pixel the rect touches (its edges
//   rounded outwards) is marked. Pixels outside the picture are never
//   drawn, so they count as marked; an empty rect is hidden.
// - Coordinates are the picture's device pixels.
#pragma once

#include <QRectF>

#include <cstdint>
#include <vector>

class CCoverMask {
public:
    CCoverMask(int width, int height);

    void Add(const QRectF& box);
    bool Hides(const QRectF& rect) const;

private:
    struct Span {
        int left, top, right, bottom;  // right and bottom exclusive; empty when left >= right or top >= bottom
    };
    Span Inside(const QRectF& box) const;   // the pixels wholly inside, within the picture
    Span Touched(const QRectF& rect) const;  // the pixels met, within the picture

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_marked;  // one byte a pixel, row after row
};
