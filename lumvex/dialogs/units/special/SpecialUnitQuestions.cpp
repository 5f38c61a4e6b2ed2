/*
 * Runs each dialog on the stack, through the given runner or exec, and turns its result code into
 * a plain answer before the dialog is destroyed.
 */
#include "lumvex/dialogs/units/special/SpecialUnitQuestions.h"

namespace specialunits {

int AskFuelFlowMeterType(QWidget* parent, const RunFuelMeter& run)
{
    CFuelMeterSetupDialog dialog(StandardFuelMeterTypes(), parent);
    const int result = run ? run(dialog) : dialog.exec();
    return result == QDialog::Accepted ? dialog.GetChosenIndex() : kFuelMeterNotChosen;
}

drevant::RegistrationAnswer AskRegistration(const std::string& caption, QWidget* parent, const RunRegistration& run)
{
    CVehicleRegDialog dialog(caption, parent);
    const int result = run ? run(dialog) : dialog.exec();
    drevant::RegistrationAnswer answer;
    if (result != QDialog::Accepted) return answer;  // 255, no text
    // OK without a meter type also gives 255, the largest value that fits the byte, but then with
    // the text as typed.
    answer.flags = static_cast<std::uint8_t>(dialog.GetFuelMeterType());
    answer.registration = dialog.GetRegistration();
    return answer;
}

}  // namespace specialunits
