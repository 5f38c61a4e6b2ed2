// The tracking dialog's checks, interval and enabling, and the
// choose-strings dialog's sorting, buttons and empty OK.
#include "lumvex/dialogs/tote/ChooseStringsDialog.h"
#include "lumvex/dialogs/tote/TrackingDialog.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using platform::RecordingUserServices;

// Installs a recorder as the user services for as long as a fixture lives, so that message boxes
// are noted instead of shown. Fixtures name it as their first base: it is then set up before their
// dialog members are built and taken away only after those are gone.
class WithRecorder : public uitest::WithApp {
protected:
    WithRecorder() { platform::SetUserServices(&ui); }
    ~WithRecorder() { platform::SetUserServices(nullptr); }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : ui.Calls()) {
            // Joins the first two texts of a call as "title: message", the form the expectations
            // use. A call with fewer than two texts makes at() throw, which fails the test.
            texts.push_back(call.texts.at(0) + ": " + call.texts.at(1));
        }
        return texts;
    }
    RecordingUserServices ui;
};

// The dialog is a member, so it is built after both bases, when the recorder is already in place.
// Each test gets a fresh dialog.
class TrackingDialogTest : public WithRecorder, public ::testing::Test {
protected:
    CTrackingDialog dialog;

    // Takes text rather than numbers so that a case can also leave an edit empty.
    void Fill(const char* limit, const char* days, const char* hours, const char* minutes)
    {
        dialog.LimitEdit()->setText(limit);
        dialog.DaysEdit()->setText(days);
        dialog.HoursEdit()->setText(hours);
        dialog.MinutesEdit()->setText(minutes);
    }
};

// Runs every case through one dialog. Each case fills the edits, presses OK and expects either a
// closed dialog with the interval, or an open one with exactly one message.
TEST_F(TrackingDialogTest, SendChecksInOrderAndGivesTheIntervalInMinutes)
{
    struct Case {
        const char *limit, *days, *hours, *minutes;
        bool closes;
        int interval;
        const char* message;
    };
    // With a limit of 1 the interval parts are ignored, even 99, and the result is 1. Above that
    // the parts are added up in minutes: 1 hour 30 is 90, and the largest, 44 days 23:59, is 63360
    // + 1380 + 59 = 64799. The case with day 45 and hour 24 reports only the day, because the
    // checks stop at the first failure.
    const Case cases[] = {
        {"1", "0", "0", "0", true, 1, nullptr},
        {"1", "99", "99", "99", true, 1, nullptr},
        {"5", "0", "1", "30", true, 90, nullptr},
        {"2", "44", "23", "59", true, 44 * 1440 + 23 * 60 + 59, nullptr},
        {"2", "0", "0", "0", false, 0, "Tracking Message Error: Time Value Required Before 'Send'"},
        {"3", "45", "0", "0", false, 0, "Tracking Message Error: Enter a Day value between '0' and '44'"},
        {"3", "45", "24", "0", false, 0, "Tracking Message Error: Enter a Day value between '0' and '44'"},
        {"3", "0", "24", "0", false, 0, "Tracking Message Error: Enter a Hour value between '0' and '23'"},
        {"3", "0", "0", "60", false, 0, "Tracking Message Error: Enter a Minute value between '0' and '59'"},
        {"0", "0", "0", "0", false, 0, "Tracking: Please enter an integer between 1 and 65535."},
        {"", "0", "0", "0", false, 0, "Tracking: Please enter an integer."},
        {"2", "", "0", "1", false, 0, "Tracking: Please enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " " + c.days + " " + c.hours + " " + c.minutes);
        ui.Clear();
        // A refused OK leaves the result as it was, so without this reset an Accepted from the
        // case before would look like success.
        dialog.setResult(QDialog::Rejected);
        Fill(c.limit, c.days, c.hours, c.minutes);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes);
        if (c.closes) {
            EXPECT_EQ(dialog.GetLimit(), c.interval);
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_EQ(Boxes(), (std::vector<std::string> {c.message}));
        }
    }
}

