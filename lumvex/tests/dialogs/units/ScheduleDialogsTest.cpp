/*
 * Drives the real Qt schedule dialogs without a user. Each test builds a dialog, sets its widgets
 * or calls its handlers directly, then reads back the widgets, the dialog result and the data the
 * caller gets. Messages go to the recording services object, so a refused input shows up as the
 * last recorded call while the dialog stays open. Nested editors and the list's back end are
 * replaced by lambdas and a small recorder, which lets a test decide how they end and see what
 * they were told.
 */
#include "comms/fleet/LogScheduleCollection.h"
#include "lumvex/dialogs/schedules/choice/ScheduleChoiceDialogs.h"
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"
#include "lumvex/dialogs/schedules/list/LogScheduleCollectionDialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace schedule_dialogs_cases {

using namespace scheduleedit;

namespace {

// Passes unpadded text such as "8:30" or "17:0" to the parser and dereferences the result
// unchecked, so the arguments must form a valid time.
COleDateTime At(int hour, int minute) { return *ParseCallTime(std::to_string(hour) + ":" + std::to_string(minute)); }

// Base classes are constructed before members, so WithApp is set up before config and ui.
// GoogleTest builds a new fixture for each test, so recorded calls do not carry over.
struct ScheduleDialogs : ::testing::Test, uitest::WithApp {
    uitest::TempConfig config;
    platform::RecordingUserServices ui;
};

TEST_F(ScheduleDialogs, EditorShowsTheCallListAndKeepsAName)
{
    ScheduleEditValues values;
    values.calls.AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), At(8, 30)));
    // 0x3E sets bits 1 to 5. With bit 0 as Sunday, that is Monday to Friday.
    values.calls.AddOneCall(COneCallEntry(CDaySet(0x3E), At(17, 0)));
    CNewLogScheduleDialog dialog(values, nullptr, ui);
    const auto& c = dialog.GetControls();
    EXPECT_EQ(dialog.windowTitle(), "New Call Schedule");
    ASSERT_EQ(c.calls->GetItemCount(), 2);
    EXPECT_EQ(c.calls->GetItemText(0, 0), "08:30");
    EXPECT_EQ(c.calls->GetItemText(0, 1), "All Week");
    EXPECT_FALSE(c.hours->isEnabled());
    c.overwrite->setChecked(true);
    EXPECT_TRUE(c.hours->isEnabled());
    dialog.show();
    uitest::Shot(dialog, "schedule-editor");
    // Lets pending layout and paint events run before the list is grabbed as an image.
    QApplication::processEvents();
    const QImage rows = c.calls->viewport()->grab().toImage();
    // The background colour is sampled near the bottom right corner, away from the text of the two
    // rows at the top.
    const QColor base = rows.pixelColor(rows.width() - 2, rows.height() - 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_GT(uitest::InkIn(rows, c.calls->visualItemRect(c.calls->topLevelItem(row)), base), 50) << row;

    // Edit a call time through a scripted call time editor.
    dialog.SetCallTimeEditor([](COneCallEntry& entry, const std::string& title) {
        // This check runs only if the editor is really opened; the 09:00 expected in the row below
        // shows that it was.
        EXPECT_EQ(title, "Edit Call Time");
        entry.SetCallTime(At(9, 0));
        return true;
    });
    // Row 1 is the 17:00 entry. Its new time, 09:00, is still later than 08:30, so time order
    // leaves it in row 1.
    c.calls->SelectItem(1);
    EXPECT_TRUE(c.edit->isEnabled());
    dialog.OnEditTime();
    EXPECT_EQ(c.calls->GetItemText(1, 0), "09:00");
    c.calls->SelectItem(0);
    dialog.OnDeleteTime();
    EXPECT_EQ(c.calls->GetItemCount(), 1);
    // Deleting the selected row leaves nothing selected, so the button must go grey although one
    // row remains.
    EXPECT_FALSE(c.remove->isEnabled());

    // An empty name is refused and the old name comes back.
    c.name->setText("");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Index 1 of the recorded texts is the message body; index 0 is the caption.
    EXPECT_EQ(ui.Calls().back().texts.at(1), "You must supply a name to identify this log schedule");
    EXPECT_EQ(c.name->text(), "Schedule1");
    c.maxTries->setValue(6);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The accepted input arrives in the caller's own values object, including the one call time
    // left of two.
    EXPECT_EQ(values.maxTries, 6u);
    EXPECT_TRUE(values.overwrite);
    EXPECT_EQ(values.calls.GetCount(), 1);
}

