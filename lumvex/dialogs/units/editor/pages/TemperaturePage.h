// The unit editor's temperature page: the sensor device of an "Ardo Full"
// primary unit, when and how often it logs, and the alarm limits of up to
// four sensors in the display unit.
//
// Invariants:
// - Temperatures are shown with one decimal in the display unit and kept
//   in Kelvin by the write-back.
// - Saving checks every sensor, enabled or not, and stops at the first
//   fault with the focus on its edit; the two minute counts lie in 0..86400.
// - The page does not save its controls when it is hidden.
#pragma once

#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

namespace platform::ui {
class CGorvNumericEdit;
class CStrictEdit;
}  // namespace platform::ui

class CEditUnitTemperatureSubDialog : public CEditUnitSubDialog {
public:
    static constexpr const char* kTemperatureCharacters = "0123456789.-";

    void UpdateControls(bool exchange) override;

    struct SensorRow {
        QCheckBox* enabled = nullptr;
        QCheckBox* minimumOn = nullptr;
        platform::ui::CStrictEdit* minimum = nullptr;
        QCheckBox* maximumOn = nullptr;
        platform::ui::CStrictEdit* maximum = nullptr;
        QCheckBox* fridgeOff = nullptr;
        QWidget* row = nullptr;
    };
    const SensorRow& Row(int sensor) const { return m_rows[sensor]; }
    QRadioButton* TypeButton(int type) const { return m_type[type]; }
    QLabel* MinimumLabel() const { return m_minimumLabel; }
    QWidget* LoggingEdit() const;
    QCheckBox* DayBox(int day) const { return m_days[day]; }
    QGroupBox* AlarmGroup() const { return m_alarmGroup; }
    QGroupBox* LoggingGroup() const { return m_loggingGroup; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool save) override;

private:
    void ReadControls();
    bool ReadMinutes(platform::ui::CGorvNumericEdit* edit, unsigned& minutes);

    QRadioButton* m_type[3] = {};
    QCheckBox* m_sms = nullptr;
    platform::ui::CGorvNumericEdit* m_logging = nullptr;
    std::array<QCheckBox*, uniteditor::TemperatureValues::kDays> m_days {};
    QTimeEdit* m_start = nullptr;
    QTimeEdit* m_end = nullptr;
    std::array<SensorRow, uniteditor::TemperatureValues::kSensors> m_rows {};
    platform::ui::CGorvNumericEdit* m_keepAlarm = nullptr;
    QCheckBox* m_invert = nullptr;
    QLabel* m_minimumLabel = nullptr;
    QLabel* m_maximumLabel = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QGroupBox* m_loggingGroup = nullptr;
    QGroupBox* m_alarmGroup = nullptr;
    QGroupBox* m_sensorGroup = nullptr;
};
