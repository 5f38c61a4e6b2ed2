// The special modem actions' questions to the user, one function per
// question for the back end to call on the user-interface thread: the fuel
// meter type, and a unit's registration text with its fuel meter type.
//
// The answer rules: the fuel meter question answers the chosen index after
// OK and 15 after any other end (15 names no meter type; the unit receives
// it as it stands); the registration question answers the type and the
// text after OK, else 255 with an empty text.
#pragma once

#include "drevant/engine/modem/ModemBackEnd.h"
#include "lumvex/dialogs/units/special/FuelMeterSetupDialog.h"
#include "lumvex/dialogs/units/special/VehicleRegDialog.h"

#include <functional>
#include <string>

namespace specialunits {

constexpr int kFuelMeterNotChosen = 15;

// How a dialog is run (exec by default); answers the dialog's result code.
using RunFuelMeter = std::function<int(CFuelMeterSetupDialog&)>;
using RunRegistration = std::function<int(CVehicleRegDialog&)>;

int AskFuelFlowMeterType(QWidget* parent = nullptr, const RunFuelMeter& run = {});
drevant::RegistrationAnswer AskRegistration(const std::string& caption, QWidget* parent = nullptr,
                                            const RunRegistration& run = {});

}  // namespace specialunits
