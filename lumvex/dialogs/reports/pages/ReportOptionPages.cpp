/*
 * Builds the report centre's option pages from Qt widgets and moves data between those widgets and
 * the value objects behind them. A constructor only lays out the controls; they match the values
 * once ShowValues has run. The idling and position pages also call ReadValues on clicks, so the
 * rules in the value objects can enable or disable their radios at once. The two list pages pair
 * list rows with values by index.
 */
#include "lumvex/dialogs/reports/pages/ReportOptionPages.h"

#include "lumvex/dialogs/reports/pages/DruskAccuracyControls.h"
#include "platform/ui/ListCtrl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reportpages {

namespace {
constexpr int kMaxMinutes = 30;
// The first column of a ticked list also holds the tick box.
constexpr int kTickBoxWidth = 20;

// The search covers nested children too, while the frame itself stays enabled. Controls beside the
// frame, such as the check box that governs it, are not reached and stay usable.
void SwitchFrame(QGroupBox* frame, bool enable)
{
    for (QWidget* control : frame->findChildren<QWidget*>()) control->setEnabled(enable);
}

// Adds a spin box with its label as one line and returns the spin box for the page to keep. The
// range also limits setValue: a stored 45 would show as 30, and the next ReadValues would store
// that 30.
QSpinBox* MinutesRow(QVBoxLayout* layout, const char* text)
{
    auto* row = new QHBoxLayout;
    auto* spin = new QSpinBox;
    spin->setRange(0, kMaxMinutes);
    row->addWidget(spin);
    row->addWidget(new QLabel(text));
    row->addStretch();
    layout->addLayout(row);
    return spin;
}
}  // namespace

// Call it once per page: it installs the page's own layout, and a widget can have only one. The
// caller puts another layout on the returned group box.
QWidget* CReportOptionPage::Frame(const char* title)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(title);
    outer->addWidget(frame);
    return frame;
}

CReportEmptySubDialog::CReportEmptySubDialog()
{
    auto* layout = new QVBoxLayout(Frame("Report Specific Data:"));
    layout->addWidget(new QLabel("None for this report"), 0, Qt::AlignCenter);
}

CReportDriverSubDialog::CReportDriverSubDialog(CDriverPageValues& values) : m_values(values)
{
    using namespace platform::ui;
    auto* layout = new QHBoxLayout(Frame("Driver Report Specific Data:"));
    m_list = new CPersistentListCtrl(kLayoutKey);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP);
    m_list->InsertColumn(0, "Driver Id", LVCFMT_LEFT, 52 + kTickBoxWidth);
    m_list->InsertColumn(1, "Driver Name", LVCFMT_LEFT, 198);
    m_list->RestoreLayout();
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    auto* selectAll = new QPushButton("Select All");
    auto* clearAll = new QPushButton("Clear All");
    buttons->addWidget(selectAll);
    buttons->addWidget(clearAll);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Each button changes the values first and then redraws the ticks from them, replacing ticks
    // the user set since the last ReadValues. The init capture is there because C++17 does not let
    // a lambda capture a structured binding by name.
    for (auto [button, tick] : {std::pair {selectAll, true}, std::pair {clearAll, false}}) {
        connect(button, &QPushButton::clicked, this, [this, tick = tick] {
            m_values.TickAll(tick);
            ShowValues();
        });
    }
}

void CReportDriverSubDialog::ShowValues()
{
    const auto& drivers = m_values.Drivers();
    // Rows are rebuilt only when the counts differ, as on the first call with an empty list;
    // otherwise the rows stay and only their ticks are refreshed below.
    if (m_list->GetItemCount() != static_cast<int>(drivers.size())) {
        m_list->DeleteAllItems();
        for (size_t row = 0; row < drivers.size(); ++row) {
            const int item = m_list->InsertItem(static_cast<int>(row), CDriverPageValues::RowText(drivers[row]));
            m_list->SetItemData(item, drivers[row].GetDriverId());
            m_list->SetItemText(item, 1, drivers[row].GetDriverName());
        }
    }
    for (size_t row = 0; row < drivers.size(); ++row) m_list->SetCheck(static_cast<int>(row), m_values.IsTicked(row));
}

