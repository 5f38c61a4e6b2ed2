/*
 * Builds the temperature page's widgets and moves values between them and the temperature part of
 * the editor's shared values. Loading fills the controls from those values; a click on a sensor
 * type or on a sensor's enable or limit tick copies the controls back and then recomputes what is
 * enabled. Saving copies everything back first and then validates, stopping at the first fault
 * with a warning and the focus on the edit concerned. The enabling rules and the comparison of
 * limits live in the values' own code, so the page only applies their results.
 */
#include "lumvex/dialogs/units/editor/pages/TemperaturePage.h"

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "platform/ui/Edits.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

using platform::ui::ToQt;
using uniteditor::TemperatureValues;

namespace {

constexpr int kMinuteDigits = 5;
// The index is the day's index in the values' day array, so Sunday must stay first and the order
// must not change.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};
constexpr const char* kSensorNames[] = {"One", "Two", "Three", "Four"};
// The limit is spelled out in the text, while the test uses TemperatureValues::kMaxMinutes; a
// change to one needs the same change to the other.
constexpr const char* kRangeMessage = "Please enter an integer between 0 and 86400.";

// Rounds to one decimal, so 21.46 shows as "21.5". Because the limits are read back from the text,
// 21.5 is also what the values hold once the controls have been read.
std::string OneDecimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f", value);
    return text;
}

// The edit's text as a decimal number; false for text that is not one.
bool ReadNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use, so the end must be the end of the text:
    // "1.2.3" stops after "1.2" and is refused, and a lone "-" converts nothing. Empty text needs
    // its own test, since there the end would match.
    return !text.empty() && end == text.c_str() + text.size();
}

// The values hold a time as one count of seconds, while the edit wants hours, minutes and seconds;
// SecondsFor goes the other way when the controls are read.
QTime TimeFor(int seconds)
{
    const uniteditor::TimeOfDay t = uniteditor::TimeOfDayFromSeconds(seconds);
    return QTime(t.hours, t.minutes, t.seconds);
}

int SecondsFor(const QTime& time)
{
    return uniteditor::SecondsFromTimeOfDay({time.hour(), time.minute(), time.second()});
}

platform::ui::CGorvNumericEdit* MinutesEdit(QWidget* parent)
{
    auto* edit = new platform::ui::CGorvNumericEdit(kMinuteDigits + 1, 0, parent);
    edit->AllowNegative(false);
    return edit;
}

}  // namespace

