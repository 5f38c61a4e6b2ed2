// The diagnostic view offscreen: odd rows drawn blue, the copy, "Call Unit
// Now" following the last called unit.
#include "lumvex/views/diagnostic/DiagnosticView.h"

#include "lumvex/views/diagnostic/DiagnosticFeed.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

using namespace lumvex::diagnostic;

namespace {

int BluePixels(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 60 && c.green() < 60) ++count;
        }
    return count;
}

TEST(DiagnosticView, OddRowsAreDrawnBlue)
{
    uitest::App();
    DiagnosticView view(DiagnosticViewOptions {});
    for (const auto& [text, level] : SampleDiagnosticFeed()) view.AddLine(text, level);
    view.resize(760, 300);
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    shot.save("/tmp/lumvex_diagnostics.png");
    // The diagnostic column's text, row 0 (black) and row 1 (blue).
    const int left = view.columnWidth(0);
    const QRect row0 = view.visualItemRect(view.topLevelItem(0)).adjusted(left, 0, 0, 0);
    const QRect row1 = view.visualItemRect(view.topLevelItem(1)).adjusted(left, 0, 0, 0);
    EXPECT_EQ(BluePixels(shot, row0), 0);
    EXPECT_GT(BluePixels(shot, row1), 10);
}

TEST(DiagnosticView, CopiesAlignedTextAndCallUnitNowNeedsACalledUnit)
{
    uitest::App();
    std::string called;
    int calls = 0;
    DiagnosticViewOptions options;
    options.lastCalledUnit = [&] { return called; };
    options.callUnitNow = [&] { ++calls; };
    DiagnosticView view(options);
    view.AddLine("A: one", 3);
    view.AddLine("Longer: two\t", 4);
    EXPECT_EQ(view.Copy(), "A:      one\r\nLonger: two<09>\r\n");  // only spaces are trimmed
    EXPECT_FALSE(view.CallUnitNowAction()->isEnabled());
    called = "VAN1";
    view.UpdateCallUnitNow();
    ASSERT_TRUE(view.CallUnitNowAction()->isEnabled());
    view.CallUnitNowAction()->trigger();
    EXPECT_EQ(calls, 1);
}

}  // namespace
