// The schedule choices: two small questions that only answer, changing
// nothing themselves.
// - CDefaultScheduleDialog ("Default Schedule Applies"): a unit on the
//   "Default" schedule, which may not be edited: keep it (0), pick an
//   existing schedule (1) or create a new one (2). Escape answers 0.
// - CSelectScheduleDialog: a schedule for a group of units: Cancel (0),
//   "Default" (1, empty name), a new schedule (2) or the selected one (3,
//   its name). "Apply Selected Schedule" is enabled only by a selection.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CDefaultScheduleDialog : public QDialog {
public:
    enum EChoice { eUseDefault = 0, ePickSchedule = 1, eNewSchedule = 2 };
    explicit CDefaultScheduleDialog(QWidget* parent = nullptr);
    int GetChoice() const { return m_choice; }
    QPushButton* Button(EChoice choice) const { return m_buttons[choice]; }

private:
    int m_choice = eUseDefault;
    QPushButton* m_buttons[3] = {};
};

class CSelectScheduleDialog : public QDialog {
public:
    enum EChoice { eCancel = 0, eApplyDefault = 1, eNewSchedule = 2, eApplySelected = 3 };
    CSelectScheduleDialog(const std::vector<std::string>& names, const std::string& applicationName,
                          QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    const std::string& GetSelectedName() const { return m_selectedName; }
    QListWidget* List() const { return m_list; }
    QPushButton* ApplySelected() const { return m_applySelected; }
    QPushButton* ApplyDefault() const { return m_applyDefault; }
    QPushButton* NewSchedule() const { return m_newSchedule; }

private:
    void End(EChoice choice);

    int m_choice = eCancel;
    std::string m_selectedName;
    QListWidget* m_list = nullptr;
    QPushButton* m_applySelected = nullptr;
    QPushButton* m_applyDefault = nullptr;
    QPushButton* m_newSchedule = nullptr;
};
