// The unit editor's GSM page: the numbers, the unit type, the call
// schedule (with the buttons that open the schedule editor), the station
// mode with its access code, and the logging interval.
//
// Invariants:
// - The type list offers "Ardo Full", "Ardo Lite" and "Benefon MPTP", and
//   "TrackBox" for a unit of that type, each carrying its method number.
// - The schedule list is "Default" and the collection's names; the unit's
//   schedule is selected whatever its letter case.
// - "Edit Schedule" never sends for "Default"; "New Schedule" changes the
//   list only when the schedule editor answers a name.
#pragma once

#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"

class QGroupBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace platform::ui {
class CStrictEdit;
}  // namespace platform::ui

class CEditUnitGSMCommsSubDialog : public CEditUnitSubDialog {
public:
    static constexpr const char* kNumberCharacters = "0123456789+ ";
    static constexpr int kSpinMaximum = 1000;
    static constexpr int kEditSchedule = 1;  // lParam: wParam is a schedule name

    void UpdateControls(bool exchange) override;
    void OnEditSchedule();
    void OnNewSchedule();

    QComboBox* TypeList() const { return m_type; }
    QComboBox* ScheduleList() const { return m_schedule; }
    QComboBox* LoggingUnitList() const { return m_loggingUnit; }
    QSpinBox* LoggingEdit() const { return m_logging; }
    QRadioButton* StationButton(int index) const { return m_station[index]; }
    platform::ui::CStrictEdit* DataNumberEdit() const { return m_dataNumber; }
    QGroupBox* LoggingGroup() const { return m_loggingGroup; }
    QWidget* AccessCodeEdit() const;

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool save) override;

private:
    void FillSchedules();
    void ReadControls();

    platform::ui::CStrictEdit* m_dataNumber = nullptr;
    platform::ui::CStrictEdit* m_voiceNumber = nullptr;
    QComboBox* m_type = nullptr;
    QSpinBox* m_logging = nullptr;
    QComboBox* m_loggingUnit = nullptr;
    QComboBox* m_schedule = nullptr;
    QPushButton* m_editSchedule = nullptr;
    QPushButton* m_newSchedule = nullptr;
    QRadioButton* m_station[3] = {};
    platform::ui::CStrictEdit* m_accessCode = nullptr;
    QWidget* m_accessLabel = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QGroupBox* m_loggingGroup = nullptr;
    QGroupBox* m_scheduleGroup = nullptr;
    QGroupBox* m_stationGroup = nullptr;
};
