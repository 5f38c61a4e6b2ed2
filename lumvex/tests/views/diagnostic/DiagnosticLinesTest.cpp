// The diagnostic view's rules without a window: the split, the images, the
// row limit, growing columns, auto-scroll, the log line and the clipboard.
#include "lumvex/views/diagnostic/DiagnosticLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace diagnostic_lines_cases {

using namespace lumvex::diagnostic;

namespace {

// The colon stays with the action, and later colons belong to the detail, as in "a:b". A text
// without a colon gets "---" as its action and is kept whole as the detail.
TEST(DiagnosticLines, SplitsAtTheFirstColonAndTrims)
{
    struct Case {
        const char* text;
        const char* action;
        const char* diagnostic;
    } cases[] = {
        {"COM1 ModemResponse:       OK", "COM1 ModemResponse:", "OK"},
        {"  COM2 Sync: a:b  ", "COM2 Sync:", "a:b"},
        {"no colon here ", "---", "no colon here"},
        {":", ":", ""},
        {"", "---", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitDiagnostic(c.text), std::make_pair(std::string(c.action), std::string(c.diagnostic)));
    }
}

TEST(DiagnosticLines, ImagesOutsideZeroToFourShowZero)
{
    for (auto [level, image] : {std::pair {0, 0}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {-1, 0}}) EXPECT_EQ(ImageOf(level), image);
}

TEST(DiagnosticLines, KeepsAtMostTenThousandRowsAndColumnsOnlyGrow)
{
    CDiagnosticLines lines(false);
    lines.Add("COM1 ModemCommand: ATZ", 3, "");
    // "COM1 ModemCommand:" has 18 characters, so the width is 15 + 8 × 19 = 167.
    EXPECT_EQ(lines.ActionWidth(), 15 + 8 * (18 + 1));
    EXPECT_EQ(lines.DiagnosticWidth(), 40);  // "ATZ" needs 8 × 5 = 40
    lines.Add("x: a much longer detail text", 4, "");
    // "x:" needs far less than 167, and the column keeps its width. The detail of 25 characters
    // widens its own column to 8 × 27 = 216.
    EXPECT_EQ(lines.ActionWidth(), 15 + 8 * (18 + 1));
    EXPECT_EQ(lines.DiagnosticWidth(), 8 * (25 + 2));
    // Two rows are there already, so this fills the list exactly to its limit. Add answers false
    // as long as no row has to go.
    for (std::size_t i = lines.Count(); i < CDiagnosticLines::kMaxLines; ++i) EXPECT_FALSE(lines.Add("line", 0, ""));
    // One row too many: Add answers true, the oldest row is dropped and the second one added
    // becomes row 0. Level 9 has no image and shows 0.
    EXPECT_TRUE(lines.Add("newest", 9, ""));
    EXPECT_EQ(lines.Count(), CDiagnosticLines::kMaxLines);
    EXPECT_EQ(lines.Row(0).diagnostic, "a much longer detail text");
    EXPECT_EQ(lines.Row(CDiagnosticLines::kMaxLines - 1).diagnostic, "newest");
    EXPECT_EQ(lines.Row(CDiagnosticLines::kMaxLines - 1).image, 0);
}

TEST(DiagnosticLines, ScrollsOnlyWhileTheLastRowShows)
{
    EXPECT_TRUE(ShouldScroll(true, 0, 20, 10));
    // From row 80 with 20 showing, the view reaches 80 + 20 = 100, the end of the list. From row
    // 50 it reaches only 70, so the reader's place is kept.
    EXPECT_TRUE(ShouldScroll(true, 80, 20, 100));
    EXPECT_FALSE(ShouldScroll(true, 50, 20, 100));
    EXPECT_FALSE(ShouldScroll(false, 80, 20, 100));
}

TEST(DiagnosticLines, ClipboardEscapesAndPadsEachColumnButTheLast)
{
    EXPECT_EQ(EscapeNonPrintables("a\tb\xE9\r\n"), "a<09>b<E9>\\r\\n");
    // Actions are padded to the longest, "Longer:" with 7 characters, plus one space, so "A:" gets
    // six spaces.
    const std::string text = ClipboardText({{"A:", "one"}, {"Longer:", "two\t"}, {"---", "x"}});
    EXPECT_EQ(text, "A:      one\r\nLonger: two<09>\r\n---     x\r\n");
}

TEST(DiagnosticLines, LogLinesAreTrimmedWithNonPrintablesAsUnderscoresAndAppended)
{
    // Only the outer spaces are trimmed. The tab and the byte 0xE9 at the end are kept as two
    // underscores, and the run of spaces inside stays.
    EXPECT_EQ(DiagLogLine("  COM1 ModemCommand:        ATZ\t\xE9 ", "15/12/06", "19:30:02"),
              "15/12/06-19:30:02 COM1 ModemCommand:        ATZ__\n");
    const auto path = std::filesystem::temp_directory_path() / "lumvex_diag_log_test.log";
    {
        // The block closes this stream, so its line is on disk before the log opens the same path.
        std::ofstream existing(path);
        existing << "kept\n";
    }
    CDiagLog log;
    ASSERT_TRUE(log.Open(path.string()));
    EXPECT_TRUE(log.Add("A: b", "01/01/26", "00:00:00"));
    // The log is closed before the file is read back; the refused Add that follows must leave no
    // text in it.
    log.Close();
    EXPECT_FALSE(log.Add("A: b", "01/01/26", "00:00:00"));
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "kept\n01/01/26-00:00:00 A: b\n");
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace diagnostic_lines_cases
