/*
 * Keeps a scroll position and turns scroll actions into pixel moves: an action becomes a signed
 * number of steps, which is cut to the range, added to the position and scaled to pixels.
 */
#include "pallast/pages/MptpPageScroll.h"

#include <algorithm>

void CMptpPageScroll::Init()
{
    m_pos = 0;
    m_page = kSteps;
    m_max = kSteps;
}

int CMptpPageScroll::Scroll(EMptpScroll code, int thumb)
{
    int steps = 0;
    switch (code) {
    case EMptpScroll::lineUp:
        steps = -1;
        break;
    case EMptpScroll::lineDown:
        steps = 1;
        break;
    case EMptpScroll::pageUp:
        steps = -std::max(m_page, 1);
        break;
    case EMptpScroll::pageDown:
        steps = std::max(m_page, 1);
        break;
    case EMptpScroll::thumbTrack:
        steps = std::clamp(thumb, 0, m_max) - m_pos;
        break;
    case EMptpScroll::top:
        steps = -m_pos;
        break;
    case EMptpScroll::bottom:
        steps = m_max - m_pos;
        break;
    case EMptpScroll::thumbPosition:
    case EMptpScroll::endScroll:
        break;
    }
    // At position 95 a page down asks for 100 steps, gets 5 and answers -20 pixels.
    steps = std::clamp(steps, -m_pos, m_max - m_pos);
    m_pos += steps;
    return -kPixelsPerStep * steps;
}
