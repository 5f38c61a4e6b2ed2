// Windows open inside the screen's available area: the rule on rectangles,
// and the fitter on windows of the offscreen screen (800x600).
#include "platform/ui/ScreenFit.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using platform::ui::FitFrameInto;

TEST(ScreenFitTest, FramesAreMovedThenShrunkIntoTheArea)
{
    // A desktop panel takes the top 27 pixels of a 1366x768 screen.
    const QRect area(0, 27, 1366, 741);
    struct Case {
        const char* what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside: kept", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
        {"filling the area exactly: kept", area, area},
        {"off the right: moved left", QRect(1200, 100, 400, 300), QRect(966, 100, 400, 300)},
        {"under the panel: moved down", QRect(100, 0, 400, 300), QRect(100, 27, 400, 300)},
        {"off the bottom: moved up", QRect(10, 600, 400, 300), QRect(10, 468, 400, 300)},
        {"left of and above the area: moved in", QRect(-50, -50, 400, 300), QRect(0, 27, 400, 300)},
        {"1024x768 plus a title bar: as tall as the area", QRect(0, 0, 1032, 802), QRect(0, 27, 1032, 741)},
        {"wider and taller than the area: the area", QRect(-10, -10, 2000, 1000), area},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitFrameInto(c.frame, area), c.expected) << c.what;
    }
}

class ScreenFitWindowTest : public ::testing::Test, public uitest::WithApp {
protected:
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    platform::ui::CScreenFitter m_fitter;
};

// The main window's first size and the help window's are taller than the
// screen: each opens wholly inside it, a placed window where it was put as
// far as it fits.
TEST_F(ScreenFitWindowTest, WindowsTooBigForTheScreenOpenInsideIt)
{
    QWidget frame;
    frame.resize(1024, 768);
    QTextBrowser help(&frame);
    help.setWindowFlag(Qt::Window);
    help.resize(760, 640);
    QWidget placed;
    placed.setGeometry(500, 400, 400, 300);
    for (QWidget* window : {&frame, static_cast<QWidget*>(&help), &placed}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(Available().contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    }
    EXPECT_EQ(placed.size(), QSize(400, 300));  // moved, not shrunk
    // The help window opens over its owner's middle.
    EXPECT_LE((help.frameGeometry().center() - frame.frameGeometry().center()).manhattanLength(), 2);
}

// A window that fits keeps the geometry it was given; one shown again after
// the user moved it keeps the user's place; a window never shrinks below its
// minimum size.
TEST_F(ScreenFitWindowTest, FittingWindowsUsersPlacesAndMinimumSizesAreKept)
{
    QDialog fits;
    fits.setGeometry(50, 60, 300, 200);
    fits.show();
    EXPECT_EQ(fits.geometry(), QRect(50, 60, 300, 200));
    fits.hide();
    fits.move(700, 500);  // the user's choice, partly off the screen
    fits.show();
    EXPECT_EQ(fits.pos(), QPoint(700, 500));

    QWidget large;
    large.setMinimumSize(900, 700);
    large.show();
    EXPECT_EQ(large.size(), QSize(900, 700));
}

}  // namespace
