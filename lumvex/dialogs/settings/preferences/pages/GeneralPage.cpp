/*
 * Lays out the general settings as groups of controls over m_values, which the constructor reads
 * and UpdatePrefs writes back. Most fields go through the shared control helpers. The fix
 * extraction combo is the exception: BuildControls fills and selects it directly, and its handler
 * stores a new choice in m_values at once. EnableControls ties the place label box to the address
 * box, after loading and on a change of the tick.
 */
#include "lumvex/dialogs/settings/preferences/pages/GeneralPage.h"

#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::ui::ToQt;
using prefsdlg::SGeneralPrefs;

namespace {
constexpr int kFixExtractCombo = 8666;
constexpr int kUseAddresses = 8678;
constexpr int kUsePlaceLabels = 8679;
}  // namespace

CPrefsSubDialogGeneral::CPrefsSubDialogGeneral(COrbelPrefs& prefs, QWidget* parent) : CPrefsPage(prefs, parent)
{
    // Must come before BuildControls, which uses the stored fixExtractSeconds to make the combo's
    // list and to select an item.
    InitGeneralPrefs();
}

void CPrefsSubDialogGeneral::InitGeneralPrefs() { m_values = SGeneralPrefs::Read(m_prefs); }

// The combo's choice is already in m_values by now. It reaches the preferences object through this
// call, so a choice that is never written here stays within the page.
void CPrefsSubDialogGeneral::UpdateGeneralPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogGeneral::BuildControls()
{
    auto* history = Group("History Settings");
    auto* historyForm = new QFormLayout(history);
    historyForm->addRow("Call Request History Size",
                        Number(8657, 8675, m_values.callRequestHistorySize, SGeneralPrefs::kHistory));
    historyForm->addRow("Call Notification History Size",
                        Number(8656, 8674, m_values.callNotificationHistorySize, SGeneralPrefs::kHistory));
    historyForm->addRow("Event\nHistory Size", Number(8662, 8663, m_values.eventHistorySize, SGeneralPrefs::kHistory));
    historyForm->addRow("SMS\nHistory Size", Number(8676, 8677, m_values.smsHistorySize, SGeneralPrefs::kHistory));
    historyForm->addRow(Check(8655, "Save histories\nevery hour?", m_values.autoSave));
    historyForm->addRow(new QLabel("Exported data separated by:"));
    auto* separators = new QHBoxLayout;
    for (QRadioButton* radio : Radios({8664, 8665}, {"Spaces", "Tabs"}, m_values.exportOption))
        separators->addWidget(radio);
    historyForm->addRow(separators);

    // The form needs no variable: passing the group to its constructor installs it there, and the
    // group then owns it.
    auto* logging = Group("Message Logging");
    (new QFormLayout(logging))
        ->addRow("Message Cache", Number(8670, 8673, m_values.logMessageCache, SGeneralPrefs::kMessageCache));
    auto* mainRoad = Group("Main Road Detection");
    (new QFormLayout(mainRoad))
        ->addRow("Radius in Metres", Number(8671, 8672, m_values.mainRoadRadius, SGeneralPrefs::kMainRoadRadius));

    // Ids 8667 and 8669 are not neighbours: 8668 is the fifth button of the latitude and longitude
    // group below. Ids must therefore be listed, not counted up from the first.
    auto* zone = Group("Timezone for Data Extraction");
    auto* zoneColumn = new QVBoxLayout(zone);
    for (QRadioButton* radio :
         Radios({8667, 8669}, {prefsdlg::TimeZoneRadioText(0), prefsdlg::TimeZoneRadioText(1)}, m_values.timeZone))
        zoneColumn->addWidget(radio);

    auto* addresses = Group("Address Usage");
    auto* addressColumn = new QVBoxLayout(addresses);
    QCheckBox* useAddresses = Check(kUseAddresses, "Use Addresses", m_values.useAddresses);
    addressColumn->addWidget(useAddresses);
    addressColumn->addWidget(Check(kUsePlaceLabels, "Use Place Labels", m_values.usePlaceLabels));
    // toggled also fires when code changes the tick, unlike clicked. It stays silent when a new,
    // unticked box is loaded as unticked, so OnControlsLoaded still has to call EnableControls.
    QObject::connect(useAddresses, &QCheckBox::toggled, this, [this] { EnableControls(); });

    auto* degrees = Group("Latitude And Longitude Display");
    auto* degreesColumn = new QVBoxLayout(degrees);
    for (QRadioButton* radio : Radios({8658, 8659, 8660, 8661, 8668},
                                      {"Decimal Degrees", "Degrees And Decimal Minutes", "Degrees, Minutes, Seconds",
                                       "Eastings and Northings (GB Only)", "Grid Reference (GB Only)"},
                                      m_values.degreesDisplay))
        degreesColumn->addWidget(radio);

    auto* fixes = Group("Location Fix Extraction");
    auto* fixColumn = new QVBoxLayout(fixes);
    auto* fixLabel = new QLabel("Select detail required when KOVRA extracts locations from database");
    fixLabel->setWordWrap(true);
    fixColumn->addWidget(fixLabel);
    auto* combo = new QComboBox;
    combo->setObjectName(QString::number(kFixExtractCombo));
    // Each item carries its number of seconds as data, so the setting does not depend on an item's
    // place in the list.
    for (const prefsdlg::SFixExtractChoice& choice : prefsdlg::FixExtractChoices(m_values.fixExtractSeconds))
        combo->addItem(ToQt(choice.text), choice.seconds);
    // findData() gives -1 when no item holds the stored seconds, which leaves the combo with
    // nothing selected.
    combo->setCurrentIndex(combo->findData(m_values.fixExtractSeconds));
    // Connected only after the list is filled and the stored value selected. Adding the first item
    // to an empty combo makes it current and emits this signal, so an earlier connection would
    // overwrite fixExtractSeconds with the first choice before findData() looked for it.
    QObject::connect(combo, &QComboBox::currentIndexChanged, this,
                     [this, combo] { m_values.fixExtractSeconds = combo->currentData().toInt(); });
    fixColumn->addWidget(combo);

    auto* grid = new QGridLayout(this);
    // History takes rows 0 to 2 beside three small groups; the degrees group takes rows 3 and 4
    // beside addresses and fixes.
    grid->addWidget(history, 0, 0, 3, 1);
    grid->addWidget(logging, 0, 1);
    grid->addWidget(mainRoad, 1, 1);
    grid->addWidget(zone, 2, 1);
    grid->addWidget(addresses, 3, 0);
    grid->addWidget(degrees, 3, 1, 2, 1);
    grid->addWidget(fixes, 4, 0);
}

void CPrefsSubDialogGeneral::OnControlsLoaded() { EnableControls(); }

void CPrefsSubDialogGeneral::EnableControls()
{
    // Needs both boxes to exist. Only the enabled state changes, so a ticked place label box turns
    // grey with its tick and comes back ticked.
    Control<QCheckBox>(kUsePlaceLabels)->setEnabled(Control<QCheckBox>(kUseAddresses)->isChecked());
}
