/*
 * Edits the settings of the automatic extraction and offers a button that sends a command straight
 * away. The settings follow the usual path: read into m_values by the constructor, shown by
 * BuildControls, written back by UpdatePrefs. The time edit has its own binding because it shows a
 * clock time while the field holds seconds. The revert command bypasses m_values and goes as a
 * message through a relay once the user has agreed.
 */
#include "lumvex/dialogs/settings/preferences/pages/InCabExtractPage.h"

#include "drevant/facade/Drevant.h"
#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;
using prefsdlg::SInCabExtractPrefs;

namespace {
constexpr int kExtractTime = 8686;
constexpr int kLastExtracted = 8681;
constexpr int kInCabTarget = 8687;
constexpr int kInCabBrowse = 8680;
constexpr int kNmeaTarget = 8683;
constexpr int kNmeaBrowse = 8682;
constexpr int kRevert = 8685;
}  // namespace

// The relay is kept as a plain pointer and not owned, so a relay passed in must live as long as
// the revert button can be pressed.
CPrefsSubDialogInCabExtract::CPrefsSubDialogInCabExtract(COrbelPrefs& prefs, QWidget* parent,
                                                         platform::IDispatcher* relay)
    : CPrefsPage(prefs, parent), m_relay(relay)
{
    InitInCabExtractPrefs();
}

void CPrefsSubDialogInCabExtract::InitInCabExtractPrefs() { m_values = SInCabExtractPrefs::Read(m_prefs); }

void CPrefsSubDialogInCabExtract::UpdateInCabExtractPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogInCabExtract::BuildControls()
{
    auto* inCab = Group("In-Cab Data Messages");
    auto* grid = new QGridLayout(inCab);
    grid->addWidget(Check(8688, "Use automatic extraction", m_values.useAutoExtraction), 0, 0, 1, 3);

    auto* time = new QTimeEdit;
    time->setObjectName(QString::number(kExtractTime));
    time->setDisplayFormat("HH:mm:ss");
    time->setMaximumWidth(110);
    // One callback serves both directions: save true moves the control into the field, save false
    // the field into the control. The field is captured by reference, so it must remain the member
    // of this page's m_values and not a local copy.
    Bind(time, [time, &seconds = m_values.extractSeconds](bool save, std::string&) {
        if (save) {
            // The field counts seconds from midnight and QTime counts milliseconds: 07:30:00 is
            // 27000000 ms and is stored as 27000. Loading multiplies by 1000 again. The field must
            // lie between 0 and 86399, as QTime is invalid outside one day.
            seconds = time->time().msecsSinceStartOfDay() / 1000;
        } else {
            time->setTime(QTime::fromMSecsSinceStartOfDay(seconds * 1000));
        }
        // There is no failure to report, since the time edit does not let an invalid time be
        // entered.
        return true;
    });
    grid->addWidget(new QLabel("Extract Time"), 1, 0);
    grid->addWidget(time, 1, 1, Qt::AlignLeft);

    // The text is copied once while building and is not bound, so a later change of lastExtracted
    // does not show in this label.
    auto* last = new QLabel(ToQt(m_values.lastExtracted));
    last->setObjectName(QString::number(kLastExtracted));
    grid->addWidget(new QLabel("Last extracted"), 2, 0);
    grid->addWidget(last, 2, 1, 1, 2);

    // Adds a row of label, path edit and browse button. The value must be a member of m_values,
    // not a temporary, because the edit outlives this call.
    const auto addTarget = [this](QGridLayout* into, int row, int editId, int browseId, std::string& value) {
        into->addWidget(new QLabel("Extract to"), row, 0);
        into->addWidget(Text(editId, value), row, 1);
        auto* browse = new QPushButton("Browse...");
        browse->setObjectName(QString::number(browseId));
        // editId is captured by copy because the click comes long after addTarget has returned. It
        // tells the shared OnBrowse which of the two edits to fill.
        QObject::connect(browse, &QPushButton::clicked, this, [this, editId] { OnBrowse(editId); });
        into->addWidget(browse, row, 2);
    };
    addTarget(grid, 3, kInCabTarget, kInCabBrowse, m_values.inCabTarget);
    grid->addWidget(new QLabel("Days data\nto extract"), 4, 0);
    grid->addWidget(NumberEdit(8684, m_values.days, SInCabExtractPrefs::kDays), 4, 1, Qt::AlignLeft);
    auto* revert = new QPushButton("Revert to oldest data");
    revert->setObjectName(QString::number(kRevert));
    QObject::connect(revert, &QPushButton::clicked, this, [this] { OnRevertToOldestData(); });
    grid->addWidget(revert, 4, 2);
    grid->setColumnStretch(1, 1);

    auto* nmea = Group("NMEA Messages");
    auto* nmeaGrid = new QGridLayout(nmea);
    addTarget(nmeaGrid, 0, kNmeaTarget, kNmeaBrowse, m_values.nmeaTarget);
    nmeaGrid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(this);
    column->addWidget(inCab);
    column->addWidget(nmea);
    column->addStretch(1);
}

// Serves both target rows; editId must be the id of a line edit on this page, such as
// kInCabTarget.
void CPrefsSubDialogInCabExtract::OnBrowse(int editId)
{
    auto* edit = Control<QLineEdit>(editId);
    platform::ui::CFileDialogEx dialog(false, std::string(), FromQt(edit->text()), platform::ui::OFN_HIDEREADONLY,
                                       SInCabExtractPrefs::kTextFilter, this);
    // Any result other than IDOK leaves the edit's text as it was. On IDOK the edit alone is
    // changed here, not m_values.
    if (dialog.DoModal() == platform::ui::IDOK) edit->setText(ToQt(dialog.GetPathName()));
}

void CPrefsSubDialogInCabExtract::OnRevertToOldestData()
{
    drevant::CDrevant& backEnd = drevant::CDrevant::GetInstance();
    std::string title = backEnd.GetApplicationName();
    // Keeps the message box from having a blank title when the back end gives no application name.
    if (title.empty()) title = settingsdlg::kApplicationName;
    const platform::MessageAnswer answer = platform::UserServices().MessageBox(
        title, SInCabExtractPrefs::kRevertQuestion, platform::MessageIcon::Warning, platform::MessageButtons::OkCancel);
    // Tests for Ok and not for Cancel, so any other answer also ends here with nothing sent.
    if (answer != platform::MessageAnswer::Ok) return;
    // A relay given to the constructor wins; the back end's own relay is asked for only when there
    // is none.
    platform::IDispatcher& relay = m_relay != nullptr ? *m_relay : backEnd.GetWindowsMessageRelay();
    relay.Send(platform::MakeMessage<platform::WM_APP_REVERT_IN_CAB_EXTRACTION>());
}
