/*
 * Puts a list with check boxes in front of CGeofenceChoice, which holds the real selection. A tick
 * is passed to m_choice, then ShowChecks writes the resulting state back to the whole list and
 * UpdateControls sets which controls are usable. Nothing reaches the target upload until accept
 * has a valid interval.
 */
#include "lumvex/dialogs/settings/sets/SelectGeofencesDialog.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

constexpr const char* kLayoutKey = "Layout\\SelectGeofencesDialog\\MainList";
constexpr const char* kBadInterval = "Please enter an integer between 1 and 65535.";
const char* const kRadios[] = {"Inside", "Outside", "Deactivate"};

}  // namespace

// Both uploads are kept by reference and used again in accept, so they must outlive the dialog.
CSelectGeofencesDialog::CSelectGeofencesDialog(CGeofenceUpload& source, CGeofenceUpload& target, QWidget* parent)
    : QDialog(parent), m_source(source), m_target(target), m_choice(source)
{
    Build();
    const std::vector<CGeofenceChoice::Row>& rows = m_choice.GetRows();
    for (size_t index = 0; index < rows.size(); ++index) {
        // Rows are inserted in the order of m_choice, so a list row number is also the choice's
        // row number; Checked and ShowChecks count on this.
        const int row = m_ui.list->InsertItem(static_cast<int>(index), rows[index].name);
        m_ui.list->SetItemText(row, 1, rows[index].type);
        m_ui.list->SetItemText(row, 2, rows[index].radius);
        m_ui.list->SetItemData(row, rows[index].geofenceId);
    }
    ShowChecks();
    // The notify choice and the interval start hidden and appear only through
    // AllowOnlySingleSelection.
    for (QWidget* smsOnly : std::initializer_list<QWidget*> {m_ui.notify, m_ui.interval, m_ui.intervalLabel}) {
        smsOnly->setVisible(false);
    }
    UpdateControls();
}

void CSelectGeofencesDialog::Build()
{
    setWindowTitle("Select Geofence");
    m_ui.list = new platform::ui::CPersistentListCtrl(kLayoutKey, true, this);
    m_ui.list->InsertColumn(0, "Name", platform::ui::LVCFMT_LEFT, 197);
    m_ui.list->InsertColumn(1, "Type", platform::ui::LVCFMT_LEFT, 60);
    m_ui.list->InsertColumn(2, "Radius", platform::ui::LVCFMT_LEFT, 60);
    m_ui.list->SetExtendedStyle(platform::ui::LVS_EX_CHECKBOXES | platform::ui::LVS_EX_GRIDLINES);
    m_ui.list->RestoreLayout();

    m_ui.notify = new QGroupBox("Notify When Unit:", this);
    auto* notifyLayout = new QHBoxLayout(m_ui.notify);
    // The loop index is passed on as the ERadio value, so kRadios must keep the order Inside,
    // Outside, Deactivate.
    for (int value = 0; value < 3; ++value) {
        m_ui.radio[value] = new QRadioButton(kRadios[value], m_ui.notify);
        notifyLayout->addWidget(m_ui.radio[value]);
        connect(m_ui.radio[value], &QRadioButton::clicked, this, [this, value] {
            m_choice.SetRadio(value);
            UpdateControls();
        });
    }
    // setChecked does not emit clicked, so m_choice isn't told; the two agree because its radio
    // value also starts as eInside.
    m_ui.radio[CGeofenceChoice::eInside]->setChecked(true);
    m_ui.interval = new QLineEdit("5", this);
    m_ui.interval->setMaximumWidth(70);
    m_ui.intervalLabel = new QLabel("Mins Interval for calculation", this);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_ui.interval);
    intervalRow->addWidget(m_ui.intervalLabel, 1);

    m_ui.ok = new QPushButton("OK", this);
    m_ui.ok->setDefault(true);
    m_ui.cancel = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ui.ok);
    buttons->addWidget(m_ui.cancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_ui.list, 1);
    main->addWidget(m_ui.notify);
    main->addLayout(intervalRow);
    main->addLayout(buttons);
    resize(380, 300);

    connect(m_ui.list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { Checked(item); });
    connect(m_ui.ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui.cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CSelectGeofencesDialog::AllowOnlySingleSelection()
{
    // This sets a flag and clears no row that is already checked, so it belongs before the first
    // selection is made.
    m_choice.AllowOnlySingleSelection();
    for (QWidget* smsOnly : std::initializer_list<QWidget*> {m_ui.notify, m_ui.interval, m_ui.intervalLabel}) {
        smsOnly->setVisible(true);
    }
    UpdateControls();
}

void CSelectGeofencesDialog::SetSingleAllowedSelection(long row)
{
    m_choice.SetSingleAllowedSelection(row);
    ShowChecks();
    UpdateControls();
}

void CSelectGeofencesDialog::SetOKButtonText(const std::string& text) { m_ui.ok->setText(ToQt(text)); }

void CSelectGeofencesDialog::Checked(QTreeWidgetItem* item)
{
    if (m_showingChecks) return;
    const int row = m_ui.list->indexOfTopLevelItem(item);
    const bool checked = m_ui.list->GetCheck(row);
    // itemChanged also fires when a cell's text is set, as while the constructor fills the list.
    // Comparing with the stored state drops those calls.
    if (checked == m_choice.IsChecked(row)) return;
    m_choice.SetChecked(row, checked);
    // With single selection, SetChecked may have cleared another row in m_choice; the list still
    // shows that tick until it is redrawn here.
    ShowChecks();
    UpdateControls();
}

void CSelectGeofencesDialog::ShowChecks()
{
    // Changing a check state emits itemChanged, and the flag makes Checked ignore the changes made
    // by this loop.
    m_showingChecks = true;
    for (int row = 0; row < m_ui.list->GetItemCount(); ++row) m_ui.list->SetCheck(row, m_choice.IsChecked(row));
    m_showingChecks = false;
}

void CSelectGeofencesDialog::UpdateControls()
{
    // With no rows OK stays disabled even for Deactivate, which OkEnabled alone would allow.
    m_ui.ok->setEnabled(!m_choice.GetRows().empty() && m_choice.OkEnabled());
    m_ui.interval->setEnabled(m_choice.IntervalEnabled());
}

void CSelectGeofencesDialog::accept()
{
    // The interval is parsed in multiple selection too, where the hidden edit still holds its
    // initial "5" and so passes. Bad text returns before m_minutes or the target is changed, and
    // the dialog stays open.
    const std::optional<long> minutes = CGeofenceChoice::ParseInterval(FromQt(m_ui.interval->text()));
    if (!minutes) {
        settingsdlg::Tell(kBadInterval, platform::MessageIcon::Warning);
        m_ui.interval->setFocus();
        return;
    }
    m_minutes = *minutes;
    m_choice.FillTarget(m_source, m_target);
    QDialog::accept();
}
