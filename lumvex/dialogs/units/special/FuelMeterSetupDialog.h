// "Fuel Meter Setup": the user picks a unit's fuel flow meter type; the
// label shows the chosen type's pulses per litre. The dialog only collects
// the choice; its callers decide what an OK or a Cancel means.
//
// Invariant: the chosen index is always a row of the names given (0 when
// there is none), whatever was chosen in an earlier dialog.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

struct FuelMeterTypes {
    std::vector<std::string> names;
    std::vector<std::uint16_t> pulsesPerLitre;  // one per name
};
// The named types of the ignition record's fuel meter tables.
FuelMeterTypes StandardFuelMeterTypes();

class CFuelMeterSetupDialog : public QDialog {
public:
    explicit CFuelMeterSetupDialog(FuelMeterTypes types, QWidget* parent = nullptr);

    int GetChosenIndex() const { return m_chosen; }
    std::string GetPulsesText() const;
    QComboBox* Combo() const { return m_combo; }

private:
    void Choose(int index);

    FuelMeterTypes m_types;
    int m_chosen = 0;
    QComboBox* m_combo = nullptr;
    QLabel* m_pulses = nullptr;
};
