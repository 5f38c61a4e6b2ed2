/*
 * Builds the GSM page and moves its contents between the controls and the editor's shared
 * GsmValues. OnInitDialog creates the controls, loads them from the values and only then connects
 * the signals. From there a user's change runs UpdateControls(true), which reads the controls
 * back, asks again which groups are enabled and warns about a bad logging interval. Hiding the
 * page also reads the controls, without checks; saving through DoDataExchange(true) reads them and
 * refuses on the first fault. The schedule buttons send application messages, and a newly created
 * schedule comes back through a shared string.
 */
#include "lumvex/dialogs/units/editor/pages/GsmPage.h"

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include <QGroupBox>
#include "platform/ui/Edits.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using platform::ui::FromQt;
using platform::ui::ToQt;
using uniteditor::GsmValues;

namespace {

constexpr const char* kAccessCodeCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The method number travels as the list item's data, so a row's position means nothing: unit type
// 3 is found by findData(3) at row 1, "Ardo Lite".
struct TypeEntry {
    const char* text;
    int method;
};
// The types offered, in this order; TrackBox only for a unit of that type.
constexpr TypeEntry kTypes[] = {{"Ardo Full", 0}, {"Ardo Lite", 3}, {"Benefon MPTP", 1}};
constexpr TypeEntry kTrackBoxType = {"TrackBox", 2};

// The logging value: typed values up to 65535 reach the page's check; the
// arrows stay within 1 to 1000.
class CLoggingSpin : public QSpinBox {
public:
    explicit CLoggingSpin(QWidget* parent) : QSpinBox(parent) { setRange(0, 0xFFFF); }
    void stepBy(int steps) override
    {
        // The clamp pulls a typed value back into the arrows' range: from 5000 one step down gives
        // 4999, clamped to 1000; from 0 one step up gives 1.
        setValue(std::clamp(value() + steps, 1, CEditUnitGSMCommsSubDialog::kSpinMaximum));
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // Values outside the arrows' range can only step towards it: 0 and 1 step up only, 1000
        // and above step down only.
        StepEnabled enabled = StepNone;
        if (value() > 1) enabled |= StepDownEnabled;
        if (value() < CEditUnitGSMCommsSubDialog::kSpinMaximum) enabled |= StepUpEnabled;
        return enabled;
    }
};

platform::ui::CStrictEdit* NewEdit(QWidget* parent, int maximum, const char* valid)
{
    auto* edit = new platform::ui::CStrictEdit(parent);
    edit->SetMaxCharacters(maximum);
    edit->SetValid(valid);
    return edit;
}

}  // namespace

