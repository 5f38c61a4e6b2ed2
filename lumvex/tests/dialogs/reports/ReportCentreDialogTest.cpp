// The report centre window, its pages and the two small dialogs, headless:
// what each shows for a type, what Create and Close end with, and drawn
// checks of the unit tree, the notice and the coloured shift notices.
#include "lumvex/dialogs/reports/AdvancedReportOptionsDialog.h"
#include "lumvex/dialogs/reports/DruskReportDialog.h"
#include "lumvex/dialogs/reports/ReportCentreDialog.h"
#include "lumvex/dialogs/reports/UnitTickTree.h"
#include "lumvex/dialogs/reports/pages/DruskAccuracyControls.h"
#include "lumvex/dialogs/reports/pages/ReportOptionPages.h"
#include "lumvex/tests/dialogs/reports/ReportCentreTestSupport.h"
#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/LayoutChecks.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace report_centre_dialog_cases {

using namespace reportcentre;
using namespace reportcentretest;
using Strings = std::vector<std::string>;

namespace {

// Pixels near the colour in the image.
int PixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may be off by up to 39, so the softened edges of drawn text count too.
            // For pure red that means red from 216 and green and blue up to 39.
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

// The dialogs work on the fixture's prefs and document, so a second dialog opened in the same test
// shows what the first one stored. Dialogs are locals of the tests and go before these members.
class ReportCentreDialogTest : public ::testing::Test, public uitest::WithApp {
protected:
    // Starts from prefs with which Create succeeds, so a refusal in a test comes from what that
    // test changed.
    ReportCentreDialogTest() { SetPassingPrefs(prefs); }

    // Offers the full list of types with no fleet filter. kind is either the "last type" value or
    // the id of the type to open with.
    std::unique_ptr<CReportCentreDialog> Open(int kind = CReportCentre::kKindLastType)
    {
        auto dialog = std::make_unique<CReportCentreDialog>(AllTypes(), Drivers(), "", kind, &doc, prefs);
        // Shown before it is returned because isVisible() is false for any child of a window that
        // is not on show, and the tests ask for that.
        dialog->show();
        return dialog;
    }
    // The list starts with 4015 in row 0, so 4033 is row 18. This holds only while the full list
    // is offered without gaps.
    void Choose(CReportCentreDialog& dialog, int type) { dialog.GetControls().types->setCurrentRow(type - 4015); }

    uitest::TempConfig config;
    Document doc;
    COrbelPrefs prefs;
    settingstest::RecordedMessages messages;
};

// A report on chosen units shows the tree, and a fleet-wide one shows the notice in its place.
// Both states are checked by visibility and by drawn pixels.
TEST_F(ReportCentreDialogTest, UnitTreeForUnitReportsNoticeForFleetWideOnes)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    EXPECT_TRUE(ui.tree->isVisible());
    EXPECT_FALSE(ui.noUnits->isVisible());
    EXPECT_EQ(ui.tree->GetTickedItems(), Strings {"U1"});
    const QImage tree = uitest::Shot(*dialog, "report-centre-location");
    // The tree's corner is mapped to the dialog because the picture covers the whole dialog, and
    // ink is counted against the base colour behind the items.
    EXPECT_GT(uitest::InkIn(tree, QRect(ui.tree->mapTo(dialog.get(), QPoint(0, 0)), ui.tree->size()),
                            dialog->palette().color(QPalette::Base)),
              0);

    // Area Geofence covers the whole fleet, so the tree and Select All make way for the notice.
    Choose(*dialog, 4033);
    EXPECT_FALSE(ui.tree->isVisible());
    EXPECT_FALSE(ui.selectAll->isVisible());
    EXPECT_TRUE(ui.noUnits->isVisible());
    EXPECT_EQ(ui.noUnits->text(), "Unit selection not needed for this report");
    EXPECT_EQ(dialog->GetPageId(), ePageGeofence);
    const QImage notice = uitest::Shot(*ui.noUnits, "report-centre-notice");
    EXPECT_GT(uitest::InkIn(notice, notice.rect(), ui.noUnits->palette().color(QPalette::Window)), 0);
}

