/*
 * Lets the user switch the first and last day times on and set both. The constructor fills the
 * widgets first and connects them afterwards, and from then on each edit goes straight into
 * m_values, from which the caller reads the result.
 */
#include "lumvex/dialogs/reports/AdvancedReportOptionsDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace reportpages {

namespace {
constexpr const char* kPickerFormat = "HH:mm";
}

QTime ToQTime(const COleDateTime& time)
{
    // An invalid time is shown as 00:00.
    if (time.GetStatus() != COleDateTime::valid) return QTime(0, 0);
    return QTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

COleDateTime FromQTime(const QTime& time)
{
    COleDateTime value;
    // Only the time of day is set; the result carries no calendar date of the report.
    value.SetTime(time.hour(), time.minute(), time.second());
    return value;
}

CAdvancedReportOptionsDialog::CAdvancedReportOptionsDialog(bool use, COleDateTime firstDayStart,
                                                           COleDateTime lastDayEnd, QWidget* parent)
    : QDialog(parent), m_values {use, firstDayStart, lastDayEnd}
{
    setWindowTitle("Advanced Report Options");
    auto* layout = new QVBoxLayout(this);
    m_use = new QCheckBox("Use First Day Last Day Times");
    m_use->setChecked(use);
    layout->addWidget(m_use);
    auto* form = new QFormLayout;
    m_first = new QTimeEdit(ToQTime(firstDayStart));
    m_last = new QTimeEdit(ToQTime(lastDayEnd));
    m_first->setDisplayFormat(kPickerFormat);
    m_last->setDisplayFormat(kPickerFormat);
    form->addRow("First Day Start Time:", m_first);
    form->addRow("Last Day End Time:", m_last);
    layout->addLayout(form);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Follows the user's clicks; a setChecked() from code does not raise this signal.
    connect(m_use, &QCheckBox::clicked, this, [this](bool ticked) {
        m_values.use = ticked;
        UpdateEnabled();
    });
    // A time the user does not touch keeps the value passed in.
    connect(m_first, &QTimeEdit::timeChanged, this, [this](QTime time) { m_values.firstDayStart = FromQTime(time); });
    connect(m_last, &QTimeEdit::timeChanged, this, [this](QTime time) { m_values.lastDayEnd = FromQTime(time); });
    UpdateEnabled();
}

void CAdvancedReportOptionsDialog::UpdateEnabled()
{
    // The pickers are only disabled when the box is unticked; the times stay in m_values for the
    // next tick.
    m_first->setEnabled(m_values.use);
    m_last->setEnabled(m_values.use);
}

}  // namespace reportpages