// Creates every control before the final DoDataExchange(false), which dereferences them all.
bool CEditUnitTemperatureSubDialog::OnInitDialog()
{
    const char* types[] = {"None", "TranScan", "Temperature Tag"};
    m_typeGroup = new QGroupBox("Sensor Type", this);
    auto* typeLayout = new QHBoxLayout(m_typeGroup);
    auto* typeButtons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_type[i] = new QRadioButton(types[i], m_typeGroup);
        // The button's index is the stored sensorType, so the order of the captions fixes the
        // meaning of saved values. The group also makes the buttons exclusive.
        typeButtons->addButton(m_type[i], i);
        typeLayout->addWidget(m_type[i]);
    }
    m_sms = new QCheckBox("Use SMS Alarms", m_typeGroup);
    typeLayout->addStretch(1);
    typeLayout->addWidget(m_sms);

    m_loggingGroup = new QGroupBox("Temperature Logging Settings", this);
    auto* logging = new QGridLayout(m_loggingGroup);
    m_logging = MinutesEdit(m_loggingGroup);
    logging->addWidget(new QLabel("Log temperature reading every ", m_loggingGroup), 0, 0);
    logging->addWidget(m_logging, 0, 1);
    logging->addWidget(new QLabel("minutes", m_loggingGroup), 0, 2);
    logging->addWidget(new QLabel("Days when logging active", m_loggingGroup), 1, 0);
    auto* days = new QHBoxLayout;
    for (int day = 0; day < TemperatureValues::kDays; ++day) {
        m_days[day] = new QCheckBox(kDayNames[day], m_loggingGroup);
        days->addWidget(m_days[day]);
    }
    logging->addLayout(days, 1, 1, 1, 3);
    m_start = new QTimeEdit(m_loggingGroup);
    m_end = new QTimeEdit(m_loggingGroup);
    m_start->setDisplayFormat("HH:mm:ss");
    m_end->setDisplayFormat("HH:mm:ss");
    logging->addWidget(new QLabel("Start logging period", m_loggingGroup), 2, 0);
    logging->addWidget(m_start, 2, 1);
    logging->addWidget(new QLabel("End logging period", m_loggingGroup), 3, 0);
    logging->addWidget(m_end, 3, 1);
    logging->setColumnStretch(3, 1);

    m_sensorGroup = new QGroupBox("Sensor", this);
    auto* sensorLayout = new QVBoxLayout(m_sensorGroup);
    sensorLayout->addWidget(new QLabel("Enable", m_sensorGroup));
    m_alarmGroup = new QGroupBox("Temperature Tag Alarm Conditions", this);
    auto* alarms = new QGridLayout(m_alarmGroup);
    m_minimumLabel = new QLabel(m_alarmGroup);
    m_maximumLabel = new QLabel(m_alarmGroup);
    alarms->addWidget(m_minimumLabel, 0, 0, 1, 2);
    alarms->addWidget(m_maximumLabel, 0, 2, 1, 2);
    alarms->addWidget(new QLabel("Disable alarm if fridge off", m_alarmGroup), 0, 4);
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        SensorRow& row = m_rows[i];
        row.enabled = new QCheckBox(kSensorNames[i], m_sensorGroup);
        sensorLayout->addWidget(row.enabled);
        // The limits and the fridge tick sit in a widget of their own so that UpdateControls can
        // switch the whole line at once. The enable tick belongs to the sensor group instead, and
        // so stays usable while its line is off.
        row.row = new QWidget(m_alarmGroup);
        auto* line = new QHBoxLayout(row.row);
        line->setContentsMargins(0, 0, 0, 0);
        row.minimumOn = new QCheckBox(row.row);
        row.minimum = new platform::ui::CStrictEdit(row.row);
        row.minimum->SetValid(kTemperatureCharacters);
        row.maximumOn = new QCheckBox(row.row);
        row.maximum = new platform::ui::CStrictEdit(row.row);
        row.maximum->SetValid(kTemperatureCharacters);
        row.fridgeOff = new QCheckBox(row.row);
        for (QWidget* w : std::initializer_list<QWidget*>{row.minimumOn, row.minimum, row.maximumOn, row.maximum,
                                                          row.fridgeOff}) {
            line->addWidget(w);
        }
        // Grid row 0 holds the headings, so sensor 0 goes to row 1; the keep-alarm line follows
        // the last sensor at kSensors + 1.
        alarms->addWidget(row.row, i + 1, 0, 1, 5);
        const auto changed = [this] { UpdateControls(true); };
        for (QCheckBox* box : {row.enabled, row.minimumOn, row.maximumOn}) {
            // Qt emits clicked for the user's action but not for setChecked, so loading the
            // controls doesn't read a half-filled page back into the values. The type buttons'
            // idClicked behaves the same way.
            QObject::connect(box, &QCheckBox::clicked, this, changed);
        }
    }
    sensorLayout->addStretch(1);
    m_keepAlarm = MinutesEdit(m_alarmGroup);
    m_invert = new QCheckBox("Invert", m_alarmGroup);
    // The user never sees this box, but it still carries invertInput: loading sets it and
    // ReadControls copies it back, so the stored setting survives a save.
    m_invert->hide();
    m_invert->setEnabled(false);
    auto* keep = new QHBoxLayout;
    keep->addWidget(new QLabel("Keep alarm enabled for", m_alarmGroup));
    keep->addWidget(m_keepAlarm);
    keep->addWidget(new QLabel("mins after fridge turned off", m_alarmGroup));
    keep->addStretch(1);
    keep->addWidget(m_invert);
    alarms->addLayout(keep, TemperatureValues::kSensors + 1, 0, 1, 5);

    auto* sensors = new QHBoxLayout;
    sensors->addWidget(m_sensorGroup);
    sensors->addWidget(m_alarmGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_typeGroup);
    layout->addWidget(m_loggingGroup);
    layout->addLayout(sensors);
    layout->addStretch(1);

    QObject::connect(typeButtons, &QButtonGroup::idClicked, this, [this] { UpdateControls(true); });
    DoDataExchange(false);
    return true;
}

// Returns true when loading. When saving, ReadControls has already stored what it could before the
// checks run, so a false result does not mean that the values are unchanged.
bool CEditUnitTemperatureSubDialog::DoDataExchange(bool save)
{
    TemperatureValues& t = Values().temperature;
    if (!save) {
        m_minimumLabel->setText(ToQt(t.MinimumLabel()));
        m_maximumLabel->setText(ToQt(t.MaximumLabel()));
        for (int i = 0; i < 3; ++i) m_type[i]->setChecked(t.sensorType == i);
        m_sms->setChecked(t.smsAlarm);
        m_logging->SetText(std::to_string(t.loggingMinutes));
        m_keepAlarm->SetText(std::to_string(t.keepAlarmMinutes));
        m_invert->setChecked(t.invertInput);
        for (int day = 0; day < TemperatureValues::kDays; ++day) m_days[day]->setChecked(t.days[day]);
        m_start->setTime(TimeFor(t.startSeconds));
        m_end->setTime(TimeFor(t.endSeconds));
        for (int i = 0; i < TemperatureValues::kSensors; ++i) {
            const uniteditor::SensorValues& s = t.sensors[i];
            SensorRow& row = m_rows[i];
            row.enabled->setChecked(s.enabled);
            row.minimumOn->setChecked(s.minimumOn);
            row.maximumOn->setChecked(s.maximumOn);
            row.fridgeOff->setChecked(s.fridgeOff);
            row.minimum->SetText(OneDecimal(s.minimum));
            row.maximum->SetText(OneDecimal(s.maximum));
        }
        return true;
    }
    ReadControls();
    // Runs before CheckSensors so that the limits compared there come from readable text. Edits
    // are tried sensor by sensor, minimum before maximum, including those that are disabled.
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        for (platform::ui::CStrictEdit* edit : {m_rows[i].minimum, m_rows[i].maximum}) {
            double value = 0;
            if (!ReadNumber(edit->GetText(), value)) {
                Warn("Please enter a number.");
                edit->setFocus();
                return false;
            }
        }
    }
    if (const auto fault = t.CheckSensors()) {
        Warn(fault->message);
        (fault->onMaximum ? m_rows[fault->sensor].maximum : m_rows[fault->sensor].minimum)->setFocus();
        return false;
    }
    // The second count is not read when the first is refused, so the user gets one warning at a
    // time.
    return ReadMinutes(m_logging, t.loggingMinutes) && ReadMinutes(m_keepAlarm, t.keepAlarmMinutes);
}

