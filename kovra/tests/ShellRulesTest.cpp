// The shell's window-free rules: one copy per session, the start-up
// document, the recent-file list, the frame's layout, the saved placement,
// the status-bar texts and the order of the close.
#include "kovra/app/DocumentChoice.h"
#include "kovra/app/SingleInstanceGuard.h"
#include "kovra/frame/FrameLayout.h"
#include "kovra/frame/ShutDownSequence.h"
#include "kovra/frame/StatusPaneTexts.h"
#include "kovra/frame/WindowCascade.h"
#include "kovra/frame/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/address/PostCode.h"
#include "shared/grid/CoordTransform.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace kovra {
namespace {

// The lock belongs to a live guard object, so scope decides who holds it: both guards of the inner
// block exist together and compete for one file, and the first one made wins.
TEST(SingleInstanceGuardTest, ASecondCopyIsRefusedUntilTheFirstEnds)
{
    uitest::TempConfig folder;
    const auto lockFile = folder.Dir() / CSingleInstanceGuard::kInstanceName;
    {
        CSingleInstanceGuard first(lockFile);
        CSingleInstanceGuard second(lockFile);
        EXPECT_TRUE(first.IsFirstInstance());
        EXPECT_FALSE(second.IsFirstInstance());
    }
    // The block's end has destroyed both earlier guards, which frees the lock. Made inside the
    // block, this guard would be refused like the second one.
    CSingleInstanceGuard again(lockFile);
    EXPECT_TRUE(again.IsFirstInstance());
    // No folder for the lock: the program runs.
    CSingleInstanceGuard nowhere(folder.Dir() / "missing" / "lock");
    EXPECT_TRUE(nowhere.IsFirstInstance());
}

TEST(DocumentChoiceTest, FirstMatchWinsAndIsLogged)
{
    using Recent = std::optional<std::vector<std::string>>;
    // An absent list (nullopt) and an empty one lead to the same default document but to different
    // log lines, so the recent files are held as an optional vector rather than a plain one.
    struct Case {
        std::string commandLine;
        Recent recent;
        std::string path;
        std::string line;
    };
    const std::string home = "/data/";
    // A path on the command line beats the recent list. From that list just the first entry
    // counts: with {"", "/y/older.xxx"} the older file is not tried and the default document is
    // chosen.
    const std::vector<Case> cases = {
        {"/x/fleet.xxx", Recent({"/y/last.xxx"}), "/x/fleet.xxx",
         "COrbelApp::InitInstance() Parameter passed, strDocFile=/x/fleet.xxx"},
        {"", Recent({"/y/last.xxx", "/y/older.xxx"}), "/y/last.xxx",
         "COrbelApp::InitInstance() From MRU, strDocFile=/y/last.xxx"},
        {"", Recent({"", "/y/older.xxx"}), "/data/Default.xxx",
         "COrbelApp::InitInstance() MRU was Empty, strDocFile=/data/Default.xxx"},
        {"", Recent(std::vector<std::string> {}), "/data/Default.xxx",
         "COrbelApp::InitInstance() MRU was Empty, strDocFile=/data/Default.xxx"},
        {"", std::nullopt, "/data/Default.xxx", "COrbelApp::InitInstance() No MRU, strDocFile=/data/Default.xxx"},
    };
    for (const auto& c : cases) {
        const auto choice = ChooseDocumentPath(c.commandLine, c.recent, home);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.logLine, c.line);
    }
}

