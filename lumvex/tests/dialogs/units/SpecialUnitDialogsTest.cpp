/*
 * Tests the fuel meter and vehicle registration dialogs, and the functions that ask through them
 * and turn the outcome into plain values. Those functions take a callback that fills in the dialog
 * and returns its result code, so no modal loop is needed. The main rule checked is that a
 * cancelled dialog gives the fixed "not set" answer, whatever was entered before.
 */
#include "lumvex/dialogs/units/special/SpecialUnitQuestions.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QComboBox>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace special_unit_dialogs_cases {

using namespace specialunits;

namespace {

struct SpecialUnitDialogs : ::testing::Test, uitest::WithApp {};

TEST_F(SpecialUnitDialogs, FuelMeterLabelFollowsTheSelectionFromTheFirstType)
{
    CFuelMeterSetupDialog dialog(StandardFuelMeterTypes());
    EXPECT_EQ(dialog.Combo()->count(), 5);
    EXPECT_EQ(dialog.Combo()->itemText(0), "VDO");
    EXPECT_EQ(dialog.GetChosenIndex(), 0);
    EXPECT_EQ(dialog.GetPulsesText(), "322");
    dialog.Combo()->setCurrentIndex(3);
    EXPECT_EQ(dialog.GetChosenIndex(), 3);
    EXPECT_EQ(dialog.GetPulsesText(), "87");
}

TEST_F(SpecialUnitDialogs, FuelMeterAnswerIsTheIndexOnOkElse15)
{
    // Builds a callback that picks a type and ends the dialog with the given result. It captures
    // by copy because the parameters are gone once choose returns.
    auto choose = [](int index, int result) {
        return [=](CFuelMeterSetupDialog& d) {
            d.Combo()->setCurrentIndex(index);
            return result;
        };
    };
    EXPECT_EQ(AskFuelFlowMeterType(nullptr, choose(2, QDialog::Accepted)), 2);
    // Type 2 was picked but not confirmed. 15 lies outside the five valid indexes, 0 to 4, so it
    // cannot be mistaken for a type.
    EXPECT_EQ(AskFuelFlowMeterType(nullptr, choose(2, QDialog::Rejected)), 15);
}

TEST_F(SpecialUnitDialogs, RegistrationDialogTypeFollowsEachEndOfTheFuelMeterDialog)
{
    CVehicleRegDialog dialog("___SetTrovexParams");
    EXPECT_EQ(dialog.GetFuelMeterType(), 255);
    EXPECT_EQ(dialog.GetFuelMeterText(), "Not Set");
    std::optional<int> answer = 1;
    // Captures answer by reference, so the test can change the outcome between two calls.
    dialog.SetFuelMeterAsk([&](QWidget*) { return answer; });
    dialog.OnSetFuelMeter();
    EXPECT_EQ(dialog.GetFuelMeterType(), 1);
    EXPECT_EQ(dialog.GetFuelMeterText(), "AICx-321");
    answer.reset();  // cancelled: back to not set
    dialog.OnSetFuelMeter();
    EXPECT_EQ(dialog.GetFuelMeterType(), 255);
    EXPECT_EQ(dialog.GetFuelMeterText(), "Not Set");
}

TEST_F(SpecialUnitDialogs, RegistrationIsLimitedAndEscapeDoesNotClose)
{
    CVehicleRegDialog dialog("Van");
    dialog.show();
    dialog.RegistrationEdit()->setFocus();
    // Types 19 letters as key events; the field keeps the first 15, A to O.
    QTest::keyClicks(dialog.RegistrationEdit(), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(dialog.GetRegistration(), "ABCDEFGHIJKLMNO");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    const QImage shot = uitest::Shot(dialog, "vehicle-reg");
    EXPECT_FALSE(shot.isNull());
    bool notSetShown = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) notSetShown |= label->text() == "Not Set" && label->isVisible();
    EXPECT_TRUE(notSetShown);
}

TEST_F(SpecialUnitDialogs, RegistrationAnswers)
{
    // OK at once: type 255 and an empty text.
    auto okAtOnce = AskRegistration("Van", nullptr, [](CVehicleRegDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(okAtOnce.flags, 255);
    EXPECT_EQ(okAtOnce.registration, "");
    auto filled = AskRegistration("Van", nullptr, [](CVehicleRegDialog& d) {
        d.RegistrationEdit()->setText("AB12 CDE");
        d.SetFuelMeterAsk([](QWidget*) { return std::optional<int>(4); });
        d.OnSetFuelMeter();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(filled.flags, 4);
    EXPECT_EQ(filled.registration, "AB12 CDE");
    auto notConfirmed = AskRegistration("Van", nullptr, [](CVehicleRegDialog& d) {
        d.RegistrationEdit()->setText("AB12 CDE");
        return int(QDialog::Rejected);
    });
    // Same answer as an OK with nothing entered, so these two fields alone do not tell a caller
    // which of them happened.
    EXPECT_EQ(notConfirmed.flags, 255);
    EXPECT_EQ(notConfirmed.registration, "");
}

}  // namespace

}  // namespace special_unit_dialogs_cases