bool CEditUnitGSMCommsSubDialog::OnInitDialog()
{
    m_dataNumber = NewEdit(this, GsmValues::kMaxNumberLength, kNumberCharacters);
    m_voiceNumber = NewEdit(this, GsmValues::kMaxNumberLength, kNumberCharacters);
    m_type = new QComboBox(this);
    for (const TypeEntry& entry : kTypes) m_type->addItem(entry.text, entry.method);
    // Without this entry a unit of that type would find no row for its number, and the list would
    // show nothing selected.
    if (Values().gsm.unitType == kTrackBoxType.method) m_type->addItem(kTrackBoxType.text, kTrackBoxType.method);
    m_typeGroup = new QGroupBox("Type", this);
    auto* typeForm = new QFormLayout(m_typeGroup);
    typeForm->addRow("Data Call Number:", m_dataNumber);
    typeForm->addRow("Voice Call Number:", m_voiceNumber);
    typeForm->addRow("Call Type:", m_type);

    m_logging = new CLoggingSpin(this);
    m_loggingUnit = new QComboBox(this);
    // The row is used directly as the logging unit, so "Secs" must stay at the row equal to
    // GsmValues::eSeconds.
    m_loggingUnit->addItem("Mins");
    m_loggingUnit->addItem("Secs");
    m_loggingGroup = new QGroupBox("Logging", this);
    auto* logging = new QHBoxLayout(m_loggingGroup);
    logging->addWidget(new QLabel("Log Location Every:", this));
    logging->addWidget(m_logging);
    logging->addWidget(m_loggingUnit);
    logging->addStretch(1);

    m_schedule = new QComboBox(this);
    m_editSchedule = new QPushButton("Edit Schedule", this);
    m_newSchedule = new QPushButton("New Schedule", this);
    m_scheduleGroup = new QGroupBox("Schedule", this);
    auto* schedule = new QGridLayout(m_scheduleGroup);
    schedule->addWidget(new QLabel("Call Schedule To Use:", this), 0, 0);
    schedule->addWidget(m_schedule, 0, 1, 1, 2);
    schedule->addWidget(m_editSchedule, 1, 1);
    schedule->addWidget(m_newSchedule, 1, 2);

    // The position here is the stationIndex stored in the values. The layout makes the three
    // buttons children of one group box, which is what lets Qt keep them mutually exclusive.
    const char* stations[] = {"Primary", "Secondary", "Compatible"};
    m_stationGroup = new QGroupBox("Basestation Mode", this);
    auto* station = new QGridLayout(m_stationGroup);
    for (int i = 0; i < 3; ++i) {
        m_station[i] = new QRadioButton(stations[i], this);
        station->addWidget(m_station[i], 0, i);
    }
    m_accessCode = NewEdit(this, GsmValues::kMaxAccessCodeLength, kAccessCodeCharacters);
    m_accessLabel = new QLabel("Access Code:", this);
    station->addWidget(m_accessLabel, 1, 0);
    station->addWidget(m_accessCode, 1, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_typeGroup);
    layout->addWidget(m_scheduleGroup);
    layout->addWidget(m_stationGroup);
    layout->addWidget(m_loggingGroup);
    layout->addStretch(1);

    // Loading comes before the connections below: currentIndexChanged also fires for changes made
    // by code, and would read half-filled controls back over the values.
    DoDataExchange(false);
    FillSchedules();

    const auto changed = [this] { UpdateControls(true); };
    QObject::connect(m_type, &QComboBox::currentIndexChanged, this, changed);
    QObject::connect(m_loggingUnit, &QComboBox::currentIndexChanged, this, changed);
    // editingFinished waits for Enter or loss of focus, so the logging warning does not appear
    // after each typed digit.
    QObject::connect(m_logging, &QSpinBox::editingFinished, this, changed);
    QObject::connect(m_station[0], &QRadioButton::clicked, this, changed);
    QObject::connect(m_station[1], &QRadioButton::clicked, this, changed);
    QObject::connect(m_editSchedule, &QPushButton::clicked, this, [this] { OnEditSchedule(); });
    QObject::connect(m_newSchedule, &QPushButton::clicked, this, [this] { OnNewSchedule(); });
    return true;
}

// Rebuilds the list from the values and restores the selection. An index already set is kept; only
// a negative one makes the stored name be looked up, and a name that is not found falls back to
// row 0.
void CEditUnitGSMCommsSubDialog::FillSchedules()
{
    GsmValues& gsm = Values().gsm;
    m_schedule->clear();
    for (const std::string& name : gsm.scheduleNames) m_schedule->addItem(ToQt(name));
    if (gsm.scheduleIndex < 0 && !gsm.SelectSchedule(gsm.scheduleName)) gsm.scheduleIndex = 0;
    m_schedule->setCurrentIndex(gsm.scheduleIndex);
}

bool CEditUnitGSMCommsSubDialog::DoDataExchange(bool save)
{
    GsmValues& gsm = Values().gsm;
    if (!save) {
        m_dataNumber->SetText(gsm.dataNumber);
        m_voiceNumber->SetText(gsm.voiceNumber);
        m_accessCode->SetText(gsm.accessCode);
        // An unlisted type gives -1 and clears the selection; ReadControls then leaves the stored
        // type as it was.
        m_type->setCurrentIndex(m_type->findData(gsm.unitType));
        // Limited while still unsigned, so a huge stored value cannot turn negative in the cast:
        // 70000 is shown as 65535.
        m_logging->setValue(static_cast<int>(std::min(gsm.loggingValue, 0xFFFFu)));
        m_loggingUnit->setCurrentIndex(gsm.loggingUnit);
        if (gsm.stationIndex >= 0 && gsm.stationIndex < 3) m_station[gsm.stationIndex]->setChecked(true);
        m_schedule->setCurrentIndex(gsm.scheduleIndex);
        return true;
    }
    // The checks below look at the values, not the controls, so the controls must be read first.
    ReadControls();
    if (!Values().IsCommsTypeGSM()) return true;  // a radio unit writes back none of this page
    // The checks in the order of the page, each with the control to fix.
    const std::pair<std::string, QWidget*> checks[] = {
        {gsm.CheckDataNumber(), m_dataNumber},
        {gsm.CheckVoiceNumber(), m_voiceNumber},
        {Enabling().gsm.logging ? gsm.CheckLogging() : std::string(), m_logging},
    };
    // All the faults are already worked out; only the first one is shown, its control gets the
    // focus, and false stops the save. Logging counts as faultless while its group is disabled.
    for (const auto& [fault, focus] : checks) {
        if (!fault.empty()) {
            Warn(fault);
            focus->setFocus();
            return false;
        }
    }
    return true;
}