// Relies on row n of the list being driver n, the order ShowValues inserted them in. Before the
// first ShowValues the list is empty, so nothing is written.
void CReportDriverSubDialog::ReadValues()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) m_values.SetTicked(static_cast<size_t>(row), m_list->GetCheck(row));
}

CReportGeofenceSubDialog::CReportGeofenceSubDialog(CGeofencePageValues& values) : m_values(values)
{
    using namespace platform::ui;
    auto* layout = new QVBoxLayout(Frame("Geofence Report Specific Data"));
    m_list = new CPersistentListCtrl(kLayoutKey);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, "Map Label Text", LVCFMT_LEFT, 270 + kTickBoxWidth);
    m_list->InsertColumn(1, "Report Label Text", LVCFMT_LEFT, 320);
    m_list->InsertColumn(2, "Lat", LVCFMT_LEFT, 72);
    m_list->InsertColumn(3, "Long", LVCFMT_LEFT, 72);
    m_list->RestoreLayout();
    layout->addWidget(m_list, 1);
    // A borderless group box holds the radios, so they look free-standing yet share one parent,
    // through which SwitchFrame reaches them and Qt makes them exclusive.
    m_methods = new QGroupBox;
    m_methods->setFlat(true);
    m_methods->setStyleSheet("QGroupBox { border: none; margin-top: 0; }");
    auto* radios = new QHBoxLayout(m_methods);
    radios->setContentsMargins(0, 0, 0, 0);
    m_radios[0] = new QRadioButton("Geofences by Ardo Msg");
    m_radios[1] = new QRadioButton("Geofences By Position");
    radios->addWidget(m_radios[0]);
    radios->addWidget(m_radios[1]);
    radios->addStretch();
    layout->addWidget(m_methods);
}

void CReportGeofenceSubDialog::ShowValues()
{
    const auto& rows = m_values.Rows();
    if (m_list->GetItemCount() != static_cast<int>(rows.size())) {
        m_list->DeleteAllItems();
        for (size_t row = 0; row < rows.size(); ++row) {
            const int item = m_list->InsertItem(static_cast<int>(row), rows[row].mapLabel);
            m_list->SetItemText(item, 1, rows[row].reportLabel);
            m_list->SetItemText(item, 2, rows[row].latitude);
            m_list->SetItemText(item, 3, rows[row].longitude);
        }
    }
    for (size_t row = 0; row < rows.size(); ++row) m_list->SetCheck(static_cast<int>(row), m_values.IsTicked(row));
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted while both radios are set. When Method() goes from 0 to -1, both end up clear;
    // otherwise the first would stay checked. It is restored afterwards so that a click on one
    // radio clears the other.
    m_radios[0]->setAutoExclusive(false);
    m_radios[1]->setAutoExclusive(false);
    m_radios[0]->setChecked(m_values.Method() == 0);
    m_radios[1]->setChecked(m_values.Method() == 1);
    m_radios[0]->setAutoExclusive(true);
    m_radios[1]->setAutoExclusive(true);
    SwitchFrame(m_methods, m_values.MethodsEnabled());
}

void CReportGeofenceSubDialog::ReadValues()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) m_values.SetTicked(static_cast<size_t>(row), m_list->GetCheck(row));
    // Neither radio checked becomes -1, which ShowValues turns back into two clear radios.
    m_values.SetMethod(m_radios[0]->isChecked() ? 0 : m_radios[1]->isChecked() ? 1 : -1);
}

CReportIdlingsSubDialog::CReportIdlingsSubDialog(CIdlingPageValues& values) : m_values(values)
{
    using namespace platform::ui;
    auto* layout = new QVBoxLayout(Frame("Idling Report Specific Data:"));
    m_minimum = MinutesRow(layout, "Minimum Idling Time to show on the report (minutes)");
    m_usePto = new QCheckBox("Use PTO Data");
    layout->addWidget(m_usePto);
    m_options = new QGroupBox;
    auto* radios = new QVBoxLayout(m_options);
    radios->addWidget(new QLabel("Options:"));
    const char* texts[] = {"Show Non PTO Only", "Show PTO Only", "Show Both PTO and Non PTO"};
    for (int n = 0; n < 3; ++n) {
        m_radios[n] = new QRadioButton(texts[n]);
        radios->addWidget(m_radios[n]);
        // The clicked signal comes from the user and not from setChecked, so ShowValues does not
        // set off ReadValues half way. With toggled, a change of the PTO box there could store the
        // old radio 0 over a new 2 before it was shown.
        connect(m_radios[n], &QRadioButton::clicked, this, [this] { ReadValues(); });
    }
    layout->addWidget(m_options);
    layout->addStretch();
    connect(m_usePto, &QCheckBox::clicked, this, [this] { ReadValues(); });
}