// Values built from a stored schedule change the title and lock the name field, unlike the default
// values in the test above.
TEST_F(ScheduleDialogs, AnExistingSchedulesNameCannotBeChanged)
{
    CLogSchedule night;
    night.SetScheduleName("Night");
    auto values = ScheduleEditValues::From(&night);
    CNewLogScheduleDialog dialog(values, nullptr, ui);
    EXPECT_EQ(dialog.windowTitle(), "Edit Call Schedule: Night");
    EXPECT_FALSE(dialog.GetControls().name->isEnabled());
}

// The boxes run from Monday to Sunday, but the stored set counts Sunday as day 0. Box 6 therefore
// maps to day 0 and box 0 to day 1.
TEST_F(ScheduleDialogs, CallTimeEditorNeedsADayAndWritesSundayFirst)
{
    COneCallEntry entry(CDaySet(0x01), At(7, 15));  // Sundays
    CNewPollTimeDialog dialog(entry, true, nullptr, ui);
    EXPECT_EQ(dialog.windowTitle(), "Edit Call Time");
    EXPECT_EQ(dialog.Time()->time(), QTime(7, 15));
    EXPECT_TRUE(dialog.Days()[6]->isChecked());   // "Sun"
    EXPECT_FALSE(dialog.Days()[0]->isChecked());  // "Mon"
    dialog.Days()[6]->setChecked(false);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(ui.Calls().back().texts.at(1), "Call must happen on at least one day");
    EXPECT_TRUE(dialog.isVisible());
    dialog.Days()[0]->setChecked(true);
    dialog.Time()->setTime(QTime(6, 45));
    dialog.accept();
    EXPECT_TRUE(entry.GetDays().IsDayActive(1));
    EXPECT_FALSE(entry.GetDays().IsDayActive(0));
    EXPECT_EQ(CallTimeText(entry.GetCallTime()), "06:45");
    COneCallEntry fresh;
    CNewPollTimeDialog added(fresh, false, nullptr, ui);
    EXPECT_EQ(added.windowTitle(), "New Call Time");
    for (QCheckBox* day : added.Days()) EXPECT_TRUE(day->isChecked());
}

// 90 minutes is not a whole number of hours, so the editor opens in minutes.
TEST_F(ScheduleDialogs, PollPeriodEditorRestoresAnInvalidValueWithItsMessage)
{
    CCallRotaEntry entry(At(6, 0), 90, 1);
    CNewPollPeriodDialog dialog(&entry, nullptr, ui);
    EXPECT_EQ(dialog.windowTitle(), "Edit Poll Period");
    EXPECT_EQ(dialog.Period()->value(), 90);
    EXPECT_EQ(dialog.Unit()->currentText(), "Mins");
    // Setting the value alone does not report anything; the handler called next does the range
    // check and puts 90 back.
    dialog.Period()->setValue(10);
    dialog.OnPeriodEdited();
    EXPECT_EQ(dialog.Period()->value(), 90);
    EXPECT_EQ(ui.Calls().back().texts.at(1), "Time Between Polls Invalid: Must be between 20 and 3000 minutes");
    dialog.Unit()->setCurrentIndex(0);  // Hrs: 90 is out of range, becomes 1 silently
    EXPECT_EQ(dialog.Period()->value(), 1);
    // Still the one message from the refused 10, which shows that the unit change corrected the
    // value without a second one.
    EXPECT_EQ(ui.Calls().size(), 1u);
    dialog.StopCalls()->setChecked(true);
    EXPECT_FALSE(dialog.Period()->isEnabled());
    dialog.accept();
    // A wait of 0 means that calls are stopped, whatever number the disabled period box still
    // shows.
    EXPECT_EQ(dialog.GetResult().GetWaitPeriod(), 0);
}

