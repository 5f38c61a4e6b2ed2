// The main frame's split into the left pane and the right-hand column.
//
// The left pane holds one of the main map, tote, diagnostic and message
// views; the right-hand column stacks the overview map over the track
// replay view. The column shows only when it is wanted and the left pane
// holds a map-like view (main map, track or overview). Its width and the
// track row's height scale with the dialog base units of the frame's font:
// W = (bx * 135) / 4 + (bx - 8) * 9 and H = (by * 200) / 8 - (by - 16) * 5,
// 270 x 400 at the classic 8 x 16.
//
// Fonts measure differently here than the base units the formula was made
// for: the column is never narrower than its views need (columnNeeded), so
// no control of the track view hides behind a scroll bar.
//
// Invariants: integer arithmetic truncating towards zero; a frame narrower
// than the column gives the left pane 100 pixels, one shorter than the
// track row gives the overview row 0.
#pragma once

namespace kovra {

struct FrameLayoutInput {
    int baseUnitX = 8;
    int baseUnitY = 16;
    bool columnWanted = true;     // the Overview/Track toggle
    bool leftPaneIsMapLike = true;
    int clientWidth = 0;
    int clientHeight = 0;
    int columnNeeded = 0;  // the width the column's views need, at least
};

struct FrameLayout {
    int leftWidth = 0;
    int columnWidth = 0;     // 0: the column is hidden
    int overviewHeight = 0;  // row 0 of the column
    int trackHeight = 0;     // row 1 of the column
};

FrameLayout ComputeFrameLayout(const FrameLayoutInput& input);

}  // namespace kovra
