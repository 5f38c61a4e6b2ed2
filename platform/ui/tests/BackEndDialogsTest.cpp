// The dialogs the back end shows through the user services: the string
// dialog, the wait box and the splash, each drawn offscreen with its text.
#include "platform/ui/AnimateCtrl.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/QtUserServices.h"
#include "platform/ui/SplashWnd.h"
#include "platform/ui/StringDialog.h"
#include "platform/ui/WaitModelessDialog.h"

#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

class BackEndDialogsTest : public ::testing::Test {
protected:
    // Qt refuses to build a widget before the application object exists, so this runs ahead of
    // each test body.
    void SetUp() override { uitest::App(); }
};

// How many pixels of the image differ from its top-left pixel.
int Ink(const QImage& image)
{
    // The corner pixel stands for the background, so the count means drawn text only for pictures
    // with nothing painted in that corner.
    return uitest::InkIn(image, image.rect(), image.pixelColor(0, 0));
}

// Both cases type the same text, so the empty result on Cancel shows that what was typed is
// dropped, not that nothing was entered.
TEST_F(BackEndDialogsTest, TheStringDialogGivesTheTextOnOkAndNothingOnCancel)
{
    struct Case {
        bool ok;
        std::string result;
    };
    // The result is single-byte text: the pound sign typed as U+00A3 comes back as the one byte
    // A3, where UTF-8 would give C2 A3.
    for (const Case& c : {Case {true, "North \xA3"}, Case {false, ""}}) {
        CStringDialog dialog("New fleet name:", nullptr, "Kovra");
        EXPECT_EQ(dialog.windowTitle(), "Kovra");
        EXPECT_EQ(dialog.Prompt()->text(), "New fleet name:");
        // The answer has to be queued before DoModal, which does not return until the dialog is
        // closed. The handler then runs inside that call.
        uitest::WhenModal([ok = c.ok](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>();
            QTest::keyClicks(edit, QString::fromUtf8("North \u00a3"));
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(dialog.DoModal(), c.ok);
        EXPECT_EQ(dialog.GetResult(), c.result);
    }
    CStringDialog shown("Rename preset:", nullptr, "Kovra");
    shown.Edit()->setText("Morning view");
    shown.show();
    EXPECT_GT(Ink(uitest::Shot(shown, "string-dialog")), 200);
}

TEST_F(BackEndDialogsTest, TheWaitBoxIgnoresClosingUntilItsCloseBoxIsEnabled)
{
    CWaitModelessDialog box(nullptr);
    EXPECT_TRUE(box.isVisible());  // shown at once
    // No answer is queued here, so the call must return by itself with 0. If it waited for the box
    // to close, the test would hang.
    EXPECT_EQ(box.DoModal(), 0);
    box.SetTitle("Shut Down Background Tasks");
    box.SetWaitReason("Shutting down");
    box.SetWaitObject("Log Arbitrator: ");
    EXPECT_TRUE(box.Animation()->IsPlaying());
    const QImage shot = uitest::Shot(box, "wait-box");
    // Cropping to the label first makes Ink take its background from the label's own corner, so
    // text elsewhere in the box cannot count.
    EXPECT_GT(Ink(shot.copy(box.Object()->geometry())), 20);
    EXPECT_GT(Ink(shot.copy(box.Reason()->geometry())), 20);

    // Closing the window and pressing Escape are separate ways out, and both must be ignored. A
    // refused attempt must not be remembered either, so WasClosed stays false until a close
    // succeeds.
    box.close();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.WasClosed());
    box.EnableCloseBox();
    box.close();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(box.WasClosed());
}

TEST_F(BackEndDialogsTest, TheSplashShowsItsPictureWithTheStatusAndErrorLines)
{
    // A null picture makes the splash use its default one, which the size check below confirms.
    CSplashWnd splash {QImage()};
    splash.show();
    // Taken before any text is set, as the reference for the comparison of the bottom strip.
    const QImage plain = uitest::Shot(splash, "splash-plain");
    splash.SetText("Loading units ...");
    splash.SetError("Map file missing");
    const QImage texts = uitest::Shot(splash, "splash");
    EXPECT_EQ(texts.size(), CSplashWnd::DefaultImage().size());
    // Both lines are drawn in the bottom 50 pixel rows, so only that strip is compared and the two
    // texts are checked together.
    const QRect lines(0, texts.height() - 50, texts.width(), 50);
    EXPECT_NE(plain.copy(lines), texts.copy(lines));
    EXPECT_EQ(splash.Text(), "Loading units ...");
}

TEST_F(BackEndDialogsTest, UserServicesShowTheSplashFromAFileOrTheProgramsOwnPicture)
{
    QTemporaryDir folder;
    // The size is what tells the pictures apart later: 120 by 80 means the file was used, the size
    // of DefaultImage means the fallback was.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString file = folder.filePath("CompanySplash.bmp");
    ASSERT_TRUE(picture.save(file, "BMP"));
    QtUserServices services;
    EXPECT_TRUE(services.ShowSplash(file.toStdString()));
    ASSERT_NE(services.Splash(), nullptr);
    EXPECT_EQ(services.Splash()->size(), QSize(120, 80));
    services.SetSplashText("Opening document");
    EXPECT_EQ(services.Splash()->Text(), "Opening document");
    // A missing file still counts as success. The default picture replaces the one from the first
    // call, with no HideSplash in between.
    EXPECT_TRUE(services.ShowSplash(folder.filePath("missing.bmp").toStdString()));
    EXPECT_EQ(services.Splash()->size(), CSplashWnd::DefaultImage().size());
    services.HideSplash();
    EXPECT_EQ(services.Splash(), nullptr);
    // There is nothing to assert; the call passes by returning with no splash present.
    services.SetSplashError("no splash: nothing happens");
}

// The splash stays on top of every window: a box or dialog shown while it
// is up must not open underneath it. The splash steps aside while the box
// is up, the box is the active window, and the splash comes back after.
TEST_F(BackEndDialogsTest, TheSplashStepsAsideWhileABoxOrDialogIsUp)
{
    QtUserServices services;
    ASSERT_TRUE(services.ShowSplash(""));
    // Giving the splash the activation first means the box has to take it over, rather than find
    // it free.
    services.Splash()->activateWindow();
    struct Seen {
        // The defaults are the opposite of what the loop at the end expects, so a value that was
        // never filled in would fail.
        bool splashShown = true;
        bool boxActive = false;
        bool splashOwns = true;
    };
    std::vector<Seen> seen;
    // This runs while the box is open, the only time its state can be seen. It records first and
    // rejects last, because reject ends the box and lets the blocked service call return.
    const auto look = [&](QWidget* modal) {
        // The window system activates a new window a moment after it shows.
        const bool active = QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 2000);
        seen.push_back({services.Splash()->isVisible(), active, modal->parentWidget() == services.Splash()});
        static_cast<QDialog*>(modal)->reject();
    };
    uitest::WhenModal(look);
    services.MessageBox("Overview Map Error", "Uk.gst Geoset not found.", platform::MessageIcon::Warning,
                        platform::MessageButtons::Ok);
    EXPECT_TRUE(services.Splash()->isVisible());
    // A queued answer serves one box, so it is queued again for the string dialog. That gives the
    // two entries expected in seen.
    uitest::WhenModal(look);
    EXPECT_EQ(services.AskString("Kovra", "Fleet name:"), std::nullopt);
    EXPECT_TRUE(services.Splash()->isVisible());
    // Without this count, the loop below would pass without checking anything if no box had
    // appeared.
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& box : seen) {
        EXPECT_FALSE(box.splashShown);
        EXPECT_TRUE(box.boxActive);
        EXPECT_FALSE(box.splashOwns);
    }

    // A splash taken down while the box is up stays down.
    uitest::WhenModal([&](QWidget* modal) {
        // The splash was up when the box opened and is gone when it closes. The service must look
        // again at that point instead of bringing back the splash it put aside.
        services.HideSplash();
        static_cast<QDialog*>(modal)->reject();
    });
    services.MessageBox("Kovra", "No modem", platform::MessageIcon::Information, platform::MessageButtons::Ok);
    EXPECT_EQ(services.Splash(), nullptr);
}

