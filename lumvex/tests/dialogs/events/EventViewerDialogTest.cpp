// The event viewer's window and an SOS info window, offscreen: the red
// emergency image in a row, the red centred heading and "Not Acknowledged!",
// the buttons following the model, and the close refusal.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "drevant/facade/events/RaisedEvent.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/events/EventFeed.h"
#include "lumvex/dialogs/events/EventInfoWindow.h"
#include "lumvex/dialogs/events/RtfTextDocument.h"
#include "platform/ui/tests/LayoutChecks.h"
#include "platform/ui/tests/FontTestSupport.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "lumvex/tests/dialogs/HistoryTestSupport.h"
#include "lumvex/tests/dialogs/events/EventViewerTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace event_viewer_dialog_cases {

using namespace lumvex::events;

namespace {

using eventviewertest::kUtc;
using historytest::NoWindows;

int RedPixels(const QImage& image, QRect area) { return uitest::InkOfHue(image, area, uitest::kRedHue); }

// Builds the real dialog over a real keeper and history, with the alarm, message and question
// callbacks replaced by recorders. An event given to the keeper reaches the list and the info
// windows before Keep returns, so most tests need no event loop.
struct ViewerWindow : ::testing::Test {
    ViewerWindow()
    {
        // Qt needs its application object before any widget is created, so this precedes the
        // dialog.
        uitest::App();
        history.SetWindowSender(&noWindows);
        // Holds the balance of requests and withdrawals, so 0 means that no alarm is outstanding
        // and not that none was raised.
        links.alarm = [this](bool on) { alarms += on ? 1 : -1; };
        links.tell = [this](const std::string& text) { told.push_back(text); };
        links.ask = [](const std::string&) { return true; };
        // Built in the body, after the callbacks are filled in, so that the dialog receives them
        // complete.
        viewer = std::make_unique<EventViewerDialog>(keeper, links);
    }

    // Gives null both for no window and for more than one, so a test that dereferences the result
    // has also checked that exactly one is open.
    EventInfoWindow* OnlyInfoWindow()
    {
        const auto& windows = viewer->Model().InfoWindows();
        return windows.size() == 1 ? viewer->InfoWindowOf(*windows.front()) : nullptr;
    }

