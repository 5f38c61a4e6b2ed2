/*
 * Shows the communications settings as controls over one struct, m_values. The constructor fills
 * m_values from the preferences object, BuildControls hands its fields to the control helpers, and
 * UpdatePrefs writes the struct back. One pair of controls depends on another: the follow-up call
 * box obeys the download radios through ApplyDownloadRule, which runs after loading and again on a
 * click.
 */
#include "lumvex/dialogs/settings/preferences/pages/CommsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using prefsdlg::SCommsPrefs;

namespace {
// Id of the second download radio; it is named because ApplyDownloadRule must find that button
// again after BuildControls has returned.
constexpr int kEntireLog = 8750;
constexpr int kFollowUpCall = 8745;
}  // namespace

CPrefsSubDialogComms::CPrefsSubDialogComms(COrbelPrefs& prefs, QWidget* parent) : CPrefsPage(prefs, parent)
{
    // The struct has to be filled before BuildControls passes its fields on.
    InitCommsPrefs();
}

void CPrefsSubDialogComms::InitCommsPrefs() { m_values = SCommsPrefs::Read(m_prefs); }

// Writes m_values as it stands without looking at the controls, so their contents must have been
// moved into it beforehand.
void CPrefsSubDialogComms::UpdateCommsPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogComms::BuildControls()
{
    auto* general = new QWidget;
    auto* generalForm = new QFormLayout(general);
    generalForm->setContentsMargins(0, 0, 0, 0);
    generalForm->addRow("Batch Size\n(Number of Messages)",
                        Number(8759, 8760, m_values.batchSize, SCommsPrefs::kBatchSize));
    generalForm->addRow(Check(8758, "Alert when out-of-contact", m_values.alertOutOfContact));
    generalForm->addRow(Check(8746, "Comprehensive Fixes (longer calls)", m_values.comprehensiveFixes));
    generalForm->addRow(Check(8763, "ASCII Protocol (Slower)", m_values.asciiProtocol));
    generalForm->addRow(Check(8762, "Use '9' Prefix for landline calls", m_values.landLinePrefix));
    generalForm->addRow(Check(8764, "Activate diagnostics", m_values.diagnostics));

    auto* incoming = Group("Incoming Calls");
    auto* incomingColumn = new QVBoxLayout(incoming);
    auto* download = Group("Download Options");
    auto* downloadColumn = new QVBoxLayout(download);
    // Texts pair with the ids by position, so the second text must stay the entire log, the choice
    // that kEntireLog stands for.
    const std::vector<std::string> downloads {"Spot Location (quicker)", "Entire Unit Log (up to 2 mins)"};
    for (QRadioButton* radio : Radios({8749, kEntireLog}, downloads, m_values.downloadAll)) {
        downloadColumn->addWidget(radio);
        // clicked reports a user's click but not a setChecked() from code, so loading the stored
        // choice does not run the rule; OnControlsLoaded does that.
        QObject::connect(radio, &QRadioButton::clicked, this, [this] { ApplyDownloadRule(); });
    }
    downloadColumn->addWidget(Check(kFollowUpCall, "Followed by Base-Initiated Call", m_values.followUpCall));
    incomingColumn->addWidget(download);

    auto* remote = Group("Remote Unit");
    auto* remoteForm = new QFormLayout(remote);
    remoteForm->addRow("Max. Tries", Number(8754, 8753, m_values.maxTries, SCommsPrefs::kMaxTries));
    remoteForm->addRow("Mins. Between", Number(8757, 8756, m_values.minsBetween, SCommsPrefs::kMinsBetween));
    incomingColumn->addWidget(remote);

    auto* driver = Group("Driver Messaging");
    auto* driverColumn = new QVBoxLayout(driver);
    driverColumn->addWidget(Check(8744, "Allow driver reports via SMS (urgent)", m_values.reportsViaSms));
    driverColumn->addWidget(
        Check(8743, "Allow driver reports via Data Call (non-urgent)", m_values.reportsViaDataCall));
    driverColumn->addWidget(Check(8761, "Use SMS to send driver messages by default", m_values.smsToSend));
    driverColumn->addWidget(Check(8747, "Use SMS to return driver replies by default", m_values.smsToReturn));
    driverColumn->addWidget(Check(8748, "Incoming Audio Alert", m_values.audioAlert));
    driverColumn->addWidget(Check(8755, "Bring to front on reception", m_values.bringToFront));
    driverColumn->addWidget(Check(8751, "Log Text messages", m_values.logText));
    driverColumn->addWidget(Check(8752, "Show any SMS from registered units", m_values.showUnclassifiedSms));

    auto* grid = new QGridLayout(this);
    grid->addWidget(general, 0, 0);
    // Spans rows 0 and 1, beside the general and driver blocks. Row 2 stays empty and takes the
    // spare height.
    grid->addWidget(incoming, 0, 1, 2, 1);
    grid->addWidget(driver, 1, 0);
    grid->setRowStretch(2, 1);
}

void CPrefsSubDialogComms::OnControlsLoaded() { ApplyDownloadRule(); }

void CPrefsSubDialogComms::ApplyDownloadRule()
{
    auto* followUp = Control<QCheckBox>(kFollowUpCall);
    // Tests the entire log button alone, so having neither radio checked counts as a spot
    // location.
    const bool spot = !Control<QRadioButton>(kEntireLog)->isChecked();
    // Disabling a box keeps its tick, so the tick has to be cleared separately. It is not
    // remembered: going from spot to entire log and back leaves the box enabled but unticked.
    if (!spot) followUp->setChecked(false);
    followUp->setEnabled(spot);
}