TEST_F(ReportCentreDialogTest, ShiftNoticesAreDrawnInTheirColours)
{
    // Set before Open, because the dialog takes the shift box from the prefs when it starts.
    prefs.UseShift = 1;
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    ui.shiftStart->setTime(QTime(8, 0));
    ui.shiftEnd->setTime(QTime(8, 0));
    EXPECT_TRUE(ui.sameTime->isVisible());
    EXPECT_FALSE(ui.nextDay->isVisible());
    // Equal start and end times leave no shift to report on, so Create is disabled until one of
    // them changes.
    EXPECT_FALSE(ui.create->isEnabled());
    EXPECT_GT(PixelsNear(uitest::Shot(*ui.sameTime, "report-centre-same-time"), QColor(255, 0, 0)), 5);

    ui.shiftStart->setTime(QTime(22, 0));
    // An end of 06:00 after a start of 22:00 is read as the next morning. That is allowed, so only
    // a notice appears and Create works again.
    ui.shiftEnd->setTime(QTime(6, 0));
    EXPECT_FALSE(ui.sameTime->isVisible());
    EXPECT_TRUE(ui.nextDay->isVisible());
    EXPECT_TRUE(ui.create->isEnabled());
    EXPECT_GT(PixelsNear(uitest::Shot(*ui.nextDay, "report-centre-next-day"), QColor(0, 0, 200)), 5);

    Choose(*dialog, 4019);  // In-Cab takes no shift
    EXPECT_FALSE(ui.useShift->isEnabled());
    // The times still cross midnight, but a type without a shift hides the notice.
    EXPECT_FALSE(ui.nextDay->isVisible());
}

// The two blocks share the prefs. The first dialog is destroyed before the second opens, so the
// second can only know the type from what Create stored.
TEST_F(ReportCentreDialogTest, CreateEndsWithZeroAndRemembersCloseWithOneAndForgets)
{
    {
        auto dialog = Open();
        Choose(*dialog, 4029);
        // The Group report takes one or more units, so ticking the whole tree passes the unit
        // check.
        dialog->GetControls().selectAll->click();
        dialog->GetControls().create->click();
        EXPECT_EQ(dialog->result(), CReportCentreDialog::kResultCreate);
        EXPECT_EQ(dialog->GetCentre().GetSelectedUnits(), (Strings {"U1", "U2", "U3", "U4", "U5"}));
        EXPECT_EQ(prefs.SelectedReportStringId, 4029);
    }
    {
        auto dialog = Open();
        // 4029 stands in row 14 of the full list.
        EXPECT_EQ(dialog->GetControls().types->currentRow(), 4029 - 4015);
        Choose(*dialog, 4017);
        dialog->GetControls().close->click();
        EXPECT_EQ(dialog->result(), CReportCentreDialog::kResultClose);
        // 4017 was chosen and then closed, so the stored type is still the one from the earlier
        // Create.
        EXPECT_EQ(prefs.SelectedReportStringId, 4029);
    }
}

TEST_F(ReportCentreDialogTest, RefusedDateShowsTheCorrectedDateInThePicker)
{
    auto dialog = Open();
    const auto& ui = dialog->GetControls();
    // The last entry takes its end from the picker, so the end date is freed and the choice
    // between after and before is greyed.
    ui.period->setCurrentIndex(kPeriodEntryCount - 1);
    EXPECT_FALSE(ui.after->isEnabled());
    EXPECT_TRUE(ui.endDate->isEnabled());
    ui.startDate->setDate(QDate(2027, 5, 10));
    ui.endDate->setDate(QDate(2027, 5, 9));
    ui.create->click();
    EXPECT_EQ(messages.Take(), Strings {"Date Error: End Date Before Start Date."});
    // The refused end, 9 May, is moved up to the start, 10 May, and the window stays open so the
    // user can try again.
    EXPECT_EQ(ui.endDate->date(), QDate(2027, 5, 10));
    EXPECT_TRUE(dialog->isVisible());
}