    NoWindows noWindows;
    platform::LoopDispatcher ui;
    drevant::CWindowMessageRelay relay;
    COrbelEventHistory history;
    // Asks for the history on each use and forbids identical events; one test below builds its own
    // keeper that permits them.
    drevant::events::CEventKeeper keeper {ui, relay, [this] { return &history; }, [] { return false; }};
    EventViewerLinks links;
    int alarms = 0;
    std::vector<std::string> told;
    // Declared last and so destroyed first, while the keeper and history it works on still exist.
    std::unique_ptr<EventViewerDialog> viewer;
};

TEST_F(ViewerWindow, AnSosShowsItsRedImageAndAnInfoWindowWithTheRedCentredHeading)
{
    keeper.Keep(COrbelSOSEvent(COrbelEventData("VAN1", kUtc, kUtc)));
    ASSERT_EQ(viewer->List()->topLevelItemCount(), 1);
    const QImage icon = viewer->List()->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    // More than 50 of the 256 pixels must be red, which leaves room for differences in how the
    // icon is smoothed.
    EXPECT_GT(RedPixels(icon, icon.rect()), 50);
    EXPECT_TRUE(viewer->AcknowledgeButton()->isEnabled());
    EXPECT_EQ(alarms, 1);

    EventInfoWindow* window = OnlyInfoWindow();
    ASSERT_NE(window, nullptr);
    const QString text = window->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(text.startsWith("Emergency:"));
    EXPECT_TRUE(text.contains("Not Acknowledged!"));
    // grab renders the widget without showing it, so the test needs no visible window.
    const QImage shot = window->grab().toImage();
    uitest::KeepPicture(shot, "sos-info-window");
    // The heading is red and centred: red pixels in the middle third of the
    // top of the text, none at its left edge.
    const QRect textArea = window->findChild<QTextEdit*>()->geometry();
    const QRect heading(textArea.left(), textArea.top(), textArea.width(), 40);
    // For a text area 300 wide, the middle strip runs from 100 to 200 and the left one covers the
    // first 33 pixels. A heading aligned to the left would put red into the second.
    const int third = heading.width() / 3;
    EXPECT_GT(RedPixels(shot, heading.adjusted(third, 0, -third, 0)), 20);
    EXPECT_EQ(RedPixels(shot, QRect(heading.left(), heading.top(), third / 3, heading.height())), 0);
}

TEST_F(ViewerWindow, TheInfoWindowRefusesToCloseUntilAcknowledgedThenRollsAndCloses)
{
    keeper.Keep(COrbelSOSEvent(COrbelEventData("VAN1", kUtc, kUtc)));
    EventInfoWindow* window = OnlyInfoWindow();
    ASSERT_NE(window, nullptr);
    // reject is what Escape or the close button leads to; the model turns it down while the
    // emergency waits, so the window remains and the reason is told.
    window->reject();
    EXPECT_EQ(told, std::vector<std::string> {CEventViewerModel::kCloseRefused});
    EXPECT_EQ(viewer->Model().InfoWindows().size(), 1u);

    // The button is found by its caption, whose ampersand marks the shortcut key and is part of
    // the text.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "&Acknowledge") button->click();
    // Acknowledging in the info window withdraws the alarm and disables the button of the main
    // viewer too, as both work on the same model.
    EXPECT_EQ(alarms, 0);
    EXPECT_FALSE(viewer->AcknowledgeButton()->isEnabled());

    // The size hint is compared instead of the actual size, as it follows the visible contents
    // even though the window is never shown here.
    const int fullHeight = window->sizeHint().height();
    window->SetRolledUp(true);
    EXPECT_LT(window->sizeHint().height(), fullHeight);
    window->SetRolledUp(false);
    EXPECT_EQ(window->sizeHint().height(), fullHeight);

    // The same call that was refused above now closes the window, because nothing awaits
    // acknowledgement any more.
    window->reject();
    EXPECT_TRUE(viewer->Model().InfoWindows().empty());
}

TEST_F(ViewerWindow, ClearHistoryIsRefusedWhileAnEmergencyWaits)
{
    keeper.Keep(COrbelSOSEvent(COrbelEventData("VAN1", kUtc, kUtc)));
    viewer->ClearHistory();
    EXPECT_EQ(told, std::vector<std::string> {CEventViewerModel::kClearRefused});
    EXPECT_EQ(history.GetCount(), 1);
    // Acknowledging works on the selected row, so the row is selected first.
    viewer->Model().Select(0);
    viewer->Model().Acknowledge();
    viewer->ClearHistory();
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(viewer->List()->topLevelItemCount(), 0);
}

TEST_F(ViewerWindow, OnTheRelayItRebuildsAndClearsButNeverLogsAnEventItself)
{
    // A relay of its own, served on this (the Qt) thread, with a keeper that
    // permits identical events: a second log by the viewer would show.
    platform::ui::QtUserInterfaceThread qtUi;
    // This relay and its thread object are locals, while the viewer belongs to the fixture and
    // would outlive them; that is why the viewer is reset at the end.
    drevant::CWindowMessageRelay qtRelay;
    viewer->ListenTo(qtUi, qtRelay);
    // Logs the event once. Were the viewer to log it as well, nothing would filter out the
    // duplicate and the count would be 2.
    drevant::events::CEventKeeper relayKeeper {qtUi, qtRelay, [this] { return &history; }, [] { return true; }};
    COrbelSOSEvent acknowledged(COrbelEventData("VAN1", kUtc, kUtc));
    acknowledged.Acknowledge(kUtc);
    qtRelay.Send(platform::MakeMessage<platform::WM_APP_EVENT_RAISED>(
        drevant::events::RaisedEventPayload(std::make_shared<drevant::events::CRaisedEvent>(acknowledged))));
    // The relay only posts to the Qt thread, so each Send takes effect when the pending messages
    // are processed.
    qtUi.ProcessPending();
    EXPECT_EQ(history.GetCount(), 1);

    qtRelay.Send(platform::MakeMessage<platform::WM_APP_EVENT_HISTORY_INITIALISED>(&history));
    qtUi.ProcessPending();
    // Still one row: the rebuild replaces the list and does not append to it.
    EXPECT_EQ(viewer->List()->topLevelItemCount(), 1);

    qtRelay.Send(platform::MakeMessage<platform::WM_APP_EVENT_HISTORY_CLEARED>());
    qtUi.ProcessPending();
    EXPECT_EQ(viewer->List()->topLevelItemCount(), 0);
    EXPECT_EQ(history.GetCount(), 0);
    viewer.reset();  // leaves the relay before it goes
}

TEST_F(ViewerWindow, ExportsTheListToEventHistoryTxt)
{
    COrbelSOSEvent acknowledged(COrbelEventData("VAN1", kUtc, kUtc));
    acknowledged.Acknowledge(kUtc);
    keeper.Keep(acknowledged);
    platform::RecordingUserServices services;
    const auto path = std::filesystem::temp_directory_path() / "lumvex_event_history_export.txt";
    // Queued in advance as the reply to the file chooser, so no dialog appears.
    services.QueuePath(path.string());
    // Set before the second dialog is built, which receives the links in its constructor.
    links.services = &services;
    EventViewerDialog exporting(keeper, links);
    // The event was kept before this dialog existed, so its list has to be filled from the
    // history.
    exporting.Model().NewList(&history);
    exporting.ExportHistory();
    const auto calls = services.Calls();
    ASSERT_FALSE(calls.empty());
    // The second text of the first recorded call is the suggested file name; the file itself goes
    // to the queued path.
    EXPECT_EQ(calls.front().texts.at(1), "Event History.txt");
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("Acknowledged @"), std::string::npos);
    EXPECT_NE(all.str().find("VAN1"), std::string::npos);
    std::filesystem::remove(path);
}