TEST_F(BackEndDialogsTest, AWaitWithoutStepsIsTheWaitBoxAndClosingItCancels)
{
    QtUserServices services;
    // With 0 and 0 there are no steps to count, so the wait box is used and Progress() stays null.
    // SetProgressText then fills the box's object line.
    services.BeginProgress("Unit has call in progress", 0, 0);
    services.SetProgressText("for call to complete");
    ASSERT_NE(services.WaitBox(), nullptr);
    EXPECT_EQ(services.Progress(), nullptr);
    EXPECT_EQ(services.WaitBox()->Object()->text(), "for call to complete");
    EXPECT_FALSE(services.IsCancelled());
    // A wait begun with BeginProgress can be closed by the user, and closing it is what turns
    // IsCancelled true. The box itself remains until EndProgress.
    services.WaitBox()->close();
    EXPECT_TRUE(services.IsCancelled());
    services.EndProgress();
    EXPECT_EQ(services.WaitBox(), nullptr);

    // The text is split at its first colon: "Start Up Background Task" becomes the title and
    // "Starting Up Base Unit: COM3" the reason, with its own colon kept.
    services.BeginWait("Start Up Background Task: Starting Up Base Unit: COM3");
    ASSERT_NE(services.WaitBox(), nullptr);
    EXPECT_EQ(services.WaitBox()->windowTitle(), "Start Up Background Task");
    EXPECT_EQ(services.WaitBox()->Reason()->text(), "Starting Up Base Unit: COM3");
    services.WaitBox()->close();  // no close box for this wait
    EXPECT_TRUE(services.WaitBox()->isVisible());
    services.EndWait();
    EXPECT_EQ(services.WaitBox(), nullptr);
}

