/*
 * Drives the animated phone and mailbox controls through their notifications and moves the frames
 * by hand with Step, so the checks don't wait for playback. A notification starts or stops the
 * loop; the tests then read the frame number, the playing state and, in the last test, the painted
 * pixels. The two controls differ in how they stop: the phone counts its calls and rests when the
 * count is back at 0, while the mailbox stops at a single read notice, however many unread ones
 * came before.
 */
#include "lumvex/views/AnimateCtrlEx.h"
#include "lumvex/views/AnimationClips.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QToolBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The toolbar is a widget, and Qt needs an application object before any widget is made. Members
// are built before SetUp runs but after the base classes, so the WithApp base has to stay.
class AnimationsTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override { uitest::App(); }
    QToolBar toolbar;
};

TEST_F(AnimationsTest, PhoneCountsCallsAndRestsOnFrame8)
{
    auto* phone = new CAnimateCellPhone;
    ASSERT_TRUE(phone->Create(QRect(0, 0, 40, 40), &toolbar, 2100));
    phone->Initialise();
    EXPECT_EQ(phone->GetFrameCount(), 18);
    EXPECT_EQ(phone->GetFrame(), 8);
    EXPECT_FALSE(phone->IsPlaying());
    EXPECT_EQ(phone->toolTip(), "Tool tip for animation");
    EXPECT_TRUE(phone->testAttribute(Qt::WA_AlwaysShowToolTips));

    phone->NotifyModemState(39);  // a finish with no call counted
    EXPECT_EQ(phone->GetActiveCalls(), 0);
    EXPECT_EQ(phone->GetFrame(), 8);

    // States 3 and 5 each count one call, and the first of them starts the loop.
    phone->NotifyModemState(3);
    phone->NotifyModemState(5);
    EXPECT_EQ(phone->GetActiveCalls(), 2);
    EXPECT_TRUE(phone->IsPlaying());
    phone->Step();
    phone->Step();
    // Two steps have led from frame 0 to frame 2, so a restart here would show as frame 0.
    phone->NotifyModemState(3);  // no restart while playing
    EXPECT_EQ(phone->GetFrame(), 2);
    phone->NotifyModemState(17);  // other states change nothing
    EXPECT_EQ(phone->GetActiveCalls(), 3);

    // Three calls are counted by now (3, 5, 3), so two finishes leave one call and the loop goes
    // on. The third brings the count to 0 and puts frame 8 back.
    phone->NotifyModemState(39);
    phone->NotifyModemState(39);
    EXPECT_TRUE(phone->IsPlaying());
    phone->NotifyModemState(39);
    EXPECT_FALSE(phone->IsPlaying());
    EXPECT_EQ(phone->GetFrame(), 8);
    EXPECT_EQ(phone->GetActiveCalls(), 0);
}

TEST_F(AnimationsTest, PhoneLoopsThroughAllFrames)
{
    CAnimateCellPhone phone;
    phone.Initialise();
    phone.NotifyCallStarted();
    std::vector<int> seen;
    // Each pass reads the frame before stepping, so index 17 holds the last of the 18 frames and
    // index 18 the wrap to 0.
    for (int i = 0; i < 20; ++i) {
        seen.push_back(phone.GetFrame());
        phone.Step();
    }
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[17], 17);
    EXPECT_EQ(seen[18], 0);
}

TEST_F(AnimationsTest, MailboxLoopsFrames1To8AndOneReadStopsIt)
{
    CAnimateMailBox mail;
    mail.Initialise();
    EXPECT_EQ(mail.GetFrameCount(), 9);
    EXPECT_EQ(mail.GetFrame(), 0);
    EXPECT_EQ(mail.toolTip(), "Tool Tip For Animated Mailbox");

    mail.NotifyUnreadMail();
    // The second notice must neither skip a frame nor need a read notice of its own.
    mail.NotifyUnreadMail();
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        seen.push_back(mail.GetFrame());
        mail.Step();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
    mail.NotifyAllMailRead();
    EXPECT_FALSE(mail.IsPlaying());
    EXPECT_EQ(mail.GetFrame(), 0);
}

TEST_F(AnimationsTest, FramesShowWavesAndAlternatingCaptions)
{
    CAnimateMailBox mail;
    mail.Initialise();
    mail.resize(AnimationClips::kMailWidth, AnimationClips::kMailHeight);
    const QRect caption = AnimationClips::MailCaptionRect();
    // Two pixels in from the caption's corner, where the caption's own background shows and not
    // its letters.
    const QPoint corner = caption.topLeft() + QPoint(2, 2);
    const QColor window = mail.palette().color(QPalette::Window);

    QImage shot = uitest::Shot(mail, "mailbox-rest");
    EXPECT_EQ(shot.pixelColor(corner), window);             // transparent around the caption
    EXPECT_GT(uitest::InkIn(shot, caption, window), 50);     // "no unread messages"
    mail.NotifyUnreadMail();
    shot = uitest::Shot(mail, "mailbox-1");
    EXPECT_EQ(shot.pixelColor(corner), QColor(255, 230, 0));  // red on yellow
    mail.Step();
    shot = uitest::Shot(mail, "mailbox-2");
    EXPECT_EQ(shot.pixelColor(corner), QColor(220, 0, 0));    // yellow on red

    CAnimateCellPhone phone;
    phone.Initialise();
    phone.resize(40, 40);
    const QImage resting = uitest::Shot(phone, "phone-rest");
    phone.NotifyCallStarted();
    phone.Step();
    phone.Step();
    phone.Step();
    const QImage sending = uitest::Shot(phone, "phone-sending");
    // The upper right part of the 40 by 40 picture, x 24 to 39 and y 0 to 19: blank at rest, drawn
    // on by frame 3.
    const QRect waves(24, 0, 16, 20);
    EXPECT_EQ(uitest::InkIn(resting, waves, window), 0);
    EXPECT_GT(uitest::InkIn(sending, waves, window), 10);
}

}  // namespace
