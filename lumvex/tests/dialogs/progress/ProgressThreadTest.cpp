// The report progress window: the rounded total and its text, Cancel as a
// flag until Terminate, and a worker's callbacks handed over without
// waiting.
#include "lumvex/dialogs/progress/ProgressThread.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lumvex {
namespace {

// One progress object serves a whole test. Started opens its window, and Callback enters through
// the static function with the object's address, as a report worker does. A true answer means that
// the user has cancelled.
class ProgressThreadTest : public ::testing::Test, public uitest::WithApp {
protected:
    CProgressThread& Started(const std::string& title = "Creating Report")
    {
        // The title is set before Start because the window is created there and is checked for it
        // straight afterwards.
        m_progress.SetTitle(title);
        EXPECT_TRUE(m_progress.Start());
        return m_progress;
    }
    int BarValue() { return m_progress.Dialog().findChild<QProgressBar*>()->value(); }
    std::string Text() { return m_progress.Dialog().GetText(); }
    bool Callback(const std::string& text, double increment)
    {
        return CProgressThread::DespatcherUpdateProgressBar(&m_progress, text, increment);
    }

    CProgressThread m_progress;
};

// The running total is rounded, not each increment: 0.4 shows 0, then 0.6 shows 1. The third 40
// would make 120 and shows 100. There is no lower stop, so -3 is shown as it is.
TEST_F(ProgressThreadTest, TheTotalRoundsHalfUpAndStopsAtOneHundred)
{
    struct Case {
        std::vector<double> increments;
        std::vector<int> shown;
    };
    for (const Case& c : {Case {{40, 40, 40}, {40, 80, 100}}, Case {{0.4, 0.2}, {0, 1}}, Case {{0, -3}, {0, -3}}}) {
        // Each case needs its own dialog, because the total carries on from one update to the
        // next.
        CProgressDialog dialog;
        std::vector<int> shown;
        for (double increment : c.increments) {
            dialog.UpdateProgressBarMessage("step", increment);
            shown.push_back(dialog.Percentage());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ProgressThreadTest, StartShowsTheTitleAndTheCallbackStepsTheWindow)
{
    auto& progress = Started("KOVRA Location Report");
    EXPECT_EQ(progress.Dialog().windowTitle(), "KOVRA Location Report");
    EXPECT_EQ(BarValue(), 0);
    EXPECT_FALSE(Callback("Reading unit logs", 40));
    // On the window's own thread the update is done before the callback returns, so the bar can be
    // read at once.
    EXPECT_EQ(BarValue(), 40);
    EXPECT_EQ(Text(), "40% Complete:   Reading unit logs");
    const QImage shot = uitest::Shot(progress.Dialog(), "progress-40");
    EXPECT_GT(uitest::InkIn(shot, shot.rect(), shot.pixelColor(0, 0)), 500);
    progress.Terminate();
    EXPECT_FALSE(progress.IsShown());
}

TEST_F(ProgressThreadTest, CancelOnlyRaisesTheFlagUntilTerminate)
{
    auto& progress = Started();
    EXPECT_FALSE(Callback("one", 10));
    QTest::mouseClick(progress.Dialog().findChild<QPushButton*>(), Qt::LeftButton);
    QTest::keyClick(&progress.Dialog(), Qt::Key_Escape);
    // The button, Escape and the close box all leave the window open; only Terminate takes it
    // down.
    progress.Dialog().close();
    EXPECT_TRUE(progress.IsShown());
    EXPECT_TRUE(Callback("two", 10));
    EXPECT_TRUE(Callback("three", 10));
    // Steps after the cancel still count: 10 + 10 + 10 gives 30.
    EXPECT_EQ(BarValue(), 30);
    progress.Terminate();
    EXPECT_FALSE(progress.IsShown());
    progress.Terminate();  // a second time does nothing
}

TEST_F(ProgressThreadTest, CallbacksWithoutAWindowAnswerNotCancelled)
{
    EXPECT_FALSE(CProgressThread::DespatcherUpdateProgressBar(nullptr, "text", 10));
    // Terminate before Start does nothing.
    m_progress.Terminate();
    EXPECT_FALSE(m_progress.IsShown());
}

TEST_F(ProgressThreadTest, AWorkersCallbacksNeverWaitAndTheWindowEndsOnTheirTotal)
{
    auto& progress = Started();
    // 2000 steps of 0.05 make 100. The binary sum may be off by a tiny amount, which the rounding
    // absorbs.
    constexpr int kCalls = 2000;
    bool cancelledSeen = false;
    // cancelledSeen is a plain bool: only the worker writes it, and this thread reads it after the
    // join.
    std::thread worker([&] {
        for (int i = 0; i < kCalls; ++i) {
            cancelledSeen |= Callback("row " + std::to_string(i), 0.05);
        }
    });
    // The user-interface thread serves the handed-over updates meanwhile.
    const bool ended = QTest::qWaitFor([&] { return Text() == "100% Complete:   row 1999"; }, 10000);
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Text(), "100% Complete:   row 1999");
    EXPECT_EQ(BarValue(), 100);
    EXPECT_FALSE(cancelledSeen);

    // A cancel is seen by the worker.
    QTest::mouseClick(progress.Dialog().findChild<QPushButton*>(), Qt::LeftButton);
    bool cancelled = false;
    std::thread late([&] { cancelled = Callback("late", 0); });
    // join() does not serve the event loop, so a callback that waited for this thread would hang
    // the test here.
    late.join();
    EXPECT_TRUE(cancelled);
    progress.Terminate();
}

}  // namespace
}  // namespace lumvex
