// The vertical scrolling of the waypoint page, whose rows stand on a page
// taller than the dialog's frame: a position in steps of 4 pixels from 0 to
// 100, moved by the scroll bar's actions.
//
// Line up and down move one step; page up and down move a page (100 steps,
// at least one); thumb tracking moves to the thumb; top and bottom go to
// the ends; thumb position, end of scroll and anything else move nothing.
// The move is limited to the range. Scroll answers how many pixels the
// page's contents move down (negative: up).
//
// Invariant: 0 <= Position() <= Max().
#pragma once

#include <cstdint>

enum class EMptpScroll : std::uint8_t {
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    thumbTrack,
    thumbPosition,
    top,
    bottom,
    endScroll,
};

class CMptpPageScroll {
public:
    static constexpr int kPixelsPerStep = 4;
    static constexpr int kSteps = 100;

    // Back to the top, with the page's range and page size.
    void Init();
    // The contents' move in pixels for a scroll action; thumb is the
    // thumb's position for thumb tracking.
    int Scroll(EMptpScroll code, int thumb = 0);

    int Position() const { return m_pos; }
    int Max() const { return m_max; }
    int Page() const { return m_page; }

private:
    int m_page = kSteps;
    int m_max = kSteps;
    int m_pos = 0;
};
