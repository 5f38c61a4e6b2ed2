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

TEST(DiagnosticView, OddRowsAreDrawnBlue)
{
    uitest::App();
    DiagnosticView view(DiagnosticViewOptions {});
    for (const auto& [text, level] : SampleDiagnosticFeed()) view.AddLine(text, level);
    view.resize(760, 300);
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    uitest::KeepPicture(shot, "diagnostic-view");
    // The diagnostic column's text, row 0 (black) and row 1 (blue).
    const int left = view.columnWidth(0);
    const QRect row0 = view.visualItemRect(view.topLevelItem(0)).adjusted(left, 0, 0, 0);
    const QRect row1 = view.visualItemRect(view.topLevelItem(1)).adjusted(left, 0, 0, 0);
    const QColor background = shot.pixelColor(row0.right() - 2, row0.center().y());  // past the short text
    EXPECT_GT(uitest::InkIn(shot, row0, background), 10) << "row 0 has text";
    EXPECT_EQ(uitest::InkOfHue(shot, row0, uitest::kBlueHue), 0);
    EXPECT_GT(uitest::InkOfHue(shot, row1, uitest::kBlueHue), 10);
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
