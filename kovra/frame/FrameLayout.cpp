/*
 * Computes the pane sizes from the client area and the font's base units; without a column its
 * sizes stay 0 and the left pane gets the full width.
 */
#include "kovra/frame/FrameLayout.h"

#include <algorithm>

namespace kovra {

namespace {

constexpr int kNarrowLeftWidth = 100;

}  // namespace

FrameLayout ComputeFrameLayout(const FrameLayoutInput& input)
{
    FrameLayout layout;
    if (input.columnWanted && input.leftPaneIsMapLike) {
        const int bx = input.baseUnitX;
        const int by = input.baseUnitY;
        // At base units 10 x 20 the width is 337 + 18 = 355, since 1350 / 4 truncates, and the
        // height is 500 - 20 = 480.
        layout.columnWidth = std::max((bx * 135) / 4 + (bx - 8) * 9, input.columnNeeded);
        layout.trackHeight = (by * 200) / 8 - (by - 16) * 5;
    }
    layout.leftWidth = input.clientWidth - layout.columnWidth;
    if (layout.leftWidth < 0) {
        layout.leftWidth = kNarrowLeftWidth;
    }
    layout.overviewHeight = input.clientHeight - layout.trackHeight;
    if (layout.overviewHeight < 0) {
        layout.overviewHeight = 0;
    }
    return layout;
}

}  // namespace kovra
