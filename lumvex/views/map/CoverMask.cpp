/*
 * Keeps one byte per pixel for the area that later opaque boxes fill, and tells whether a
 * rectangle lies entirely within it. Add rounds its box inwards and Hides rounds its rectangle
 * outwards, so a pixel that a box covers only in part is not marked by it.
 */
#include "lumvex/views/map/CoverMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CCoverMask::CCoverMask(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_marked(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0)
{
}

namespace {

// A coordinate clamped into 0..limit before it becomes an int, so boxes far
// off the picture (or not finite) cannot overflow.
int Clamped(double value, int limit)
{
    // Written as a negated test so that NaN, which is not greater than 0, also gives 0.
    if (!(value > 0)) {
        return 0;
    }
    return value >= limit ? limit : static_cast<int>(value);
}

}  // namespace

CCoverMask::Span CCoverMask::Inside(const QRectF& box) const
{
    const QRectF r = box.normalized();
    return {Clamped(std::ceil(r.left()), m_width), Clamped(std::ceil(r.top()), m_height),
            Clamped(std::floor(r.right()), m_width), Clamped(std::floor(r.bottom()), m_height)};
}

CCoverMask::Span CCoverMask::Touched(const QRectF& rect) const
{
    // Edges at 10.2 and 20.7 give pixels 10 to 20 here, where Inside gives 11 to 19.
    const QRectF r = rect.normalized();
    return {Clamped(std::floor(r.left()), m_width), Clamped(std::floor(r.top()), m_height),
            Clamped(std::ceil(r.right()), m_width), Clamped(std::ceil(r.bottom()), m_height)};
}

void CCoverMask::Add(const QRectF& box)
{
    const Span s = Inside(box);
    // A box from 3.2 to 3.8 rounds to left 4 and right 3; without this return the negative width
    // would become a huge memset length.
    if (s.left >= s.right) {
        return;
    }
    for (int y = s.top; y < s.bottom; ++y) {
        std::memset(&m_marked[static_cast<std::size_t>(y) * m_width + s.left], 1,
                    static_cast<std::size_t>(s.right - s.left));
    }
}

bool CCoverMask::Hides(const QRectF& rect) const
{
    const Span s = Touched(rect);
    if (s.left >= s.right) {
        return true;
    }
    for (int y = s.top; y < s.bottom; ++y) {
        const std::uint8_t* row = &m_marked[static_cast<std::size_t>(y) * m_width + s.left];
        if (std::memchr(row, 0, static_cast<std::size_t>(s.right - s.left)) != nullptr) {
            return false;
        }
    }
    return true;
}