void CReportIdlingsSubDialog::ShowValues()
{
    m_minimum->setValue(m_values.minimum);
    m_usePto->setChecked(m_values.usePto);
    if (m_values.radio >= 0 && m_values.radio < 3) m_radios[m_values.radio]->setChecked(true);
    SwitchFrame(m_options, m_values.RadiosEnabled());
}

void CReportIdlingsSubDialog::ReadValues()
{
    m_values.minimum = m_minimum->value();
    m_values.usePto = m_usePto->isChecked();
    // With no radio checked the stored choice stays. Disabled radios still report their check, so
    // the choice survives while the frame is disabled.
    for (int n = 0; n < 3; ++n) {
        if (m_radios[n]->isChecked()) m_values.radio = n;
    }
    SwitchFrame(m_options, m_values.RadiosEnabled());
}

CReportStandingsSubDialog::CReportStandingsSubDialog(int& minimum) : m_value(minimum)
{
    auto* layout = new QVBoxLayout(Frame("Standing Report Specific Data:"));
    m_minimum = MinutesRow(layout, "Minimum Standing Time to show on the report (minutes)");
    layout->addStretch();
}

void CReportStandingsSubDialog::ShowValues() { m_minimum->setValue(m_value); }
void CReportStandingsSubDialog::ReadValues() { m_value = m_minimum->value(); }

CReportPositionSubDialog::CReportPositionSubDialog(CPositionPageValues& values) : m_values(values)
{
    using namespace platform::ui;
    auto* layout = new QVBoxLayout(Frame("Position Report Specific Data:"));
    m_reduce = new QCheckBox("Reduce Consecutive Addresses");
    layout->addWidget(m_reduce);
    m_frame = new QGroupBox("Consecutive:");
    auto* radios = new QVBoxLayout(m_frame);
    const char* texts[] = {"Streets", "Post Codes", "Either"};
    for (int n = 0; n < 3; ++n) {
        m_radios[n] = new QRadioButton(texts[n]);
        radios->addWidget(m_radios[n]);
        connect(m_radios[n], &QRadioButton::clicked, this, [this] { ReadValues(); });
    }
    layout->addWidget(m_frame);
    layout->addStretch();
    connect(m_reduce, &QCheckBox::clicked, this, [this] { ReadValues(); });
}

void CReportPositionSubDialog::ShowValues()
{
    m_reduce->setChecked(m_values.reduce);
    if (m_values.radio >= 0 && m_values.radio < 3) m_radios[m_values.radio]->setChecked(true);
    SwitchFrame(m_frame, m_values.FrameEnabled());
}

// Stores the box before asking FrameEnabled, so the radios follow the click at once. If no radio
// is checked, the earlier m_values.radio is kept.
void CReportPositionSubDialog::ReadValues()
{
    m_values.reduce = m_reduce->isChecked();
    for (int n = 0; n < 3; ++n) {
        if (m_radios[n]->isChecked()) m_values.radio = n;
    }
    SwitchFrame(m_frame, m_values.FrameEnabled());
}

// Keeps no reference to the values itself: the shared controls hold it, and both methods below
// pass straight through. The controls also refer to the texts, which must outlive them, as the
// static kPageTexts does.
CReportDruskSubDialog::CReportDruskSubDialog(CDruskValues& values)
{
    auto* layout = new QVBoxLayout(Frame("DRUSK Report Specific Data:"));
    m_controls = new CDruskAccuracyControls(values, CDruskAccuracyControls::kPageTexts);
    layout->addWidget(m_controls);
}

void CReportDruskSubDialog::ShowValues() { m_controls->ShowValues(); }
void CReportDruskSubDialog::ReadValues() { m_controls->ReadValues(); }

}  // namespace reportpages
