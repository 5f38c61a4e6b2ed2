/*
 * Plays a clip by moving a frame index on a timer and painting that frame centred in the widget.
 * Both Open overloads end in one form, a frame count plus a draw function, and Frame fills the
 * image cache from that function when paintEvent asks. Play sets the range and starts the timer,
 * each tick calls Step, and every change of frame requests a repaint.
 */
#include "platform/ui/AnimateCtrl.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace platform::ui {

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QWidget(parent)
{
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

bool CAnimateCtrl::Open(std::vector<QImage> frames, int frameMs)
{
    if (frames.empty()) {
        Close();
        return false;
    }
    const int count = static_cast<int>(frames.size());
    const QSize size = frames.front().size();
    // std::function needs a copyable callable; sharing the vector lets the lambda be copied
    // without copying the frames.
    auto given = std::make_shared<const std::vector<QImage>>(std::move(frames));
    return Open(count, size, [given](int frame) { return (*given)[static_cast<std::size_t>(frame)]; }, frameMs);
}

bool CAnimateCtrl::Open(int count, QSize size, std::function<QImage(int)> draw, int frameMs)
{
    // Closing comes before the checks, so a refused Open leaves no clip rather than the old one.
    Close();
    if (count <= 0 || frameMs <= 0 || !draw) {
        return false;
    }
    m_frames.assign(static_cast<std::size_t>(count), QImage());
    m_frameSize = size;
    m_draw = std::move(draw);
    m_timer.setInterval(frameMs);
    m_frame = 0;
    updateGeometry();
    update();
    return true;
}

void CAnimateCtrl::Close()
{
    m_timer.stop();
    m_frames.clear();
    m_draw = nullptr;
    m_frame = 0;
    update();
}

int CAnimateCtrl::Clamp(int frame) const
{
    // Needs an open clip: with no frames the upper bound would be -1, below the lower one, which
    // std::clamp does not allow. Callers test IsOpen first.
    return std::clamp(frame, 0, GetFrameCount() - 1);
}

bool CAnimateCtrl::Play(int from, int to, int repeat)
{
    if (!IsOpen()) {
        return false;
    }
    m_from = Clamp(from);
    m_to = std::max(m_from, Clamp(to));
    m_frame = m_from;
    m_repeatsLeft = repeat;
    update();
    if (repeat == 0 || (m_from == m_to && repeat > 0)) {
        m_timer.stop();
    } else {
        m_timer.start();
    }
    return true;
}

bool CAnimateCtrl::Stop()
{
    m_timer.stop();
    return IsOpen();
}

bool CAnimateCtrl::Seek(int frame)
{
    if (!IsOpen()) {
        return false;
    }
    m_timer.stop();
    m_frame = Clamp(frame);
    update();
    return true;
}

// Play(0, 2, 2) shows 0, then five ticks show 1, 2, 0, 1, 2. The wrap to 0 lowers the count from 2
// to 1, so the timer stops at the second 2. A negative count is never lowered and never equals 1,
// so it loops on.
bool CAnimateCtrl::Step()
{
    if (!IsOpen() || !IsPlaying()) {
        return false;
    }
    if (m_frame < m_to) {
        ++m_frame;
    } else {
        if (m_repeatsLeft > 0) {
            --m_repeatsLeft;
        }
        m_frame = m_from;
    }
    if (m_repeatsLeft == 1 && m_frame == m_to) {
        m_timer.stop();  // the last round ends on its last frame
    }
    update();
    return true;
}

QSize CAnimateCtrl::sizeHint() const
{
    return IsOpen() ? m_frameSize : QWidget::sizeHint();
}

const QImage& CAnimateCtrl::Frame(int frame)
{
    QImage& image = m_frames[static_cast<std::size_t>(frame)];
    // A null image marks a frame not drawn yet; if the function returns null, it is asked again at
    // the next paint.
    if (image.isNull() && m_draw) {
        image = m_draw(frame);
    }
    return image;
}

void CAnimateCtrl::paintEvent(QPaintEvent*)
{
    if (!IsOpen()) {
        return;
    }
    QPainter painter(this);
    const QImage& image = Frame(m_frame);
    const QPoint at((width() - image.width()) / 2, (height() - image.height()) / 2);
    painter.drawImage(at, image);
}

}  // namespace platform::ui