TEST(FrameLayoutTest, ColumnAndRowsFollowTheFormula)
{
    // The input holds the font's base units across and down, the column toggle, whether the view
    // is a map, the client width and height, and optionally the width the views need. The expected
    // values are left pane width, column width, overview height and track height.
    struct Case {
        FrameLayoutInput input;
        FrameLayout expected;
    };
    // The width is x*135/4, less 9 for each unit x lies below 8 or plus 9 for each above; the
    // height is y*200/8, corrected by 5 a unit the opposite way from 16. For 6 by 13 that is 202 -
    // 18 = 184, raised to the 300 the views need, and 325 + 15 = 340, which leaves 700 - 340 = 360
    // for the overview.
    const std::vector<Case> cases = {
        // Classic base units: a 270-wide column, a 400-high track row.
        {{8, 16, true, true, 1000, 700}, {730, 270, 300, 400}},
        // Larger font: W = 10*135/4 + 2*9 = 355, H = 18*200/8 - 2*5 = 440.
        {{10, 18, true, true, 1000, 700}, {645, 355, 260, 440}},
        // Smaller font: W = 7*135/4 - 9 = 227 (236.25 truncated), H = 15*200/8 + 5 = 380.
        {{7, 15, true, true, 1000, 700}, {773, 227, 320, 380}},
        // Toggle off, or a view that is not a map: no column.
        {{8, 16, false, true, 1000, 700}, {1000, 0, 700, 0}},
        {{8, 16, true, false, 1000, 700}, {1000, 0, 700, 0}},
        // Narrower than the column: 100 for the left pane; shorter than the row: 0.
        {{8, 16, true, true, 200, 300}, {100, 270, 0, 400}},
        // Exactly the column's width leaves 0, not 100.
        {{8, 16, true, true, 270, 400}, {0, 270, 0, 400}},
        // A small font gives 184, but the views need 300: the column takes 300.
        {{6, 13, true, true, 1000, 700, 300}, {700, 300, 360, 340}},
        // Views that need less than the formula leave it as it is.
        {{8, 16, true, true, 1000, 700, 200}, {730, 270, 300, 400}},
    };
    for (const auto& c : cases) {
        const auto layout = ComputeFrameLayout(c.input);
        EXPECT_EQ(layout.leftWidth, c.expected.leftWidth) << c.input.baseUnitX << " " << c.input.clientWidth;
        EXPECT_EQ(layout.columnWidth, c.expected.columnWidth);
        EXPECT_EQ(layout.overviewHeight, c.expected.overviewHeight);
        EXPECT_EQ(layout.trackHeight, c.expected.trackHeight);
    }
}