// Copies the controls into the values without checking them. Where nothing is selected in the type
// list or among the station buttons, the stored value stays.
void CEditUnitGSMCommsSubDialog::ReadControls()
{
    GsmValues& gsm = Values().gsm;
    gsm.dataNumber = m_dataNumber->GetText();
    gsm.voiceNumber = m_voiceNumber->GetText();
    gsm.accessCode = m_accessCode->GetText();
    if (m_type->currentIndex() >= 0) gsm.unitType = m_type->currentData().toInt();
    gsm.loggingValue = static_cast<unsigned>(m_logging->value());
    // Everything but the seconds row, an empty selection included, is stored as minutes.
    gsm.loggingUnit = m_loggingUnit->currentIndex() == GsmValues::eSeconds ? GsmValues::eSeconds : GsmValues::eMinutes;
    for (int i = 0; i < 3; ++i) {
        if (m_station[i]->isChecked()) gsm.stationIndex = i;
    }
    gsm.scheduleIndex = m_schedule->currentIndex();
}

// With exchange set, the controls are read before the enabling flags are fetched, so that the
// flags follow what the user just changed. Without it only the enabled states are refreshed and no
// warning can appear.
void CEditUnitGSMCommsSubDialog::UpdateControls(bool exchange)
{
    // A radio unit's values are not touched from here.
    if (exchange && Values().IsCommsTypeGSM()) ReadControls();
    const uniteditor::GsmEnabling on = Enabling().gsm;
    m_typeGroup->setEnabled(on.type);
    m_scheduleGroup->setEnabled(on.schedule);
    m_stationGroup->setEnabled(on.stationMode);
    m_station[2]->setEnabled(on.compatible);
    m_accessCode->setEnabled(on.accessCode);
    m_accessLabel->setEnabled(on.accessCode);
    m_loggingGroup->setEnabled(on.logging);
    if (exchange && on.logging) {
        const std::string warning = Values().gsm.CheckLogging();
        if (!warning.empty()) Warn(warning);
    }
}

void CEditUnitGSMCommsSubDialog::OnShowWindow(bool show)
{
    if (show) {
        UpdateControls(false);
    } else {
        ReadControls();
    }
}

// Works on the name shown in the list, and hands it over with kEditSchedule to tell the receiver
// that the payload is a schedule name. Without a send function nothing happens.
void CEditUnitGSMCommsSubDialog::OnEditSchedule()
{
    std::string name = FromQt(m_schedule->currentText());
    if (name == uniteditor::kDefaultSchedule) {
        Error("Error", "The default schedule cannot be modified.");
        return;
    }
    const auto& send = Editor()->GetServices().sendMessage;
    if (send) {
        send(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(name, 0, kEditSchedule));
    }
}

void CEditUnitGSMCommsSubDialog::OnNewSchedule()
{
    // The receiver writes the new name into this shared string. It is read right after the send,
    // so the answer has to be there when the send returns; an empty string means that no schedule
    // was created.
    auto created = std::make_shared<std::string>();
    const auto& send = Editor()->GetServices().sendMessage;
    if (send) send(platform::MakeMessage<platform::WM_APP_CREATE_NEW_SCHEDULE>(created));
    const std::string name = *created;
    if (name.empty()) return;
    // Must come before AddSchedule: ReadControls stores the list's current row as scheduleIndex,
    // and would otherwise overwrite the index with a row of the old list.
    ReadControls();
    Values().gsm.AddSchedule(name);
    FillSchedules();
}

QWidget* CEditUnitGSMCommsSubDialog::AccessCodeEdit() const { return m_accessCode; }
