/*
 * Shows a radio unit as either a base unit or a remote unit, with m_baseMode holding which of the
 * two is displayed. The lists and the remote id are filled from RadioValues by ApplyMode each time
 * UpdateControls runs, not when the page is created. Since that overwrites the controls,
 * CopyControlTexts has to save their texts first, as it does on a mode click, on hiding and on
 * saving. The mode has no field of its own among the copied texts: a remote id of 0 goes with base
 * mode.
 */
#include "lumvex/dialogs/units/editor/pages/RadioPage.h"

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include <QGroupBox>
#include "platform/ui/Edits.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

constexpr int kRemoteIdDigits = 5;

// Clearing loses the selection, so the callers that need a certain row set it afterwards.
void Fill(QComboBox* list, const std::vector<std::string>& entries)
{
    list->clear();
    for (const std::string& entry : entries) list->addItem(ToQt(entry));
}

}  // namespace

bool CEditUnitRadioCommsSubDialog::OnInitDialog()
{
    const std::string application = Editor()->GetServices().applicationName;
    m_ownProtocol = new QRadioButton(ToQt(application + " Radio"), this);
    m_tdma = new QRadioButton("TDMA", this);
    auto* protocols = new QButtonGroup(this);
    protocols->addButton(m_ownProtocol);
    protocols->addButton(m_tdma);
    m_protocolGroup = new QGroupBox("Protocol", this);
    auto* protocol = new QVBoxLayout(m_protocolGroup);
    protocol->addWidget(m_ownProtocol);
    protocol->addWidget(m_tdma);

    m_base = new QRadioButton("Base Unit", this);
    m_remote = new QRadioButton("Remote Unit", this);
    // The exclusive group lets ApplyMode check one button and have the other cleared.
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_base);
    modes->addButton(m_remote);
    m_port = new QComboBox(this);
    m_baseUnit = new QComboBox(this);
    m_remoteId = new platform::ui::CGorvNumericEdit(kRemoteIdDigits, 0, this);
    m_remoteId->AllowNegative(false);
    m_unitGroup = new QGroupBox("Unit Type", this);
    auto* unit = new QGridLayout(m_unitGroup);
    unit->addWidget(m_base, 0, 0);
    unit->addWidget(new QLabel("Serial Port:", this), 0, 1);
    unit->addWidget(m_port, 0, 2);
    unit->addWidget(m_remote, 1, 0);
    unit->addWidget(new QLabel("Base Unit ID:", this), 1, 1);
    unit->addWidget(m_baseUnit, 1, 2);
    unit->addWidget(new QLabel("Remote Unit ID:", this), 2, 1);
    unit->addWidget(m_remoteId, 2, 2);
    unit->setColumnStretch(2, 1);

    m_nmeaPort = new QComboBox(this);
    m_nmeaGroup = new QGroupBox("NMEA", this);
    auto* nmea = new QFormLayout(m_nmeaGroup);
    nmea->addRow("NMEA COM Port:", m_nmeaPort);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_protocolGroup);
    layout->addWidget(m_unitGroup);
    layout->addWidget(m_nmeaGroup);
    layout->addStretch(1);

    // Only the mode is taken over here; the lists stay empty until UpdateControls runs.
    m_baseMode = Values().radio.IsBaseUnitMode();
    QObject::connect(m_base, &QRadioButton::clicked, this, [this] { OnModeClicked(true); });
    QObject::connect(m_remote, &QRadioButton::clicked, this, [this] { OnModeClicked(false); });
    return true;
}

// The texts are copied while the old mode's controls still hold them. Going from remote id 7 to
// base mode stores 7 but shows 0; going back then stores 0, and ApplyMode proposes 1.
void CEditUnitRadioCommsSubDialog::OnModeClicked(bool baseUnit)
{
    CopyControlTexts();
    m_baseMode = baseUnit;
    UpdateControls(false);
}

