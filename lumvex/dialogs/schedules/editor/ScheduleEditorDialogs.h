// The call schedule editors' windows:
// - CNewLogScheduleDialog: a schedule's name, tries, retry wait, overwrite
//   warning and its daily call times;
// - CNewPollTimeDialog: one call time and its weekdays;
// - CNewPollPeriodDialog: a rota entry's start and wait period (kept for
//   older schedules; no window opens it).
// Each works on its own values; nothing reaches a collection before its
// caller takes the values after OK.
#pragma once

#include "lumvex/dialogs/schedules/editor/ScheduleEditValues.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace platform::ui {
class CPersistentListCtrl;
}

class CNewLogScheduleDialog : public QDialog {
public:
    explicit CNewLogScheduleDialog(scheduleedit::ScheduleEditValues& values, QWidget* parent = nullptr,
                                   platform::IUserServices& ui = platform::UserServices());

    // How a call time is edited (the modal call time editor by default).
    void SetCallTimeEditor(scheduleedit::CallTimeEditorRun editor);

    struct Controls {
        QLineEdit* name = nullptr;
        QSpinBox* maxTries = nullptr;
        QSpinBox* retryWait = nullptr;
        QCheckBox* overwrite = nullptr;
        QSpinBox* hours = nullptr;
        platform::ui::CPersistentListCtrl* calls = nullptr;
        QPushButton* newTime = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }

    void OnNewTime();
    void OnEditTime();
    void OnDeleteTime();
    void accept() override;

    static constexpr const char* kCallsLayoutKey = "Layout\\NewLogScheduleDialog\\DailyCallsList";

private:
    void Build();
    void FillCalls();
    void CallSelectionChanged();

    scheduleedit::ScheduleEditValues& m_values;
    scheduleedit::ScheduleEditValues m_working;
    platform::IUserServices& m_userServices;
    scheduleedit::CCallTimes m_times;
    std::string m_selectedTime;
    Controls m_ui;
};

class CNewPollTimeDialog : public QDialog {
public:
    // Edits the entry in place on OK; existing chooses the title and whether
    // the days come from the entry (a new call time starts with all seven).
    CNewPollTimeDialog(COneCallEntry& entry, bool existing, QWidget* parent = nullptr,
                       platform::IUserServices& ui = platform::UserServices());

    QTimeEdit* Time() const { return m_time; }
    // Monday first, as shown.
    const std::array<QCheckBox*, 7>& Days() const { return m_days; }
    void accept() override;

private:
    COneCallEntry& m_entry;
    platform::IUserServices& m_userServices;
    QTimeEdit* m_time = nullptr;
    std::array<QCheckBox*, 7> m_days {};
};

class CNewPollPeriodDialog : public QDialog {
public:
    CNewPollPeriodDialog(const CCallRotaEntry* entry, QWidget* parent = nullptr,
                         platform::IUserServices& ui = platform::UserServices());

    const CCallRotaEntry& GetResult() const { return m_result; }
    QSpinBox* Period() const { return m_period; }
    QComboBox* Unit() const { return m_unit; }
    QCheckBox* StopCalls() const { return m_stop; }
    // The period edit lost the focus: an invalid value is put back.
    void OnPeriodEdited();
    void accept() override;

private:
    void UnitChanged();
    scheduleedit::PollPeriod::EUnit CurrentUnit() const;

    platform::IUserServices& m_userServices;
    CCallRotaEntry m_result;
    int m_lastValid = 1;
    QTimeEdit* m_start = nullptr;
    QSpinBox* m_period = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_stop = nullptr;
};
