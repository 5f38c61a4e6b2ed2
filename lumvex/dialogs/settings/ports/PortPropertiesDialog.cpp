/*
 * Shows one modem's port settings in a form and passes every rule on to CPortProperties. The
 * constructor loads m_settings and builds the controls from it; afterwards ReadControls copies the
 * controls back before a permit click or OK is judged. Only accept writes anything, so Cancel
 * simply drops m_settings with the dialog.
 */
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

// The modem is dereferenced while the members are initialised, so it must not be null, and it must
// outlive the dialog because accept writes to it.
CPortPropertiesDialog::CPortPropertiesDialog(drevant::CBaseModemInfo* modem, bool landLine, QWidget* parent)
    : QDialog(parent), m_modem(modem), m_settings(CPortProperties::Load(*modem, landLine))
{
    setWindowTitle(ToQt(CPortProperties::Title(m_settings.comPort)));

    auto* identification = new QGroupBox("Identification");
    auto* form = new QFormLayout(identification);
    m_ui.identifier = new QLineEdit(ToQt(m_settings.identifier));
    m_ui.dataNumber = new QLineEdit(ToQt(m_settings.dataNumber));
    m_ui.device = new QLineEdit(ToQt(m_settings.device));
    form->addRow("Port Identifier", m_ui.identifier);
    form->addRow("Modem\nData Number", m_ui.dataNumber);
    form->addRow("Device", m_ui.device);

    auto* outgoing = new QGroupBox("Outgoing Calls");
    auto* outgoingColumn = new QVBoxLayout(outgoing);
    m_ui.incoming = new QGroupBox(ToQt(CPortProperties::IncomingCaption(landLine)));
    auto* incomingColumn = new QVBoxLayout(m_ui.incoming);
    const struct {
        SPortSettings::EPermit permit;
        const char* text;
        QVBoxLayout* into;
    } permits[] = {
        {SPortSettings::eOutgoing, "Permit Outgoing Calls", outgoingColumn},
        {SPortSettings::eLowPriority, "Permit Low Priority Calls", incomingColumn},
        {SPortSettings::eEmergency, "Permit Emergency Calls", incomingColumn},
    };
    for (const auto& entry : permits) {
        auto* box = new QCheckBox(entry.text);
        box->setChecked(m_settings.permits[entry.permit]);
        box->setEnabled(!landLine || entry.permit == SPortSettings::eOutgoing);
        // Uses clicked, which Qt emits for user clicks but not for setChecked, so ticking the box
        // again in OnPermitClicked does not call the handler a second time.
        QObject::connect(box, &QCheckBox::clicked, this, [this, permit = entry.permit] { OnPermitClicked(permit); });
        entry.into->addWidget(box);
        // Stored by permit value and not by table position, since ReadControls reads the boxes
        // back with the same index.
        m_ui.permits[entry.permit] = box;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ui.ok = buttons->button(QDialogButtonBox::Ok);
    m_ui.cancel = buttons->button(QDialogButtonBox::Cancel);
    // accept is virtual, so this connection reaches the override below with its checks.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The groups were created without a parent; adding them to the dialog's layout makes the
    // dialog own and delete them.
    auto* column = new QVBoxLayout(this);
    column->addWidget(identification);
    column->addWidget(outgoing);
    column->addWidget(m_ui.incoming);
    column->addWidget(buttons);
}

void CPortPropertiesDialog::ReadControls()
{
    m_settings.identifier = FromQt(m_ui.identifier->text());
    m_settings.dataNumber = FromQt(m_ui.dataNumber->text());
    // Trimmed so that stray blanks around an unchanged path do not make it count as a changed
    // device.
    m_settings.device = FromQt(m_ui.device->text().trimmed());
    for (int permit = 0; permit < SPortSettings::ePermitCount; ++permit)
        m_settings.permits[permit] = m_ui.permits[permit]->isChecked();
}

void CPortPropertiesDialog::OnPermitClicked(SPortSettings::EPermit permit)
{
    // The box has already toggled when the click arrives, so reading first lets PermitClicked see
    // the new state.
    ReadControls();
    if (const std::optional<std::string> refused = CPortProperties::PermitClicked(m_settings, permit)) {
        settingsdlg::Tell(*refused, platform::MessageIcon::Warning);
        // PermitClicked corrected only m_settings; the box has to be ticked separately to match
        // it.
        m_ui.permits[permit]->setChecked(true);
    }
}

void CPortPropertiesDialog::accept()
{
    ReadControls();
    if (const std::optional<std::string> refused = CPortProperties::Check(m_settings)) {
        settingsdlg::Tell(*refused, platform::MessageIcon::Warning);
        return;
    }
    // The device goes first because storing it can fail: the modem is then still unwritten, and
    // the dialog stays open with the entries for another try.
    if (!CPortProperties::StoreDevice(m_settings)) {
        settingsdlg::Tell(CPortProperties::kDeviceNotKept, platform::MessageIcon::Warning);
        return;
    }
    CPortProperties::Store(m_settings, *m_modem);
    QDialog::accept();
}