// Refills the controls from the values whatever the argument, so text not yet copied is lost. TDMA
// is always the checked protocol, and the NMEA group stays disabled.
void CEditUnitRadioCommsSubDialog::UpdateControls(bool)
{
    const bool enabled = Enabling().radio;
    m_protocolGroup->setEnabled(enabled);
    m_unitGroup->setEnabled(enabled);
    m_nmeaGroup->setEnabled(false);
    m_ownProtocol->setEnabled(false);
    m_ownProtocol->setChecked(false);
    m_tdma->setChecked(true);
    ApplyMode(m_baseMode);
    // A disabled group already disables its children, so the choice by mode matters only here: the
    // port for a base unit, the base unit and remote id for a remote one.
    if (enabled) {
        m_port->setEnabled(m_baseMode);
        m_baseUnit->setEnabled(!m_baseMode);
        m_remoteId->setEnabled(!m_baseMode);
    }
}

void CEditUnitRadioCommsSubDialog::ApplyMode(bool baseUnit)
{
    uniteditor::RadioValues& radio = Values().radio;
    const auto& enumerate = Editor()->GetServices().enumeratePorts;
    // Without an enumeration function the port list is built from no ports at all.
    const std::vector<std::string> ports =
        uniteditor::RadioValues::PortEntries(enumerate ? enumerate() : std::vector<unsigned>());
    if (baseUnit) {
        m_remoteId->SetText("0");
        Fill(m_port, ports);
        Fill(m_nmeaPort, ports);
        // With COM1, COM3 and "Disabled" listed, a stored COM3 selects row 1, while a stored COM7
        // is not found and selects row 0. The NMEA list takes its last row, 2.
        const int found = m_port->findText(ToQt(radio.port), Qt::MatchExactly);
        m_port->setCurrentIndex(found >= 0 ? found : 0);
        m_nmeaPort->setCurrentIndex(m_nmeaPort->count() - 1);
        m_base->setChecked(true);
        return;
    }
    m_remoteId->SetText(radio.remoteId == "0" ? std::string("1") : radio.remoteId);
    // Works on a copy, so that the unspecified entry does not pile up in the stored list at each
    // call.
    std::vector<std::string> bases = radio.baseUnits;
    bases.push_back(uniteditor::kUnspecifiedBaseUnit);
    Fill(m_baseUnit, bases);
    const int found = m_baseUnit->findText(ToQt(radio.baseUnit), Qt::MatchExactly);
    m_baseUnit->setCurrentIndex(found >= 0 ? found : m_baseUnit->count() - 1);
    m_nmeaPort->setCurrentIndex(m_nmeaPort->count() - 1);
    m_remote->setChecked(true);
}

void CEditUnitRadioCommsSubDialog::CopyControlTexts()
{
    // Before creation the control pointers are still null.
    if (!IsCreated()) return;
    uniteditor::RadioValues& radio = Values().radio;
    radio.remoteId = m_remoteId->GetText();
    // Each list is filled only in its own mode. An empty one would give an empty text and wipe the
    // stored name, so it is skipped.
    if (m_baseUnit->count() > 0) radio.baseUnit = FromQt(m_baseUnit->currentText());
    if (m_port->count() > 0) radio.port = FromQt(m_port->currentText());
}

void CEditUnitRadioCommsSubDialog::OnShowWindow(bool show)
{
    if (show) {
        UpdateControls(false);
    } else {
        CopyControlTexts();
    }
}

bool CEditUnitRadioCommsSubDialog::DoDataExchange(bool save)
{
    // Loading needs no work, as showing the page fills it. A GSM unit skips both the copy and the
    // check, so a bad remote id cannot block its save.
    if (!save || Values().IsCommsTypeGSM()) return true;
    CopyControlTexts();
    const std::string fault = Values().radio.CheckRemoteId();
    if (!fault.empty()) {
        Warn(fault);
        m_remoteId->setFocus();
        return false;
    }
    return true;
}

QWidget* CEditUnitRadioCommsSubDialog::RemoteIdEdit() const { return m_remoteId; }