// The advanced dialog has no separate cancel: its values are taken even when it is rejected.
TEST_F(ReportCentreDialogTest, AdvancedOptionsAreTakenHoweverTheDialogCloses)
{
    auto dialog = Open();
    Choose(*dialog, 4031);
    const auto& ui = dialog->GetControls();
    EXPECT_TRUE(ui.advanced->isEnabled());
    EXPECT_FALSE(ui.firstDayStart->isVisible());
    // Takes the place of running the dialog and waiting for the user. It has to be set before the
    // click on the button, which runs it with the dialog ready.
    dialog->SetAdvancedRunner([](reportpages::CAdvancedReportOptionsDialog& advanced) {
        EXPECT_FALSE(advanced.FirstPicker()->isEnabled());
        advanced.UseBox()->click();
        EXPECT_TRUE(advanced.FirstPicker()->isEnabled());
        advanced.FirstPicker()->setTime(QTime(5, 45));
        advanced.reject();  // the close box
    });
    ui.advanced->click();
    EXPECT_TRUE(ui.firstDayStart->isVisible());
    EXPECT_EQ(ui.firstDayStart->text(), "Start Time: 05:45");
    // Only the first time was changed, so the end keeps the value it had before.
    EXPECT_EQ(ui.lastDayEnd->text(), "End Time: 20:00");
}

// Follows the remembered drivers into the ticks, through a change of report type, and back into
// the prefs on Create.
TEST_F(ReportCentreDialogTest, DriverPageTicksTheRememberedDrivers)
{
    prefs.ReportCentreDrivers.Set({CDriverDetails(7, "Ann"), CDriverDetails(12, "Bob")});
    auto dialog = Open(4035);
    // The cast relies on the id: the page asked for under ePageDriver is the driver page.
    auto* page = static_cast<reportpages::CReportDriverSubDialog*>(dialog->OptionPage(ePageDriver));
    auto* list = page->List();
    ASSERT_EQ(list->GetItemCount(), 3);
    // Ids are padded to four digits, so 7 appears as "0007".
    EXPECT_EQ(list->GetItemText(0, 0), "0007");
    EXPECT_EQ(list->GetItemText(2, 1), "Cy");
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_FALSE(list->GetCheck(2));
    EXPECT_EQ(list->GetLayoutKey(), "Layout\\ReportDriverSubDialog\\MainList");
    Choose(*dialog, 4036);
    // Changing to the summary ticks the third driver too, although only 7 and 12 were remembered.
    EXPECT_TRUE(list->GetCheck(2));
    uitest::Shot(*dialog, "report-centre-driver-summary");
    EXPECT_EQ(uitest::ClippedColumnTitles(*dialog), std::vector<std::string> {});
    list->SetCheck(0, false);
    list->SetCheck(1, false);
    dialog->GetControls().create->click();
    ASSERT_EQ(dialog->result(), CReportCentreDialog::kResultCreate);
    ASSERT_EQ(prefs.ReportCentreDrivers.Get().size(), 1u);
    // With the first two unticked, only driver 30 is left, and Create replaces the remembered pair
    // with it.
    EXPECT_EQ(prefs.ReportCentreDrivers.Get()[0].GetDriverId(), 30);
}

// One geofence page serves both types: for the area report it shows the remembered place and a
// choice of method, for the unit report it has further places ticked and the method greyed.
TEST_F(ReportCentreDialogTest, GeofencePageTicksAndMethodRadiosFollowTheType)
{
    // The prefs store the number of the place, and the page finds the row for it when it opens.
    prefs.ReportCentreUserPlace = doc.placeIds[0].GetNumber();
    auto dialog = Open(4033);
    auto* page = static_cast<reportpages::CReportGeofenceSubDialog*>(dialog->OptionPage(ePageGeofence));
    EXPECT_EQ(page->List()->GetLayoutKey(), "Layout\\ReportGeofenceSubDialog\\MainList");
    EXPECT_TRUE(page->List()->GetCheck(0));
    EXPECT_FALSE(page->List()->GetCheck(1));
    const auto radios = page->MethodFrame()->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_TRUE(radios[0]->isEnabled());
    uitest::Shot(*dialog, "report-centre-area-geofence");
    EXPECT_EQ(uitest::ClippedColumnTitles(*dialog), std::vector<std::string> {});
    Choose(*dialog, 4034);
    EXPECT_TRUE(page->List()->GetCheck(1) && page->List()->GetCheck(2));
    EXPECT_FALSE(radios[0]->isEnabled());
    // The frames of a page never reach the centre's own controls.
    EXPECT_TRUE(dialog->GetControls().startDate->isEnabled());
}

