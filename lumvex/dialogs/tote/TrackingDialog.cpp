/*
 * Collects a message limit, an interval and a stop flag, checks them and works out the interval in
 * minutes. While the user edits, the handlers keep only the limit and the flag up to date in
 * m_values, which is what EnableParts() needs. On "Send", accept() reads every control afresh
 * through Exchange(), lets CTrackingValues judge the time, and computes the interval last. The
 * getters are therefore meant to be read after the dialog was accepted.
 */
#include "lumvex/dialogs/tote/TrackingDialog.h"

#include "platform/dispatch/UserServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kRangeError = "Enter a %s value between '%d' and '%d'";
constexpr const char* kTimeRequired = "Time Value Required Before 'Send'";
constexpr const char* kNotAnInteger = "Please enter an integer.";

std::string RangeError(const char* field, int highest)
{
    // The longest text built here, for "Minute" with 0 and 59, has 41 characters; snprintf would
    // cut a longer one instead of overrunning the buffer.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, kRangeError, field, CTrackingValues::s_nLowest, highest);
    return buffer;
}

// The text's leading decimal number, 0 when there is none.
int LeadingNumber(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol stops at the first character that is no digit, so "12ab" gives 12. Negative numbers
    // become 0 and oversized ones INT_MAX, which keeps the cast in range.
    return value > INT_MAX ? INT_MAX : value < 0 ? 0 : static_cast<int>(value);
}

// A spin of arrows only: it sets the number of the edit beside it.
class CArrowSpin final : public QSpinBox {
public:
    CArrowSpin()
    {
        lineEdit()->setVisible(false);
        setFixedWidth(18);
    }
};

}  // namespace

std::optional<std::string> CTrackingValues::ValidateMessageTime() const
{
    // Neither case needs a time, so even 99 hours pass here.
    if (messageLimit == 1 || deactivation) {
        return std::nullopt;
    }
    struct Field {
        int value;
        const char* name;
        int highest;
    };
    const Field fields[] = {{days, "Day", HighestDays()}, {hours, "Hour", s_nHighestHours},
                            {minutes, "Minute", s_nHighestMinutes}};
    // The first field out of range decides the message: 50 days with 70 minutes reports only the
    // days, with '0' and '44' as bounds.
    for (const auto& field : fields) {
        if (field.value < s_nLowest || field.value > field.highest) {
            return RangeError(field.name, field.highest);
        }
    }
    if (days == 0 && hours == 0 && minutes == 0) {
        return std::string(kTimeRequired);
    }
    return std::nullopt;
}

int CTrackingValues::ConvertMessageIntervalTime() const
{
    if (messageLimit == 1) {
        return 1;
    }
    // Summed in long long because a deactivation skips the range checks, and a huge day count
    // times 1440 would overflow an int.
    long long sum = 0;
    if (days > 0) {
        sum += static_cast<long long>(days) * s_nMinutesPerDay;
    }
    if (hours > 0) {
        sum += static_cast<long long>(hours) * 60;
    }
    if (minutes > 0) {
        sum += minutes;
    }
    // 1 day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590. Fields that passed the range
    // checks reach at most 64799, so the 0 arises only from unchecked ones, such as 50 days
    // (72000) on a deactivation.
    return sum > s_nHighestInterval ? 0 : static_cast<int>(sum);
}

CTrackingDialog::CTrackingDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Tracking");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Interval-Tracking:"));

    auto* limitRow = new QHBoxLayout;
    m_limitLabel = new QLabel("Limit:");
    m_limit = new platform::ui::CGorvNumericEdit(5, 0);
    m_limit->AllowNegative(false);
    m_limit->SetMask("#####");
    m_limit->setText(QString::number(m_values.messageLimit));
    m_messagesLabel = new QLabel("messages");
    limitRow->addWidget(m_limitLabel);
    limitRow->addWidget(m_limit);
    limitRow->addWidget(m_messagesLabel);
    limitRow->addStretch();
    layout->addLayout(limitRow);

    m_deactivate = new QCheckBox("Deactivate Tracking");
    layout->addWidget(m_deactivate);

    auto* intervalLabel = new QLabel("Interval:");
    layout->addWidget(intervalLabel);
    // The caption joins the list too, so EnableParts() greys it together with the three rows.
    m_intervalParts.push_back(intervalLabel);
    auto* grid = new QGridLayout;
    m_days = IntervalField(grid, 0, "Days", CTrackingValues::HighestDays(), m_daysSpin);
    m_hours = IntervalField(grid, 1, "Hours", CTrackingValues::s_nHighestHours, m_hoursSpin);
    m_minutes = IntervalField(grid, 2, "Minutes", CTrackingValues::s_nHighestMinutes, m_minutesSpin);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox;
    auto* send = buttons->addButton("Send", QDialogButtonBox::AcceptRole);
    send->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrackingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the first setText(), so filling in the start value does not run the handler
    // before all the parts exist.
    connect(m_limit, &QLineEdit::textChanged, this, [this] { OnChangeEditMessagelimit(); });
    // clicked is not sent by setChecked(); a box ticked from code still counts, because accept()
    // reads it directly.
    connect(m_deactivate, &QCheckBox::clicked, this, [this] { OnCheckDeactivation(); });
    // Needs every control in place. The default limit of 1 makes the interval parts start
    // disabled.
    EnableParts();
}

