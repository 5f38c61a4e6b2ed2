// An animation control: plays a strip of frames at a fixed frame time.
//
// The replacement for the system's clip player. A clip is a list of equal
// frames and a frame time, the frames given or each drawn by a function
// the first time it is shown (a clip on a toolbar costs nothing at start
// beyond the frame it rests on); Play(from, to, repeat) shows `from` and then
// steps on a timer to `to` and round again: repeat < 0 loops without end,
// repeat 0 only shows `from`, repeat n plays the range n times and stops on
// `to`. Stop halts on the frame shown; Seek shows one frame.
//
// Invariants:
// - Frame indexes are clamped to the clip; without a clip nothing plays and
//   Play, Seek and Step answer false.
// - The timer runs only while playing. Step() is one timer tick, which tests
//   call instead of waiting.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform::ui {

class CAnimateCtrl : public QWidget {
public:
    explicit CAnimateCtrl(QWidget* parent = nullptr);

    bool Open(std::vector<QImage> frames, int frameMs);
    // A clip of `count` frames of `size`, frame i drawn by draw(i) when
    // first shown.
    bool Open(int count, QSize size, std::function<QImage(int)> draw, int frameMs);
    void Close();
    bool IsOpen() const { return !m_frames.empty(); }

    bool Play(int from, int to, int repeat);
    bool Stop();
    bool Seek(int frame);
    // One timer tick: advances a playing clip by one frame.
    bool Step();

    bool IsPlaying() const { return m_timer.isActive(); }
    int GetFrame() const { return m_frame; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetFrameTime() const { return m_timer.interval(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Clamp(int frame) const;
    const QImage& Frame(int frame);

    std::vector<QImage> m_frames;  // null until drawn, in a drawn clip
    QSize m_frameSize;
    std::function<QImage(int)> m_draw;
    QTimer m_timer;
    int m_frame = 0;
    int m_from = 0;
    int m_to = 0;
    int m_repeatsLeft = 0;  // < 0: without end
};

}  // namespace platform::ui
