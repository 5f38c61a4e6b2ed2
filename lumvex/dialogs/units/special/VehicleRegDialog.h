// "Set Trovex Parameters": the registration text (at most 15 characters)
// and the fuel meter type of a unit in a special modem mode. The dialog
// closes only through OK: Cancel is hidden and Escape is ignored.
//
// Invariant: the fuel meter type is a chosen index, or 255 ("Not Set")
// after any end of the fuel meter dialog other than OK.
#pragma once

#include "lumvex/dialogs/units/special/FuelMeterSetupDialog.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CVehicleRegDialog : public QDialog {
public:
    // The fuel meter dialog: the chosen index after OK, else none.
    using FuelMeterAsk = std::function<std::optional<int>(QWidget* parent)>;

    explicit CVehicleRegDialog(const std::string& unitId, QWidget* parent = nullptr);

    void SetFuelMeterAsk(FuelMeterAsk ask) { m_askFuelMeter = std::move(ask); }
    void OnSetFuelMeter();

    int GetFuelMeterType() const { return m_fuelMeterType; }
    std::string GetRegistration() const;
    std::string GetFuelMeterText() const;
    QLineEdit* RegistrationEdit() const { return m_registration; }
    QPushButton* SetFuelMeterButton() const { return m_setFuelMeter; }

    void reject() override {}  // closes only through OK

protected:
    // The user's close box is a Cancel and does nothing; the program may
    // still close the window when it quits.
    void closeEvent(QCloseEvent* event) override;

public:

    static constexpr int kNotSet = 255;
    static constexpr int kMaxRegistration = 15;

private:
    FuelMeterTypes m_types = StandardFuelMeterTypes();
    FuelMeterAsk m_askFuelMeter;
    int m_fuelMeterType = kNotSet;
    QLineEdit* m_registration = nullptr;
    QLabel* m_fuelMeter = nullptr;
    QPushButton* m_setFuelMeter = nullptr;
};
