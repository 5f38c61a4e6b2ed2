// Places a group of windows shown together (View > All Call Windows) so that
// every one's title bar stays in sight.
//
// The windows are given bottom to top, as they are shown one after another,
// by their frames (decorations included). Where no window covers the title
// bar of one below it, the group keeps its places: the user's placements
// stand. Otherwise the whole group is laid out as a cascade, each window
// one step right of and below the one before, starting at `origin`.
//
// Invariants:
// - A window's title bar is the top `titleBar` pixels of its frame; with a
//   step of at least that, no window of a cascade covers the title bar of
//   one below it.
// - The cascade is moved, as one, inside the area; a window too large for
//   its step of the cascade is made smaller, so that the cascade fits.
// - Sizes are kept otherwise.
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace kovra {

// True when no frame covers the title bar of a frame before it.
bool TitleBarsInSight(const std::vector<QRect>& frames, int titleBar);

// The frames' new places (same order).
std::vector<QRect> CascadeFrames(const std::vector<QRect>& frames, QPoint origin, int step, const QRect& area);

// The frames as they are when every title bar is in sight, else cascaded.
std::vector<QRect> ArrangeForTitleBars(const std::vector<QRect>& frames, QPoint origin, int step, int titleBar,
                                       const QRect& area);

}  // namespace kovra