// Builds one row and links its edit and spin both ways. The new spin is handed back through the
// reference, and all three widgets join m_intervalParts.
QLineEdit* CTrackingDialog::IntervalField(QGridLayout* grid, int row, const char* label, int highest, QSpinBox*& spin)
{
    auto* edit = new QLineEdit("0");
    // Lets the user type digits or leave the edit empty; an empty edit is refused later, by
    // Exchange().
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    spin = new CArrowSpin;
    spin->setRange(CTrackingValues::s_nLowest, highest);
    spin->setGroupSeparatorShown(false);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The spin sets its edit's number; a number typed in range moves the spin.
    connect(spin, &QSpinBox::valueChanged, edit, [edit](int value) { edit->setText(QString::number(value)); });
    connect(edit, &QLineEdit::textEdited, spin, [spin](const QString& text) {
        // Without the block, typing 99 hours would clamp the spin to 23, whose signal would
        // overwrite the typed text, and the range error on "Send" would not appear.
        const QSignalBlocker block(spin);
        spin->setValue(text.toInt());
    });
    auto* name = new QLabel(label);
    grid->addWidget(edit, row, 0);
    grid->addWidget(spin, row, 1);
    grid->addWidget(name, row, 2);
    m_intervalParts.insert(m_intervalParts.end(), {edit, spin, name});
    return edit;
}

bool CTrackingDialog::IntervalPartsEnabled() const
{
    // EnableParts() switches all interval parts together, so the days edit can stand for the rest.
    return m_days->isEnabled();
}

// Disabling a part keeps its text, and accept() still reads it.
void CTrackingDialog::EnableParts()
{
    const bool limit = m_values.LimitPartsEnabled();
    for (QWidget* part : {static_cast<QWidget*>(m_limit), static_cast<QWidget*>(m_limitLabel),
                          static_cast<QWidget*>(m_messagesLabel)}) {
        part->setEnabled(limit);
    }
    for (QWidget* part : m_intervalParts) {
        part->setEnabled(m_values.IntervalPartsEnabled());
    }
}

void CTrackingDialog::OnChangeEditMessagelimit()
{
    // Lenient on purpose of live typing: an emptied edit counts as 0 and just disables the
    // interval, with no message.
    m_values.messageLimit = LeadingNumber(m_limit->text().toStdString());
    EnableParts();
}

void CTrackingDialog::OnCheckDeactivation()
{
    m_values.deactivation = m_deactivate->isChecked();
    EnableParts();
}

bool CTrackingDialog::Exchange(QLineEdit* edit, int lowest, int highest, int& value)
{
    bool ok = false;
    // Parsed wider than int, so a limit of 70000 gets the message with the bounds, not the one
    // asking for an integer.
    const long long number = edit->text().trimmed().toLongLong(&ok);
    if (ok && number >= lowest && number <= highest) {
        value = static_cast<int>(number);
        return true;
    }
    const std::string message =
        ok ? "Please enter an integer between " + std::to_string(lowest) + " and " + std::to_string(highest) + "."
           : kNotAnInteger;
    platform::UserServices().MessageBox(windowTitle().toStdString(), message, platform::MessageIcon::Warning,
                                        platform::MessageButtons::Ok);
    edit->setFocus();
    return false;
}

void CTrackingDialog::accept()
{
    // Works on a copy, so a field that fails to parse leaves m_values as it was.
    CTrackingValues values = m_values;
    if (!Exchange(m_limit, 1, CTrackingValues::s_nHighestLimit, values.messageLimit)) {
        return;
    }
    values.deactivation = m_deactivate->isChecked();
    for (auto [edit, field] : {std::pair {m_days, &values.days}, std::pair {m_hours, &values.hours},
                               std::pair {m_minutes, &values.minutes}}) {
        // The full int range checks only that the text is a whole number; ValidateMessageTime()
        // applies the real limits, and only when an interval is needed.
        if (!Exchange(edit, INT_MIN, INT_MAX, *field)) {
            return;
        }
    }
    m_values = values;
    if (const auto error = m_values.ValidateMessageTime()) {
        platform::UserServices().MessageBox(s_szErrorCaption, *error, platform::MessageIcon::Information,
                                            platform::MessageButtons::Ok);
        return;
    }
    // Set only once the checks have passed, and before closing, because GetLimit() returns this
    // field.
    m_values.interval = m_values.ConvertMessageIntervalTime();
    QDialog::accept();
}