// A worker thread may ask for a box; the box is the user-interface thread's.
// One with OK alone does not hold the worker up; a question waits for the
// user's answer.
TEST_F(BackEndDialogsTest, AWorkersBoxIsShownOnTheUserInterfaceThread)
{
    QtUserServices services;
    // The services object lives on this test's stack, so the registration is taken back with a
    // null pointer before the test ends.
    platform::SetUserServices(&services);
    struct Shown {
        std::string text;
        bool onTheUserInterfaceThread;
    };
    std::vector<Shown> shown;
    // Builds a handler that notes the text and the thread and then presses the given button. The
    // note comes before the click, because the click ends the box.
    const auto answer = [&shown](QMessageBox::StandardButton button) {
        return [&shown, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown.push_back({box->text().toStdString(), QThread::currentThread() == qApp->thread()});
            box->button(button)->click();
        };
    };

    uitest::WhenModal(answer(QMessageBox::Ok));
    // Starts as Cancel so that the Ok checked below can only have come from the call.
    platform::MessageAnswer told = platform::MessageAnswer::Cancel;
    std::thread tell([&] {
        told = services.MessageBox("Thread Error", "Modem Startup Error - Thread not started",
                                   platform::MessageIcon::Error, platform::MessageButtons::Ok);
    });
    // This thread handles no events while it is blocked in join, so the box cannot be answered
    // yet. A MessageBox that waited for the answer would deadlock here.
    tell.join();  // back before anybody answered the box
    EXPECT_EQ(told, platform::MessageAnswer::Ok);
    // The box left behind by the worker opens and is answered only now, while this wait runs the
    // event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 10000));

    uitest::WhenModal(answer(QMessageBox::No));
    // Starts as Yes, so No can only come from the button pressed in the handler.
    std::atomic<platform::MessageAnswer> asked {platform::MessageAnswer::Yes};
    std::thread ask([&] {
        asked = services.MessageBox("Kovra", "Replace it?", platform::MessageIcon::Question,
                                    platform::MessageButtons::YesNo);
    });
    // Here the order is the reverse of the first half: the worker stays blocked until the question
    // is answered, so events must run before join. Joining first would hang both threads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 10000));
    ask.join();
    EXPECT_EQ(asked, platform::MessageAnswer::No);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Modem Startup Error - Thread not started");
    EXPECT_EQ(shown[1].text, "Replace it?");
    for (const Shown& box : shown) EXPECT_TRUE(box.onTheUserInterfaceThread);
    platform::SetUserServices(nullptr);
}

