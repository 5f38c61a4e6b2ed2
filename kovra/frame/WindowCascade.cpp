#include "kovra/frame/WindowCascade.h"

#include "platform/ui/ScreenFit.h"

#include <algorithm>

namespace kovra {

bool TitleBarsInSight(const std::vector<QRect>& frames, int titleBar)
{
    for (std::size_t below = 0; below < frames.size(); ++below) {
        const QRect bar(frames[below].topLeft(), QSize(frames[below].width(), titleBar));
        for (std::size_t above = below + 1; above < frames.size(); ++above) {
            if (frames[above].intersects(bar)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<QRect> CascadeFrames(const std::vector<QRect>& frames, QPoint origin, int step, const QRect& area)
{
    // Each window's size as far as its step of the cascade leaves room in
    // the area, and the cascade's extent from its origin.
    std::vector<QSize> sizes;
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int offset = static_cast<int>(i) * step;
        const QSize room(std::max(1, area.width() - offset), std::max(1, area.height() - offset));
        sizes.push_back(area.isEmpty() ? frames[i].size() : frames[i].size().boundedTo(room));
        width = std::max(width, offset + sizes.back().width());
        height = std::max(height, offset + sizes.back().height());
    }
    if (!area.isEmpty()) {
        origin.setX(std::max(area.left(), std::min(origin.x(), area.left() + area.width() - width)));
        origin.setY(std::max(area.top(), std::min(origin.y(), area.top() + area.height() - height)));
    }
    std::vector<QRect> placed;
    placed.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int offset = static_cast<int>(i) * step;
        const QRect frame(origin + QPoint(offset, offset), sizes[i]);
        placed.push_back(platform::ui::FitFrameInto(frame, area));
    }
    return placed;
}

std::vector<QRect> ArrangeForTitleBars(const std::vector<QRect>& frames, QPoint origin, int step, int titleBar,
                                       const QRect& area)
{
    if (TitleBarsInSight(frames, titleBar)) {
        return frames;
    }
    return CascadeFrames(frames, origin, std::max(step, titleBar), area);
}

}  // namespace kovra
