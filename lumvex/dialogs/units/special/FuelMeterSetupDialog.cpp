/*
 * Offers the named fuel meter types in a combo box and keeps the chosen row as an index into two
 * parallel lists. Choose is the one place that changes the index, and it refreshes the label
 * through GetPulsesText.
 */
#include "lumvex/dialogs/units/special/FuelMeterSetupDialog.h"

#include "comms/messages/IgnitionRecord.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

FuelMeterTypes StandardFuelMeterTypes()
{
    FuelMeterTypes types;
    // Stopping at the first empty name keeps both lists equally long and their indexes equal to
    // the table's. If slot 2 were the first empty one, each list would hold entries 0 and 1.
    for (std::size_t i = 0; i < CGsmDownloadIgnition::s_bMaxNumberOfFuelMeterTypes; ++i) {
        const std::string_view name = CGsmDownloadIgnition::s_strFuelFlowTypes[i];
        if (name.empty()) break;  // the table names its types first; the rest are spare
        types.names.emplace_back(name);
        types.pulsesPerLitre.push_back(CGsmDownloadIgnition::s_FuelPulsesPerLitreLookup[i]);
    }
    return types;
}

CFuelMeterSetupDialog::CFuelMeterSetupDialog(FuelMeterTypes types, QWidget* parent)
    : QDialog(parent), m_types(std::move(types))
{
    setWindowTitle("Fuel Meter Setup");
    m_combo = new QComboBox(this);
    for (const std::string& name : m_types.names) m_combo->addItem(platform::ui::ToQt(name));
    m_pulses = new QLabel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout;
    form->addRow("Pulses Per Litre:", m_pulses);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Pick the fuel flow meter appropriate to the unit:", this));
    layout->addWidget(m_combo);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) { Choose(index); });
    m_combo->setCurrentIndex(0);
    // The combo box already moved to row 0 when its first item was added, before the connection
    // existed, so setCurrentIndex(0) signals nothing and the label must be filled directly.
    Choose(0);
}

void CFuelMeterSetupDialog::Choose(int index)
{
    // Qt reports -1 when a combo box has no current row; the last valid choice is then kept.
    if (index < 0 || index >= static_cast<int>(m_types.pulsesPerLitre.size())) return;
    m_chosen = index;
    m_pulses->setText(platform::ui::ToQt(GetPulsesText()));
}

std::string CFuelMeterSetupDialog::GetPulsesText() const
{
    // Covers an empty type list, where m_chosen is still 0 but there is no row 0.
    if (m_chosen >= static_cast<int>(m_types.pulsesPerLitre.size())) return {};
    return std::to_string(m_types.pulsesPerLitre[static_cast<std::size_t>(m_chosen)]);
}
