// The advanced options of the emissions report: whether the first day starts
// and the last day ends at given times, and those two times.
//
// Every change is taken into the values at once, so the values are the same
// however the dialog is closed (there is no Cancel).
#pragma once

#include "lumvex/dialogs/reports/ReportPageValues.h"

#include <QDialog>

class QCheckBox;
class QTimeEdit;

namespace reportpages {

class CAdvancedReportOptionsDialog : public QDialog {
public:
    CAdvancedReportOptionsDialog(bool use, COleDateTime firstDayStart, COleDateTime lastDayEnd,
                                 QWidget* parent = nullptr);

    bool Values(bool& use, COleDateTime& firstDayStart, COleDateTime& lastDayEnd) const
    {
        return m_values.Values(use, firstDayStart, lastDayEnd);
    }
    QCheckBox* UseBox() const { return m_use; }
    QTimeEdit* FirstPicker() const { return m_first; }
    QTimeEdit* LastPicker() const { return m_last; }

private:
    void UpdateEnabled();

    CAdvancedOptionsValues m_values;
    QCheckBox* m_use;
    QTimeEdit* m_first;
    QTimeEdit* m_last;
};

// A time of day between the report values and the time pickers.
QTime ToQTime(const COleDateTime& time);
COleDateTime FromQTime(const QTime& time);

}  // namespace reportpages
