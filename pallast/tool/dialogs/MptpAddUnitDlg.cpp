/*
 * Carries a unit's identity from the caller's presets into the controls and back. The class
 * statics hold the mode and the model, the members hold the texts; both are set before the dialog
 * is run and are read each time it is shown. accept checks the entries as the mode asks and copies
 * them back only when they pass, so the caller reads results after OK.
 */
#include "pallast/tool/dialogs/MptpAddUnitDlg.h"

#include "pallast/tool/MptpDisplayMessageBox.h"
#include "platform/ui/Edits.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

// Shared by all instances and kept after a run, so a caller sets them before each run and must not
// rely on the defaults here.
bool CMptpAddUnitDlg::s_validation = true;
bool CMptpAddUnitDlg::s_editable = true;
int CMptpAddUnitDlg::s_typeIndex = 0;

CMptpAddUnitDlg::CMptpAddUnitDlg(QWidget* parent)
    : QDialog(parent),
      m_groupEdit(new QLineEdit(this)),
      m_nameEdit(new QLineEdit(this)),
      m_typeList(new QComboBox(this)),
      m_phoneEdit(new platform::ui::CValidatingAlphanumericEdit(0, kRefusedPhoneCharacters, this)),
      m_phoneLabel(new QLabel(QStringLiteral("Phone number"), this))
{
    setWindowTitle(QStringLiteral("Unit Settings"));
    m_groupEdit->setMaxLength(kMaxGroupOrName);
    m_nameEdit->setMaxLength(kMaxGroupOrName);
    // The position is stored as the item's data, which accept reads back as the type index; the
    // order of kTypeNames therefore has to follow the type values.
    for (std::size_t type = 0; type < kTypeNames.size(); ++type)
        m_typeList->addItem(ToQt(std::string(kTypeNames[type])), static_cast<int>(type));

    auto* identifiers = new QGroupBox(QStringLiteral("Unit Identifiers"), this);
    auto* identity = new QFormLayout(identifiers);
    identity->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    identity->addRow(QStringLiteral("Group (If blank, placed on root)"), m_groupEdit);
    identity->addRow(QStringLiteral("Unit Name"), m_nameEdit);
    auto* phone = new QFormLayout;
    phone->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    phone->addRow(QStringLiteral("Unit Type"), m_typeList);
    phone->addRow(m_phoneLabel, m_phoneEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(identifiers);
    layout->addLayout(phone);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(420, 260);
}

// The controls are filled here and not in the constructor, because one dialog object can be run
// many times with new presets and modes.
void CMptpAddUnitDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitControls();
    ApplyFieldStates();
}

void CMptpAddUnitDlg::InitControls()
{
    // A new unit or a group rename shows the usual model.
    const int type = m_name.empty() ? static_cast<int>(CMptpBenefonSettings::eDudorOdo) : ToTypeIndex(s_typeIndex);
    // With a name set, the index has gone through ToTypeIndex: 3 selects "Zir", while 9 falls back
    // to 0, "Unknown".
    m_typeList->setCurrentIndex(type);
    m_phoneEdit->SetMaxCharacters(kMaxPhone);
    m_phoneEdit->SetPhoneCharacters();
    m_groupEdit->setText(ToQt(m_group));
    m_nameEdit->setText(ToQt(m_name));
    m_phoneEdit->SetText(m_phone);
}

void CMptpAddUnitDlg::ApplyFieldStates()
{
    m_groupEdit->setEnabled(s_editable);
    // A group rename has validation off, which leaves the group as the one field that can be
    // changed.
    m_nameEdit->setEnabled(s_editable && s_validation);
    m_typeList->setEnabled(s_editable && s_validation);
    m_phoneEdit->setEnabled(s_validation);
    m_phoneEdit->setVisible(s_editable);
    m_phoneLabel->setVisible(s_editable);
}

// A failed check shows its message and returns before QDialog::accept, so the dialog stays open
// with the entries in place.
void CMptpAddUnitDlg::accept()
{
    // A view changes nothing of the caller's.
    if (!s_editable) {
        QDialog::accept();
        return;
    }
    const std::string group = FromQt(m_groupEdit->text());
    const std::string name = FromQt(m_nameEdit->text());
    const std::string phone = m_phoneEdit->GetText();
    if (s_validation) {
        if (name.empty()) return CMptpDisplayMessageBox::Show("ERROR: Please enter unit");
        if (phone.empty()) return CMptpDisplayMessageBox::Show("ERROR: Please enter phone number");
        if (m_typeList->currentIndex() < 0) return CMptpDisplayMessageBox::Show("ERROR: Please select phone type");
        // Skipped for a group rename, which leaves the preset type index alone.
        s_typeIndex = m_typeList->currentData().toInt();
    }
    // Reached once the checks have passed; until then the getters still return the presets.
    m_group = group;
    m_name = name;
    m_phone = phone;
    QDialog::accept();
}
