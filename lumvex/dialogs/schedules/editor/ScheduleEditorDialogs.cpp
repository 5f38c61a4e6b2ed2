/*
 * Puts windows on the schedule, call time and poll period rules of scheduleedit. Each dialog fills
 * its controls from the given values and writes its result only in accept, so Cancel leaves that
 * result as it was. The schedule editor passes its working calls to CCallTimes, which opens the
 * call time editor through a callback and reports whether the list must be refilled. A refused OK
 * shows a message and returns without calling QDialog::accept, which keeps the window open.
 */
#include "lumvex/dialogs/schedules/editor/ScheduleEditorDialogs.h"

#include "comms/fleet/DaySet.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace scheduleedit;

namespace {

constexpr const char* kCallListTip = "Specify particular call times";
constexpr const char* kTimeFormat = "HH:mm";

void Say(platform::IUserServices& ui, const std::string& text)
{
    ui.MessageBox("", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

// The range has to be set before a value: a new QSpinBox stops at 99, so a retry wait of 120 would
// be cut. Values outside the range are moved to its nearest end.
QSpinBox* Spin(QWidget* parent, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    return spin;
}

// accept is virtual, so OK reaches the dialog's own override and its checks, although
// QDialog::accept is named here.
QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QTime ToQTime(const COleDateTime& time) { return QTime(time.GetHour(), time.GetMinute()); }
// The time control holds no date, so each result gets the fixed day of DefaultEditorTime and zero
// seconds.
COleDateTime FromQTime(const QTime& time)
{
    COleDateTime result = DefaultEditorTime();
    result.SetDateTime(1999, 10, 10, time.hour(), time.minute(), 0);
    return result;
}

bool RunCallTimeEditor(COneCallEntry& entry, const std::string& title, QWidget* parent)
{
    // The title tells an edit from a new call. It must match the text CCallTimes::EditTime passes,
    // or edits would open as new calls with every day ticked.
    CNewPollTimeDialog dialog(entry, title == "Edit Call Time", parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// ---- schedule editor ----

CNewLogScheduleDialog::CNewLogScheduleDialog(ScheduleEditValues& values, QWidget* parent,
                                             platform::IUserServices& ui)
    : QDialog(parent),
      m_values(values),
      m_working(values),
      m_userServices(ui),
      m_times(m_working.calls, [this](COneCallEntry& e, const std::string& t) { return RunCallTimeEditor(e, t, this); },
              ui)
{
    // Build comes first, since FillCalls writes to the list and buttons it creates.
    Build();
    FillCalls();
}

void CNewLogScheduleDialog::SetCallTimeEditor(CallTimeEditorRun editor) { m_times.SetEditor(std::move(editor)); }

void CNewLogScheduleDialog::Build()
{
    setWindowTitle(platform::ui::ToQt(m_working.Title()));
    m_ui.name = new QLineEdit(platform::ui::ToQt(m_working.name), this);
    // Only a new schedule can be named here; a stored one keeps its name.
    m_ui.name->setEnabled(!m_working.existing);
    m_ui.maxTries = Spin(this, 0, static_cast<int>(ScheduleEditValues::kMaxTriesLimit));
    m_ui.maxTries->setValue(static_cast<int>(m_working.maxTries));
    m_ui.retryWait = Spin(this, ScheduleEditValues::kRetryWaitMin, ScheduleEditValues::kRetryWaitMax);
    m_ui.retryWait->setValue(static_cast<int>(m_working.retryWait));
    m_ui.overwrite = new QCheckBox("Flag possible data overwrite", this);
    m_ui.overwrite->setChecked(m_working.overwrite);
    m_ui.hours = Spin(this, 0, ScheduleEditValues::kHoursMax);
    m_ui.hours->setValue(m_working.hoursUntilOverwrite);
    // Set by hand because the toggled handler is connected only at the end of Build. A disabled
    // box keeps its number, and OK still stores it.
    m_ui.hours->setEnabled(m_working.overwrite);

    auto* details = new QGroupBox("Schedule Details", this);
    auto* form = new QFormLayout(details);
    form->addRow("Schedule Name", m_ui.name);
    form->addRow("Max Call Tries", m_ui.maxTries);
    auto* retry = new QHBoxLayout;
    retry->addWidget(m_ui.retryWait);
    retry->addWidget(new QLabel("Minutes", this));
    form->addRow("Retry Wait", retry);
    form->addRow(m_ui.overwrite);
    form->addRow("Hours until overwrite warning", m_ui.hours);

    m_ui.calls = new platform::ui::CPersistentListCtrl(kCallsLayoutKey, true, this);
    m_ui.calls->InsertColumn(0, "Time", platform::ui::LVCFMT_LEFT, 50);
    m_ui.calls->InsertColumn(1, "Active Days", platform::ui::LVCFMT_LEFT, 150);
    m_ui.calls->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    m_ui.calls->RestoreLayout();
    m_ui.calls->setToolTip(kCallListTip);
    m_ui.newTime = new QPushButton("New Time", this);
    m_ui.edit = new QPushButton("Edit", this);
    m_ui.remove = new QPushButton("Delete", this);
    m_ui.edit->setEnabled(false);
    m_ui.remove->setEnabled(false);
    auto* callsGroup = new QGroupBox("Daily Call Times", this);
    auto* callsLayout = new QVBoxLayout(callsGroup);
    callsLayout->addWidget(m_ui.calls, 1);
    auto* callButtons = new QHBoxLayout;
    for (QPushButton* b : {m_ui.newTime, m_ui.edit, m_ui.remove}) callButtons->addWidget(b);
    callsLayout->addLayout(callButtons);

    auto* groups = new QHBoxLayout;
    groups->addWidget(details);
    groups->addWidget(callsGroup, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(groups, 1);
    main->addWidget(OkCancel(this));
    resize(620, 300);

    connect(m_ui.overwrite, &QCheckBox::toggled, this, [this](bool on) { m_ui.hours->setEnabled(on); });
    connect(m_ui.calls, &QTreeWidget::itemSelectionChanged, this, [this] { CallSelectionChanged(); });
    connect(m_ui.calls, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditTime(); });
    connect(m_ui.newTime, &QPushButton::clicked, this, [this] { OnNewTime(); });
    connect(m_ui.edit, &QPushButton::clicked, this, [this] { OnEditTime(); });
    connect(m_ui.remove, &QPushButton::clicked, this, [this] { OnDeleteTime(); });
}

void CNewLogScheduleDialog::FillCalls()
{
    {
        // Clearing and refilling would otherwise run CallSelectionChanged on a half-built list. It
        // is called once below instead, after the blocker's scope has ended.
        const QSignalBlocker quiet(m_ui.calls);
        m_ui.calls->DeleteAllItems();
        int index = 0;
        while (const COneCallEntry* entry = m_working.calls.GetNextCall(index)) {
            // The first column's text is also the key by which a call is found again, so it must
            // stay in the form ParseCallTime reads.
            const int item = m_ui.calls->InsertItem(m_ui.calls->GetItemCount(), CallTimeText(entry->GetCallTime()));
            m_ui.calls->SetItemText(item, 1, entry->GetDays().GetActiveDaysString());
        }
    }
    CallSelectionChanged();
}

void CNewLogScheduleDialog::CallSelectionChanged()
{
    const int item = m_ui.calls->GetSelectedItem();
    // No selected row gives an empty text, which disables both Edit and Delete.
    m_selectedTime = item >= 0 ? m_ui.calls->GetItemText(item, 0) : std::string();
    m_ui.edit->setEnabled(!m_selectedTime.empty());
    m_ui.remove->setEnabled(!m_selectedTime.empty());
}

void CNewLogScheduleDialog::OnNewTime()
{
    if (m_times.AddTime()) FillCalls();
}

void CNewLogScheduleDialog::OnEditTime()
{
    // With nothing selected, an edit request becomes a new call time.
    if (m_selectedTime.empty()) {
        OnNewTime();
        return;
    }
    if (!m_times.HasTime(m_selectedTime)) {
        m_ui.remove->setEnabled(false);
        return;
    }
    // The list is rebuilt only after a real change; a cancelled edit keeps the rows and the
    // selection.
    if (m_times.EditTime(m_selectedTime)) FillCalls();
}

// Deletes without asking, but only from the working calls, so Cancel on the schedule editor still
// discards the deletion. The selection is cleared even when nothing was deleted, so no stale time
// stays in m_selectedTime.
void CNewLogScheduleDialog::OnDeleteTime()
{
    if (m_times.DeleteTime(m_selectedTime)) FillCalls();
    m_ui.calls->clearSelection();
    CallSelectionChanged();
}

void CNewLogScheduleDialog::accept()
{
    // Kept for a refused OK: if "Schedule1" is erased, the message appears and "Schedule1" returns
    // to the box.
    const std::string before = m_working.name;
    m_working.name = platform::ui::FromQt(m_ui.name->text());
    m_working.maxTries = static_cast<unsigned>(m_ui.maxTries->value());
    m_working.retryWait = static_cast<unsigned>(m_ui.retryWait->value());
    m_working.overwrite = m_ui.overwrite->isChecked();
    m_working.hoursUntilOverwrite = m_ui.hours->value();
    if (const auto message = m_working.CheckOk()) {
        Say(m_userServices, *message);
        m_working.name = before;
        m_ui.name->setText(platform::ui::ToQt(before));
        return;
    }
    // The caller's values change only here, with the details and the call times together.
    m_values = m_working;
    QDialog::accept();
}

// ---- call time editor ----

CNewPollTimeDialog::CNewPollTimeDialog(COneCallEntry& entry, bool existing, QWidget* parent,
                                       platform::IUserServices& ui)
    : QDialog(parent), m_entry(entry), m_userServices(ui)
{
    setWindowTitle(existing ? "Edit Call Time" : "New Call Time");
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(kTimeFormat);
    // An entry without a valid time opens at 00:00 instead.
    const COleDateTime start = entry.GetCallTime().GetStatus() == COleDateTime::valid ? entry.GetCallTime()
                                                                                     : DefaultEditorTime();
    m_time->setTime(ToQTime(start));
    static const char* const kLabels[7] = {"Mon", "Tue", "Wed", "Thr", "Fri", "Sat", "Sun"};
    auto* days = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        m_days[i] = new QCheckBox(this);
        const int day = (i + 1) % 7;  // Monday is day 1, Sunday day 0
        // A new call shows all seven days ticked, whatever its entry holds; an edit shows the
        // stored days.
        m_days[i]->setChecked(!existing || entry.GetDays().IsDayActive(day));
        days->addWidget(new QLabel(kLabels[i], this), 0, i, Qt::AlignHCenter);
        days->addWidget(m_days[i], 1, i, Qt::AlignHCenter);
    }
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_time);
    main->addLayout(days);
    main->addWidget(OkCancel(this));
}

void CNewPollTimeDialog::accept()
{
    std::array<bool, 7> sundayFirst {};
    // Undoes the constructor's Monday-first order with the same formula, so both must change
    // together: "Mon" (0) goes to 1, "Sat" (5) to 6 and "Sun" (6) to 0.
    for (int i = 0; i < 7; ++i) sundayFirst[(i + 1) % 7] = m_days[i]->isChecked();
    // Starting from the old entry leaves m_entry untouched if no day is ticked.
    COneCallEntry result = m_entry;
    if (const auto message = MakeCallEntry(FromQTime(m_time->time()), sundayFirst, result)) {
        Say(m_userServices, *message);
        return;
    }
    m_entry = result;
    QDialog::accept();
}

// ---- poll period editor ----

CNewPollPeriodDialog::CNewPollPeriodDialog(const CCallRotaEntry* entry, QWidget* parent,
                                           platform::IUserServices& ui)
    : QDialog(parent), m_userServices(ui)
{
    const PollPeriod period = PollPeriod::From(entry);
    // The result starts as a copy of the entry, and OK then sets only its start time and wait.
    // Without an entry it starts as a default one.
    if (entry) m_result = *entry;
    setWindowTitle(platform::ui::ToQt(PollPeriod::Title(entry != nullptr)));
    m_start = new QTimeEdit(ToQTime(period.start), this);
    m_start->setDisplayFormat(kTimeFormat);
    m_period = Spin(this, 1, 500);
    // A stopped period has the value 0, which the box raises to its minimum of 1, so clearing
    // "Stop Calls" begins at 1 hour.
    m_period->setValue(period.value);
    m_lastValid = period.value;
    m_unit = new QComboBox(this);
    // The order must follow EUnit, because the index is used as the unit in both directions.
    m_unit->addItems({"Hrs", "Mins"});
    m_unit->setCurrentIndex(period.unit);
    m_stop = new QCheckBox("Stop Calls", this);
    m_stop->setChecked(period.stopCalls);
    m_period->setEnabled(!period.stopCalls);
    m_unit->setEnabled(!period.stopCalls);

    auto* group = new QGroupBox("Poll Information", this);
    auto* form = new QFormLayout(group);
    auto* note = new QLabel("Set the rate that KOVRA will call units, the time polling will start and the time "
                            "separating location measurements.",
                            this);
    note->setWordWrap(true);
    form->addRow(note);
    form->addRow("Period Begins At...", m_start);
    auto* every = new QHBoxLayout;
    every->addWidget(m_period);
    every->addWidget(m_unit);
    form->addRow("Call Unit Every", every);
    form->addRow(m_stop);
    auto* main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addWidget(OkCancel(this));

    connect(m_stop, &QCheckBox::toggled, this, [this](bool stop) {
        m_period->setEnabled(!stop);
        m_unit->setEnabled(!stop);
    });
    // editingFinished comes on Enter or when focus leaves, not on each key, so the "2" of a
    // half-typed "20" minutes is not refused.
    connect(m_period, &QSpinBox::editingFinished, this, [this] { OnPeriodEdited(); });
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { UnitChanged(); });
}

PollPeriod::EUnit CNewPollPeriodDialog::CurrentUnit() const
{
    // Any index other than minutes counts as hours, including the -1 of an empty choice.
    return m_unit->currentIndex() == PollPeriod::eMinutes ? PollPeriod::eMinutes : PollPeriod::eHours;
}

void CNewPollPeriodDialog::OnPeriodEdited()
{
    if (PollPeriod::IsValid(m_period->value(), CurrentUnit())) {
        m_lastValid = m_period->value();
        return;
    }
    // The last valid value goes back before the message opens. The message box takes the focus,
    // which can end the edit a second time, and that pass must find a valid number or the message
    // would repeat.
    m_period->setValue(m_lastValid);
    Say(m_userServices, PollPeriod::RangeMessage(CurrentUnit()));
}

void CNewPollPeriodDialog::UnitChanged()
{
    m_period->setValue(PollPeriod::OnUnitChanged(m_period->value(), CurrentUnit()));
    // Updated with the unit, so that a later refusal restores a number that fits it. Otherwise 2
    // hours changed to minutes could come back as 2 minutes, below the least of 20.
    m_lastValid = m_period->value();
}

void CNewPollPeriodDialog::accept()
{
    PollPeriod period;
    period.value = m_period->value();
    period.unit = CurrentUnit();
    period.stopCalls = m_stop->isChecked();
    m_result.SetStartTime(FromQTime(m_start->time()));
    // The wait is stored in minutes: 2 "Hrs" gives 120, and "Stop Calls" gives 0 whatever the box
    // shows. The start time is stored in both cases.
    m_result.SetWaitPeriod(period.WaitMinutes());
    QDialog::accept();
}