// The bytes are checked at fixed offsets and not just by a round trip, because an encoder and
// decoder changed together would still agree with each other while records already stored became
// unreadable.
TEST(WindowPlacementTest, RecordIsFortyFourLittleEndianBytes)
{
    WindowPlacement placement;
    placement.showCommand = WindowPlacement::kShowMaximised;
    placement.normal = {-10, 20, 800, 600};
    const auto bytes = EncodePlacement(placement);
    ASSERT_EQ(bytes.size(), 44u);
    // The record opens with its own length, 44, then four zero bytes, then the show command, 3 for
    // maximised, each as four bytes with the lowest first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t> {44, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    // The normal rectangle starts at byte 28 and its four 4-byte edges fill the record to 44. A
    // left edge of -10 is 0xFFFFFFF6 in two's complement, so F6 comes first; a negative edge must
    // survive for screens left of the primary one.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 28, bytes.begin() + 32),
              (std::vector<uint8_t> {0xF6, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(DecodePlacement(bytes), placement);

    // Minimised (2) is stored as normal.
    placement.showCommand = 2;
    EXPECT_EQ(DecodePlacement(EncodePlacement(placement))->showCommand, WindowPlacement::kShowNormal);

    // The length must match exactly: 43, 45 and 0 bytes each decode to no placement, rather than
    // to one that is partly filled.
    auto shorter = bytes;
    shorter.pop_back();
    EXPECT_FALSE(DecodePlacement(shorter));
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodePlacement(longer));
    EXPECT_FALSE(DecodePlacement({}));
}

TEST(WindowPlacementTest, RestoredRectangleIsClampedOntoTheScreens)
{
    // These rectangles hold left, top, right and bottom edges, not a width and height. The second
    // screen ends at x = 0, where the primary one begins.
    const ScreenRect primary {0, 0, 1920, 1080};
    const ScreenRect left {-1280, 0, 0, 1024};
    struct Case {
        ScreenRect stored;
        std::vector<ScreenRect> screens;
        ScreenRect expected;
    };
    // In the third case the left and top edges are already fine and stay, while right 2100 becomes
    // 1920 - 50 = 1870 and bottom 1300 becomes 1080 - 50 = 1030. The window on the lost left
    // screen is 800 by 600, so from the corner 50, 50 it reaches 850, 650.
    const std::vector<Case> cases = {
        {{100, 100, 900, 700}, {primary}, {100, 100, 900, 700}},
        // Right of and below the screen: pulled back 50 inside.
        {{2000, 1200, 2600, 1500}, {primary}, {50, 50, 1870, 1030}},
        {{1500, 900, 2100, 1300}, {primary}, {1500, 900, 1870, 1030}},
        // On a screen to the left that is still attached: left there.
        {{-1000, 100, -200, 700}, {primary, left}, {-1000, 100, -200, 700}},
        // On a screen to the left that is gone, or above the screen: moved
        // onto the primary screen with its size.
        {{-1000, 100, -200, 700}, {primary}, {50, 50, 850, 650}},
        {{100, -900, 700, -100}, {primary}, {50, 50, 650, 850}},
        // Too large once moved: cut at the margin.
        {{-3000, 0, -100, 2000}, {primary}, {50, 50, 1870, 1080}},
    };
    for (const auto& c : cases) {
        const auto rect = ClampToScreens(c.stored, primary, c.screens);
        EXPECT_EQ(rect, c.expected) << c.stored.left << "," << c.stored.top;
    }
}

// The date pane writes day before month under the C locale too, whose %x
// is month first.
TEST(StatusPaneTextsTest, DatePaneWritesDayBeforeMonth)
{
    // The first of February tells the two orders apart: month first would give 02/01/2025.
    std::tm local {};
    // The tm structure counts years from 1900 and months from zero.
    local.tm_year = 2025 - 1900;
    local.tm_mon = 1;  // February
    local.tm_mday = 1;
    local.tm_hour = 12;
    // A negative value lets mktime work out whether summer time applies. As mktime reads the
    // fields as local time, the expected texts hold in whatever time zone the test runs.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(DatePaneText(when), "01/02/2025");
    EXPECT_EQ(TimePaneText(when), "12:00:00");
}

TEST(StatusPaneTextsTest, PositionPaneFollowsTheDegreesDisplay)
{
    CTemporaryDataRoot root("kovra-panes");
    // The set-up is reached through static calls and so outlives a single test. Removing it first
    // gives a known start, and the removal at the end leaves none of it for later tests.
    CPostCode::RemoveQuestDLL();
    ASSERT_TRUE(CPostCode::SetupQuestDLL(root.Folder().string()));
    // The fields are a flag for having a position, the zoom, the kilometres flag, latitude and
    // longitude. With the first flag false the pane stays empty even when the coordinates are
    // good.
    MapCursorState cursor {true, 12.5, true, 51.5, -0.1};
    EXPECT_EQ(PositionPaneText(cursor, 5), "Error");
    EXPECT_EQ(PositionPaneText(cursor, -1), "Error");
    EXPECT_EQ(root.LogLinesWith("CPostCode::GetLatString() Invalid iDegreeDisplay=5"), 1);
    // Latitude 91 and longitude -181 lie just past the valid ranges of 90 and 180 degrees. They
    // blank the pane, while an unknown display number gives "Error".
    EXPECT_EQ(PositionPaneText({true, 1, true, 91, 0}, 0), "");
    EXPECT_EQ(PositionPaneText({true, 1, true, 0, -181}, 0), "");
    EXPECT_EQ(PositionPaneText({false, 1, true, 51.5, -0.1}, 0), "");

    // The calls that build the expected text name no display, so it is set to 0 here to agree with
    // the 0 passed to the pane.
    ASSERT_TRUE(CPostCode::SetupDegreeDisplay(0));
    const std::string latLong = "   " + CPostCode::GetLatString(51.5) + "   " + CPostCode::GetLongString(-0.1);
    EXPECT_EQ(PositionPaneText(cursor, 0), "Zoom: 12.5 km" + latLong);
    cursor.unitIsKilometres = false;
    // The first 16 characters are exactly "Zoom: 12.5 miles"; the position after them is written
    // differently in this display and is not compared.
    EXPECT_EQ(PositionPaneText(cursor, 1).substr(0, 16), "Zoom: 12.5 miles");

    const auto grid = PositionPaneText(cursor, 3);
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. Just the leading digits of easting and northing are compared, which leaves room for
    // small differences in the conversion.
    EXPECT_EQ(grid.rfind("Zoom: 12.5 miles   E: 5", 0), 0u) << grid;
    EXPECT_NE(grid.find("   N: 1"), std::string::npos) << grid;
    std::string reference;
    ASSERT_TRUE(CCoordTransform::LatLong_To_GridRef(51.5, -0.1, 4, reference));
    EXPECT_EQ(PositionPaneText(cursor, 4), "Zoom: 12.5 miles   " + reference);
    // Outside the National Grid both fall back to latitude and longitude.
    const MapCursorState far {true, 3, true, -33.9, 151.2};
    const std::string farLatLong = "   " + CPostCode::GetLatString(-33.9) + "   " + CPostCode::GetLongString(151.2);
    EXPECT_EQ(PositionPaneText(far, 3), "Zoom: 3.0 km" + farLatLong);
    EXPECT_EQ(PositionPaneText(far, 4), "Zoom: 3.0 km" + farLatLong);
    CPostCode::RemoveQuestDLL();
}

// Writes down the name of each step it is asked to do, so that a test can compare order, omissions
// and repeats in one vector comparison.
class StepRecorder : public IShutDownSteps {
public:
    explicit StepRecorder(bool answer) : m_answer(answer) {}
    // The comma operator records the question first and then returns the prepared answer, so a
    // refused close still leaves "ask" in the list.
    bool ConfirmQuit() override { return Add("ask"), m_answer; }
    void DeleteSpecialModeUnits() override { Add("special"); }
    void SaveWindowPlacement() override { Add("placement"); }
    void SavePreferences() override { Add("prefs"); }
    void NotifyShutDownEvent() override { Add("event"); }
    void SaveDocument() override { Add("save"); }
    void StopEngine() override { Add("engine"); }
    void StopAnimations() override { Add("animations"); }

    std::vector<std::string> steps;

private:
    void Add(const char* step) { steps.push_back(step); }
    bool m_answer;
};

TEST(ShutDownSequenceTest, StepsRunInOrderOnceAndCancelKeepsRunning)
{
    auto withAsk = [&](bool ask) {
        std::vector<std::string> all = {"special", "placement", "prefs", "event", "save", "engine", "animations"};
        if (ask) {
            all.insert(all.begin(), "ask");
        }
        return all;
    };
    struct Case {
        bool answer;
        bool warningDisabled;
        CShutDownSequence::Asking asking;
        bool closes;
        std::vector<std::string> steps;
    };
    // The last two cases answer no and yet must close: with the warning disabled, or unattended,
    // the question is not put at all, which is why "ask" is absent from their steps.
    const std::vector<Case> cases = {
        {true, false, CShutDownSequence::Asking::AskUser, true, withAsk(true)},
        {false, false, CShutDownSequence::Asking::AskUser, false, {"ask"}},
        {false, true, CShutDownSequence::Asking::AskUser, true, withAsk(false)},
        {false, false, CShutDownSequence::Asking::Unattended, true, withAsk(false)},
    };
    for (const auto& c : cases) {
        StepRecorder recorder(c.answer);
        CShutDownSequence sequence;
        EXPECT_EQ(sequence.Run(recorder, c.warningDisabled, c.asking), c.closes);
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_EQ(sequence.IsClosing(), c.closes);
        // A second request: ignored once closing, asked again after Cancel.
        recorder.steps.clear();
        sequence.Run(recorder, c.warningDisabled, c.asking);
        // The list was cleared before the second run, so it holds that run alone. After a close it
        // stays empty; after Cancel it holds "ask" again, which shows that a refusal leaves the
        // sequence ready for another try.
        EXPECT_EQ(recorder.steps.empty(), c.closes);
    }
}

TEST(ShutDownSequenceTest, UnattendedCloseDuringTheQuestionRunsTheStepsOnce)
{
    // Plays a close request that arrives while the question is still open, by running the same
    // sequence again from inside ConfirmQuit. The inner run is unattended and so does not ask; if
    // it did, the two would call each other without end.
    class SignalledWhileAsking : public StepRecorder {
    public:
        SignalledWhileAsking(CShutDownSequence& sequence) : StepRecorder(true), m_sequence(sequence) {}
        bool ConfirmQuit() override
        {
            steps.push_back("ask");
            EXPECT_TRUE(m_sequence.Run(*this, false, CShutDownSequence::Asking::Unattended));
            return true;
        }

    private:
        CShutDownSequence& m_sequence;
    };
    CShutDownSequence sequence;
    SignalledWhileAsking steps(sequence);
    // The answer was yes, but the inner run has already done the seven steps and closed, so the
    // outer run must add nothing and report false.
    EXPECT_FALSE(sequence.Run(steps, false, CShutDownSequence::Asking::AskUser));
    EXPECT_EQ(steps.steps, (std::vector<std::string> {"ask", "special", "placement", "prefs", "event", "save",
                                                      "engine", "animations"}));
}

// The call windows laid out as a group: piles become a cascade inside the
// screen with every title bar in sight; a group already in sight keeps the
// user's places.
TEST(WindowCascadeTest, PiledWindowsCascadeInsideTheScreenWithEveryTitleBarInSight)
{
    const QRect area(0, 0, 1366, 738);
    constexpr int kTitle = 30;
    // Both sizes share almost the same centre, about 997 across and 470 down, so the larger frames
    // cover the smaller ones completely. QRect takes a position, a width and a height.
    const QRect small(787, 319, 420, 300);
    const QRect large(767, 290, 460, 360);
    struct Case {
        const char* what;
        std::vector<QRect> frames;
        QPoint origin;
        bool kept;
    };
    // In the corner case a 420-wide frame at x = 1300 would reach 1720 on a screen 1366 wide, so
    // the origin asked for cannot be used as it stands. In the last case the second frame sits 30
    // lower, just one title bar, which is enough to be left alone.
    const Case cases[] = {
        {"two exact piles", {small, small, large, large, small}, QPoint(700, 200), false},
        {"piled in the screen's bottom right corner", {small.translated(500, 300), small.translated(500, 300)},
         QPoint(1300, 700), false},
        {"taller than the screen", {QRect(0, 0, 400, 900), QRect(0, 0, 400, 900)}, QPoint(0, 0), false},
        {"side by side", {QRect(0, 0, 400, 300), QRect(410, 0, 400, 300), QRect(820, 0, 400, 300)}, QPoint(), true},
        {"stepped down, each bar clear", {QRect(0, 0, 400, 300), QRect(0, 30, 400, 300)}, QPoint(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QRect> placed = ArrangeForTitleBars(c.frames, c.origin, kTitle, kTitle, area);
        ASSERT_EQ(placed.size(), c.frames.size());
        // A kept group must come back identical, and a piled one must come back changed.
        EXPECT_EQ(placed == c.frames, c.kept);
        EXPECT_TRUE(TitleBarsInSight(placed, kTitle));
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(area.contains(placed[i])) << i;
            // A frame 900 high cannot both keep its size and fit into 738, so just such frames may
            // be resized.
            if (c.frames[i].height() <= area.height()) {
                EXPECT_EQ(placed[i].size(), c.frames[i].size()) << i;
            }
        }
    }
    // A cascade starts where asked when it fits there.
    EXPECT_EQ(CascadeFrames({small, small}, QPoint(100, 50), kTitle, area),
              (std::vector<QRect> {QRect(100, 50, 420, 300), QRect(130, 80, 420, 300)}));
}

}  // namespace
}  // namespace kovra