TEST_F(BackEndDialogsTest, UserServicesAskForAString)
{
    QtUserServices services;
    uitest::WhenModal([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(), "Depot");
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // The optional keeps a cancelled dialog, which gives nullopt, apart from one confirmed with
    // some text.
    EXPECT_EQ(services.AskString("Kovra", "Fleet name:"), std::optional<std::string>("Depot"));
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(services.AskString("Kovra", "Fleet name:"), std::nullopt);
}

// A box or string dialog without a caption of its own is named after the
// application, as the program names itself; a caption given stays.
TEST_F(BackEndDialogsTest, ABoxWithoutACaptionOfItsOwnCarriesTheApplicationsName)
{
    // The application name is shared by the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("KOVRA");
    QtUserServices services;
    struct Case {
        const char* caption;
        bool askString;
        const char* shown;
    };
    // Each kind of box is tried with an empty caption, which must become "KOVRA", and with its
    // own, which must stay unchanged.
    for (const Case& c : {Case {"", false, "KOVRA"}, Case {"Serial Port Error", false, "Serial Port Error"},
                          Case {"", true, "KOVRA"}, Case {"Enter Name For New Group", true, "Enter Name For New Group"}}) {
        QString title;
        uitest::WhenModal([&title](QWidget* modal) {
            title = modal->windowTitle();
            // One handler serves both kinds: a message box is ended through its Ok button, while
            // the string dialog fails the cast and is rejected.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Ok)->click();
            } else {
                static_cast<QDialog*>(modal)->reject();
            }
        });
        if (c.askString) {
            services.AskString(c.caption, "Name:");
        } else {
            services.MessageBox(c.caption, "No modem", platform::MessageIcon::Information,
                                platform::MessageButtons::Ok);
        }
        EXPECT_EQ(title.toStdString(), c.shown) << '"' << c.caption << '"' << (c.askString ? " (string)" : "");
    }
    QCoreApplication::setApplicationName(before);
}

}  // namespace

namespace {

TEST(QtUserInterfaceThreadTest, ReceiversGetPostsAndSendsOnTheApplicationThread)
{
    uitest::App();
    platform::ui::QtUserInterfaceThread ui;
    std::vector<uint32_t> seen;
    // Answering with twice the id ties each reply to its message: 21 must give 42 and 3 must give
    // 6. The receiver runs on the application thread alone, so seen needs no lock.
    auto target = ui.AddReceiver([&](const platform::AppMessage& m) {
        EXPECT_TRUE(ui.IsCurrentThread());
        seen.push_back(m.id);
        return static_cast<intptr_t>(m.id * 2);
    });
    target->Post({1});
    intptr_t answer = 0;
    // Send blocks the worker until the receiver has answered, which happens only when this thread
    // calls ProcessPending. Joining before the loop below would therefore hang.
    std::thread worker([&] { answer = target->Send({21}); });
    // The application thread keeps answering while the worker waits.
    while (seen.size() < 2) ui.ProcessPending();
    worker.join();
    EXPECT_EQ(answer, 42);
    // Waiting for the queue here would block the very thread that empties it, so the receiver is
    // called directly.
    EXPECT_EQ(target->Send({3}), 6);  // from the thread itself: at once
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 21, 3}));
    // The message is still queued when the receiver goes, so ProcessPending finds it without a
    // target. The count stays at 3.
    target->Post({4});
    target.reset();
    ui.ProcessPending();  // a post to a closed receiver is dropped
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
