// The program's dialogs behind the facade, run modally and closed by the
// test as a user would.
#include "lumvex/dialogs/settings/preferences/OrbelPrefsDialog.h"
#include "lumvex/facade/qt/QtFacadeDialogs.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace lumvex::testing {
namespace {

// Acts on the modal dialog once it is up (looking again until it is).
void WhenModal(std::function<void(QDialog&)> act)
{
    // The timer lives on the heap because this function returns before the dialog exists. Call it
    // ahead of the blocking dialog call, whose own event loop then delivers the ticks.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Returning leaves the timer running, so the next look comes about 5 ms later.
        if (dialog == nullptr)
            return;
        // Stopping first keeps act from being called again if it runs events itself. deleteLater
        // is needed because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

class QtFacadeDialogsTest : public uitest::WithApp, public FacadeTest {
protected:
    // backEnd belongs to a base class, so it is built before this member and destroyed after it.
    // The empty second argument leaves the collaborators out, which the last test relies on.
    QtFacadeDialogs qtDialogs {backEnd, {}};
};

TEST_F(QtFacadeDialogsTest, PreferencesGiveThePagesOnlyAfterOk)
{
    WhenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(qtDialogs.RunPreferences(prefs, false, "/data/"), nullptr);

    std::string title;
    std::vector<std::string> captions;
    // Title and captions are copied while the dialog is up, and accept comes last; the checks wait
    // until RunPreferences has returned.
    WhenModal([&](QDialog& dialog) {
        title = dialog.windowTitle().toStdString();
        if (const auto* tree = dialog.findChild<QTreeWidget*>()) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                captions.push_back(tree->topLevelItem(i)->text(0).toStdString());
        }
        dialog.accept();
    });
    // Set before the dialog is built, so that 300 in the result shows the pages were loaded from
    // these preferences.
    prefs.MainRoadRadius = 300;
    std::unique_ptr<IPreferencesEdit> edit = qtDialogs.RunPreferences(prefs, false, "/data/");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(title, COrbelPrefsDialog::Title(backEnd.applicationName));
    EXPECT_THAT(captions, ::testing::ElementsAre("General", "Units", "Database", "Communications", "Auto-Extraction",
                                                 "Reports", "Internet", "Measurements"));
    EXPECT_EQ(edit->DatabaseFolder(), "/data/");
    EXPECT_EQ(edit->MainRoadRadius(), 300);
    // The returned pages stay readable and writable after the dialog has closed.
    edit->SetDatabaseFolder("/other/");
    EXPECT_EQ(edit->DatabaseFolder(), "/other/");
}

TEST_F(QtFacadeDialogsTest, ClosedQuestionsAnswerTheirCancelValues)
{
    WhenModal([](QDialog& dialog) { dialog.reject(); });
    std::string selected;
    EXPECT_EQ(qtDialogs.ChooseSchedule({"Nights"}, selected), ScheduleChoice::Cancelled);

    WhenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(qtDialogs.AskDefaultSchedule(), DefaultScheduleAnswer::UseDefault);

    WhenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(qtDialogs.AskFuelMeterType(), 15);

    // The registration dialog has no Cancel; ending it any other way than
    // by its OK answers as cancelled.
    WhenModal([](QDialog& dialog) { dialog.done(QDialog::Rejected); });
    EXPECT_EQ(qtDialogs.AskRegistration("Calling van 01").flags, 255);
}

TEST_F(QtFacadeDialogsTest, AClosedReportCentreEndsWithItsCloseResult)
{
    prefs.LocationReport = 1;
    WhenModal([](QDialog& dialog) { dialog.reject(); });
    ReportCentreRequest request;
    request.offeredIds = {4015};
    ReportRequest choice;
    // 1 is the same ending that stops the report centre loop in the facade, and the untouched
    // reportId of 0 shows that no report was chosen.
    EXPECT_EQ(qtDialogs.RunReportCentre(request, choice), 1);
    EXPECT_EQ(choice.reportId, 0);
}

TEST_F(QtFacadeDialogsTest, CollaboratorsNotGivenDoNothing)
{
    // No WhenModal is armed here, so a modal dialog opened by one of these calls would hang the
    // test.
    qtDialogs.EditUnit("van 01");
    qtDialogs.ComposeMessage(ComposeKind::InCabMessage, {"van 01"});
    EXPECT_EQ(qtDialogs.RunReportViewer(4015), 0);
}

}  // namespace
}  // namespace lumvex::testing
