/*
 * Drives the progress window, the user services that show it, and the frame animation in the way a
 * long task would. Cancelling only leaves a mark that the task reads when it pumps messages or
 * asks; the window stays up until the task hides it. The animation cases call Step themselves
 * instead of waiting for the timer, so the frame sequences do not depend on the machine's speed.
 */
#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/ProgressWnd.h"
#include "platform/ui/QtUserServices.h"

#include "UiTestSupport.h"

#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::ui;

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::App(); }
};

TEST_F(ProgressTest, RangeStepsTextAndACancelTheCallerSees)
{
    QWidget owner;
    owner.show();
    CProgressWnd progress(&owner, "Preparing Track");
    progress.GoModal("Progress");
    EXPECT_EQ(progress.windowTitle(), "Progress");
    EXPECT_EQ(QApplication::activeModalWidget(), &progress);
    EXPECT_EQ(progress.windowModality(), Qt::WindowModal);

    progress.SetRange(0, 250, 100);
    progress.SetText("Initialising Heading Data: 'Van 1' ...");
    // Each step returns the position it started from. The third would go from 200 to 300 and is
    // held at 250.
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(progress.StepIt(), 100);
    EXPECT_EQ(progress.StepIt(), 200);
    EXPECT_EQ(progress.GetPos(), 250);  // held within the range
    // SetPos also returns the old position, and -5 is held at the lower end, 0.
    EXPECT_EQ(progress.SetPos(-5), 250);
    EXPECT_EQ(progress.GetPos(), 0);
    EXPECT_TRUE(progress.PeekAndPump());

    const QImage shot = uitest::Shot(progress, "progress");
    EXPECT_GT(shot.width(), 300);
    progress.SetPos(125);
    const QImage half = uitest::Shot(progress, "progress-half");
    // Only the bar's area is compared, so the change from 0 to 125 has to show in the bar itself.
    const QRect bar(progress.findChild<QProgressBar*>()->geometry());
    EXPECT_NE(shot.copy(bar), half.copy(bar));

    QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.PeekAndPump());
    EXPECT_TRUE(progress.isVisible());  // the task decides when it ends
    // Even after a cancel, closing the window is refused; only Hide takes it down and ends its
    // modality.
    progress.close();
    EXPECT_TRUE(progress.isVisible());
    progress.Hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressTest, UserServicesShowProgressMessagesAndWaits)
{
    QtUserServices services;
    services.BeginProgress("Report", 0, 10);
    services.SetProgressPosition(4);
    services.SetProgressText("Vehicle 1");
    ASSERT_NE(services.Progress(), nullptr);
    EXPECT_EQ(services.Progress()->GetPos(), 4);
    EXPECT_EQ(services.Progress()->GetText(), "Vehicle 1");
    EXPECT_FALSE(services.IsCancelled());
    services.Progress()->Cancel();
    EXPECT_TRUE(services.IsCancelled());
    services.EndProgress();
    // Ending the progress also clears the cancel, so it does not carry over to the next task.
    EXPECT_FALSE(services.IsCancelled());

    // Arranged beforehand, because MessageBox does not return until the box has been answered.
    uitest::WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8("Cost \u00a35?"));
        box->button(QMessageBox::No)->click();
    });
    // The literal is split because a hex escape takes in every hex digit after it, and the 5 would
    // become part of it. The single byte 0xA3 must appear in the box as a pound sign.
    EXPECT_EQ(services.MessageBox("Title", "Cost \xA3" "5?", platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo),
              platform::MessageAnswer::No);

    services.BeginWait("working");
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    services.EndWait();
    services.EndWait();  // one too many: harmless
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(services.PumpMessages());
}

std::vector<QImage> NumberedFrames(int count)
{
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(20, 10, QImage::Format_RGB32);
        // The red value tells the frames apart: frame 3 has 60. Frame 12 has 240, so more than 13
        // frames would pass the limit of 255.
        frame.fill(QColor(i * 20, 0, 0));
        frames.push_back(frame);
    }
    return frames;
}

TEST_F(ProgressTest, AnimationPlaysLoopsRepeatsAndStopsByTimerSteps)
{
    CAnimateCtrl animation;
    EXPECT_FALSE(animation.Play(0, 3, -1));
    ASSERT_TRUE(animation.Open(NumberedFrames(5), 100));
    EXPECT_EQ(animation.GetFrameTime(), 100);

    auto frames = [&](int steps) {
        // The frame before the first step is recorded too, so n steps give n + 1 entries.
        std::vector<int> seen{animation.GetFrame()};
        for (int i = 0; i < steps; ++i) {
            animation.Step();
            seen.push_back(animation.GetFrame());
        }
        return seen;
    };
    animation.Play(1, 3, -1);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_EQ(frames(6), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));

    // Two passes over frames 0 to 2: five steps reach the end of the second pass, and the two
    // after that stay on frame 2.
    animation.Play(0, 2, 2);
    EXPECT_EQ(frames(7), (std::vector<int>{0, 1, 2, 0, 1, 2, 2, 2}));
    EXPECT_FALSE(animation.IsPlaying());

    animation.Play(4, 4, 0);  // a resting frame
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.GetFrame(), 4);
    // The end frame may lie past the clip's last one, 4. One step reaches frame 1, where Stop
    // holds it against further steps.
    animation.Play(0, 99, -1);
    animation.Step();
    EXPECT_TRUE(animation.Stop());
    EXPECT_EQ(frames(2), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(animation.Seek(3));

    animation.resize(20, 10);
    const QImage shot = uitest::Shot(animation, "animation");
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(60, 0, 0));
}

// A clip of drawn frames draws each frame the first time it is shown,
// once, and shows what the function drew.
TEST_F(ProgressTest, AClipOfDrawnFramesDrawsAFrameWhenFirstShown)
{
    std::vector<int> drawn;
    const std::vector<QImage> numbered = NumberedFrames(5);
    CAnimateCtrl animation;
    EXPECT_FALSE(animation.Open(0, QSize(10, 10), [](int) { return QImage(); }, 100));
    // The function keeps references to the two vectors; they are declared before the animation and
    // so outlive it.
    ASSERT_TRUE(animation.Open(5, QSize(10, 10), [&](int frame) {
        drawn.push_back(frame);
        return numbered[static_cast<std::size_t>(frame)];
    }, 100));
    EXPECT_EQ(animation.GetFrameCount(), 5);
    // The size is the one given to Open, since no frame has been drawn yet to tell it.
    EXPECT_EQ(animation.sizeHint(), QSize(10, 10));
    EXPECT_TRUE(drawn.empty());
    animation.resize(20, 10);
    animation.Seek(3);
    EXPECT_EQ(uitest::Shot(animation, "drawn-clip").pixelColor(5, 5), QColor(60, 0, 0));
    animation.Seek(1);
    uitest::Shot(animation, "drawn-clip-again");
    animation.Seek(3);
    EXPECT_EQ(uitest::Shot(animation, "drawn-clip-back").pixelColor(5, 5), QColor(60, 0, 0));
    // Three pictures but two drawings: frame 3 is kept from its first showing, and frame 0, never
    // painted, is not drawn at all.
    EXPECT_EQ(drawn, (std::vector<int>{3, 1}));
}

}  // namespace
