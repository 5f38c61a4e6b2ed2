// The tracking dialog: how many position messages a unit is to send and how
// far apart (days, hours, minutes), or that its tracking is to stop.
//
// CTrackingValues holds the values and their rules without a window: the
// checks on "Send" (limit first, then days, hours and minutes against their
// ranges, then a zero interval), the interval in minutes, and which parts
// are enabled. CTrackingDialog shows them.
//
// Invariants:
// - A limit of 1 needs no interval and sends an interval of 1 minute.
// - A ticked "Deactivate Tracking" accepts any interval fields (the caller
//   ignores them) but the fields must still be whole numbers.
// - The interval parts are enabled exactly when the box is unticked and the
//   limit is above 1; the limit parts exactly when the box is unticked.
#pragma once

#include "platform/ui/Edits.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

struct CTrackingValues {
    static constexpr int s_nLowest = 0;
    static constexpr int s_nHighestMinutes = 59;
    static constexpr int s_nHighestHours = 23;
    static constexpr int s_nHighestInterval = 65535;
    static constexpr int s_nMinutesPerDay = 1440;
    static constexpr int s_nHighestLimit = 65535;

    // 44: the highest interval in whole days, less one, never below 0.
    static constexpr int HighestDays()
    {
        return s_nHighestInterval / s_nMinutesPerDay - 1 > 0 ? s_nHighestInterval / s_nMinutesPerDay - 1 : 0;
    }

    int messageLimit = 1;
    bool deactivation = false;
    int days = 0, hours = 0, minutes = 0;
    int interval = 0;

    // The error to show, or none when the values may be sent.
    std::optional<std::string> ValidateMessageTime() const;
    // 1 for a limit of 1; else the sum in minutes, 0 above the highest interval.
    int ConvertMessageIntervalTime() const;
    bool LimitPartsEnabled() const { return !deactivation; }
    bool IntervalPartsEnabled() const { return !deactivation && messageLimit > 1; }
};

class CTrackingDialog : public QDialog {
public:
    static constexpr const char* s_szErrorCaption = "Tracking Message Error";

    explicit CTrackingDialog(QWidget* parent = nullptr);

    void SetMaxNumMessages(int maximum) { m_maxMessages = maximum; }
    int GetTriggerSpecialData() const { return m_values.messageLimit; }
    int GetLimit() const { return m_values.interval; }
    bool IsDeactivation() const { return m_values.deactivation; }

    // The controls, for tests and the demo.
    platform::ui::CGorvNumericEdit* LimitEdit() const { return m_limit; }
    QCheckBox* DeactivateBox() const { return m_deactivate; }
    QLineEdit* DaysEdit() const { return m_days; }
    QLineEdit* HoursEdit() const { return m_hours; }
    QLineEdit* MinutesEdit() const { return m_minutes; }
    bool IntervalPartsEnabled() const;

    // "Send": exchanges, validates, and closes when the values may be sent.
    void accept() override;

private:
    QLineEdit* IntervalField(class QGridLayout* grid, int row, const char* label, int highest, QSpinBox*& spin);
    void OnChangeEditMessagelimit();
    void OnCheckDeactivation();
    void EnableParts();
    // Reads a whole number in [lowest, highest]; false after the framework's message.
    bool Exchange(QLineEdit* edit, int lowest, int highest, int& value);

    CTrackingValues m_values;
    int m_maxMessages = 0;
    platform::ui::CGorvNumericEdit* m_limit;
    QLabel* m_limitLabel;
    QLabel* m_messagesLabel;
    QCheckBox* m_deactivate;
    QLineEdit* m_days;
    QLineEdit* m_hours;
    QLineEdit* m_minutes;
    QSpinBox* m_daysSpin = nullptr;
    QSpinBox* m_hoursSpin = nullptr;
    QSpinBox* m_minutesSpin = nullptr;
    std::vector<QWidget*> m_intervalParts;
};
