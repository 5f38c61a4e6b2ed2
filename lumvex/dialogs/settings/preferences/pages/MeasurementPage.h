// "Measurements": the units of the reports and of the map, each group a set
// of radio buttons standing for a unit code. A stored code that is not in
// a group's list shows that group's fallback, and is logged.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

class CPrefsSubDialogMeasurement : public CPrefsPage {
public:
    // The radio buttons of each group, in the order of
    // prefsdlg::kMeasurementGroups; 0 past a group's last button.
    static const std::array<std::array<int, 3>, 6> kRadioIds;

    explicit CPrefsSubDialogMeasurement(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitMeasurementPrefs();
    void UpdateMeasurementPrefs();
    void UpdatePrefs() override { UpdateMeasurementPrefs(); }
    const prefsdlg::SMeasurementPrefs& Values() const { return m_values; }

protected:
    void BuildControls() override;

private:
    prefsdlg::SMeasurementPrefs m_values;
};