bool CEditUnitTemperatureSubDialog::ReadMinutes(platform::ui::CGorvNumericEdit* edit, unsigned& minutes)
{
    double value = 0;
    // Both ends are allowed: 0 and 86400 pass, 86401 is refused. The test must come before the
    // cast, because converting a negative or too large double to unsigned is undefined.
    if (!ReadNumber(edit->GetText(), value) || value < 0 || value > TemperatureValues::kMaxMinutes) {
        Warn(kRangeMessage);
        edit->setFocus();
        return false;
    }
    minutes = static_cast<unsigned>(value);
    return true;
}

// Copies the controls without warning, since it runs on clicks as well as on saving, when an entry
// may be half typed.
void CEditUnitTemperatureSubDialog::ReadControls()
{
    TemperatureValues& t = Values().temperature;
    for (int i = 0; i < 3; ++i) {
        // When no button is checked, as after loading a type outside 0 to 2, the stored type is
        // kept.
        if (m_type[i]->isChecked()) t.sensorType = i;
    }
    t.smsAlarm = m_sms->isChecked();
    t.invertInput = m_invert->isChecked();
    for (int day = 0; day < TemperatureValues::kDays; ++day) t.days[day] = m_days[day]->isChecked();
    t.startSeconds = SecondsFor(m_start->time());
    t.endSeconds = SecondsFor(m_end->time());
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        uniteditor::SensorValues& s = t.sensors[i];
        const SensorRow& row = m_rows[i];
        s.enabled = row.enabled->isChecked();
        s.minimumOn = row.minimumOn->isChecked();
        s.maximumOn = row.maximumOn->isChecked();
        s.fridgeOff = row.fridgeOff->isChecked();
        ReadNumber(row.minimum->GetText(), s.minimum);
        ReadNumber(row.maximum->GetText(), s.maximum);
    }
    double value = 0;
    // An unreadable or out-of-range count leaves the last good one in place; the warning comes
    // from ReadMinutes on saving.
    if (ReadNumber(m_logging->GetText(), value) && value >= 0 && value <= TemperatureValues::kMaxMinutes) {
        t.loggingMinutes = static_cast<unsigned>(value);
    }
    if (ReadNumber(m_keepAlarm->GetText(), value) && value >= 0 && value <= TemperatureValues::kMaxMinutes) {
        t.keepAlarmMinutes = static_cast<unsigned>(value);
    }
}

// With exchange set, the controls are read first so that the enabling follows the click just made.
void CEditUnitTemperatureSubDialog::UpdateControls(bool exchange)
{
    const bool eligible = Enabling().temperature.page;
    for (QGroupBox* group : {m_typeGroup, m_loggingGroup, m_alarmGroup, m_sensorGroup}) group->setEnabled(eligible);
    // Leaves before reading, so a page that does not apply to the unit can't write its controls
    // into the values.
    if (!eligible) return;
    if (exchange) ReadControls();
    // Enabling is asked for again because ReadControls may have changed the values since the first
    // call. The type group keeps the state set above, while the other three groups are narrowed
    // here.
    const uniteditor::TemperatureEnabling on = Enabling().temperature;
    m_loggingGroup->setEnabled(on.logging);
    m_sensorGroup->setEnabled(on.sensorColumn);
    m_alarmGroup->setEnabled(on.alarms);
    for (int i = 0; i < TemperatureValues::kSensors; ++i) {
        m_rows[i].row->setEnabled(on.rows[i].row);
        m_rows[i].minimum->setEnabled(on.rows[i].minimum);
        m_rows[i].maximum->setEnabled(on.rows[i].maximum);
    }
}

void CEditUnitTemperatureSubDialog::OnShowWindow(bool show)
{
    // Passing false applies the enabling for the current values without overwriting them from the
    // controls.
    if (show) UpdateControls(false);
}

QWidget* CEditUnitTemperatureSubDialog::LoggingEdit() const { return m_logging; }