TEST_F(TrackingDialogTest, DeactivationSendsWhateverTheIntervalHolds)
{
    Fill("3", "99", "99", "99");
    // Ticking deactivation lifts the range checks, so parts of 99, which a limit of 3 would
    // otherwise have refused, go through.
    dialog.DeactivateBox()->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.IsDeactivation());
    EXPECT_TRUE(Boxes().empty());

    // Disabled fields are still exchanged: an emptied limit keeps it open.
    dialog.setResult(QDialog::Rejected);
    Fill("", "0", "0", "0");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TrackingDialogTest, LimitAndDeactivationEnableTheParts)
{
    EXPECT_FALSE(dialog.IntervalPartsEnabled());  // limit 1 at first
    dialog.LimitEdit()->setText("2");
    EXPECT_TRUE(dialog.IntervalPartsEnabled());
    dialog.LimitEdit()->setText("1");
    EXPECT_FALSE(dialog.IntervalPartsEnabled());
    // A limit of 12 shows that any value above 1 counts, not just 2. Deactivation then greys both
    // the limit and the parts, and unticking it works out the parts from the limit again.
    dialog.LimitEdit()->setText("12");
    dialog.DeactivateBox()->click();
    EXPECT_FALSE(dialog.IntervalPartsEnabled());
    EXPECT_FALSE(dialog.LimitEdit()->isEnabled());
    dialog.DeactivateBox()->click();
    EXPECT_TRUE(dialog.IntervalPartsEnabled());
    EXPECT_TRUE(dialog.LimitEdit()->isEnabled());
    dialog.LimitEdit()->clear();
    // Typed keys go through the edit's input rules one by one: the minus is dropped, 1 to 5 are
    // taken and the 6 no longer fits.
    QTest::keyClicks(dialog.LimitEdit(), "-123456");  // no sign, at most five digits
    EXPECT_EQ(dialog.LimitEdit()->text(), "12345");
}

TEST_F(TrackingDialogTest, ScreenshotWithTheIntervalDisabledAtLimitOne)
{
    // Showing the dialog lays it out, which gives the day edit the geometry used below.
    dialog.show();
    const QImage shot = uitest::Shot(dialog, "tracking");
    EXPECT_FALSE(dialog.IntervalPartsEnabled());
    // The disabled interval edit is drawn greyed: its frame differs from an enabled one's.
    const QRect days = dialog.DaysEdit()->geometry();
    EXPECT_GT(uitest::InkIn(shot, days, Qt::white), 0);
}

class ChooseStringsTest : public WithRecorder, public ::testing::Test {
protected:
    // Gives the rows from top to bottom as text, with "+" after a ticked one, so that order and
    // ticks can be compared together.
    std::vector<std::string> Shown(CChooseStringsDialog& dialog)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
            const auto* item = dialog.List()->topLevelItem(i);
            rows.push_back(item->text(0).toStdString() + (item->checkState(0) == Qt::Checked ? "+" : ""));
        }
        return rows;
    }
};

TEST_F(ChooseStringsTest, SortsAndGivesBackTheTickedInListOrder)
{
    std::vector<std::string> labels {"T3", "T1", "T2"};
    // The dialog works on the caller's vector: a successful OK replaces its content with the
    // ticked labels.
    CChooseStringsDialog dialog(labels, false, "Kovra", "Pick", "");
    EXPECT_EQ(Shown(dialog), (std::vector<std::string> {"T1", "T2", "T3"}));
    dialog.OnSelectAll();
    // Row 1 is T2 in the sorted list, so T1 and T3 stay ticked. They come back in list order,
    // although T3 came first in the input.
    dialog.List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(labels, (std::vector<std::string> {"T1", "T3"}));
}

TEST_F(ChooseStringsTest, NothingTickedAsksAndLeavesTheListAlone)
{
    std::vector<std::string> labels {"B", "A"};
    CChooseStringsDialog dialog(labels, true, "Kovra", "Pick", "");
    dialog.OnDeselectAll();
    // Only one answer is queued. The first OK uses it up, and the second one gets the recorder's
    // own answer.
    ui.QueueMessageAnswer(MessageAnswer::No);
    // -1 is neither Accepted nor Rejected, so finding it unchanged after OK proves that the dialog
    // did not close.
    dialog.setResult(-1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), -1);  // still open
    dialog.accept();                 // Yes: cancelled
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The original order B, A shows that sorting for display leaves the caller's vector alone
    // until an OK succeeds.
    EXPECT_EQ(labels, (std::vector<std::string> {"B", "A"}));
    EXPECT_EQ(Boxes().back(), "Error: No selection has been made. Cancel this operation?");

    std::vector<std::string> none;
    CChooseStringsDialog empty(none, true, "Kovra", "Pick", "");
    // With no labels nothing can be ticked, so OK can only end as a cancel.
    empty.accept();
    EXPECT_EQ(empty.result(), QDialog::Rejected);
}

TEST_F(ChooseStringsTest, PreselectTicksTheFirstEqualLabelOnly)
{
    std::vector<std::string> labels {"T2", "t1", "T1", "T1"};
    CChooseStringsDialog dialog(labels, false, "Kovra", "Pick", "T1");
    // The sort is case-sensitive, which puts "t1" after "T2". The preselected text must match
    // exactly, so "t1" stays unticked, and of the two equal T1 rows only the upper one is ticked.
    EXPECT_EQ(Shown(dialog), (std::vector<std::string> {"T1+", "T1", "T2", "t1"}));
}

}  // namespace
