// The diagnostic view offscreen: odd rows drawn blue, the copy, "Call Unit
// Now" following the last called unit; lines shown in batches keep their
// order at the line cap, and the diagnostic log gets every line.
#include "lumvex/views/diagnostic/DiagnosticView.h"

#include "lumvex/views/diagnostic/DiagnosticFeed.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace diagnostic_view_cases {

using namespace lumvex::diagnostic;

namespace {

TEST(DiagnosticView, OddRowsAreDrawnBlue)
{
    uitest::App();
    DiagnosticView view(DiagnosticViewOptions {});
    for (const auto& [text, level] : SampleDiagnosticFeed()) view.AddLine(text, level);
    view.Flush();
    view.resize(760, 300);
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    uitest::KeepPicture(shot, "diagnostic-view");
    // The diagnostic column's text, row 0 (black) and row 1 (blue).
    const QRect row0 = view.visualRect(view.model()->index(0, 1));
    const QRect row1 = view.visualRect(view.model()->index(1, 1));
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

std::string Cell(const DiagnosticView& view, int row)
{
    return view.model()->index(row, 1).data().toString().toStdString();
}

// A modem's answer comes with its line breaks; a row shows all of it on one
// line, each break as the diagnostic log writes it, while the copy keeps
// the breaks escaped.
TEST(DiagnosticView, AModemAnswerShowsWholeOnOneLine)
{
    uitest::App();
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"COM7 ModemResponse:       \r\nOK\r\n", "__OK__"},
        {"COM7 ModemResponse:       ATH\r\r\nOK\r\n", "ATH___OK__"},
        {"COM7 ModemResponse:       AT+CGMM\r\r\nGSM MODEM\r\n\r\nOK\r\n", "AT+CGMM___GSM MODEM____OK__"},
        {"COM7 ModemResponse:       \tPrice \xA3" "5", "_Price \u00A3" "5"},  // Windows-1252 text stays
    };
    DiagnosticView view(DiagnosticViewOptions {});
    for (const auto& c : cases) view.AddLine(c.line, 4);
    view.Flush();
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].shown);
        EXPECT_EQ(Cell(view, row), cases[row].shown);
        EXPECT_EQ(view.model()->index(row, 0).data().toString().toStdString(), "COM7 ModemResponse:");
    }
    EXPECT_NE(view.Copy().find("ATH\\r\\r\\nOK\\r\\n"), std::string::npos);
    view.resize(760, 200);
    view.show();
    uitest::Shot(view, "diagnostic-view-modem-answers");
}

TEST(DiagnosticView, LinesReachTheRowsInOrderAndTheCapKeepsTheNewest)
{
    constexpr int kMax = static_cast<int>(CDiagnosticLines::kMaxLines);
    // Lines shown before, then lines queued in one batch; the rows are the
    // newest kMax of them all, oldest first.
    struct Case {
        const char* name;
        int shownFirst;
        int queued;
    } cases[] = {
        {"below the cap", 10, 20},
        {"a batch past the cap", kMax - 5, 12},
        {"a batch larger than the cap", 7, kMax + 3},
    };
    uitest::App();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticView view(DiagnosticViewOptions {});
        int n = 0;
        for (; n < c.shownFirst; ++n) view.AddLine("L: " + std::to_string(n), 0);
        view.Flush();
        for (; n < c.shownFirst + c.queued; ++n) view.AddLine("L: " + std::to_string(n), 0);
        EXPECT_EQ(view.model()->rowCount(), c.shownFirst) << "queued lines wait for their batch";
        // The batch comes without being asked for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() == std::min(n, kMax); }));
        const int first = std::max(0, n - kMax);
        EXPECT_EQ(Cell(view, 0), std::to_string(first));
        EXPECT_EQ(Cell(view, view.model()->rowCount() - 1), std::to_string(n - 1));
        EXPECT_EQ(view.Lines().Count(), static_cast<std::size_t>(view.model()->rowCount()));
        for (int row = 1; row < view.model()->rowCount(); row += 997)
            ASSERT_EQ(Cell(view, row), std::to_string(first + row));
    }
}

TEST(DiagnosticView, TheLogGetsEveryLineInOrderEvenPastTheCap)
{
    uitest::App();
    QTemporaryDir folder;
    const std::string path = folder.filePath("Diag.log").toStdString();
    {
        std::ofstream existing(path);
        existing << "kept\n";
    }
    const int lines = static_cast<int>(CDiagnosticLines::kMaxLines) + 2;
    {
        DiagnosticViewOptions options;
        options.logPath = path;
        DiagnosticView view(options);
        view.AddLine("  COM1 ModemCommand:   ATZ\t ", 3);
        for (int n = 1; n < lines; ++n) view.AddLine("L: " + std::to_string(n), 0);
        view.Flush();
        view.AddLine("unflushed: last", 0);  // written when the view goes
    }
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "kept");
    const std::regex stamp(R"(\d\d/\d\d/\d\d-\d\d:\d\d:\d\d (.*))");
    std::vector<std::string> texts;
    for (std::smatch match; std::getline(in, line);) {
        ASSERT_TRUE(std::regex_match(line, match, stamp)) << line;
        texts.push_back(match[1]);
    }
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(lines) + 1);
    EXPECT_EQ(texts.front(), "COM1 ModemCommand:   ATZ_");
    for (int n = 1; n < lines; ++n) ASSERT_EQ(texts[static_cast<std::size_t>(n)], "L: " + std::to_string(n));
    EXPECT_EQ(texts.back(), "unflushed: last");
}

}  // namespace

}  // namespace diagnostic_view_cases