// Both pages have a box that frees a frame of radio buttons. A greyed frame still shows its
// remembered choice.
TEST_F(ReportCentreDialogTest, IdlingAndPositionFramesFollowTheirBoxes)
{
    prefs.ReportCentreIdlingAccuracy = 3;
    auto dialog = Open(4017);
    auto* idling = static_cast<reportpages::CReportIdlingsSubDialog*>(dialog->OptionPage(ePageIdling));
    EXPECT_FALSE(idling->UsePto()->isChecked());
    const auto radios = idling->Options()->findChildren<QRadioButton*>();
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_FALSE(radios[0]->isEnabled());
    idling->UsePto()->click();
    EXPECT_TRUE(radios[0]->isEnabled());
    radios[1]->click();
    // The click reaches the centre's copy of the page at once, without waiting for Create.
    EXPECT_EQ(dialog->GetCentre().IdlingPage().Mode(), 1);

    Choose(*dialog, 4032);
    auto* position = static_cast<reportpages::CReportPositionSubDialog*>(dialog->OptionPage(ePagePosition));
    EXPECT_FALSE(position->Consecutive()->findChildren<QRadioButton*>()[0]->isEnabled());
    position->Reduce()->click();
    EXPECT_TRUE(position->Consecutive()->findChildren<QRadioButton*>()[0]->isEnabled());
}

// Two levels of greying: the box frees the radio buttons, and only the second radio frees the
// metres.
TEST_F(ReportCentreDialogTest, EmissionsPageGreysTheMetresUntilTheSecondRadio)
{
    auto dialog = Open(4031);
    auto* page = static_cast<reportpages::CReportDruskSubDialog*>(dialog->OptionPage(ePageDrusk));
    auto* controls = page->Controls();
    EXPECT_FALSE(controls->HighestRadio()->isEnabled());
    controls->Convert()->click();
    EXPECT_TRUE(controls->HighestRadio()->isEnabled());
    EXPECT_FALSE(controls->MetresEdit()->isEnabled());
    const QImage greyed = uitest::Shot(*page, "report-centre-drusk-greyed");
    controls->MetresRadio()->click();
    EXPECT_TRUE(controls->MetresEdit()->isEnabled());
    // The two pictures must differ, so the change from greyed to usable is visible and not just a
    // state of the widget.
    EXPECT_NE(uitest::Shot(*page, "report-centre-drusk-metres"), greyed);

    controls->MetresEdit()->clear();
    // The keys arrive one at a time: 1 and 10 are in range, and the last 0 makes 100, which is
    // refused. The centre keeps 10, the last value that passed.
    QTest::keyClicks(controls->MetresEdit(), "100");
    EXPECT_EQ(messages.Take().back(), "Please enter an integer between 0 and 99.");
    EXPECT_EQ(dialog->GetCentre().DruskPage().metres, 10);
}

// The small dialog checks its own range on accept, from 1 to 99, where the page in the centre
// quotes 0 to 99.
TEST(DruskReportDialog, RangeAndEnabling)
{
    // There is no fixture here, so the application object has to be made by hand before the first
    // widget.
    uitest::App();
    settingstest::RecordedMessages messages;
    CDRUSKReportDialog dialog(nullptr, "KOVRA");
    EXPECT_EQ(dialog.windowTitle(), "KOVRA DRUSK Report Settings");
    dialog.SetGeoReferencing(true);
    dialog.SetHighAccuracy(false);
    dialog.SetMeters(0);
    dialog.show();
    auto* controls = dialog.Controls();
    EXPECT_TRUE(controls->MetresEdit()->isEnabled());
    dialog.accept();
    // 0 metres is below the range while the metres are in use, so accept() shows the message and
    // leaves the dialog open.
    EXPECT_EQ(messages.Take(), Strings {"Please enter an integer between 1 and 99."});
    EXPECT_TRUE(dialog.isVisible());

    controls->Convert()->click();
    EXPECT_FALSE(controls->Frame()->isEnabled());
    EXPECT_FALSE(controls->MetresEdit()->isEnabled());
    controls->Convert()->click();
    // The metres choice survives switching the conversion off and on, so the edit is usable again
    // without another click.
    EXPECT_TRUE(controls->MetresEdit()->isEnabled());
    controls->HighestRadio()->click();
    EXPECT_FALSE(controls->MetresEdit()->isEnabled());
    controls->MetresEdit()->setText("42");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetIsEnabledGeoReferencing());
    EXPECT_TRUE(dialog.GetIsEnabledHighAccuracy());
    // The edit is greyed because the highest accuracy is chosen, yet its 42 is still read back and
    // not lost.
    EXPECT_EQ(dialog.GetMeters(), 42);
}

}  // namespace

}  // namespace report_centre_dialog_cases