// Both callbacks write to one log, so a test can check their order as well as their arguments.
struct RecordingBackEnd : schedulelist::IScheduleListBackEnd {
    void NotifyScheduleChanged(const std::string& name) override { log.push_back("changed " + name); }
    void ScheduleDeleted(const std::string& name) override { log.push_back("deleted " + name); }
    std::vector<std::string> log;
};

TEST_F(ScheduleDialogs, ScheduleListButtonsFollowTheSelection)
{
    CLogScheduleCollection schedules;
    for (const char* name : {"Night", "Weekend"}) {
        auto s = std::make_unique<CLogSchedule>();
        s->SetScheduleName(name);
        schedules.AddSchedule(s);
    }
    RecordingBackEnd backEnd;
    CLogScheduleCollectionDialog dialog(schedules, backEnd, [](ScheduleEditValues&) { return false; }, nullptr, ui);
    const auto& c = dialog.GetControls();
    EXPECT_EQ(c.list->GetItemCount(), 2);
    EXPECT_EQ(c.list->GetItemText(0, 3), "No");
    EXPECT_FALSE(c.edit->isEnabled() || c.remove->isEnabled());
    EXPECT_EQ(dialog.BuildContextMenu(), nullptr);
    c.list->SelectItem(1);
    EXPECT_TRUE(c.edit->isEnabled() && c.remove->isEnabled());
    // The test takes ownership of the menu. Being declared after the dialog, it is destroyed
    // first, so a parent dialog could not delete it a second time.
    std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
    EXPECT_EQ(menu->defaultAction()->text(), "Edit Schedule...");
    c.remove->click();  // the recorder answers Yes
    EXPECT_EQ(backEnd.log, (std::vector<std::string>{"changed Weekend", "deleted Weekend"}));
    EXPECT_EQ(c.list->GetItemCount(), 1);
    EXPECT_FALSE(c.remove->isEnabled());
}

TEST_F(ScheduleDialogs, DefaultScheduleQuestionChoices)
{
    for (int choice : {0, 1, 2}) {
        CDefaultScheduleDialog dialog;
        dialog.Button(static_cast<CDefaultScheduleDialog::EChoice>(choice))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetChoice(), choice);
    }
    CDefaultScheduleDialog escaped;
    escaped.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&escaped, &escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    // Choice 0 is also what the first button gives, so only result() tells Escape from that
    // button.
    EXPECT_EQ(escaped.GetChoice(), 0);
}

TEST_F(ScheduleDialogs, ScheduleChooserChoicesAndTheSelectionRule)
{
    CSelectScheduleDialog dialog({"Weekend", "Night"}, "KOVRA");
    EXPECT_EQ(dialog.windowTitle(), "KOVRA");
    EXPECT_EQ(dialog.List()->item(0)->text(), "Night");  // sorted
    dialog.show();
    EXPECT_FALSE(dialog.ApplySelected()->isEnabled());
    // After sorting, row 1 is "Weekend", although it was passed in first.
    dialog.List()->setCurrentRow(1);
    EXPECT_TRUE(dialog.ApplySelected()->isEnabled());
    dialog.ApplySelected()->click();
    EXPECT_EQ(dialog.GetChoice(), CSelectScheduleDialog::eApplySelected);
    EXPECT_EQ(dialog.GetSelectedName(), "Weekend");

    CSelectScheduleDialog byDefault({"Night"}, "KOVRA");
    byDefault.List()->setCurrentRow(0);
    byDefault.ApplyDefault()->click();
    EXPECT_EQ(byDefault.GetChoice(), CSelectScheduleDialog::eApplyDefault);
    // Applying the default ignores the selected row and reports no name.
    EXPECT_EQ(byDefault.GetSelectedName(), "");

    CSelectScheduleDialog empty({}, "KOVRA");
    EXPECT_EQ(empty.List()->count(), 0);
    empty.NewSchedule()->click();
    EXPECT_EQ(empty.GetChoice(), CSelectScheduleDialog::eNewSchedule);
    EXPECT_EQ(empty.result(), QDialog::Accepted);
}

}  // namespace

}  // namespace schedule_dialogs_cases