// Events of every kind at the window's first size: each column shows its
// title and every cell whole.
TEST_F(ViewerWindow, ColumnsShowEveryCellWhole)
{
    for (const auto& event : SampleEventFeed()) keeper.Keep(*event);
    viewer->Model().NewList(&history);
    viewer->show();
    // Makes sure there are cells to measure, as an empty list would have nothing clipped and pass.
    ASSERT_GT(viewer->List()->topLevelItemCount(), 3);
    // The helper returns the offending cells, so a failure names them.
    EXPECT_EQ(uitest::ClippedCells(*viewer->List(), *viewer->List()->header()), std::vector<std::string> {});
    EXPECT_EQ(uitest::ClippedColumnTitles(*viewer), std::vector<std::string> {});
    uitest::Shot(*viewer, "event-viewer-default");
}

// Answers the headings' "Impact" with the Dingbats before the application
// starts, as a stock Debian does.
struct ImpactAnsweredWithDingbats {
    bool configured = uitest::AnswerWithSymbolFonts({{"Impact", uitest::kDingbats}});
};

// The order of the bases matters: they are initialised from left to right, so the font answer is
// set up before ViewerWindow's constructor starts the application.
struct ViewerWhereImpactIsDingbats : ImpactAnsweredWithDingbats, ViewerWindow {};

// The emergency and the warning windows draw their headings ("Emergency:",
// "Warning:") in the glyphs of a font that writes text, as heavy narrow
// letters in place of Impact, not in the dingbats the system answers with.
TEST_F(ViewerWhereImpactIsDingbats, TheHeadingsAreDrawnInLatinLetters)
{
    if (!configured) GTEST_SKIP() << "needs a process of its own, whose application has not started (ctest runs it so)";
    // Checks the premise that a request for Impact really ends at the Dingbats on this system;
    // otherwise readable headings would prove nothing.
    ASSERT_EQ(QFontInfo(QFont("Impact")).family(), uitest::kDingbats)
        << "the Dingbats of fonts-urw-base35 are missing (scripts/setup installs them)";
    keeper.Keep(COrbelSOSEvent(COrbelEventData("VAN1", kUtc, kUtc)));
    keeper.Keep(COrbelOutOfContactEvent("VAN2", kUtc));
    // The warning's window is opened as a user opens it.
    for (int row = 0; row < viewer->List()->topLevelItemCount(); ++row) {
        // The emergency's window is already open from Keep, so clicking on its row must not add a
        // second one. The count of two below depends on that.
        viewer->List()->setCurrentItem(viewer->List()->topLevelItem(row));
        viewer->MoreInfoButton()->click();
    }
    const struct {
        const char* heading;
        const char* picture;
    } cases[] = {{"Emergency:", "sos-info-window-symbol-fonts"}, {"Warning:", "warning-info-window-symbol-fonts"}};
    ASSERT_EQ(viewer->Model().InfoWindows().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EventInfoWindow* window = nullptr;
        // The order of the windows is not assumed; each is recognised by the heading its text
        // begins with.
        for (const auto& state : viewer->Model().InfoWindows()) {
            EventInfoWindow* shown = viewer->InfoWindowOf(*state);
            if (shown != nullptr && shown->findChild<QTextEdit*>()->toPlainText().startsWith(c.heading)) window = shown;
        }
        ASSERT_NE(window, nullptr);
        window->show();
        uitest::KeepPicture(window->grab().toImage(), c.picture);
        QTextDocument& text = *window->findChild<QTextEdit*>()->document();
        // The first block has to be exactly the heading, as the glyph check below looks at that
        // block only.
        ASSERT_EQ(text.begin().text(), c.heading);
        uitest::ExpectDrawnInLatinLetters(text, text.begin(), QFont::Bold);
    }
}

TEST(InfoWindowWidth, TheNarrowestWidthNeedingNoMoreHeightThanAtHalfTheScreen)
{
    uitest::App();
    QTextDocument document;
    FillTextDocument(document, R"({\pard\qc\fs40 Emergency:\par\fs24 short line\par})");
    // The screen width is 1000, so the height at 500 is the reference that the chosen width may
    // not exceed.
    const int width = FitTextWidth(document, 1000);
    document.setTextWidth(500);
    const double reference = document.size().height();
    // Width has to be set before each size is read, because the document's height follows from its
    // current text width.
    document.setTextWidth(width);
    EXPECT_LE(document.size().height(), reference);
    // Two units narrower already wraps into more lines, which shows the result is the smallest
    // width to within that step.
    document.setTextWidth(width - 2);
    EXPECT_GT(document.size().height(), reference);
    EXPECT_GT(width, 50);
    // Well under 500, so merely returning half the screen would not pass.
    EXPECT_LT(width, 400);
}

}  // namespace

}  // namespace event_viewer_dialog_cases
