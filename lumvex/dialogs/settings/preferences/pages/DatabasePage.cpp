/*
 * Edits one folder path, by typing or through a folder browser, and locks both ways when the page
 * was built with a modem active. The path lives in m_values, read in the constructor and written
 * back by UpdatePrefs. SetLocation replaces it in m_values without touching the edit.
 */
#include "lumvex/dialogs/settings/preferences/pages/DatabasePage.h"

#include "platform/dispatch/UserServices.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using prefsdlg::SDatabasePrefs;

namespace {
constexpr int kLocation = 8654;
constexpr int kBrowse = 8653;
}  // namespace

// The modem state is taken once here; a modem that starts or stops later does not change the page.
CPrefsSubDialogDatabase::CPrefsSubDialogDatabase(COrbelPrefs& prefs, bool anyModemActive, const std::string&,
                                                 QWidget* parent)
    : CPrefsPage(prefs, parent), m_anyModemActive(anyModemActive)
{
    InitDatabasePrefs();
}

// Replaces the whole struct, so calling it after SetLocation drops the folder given there.
void CPrefsSubDialogDatabase::InitDatabasePrefs() { m_values = SDatabasePrefs::Read(m_prefs); }

void CPrefsSubDialogDatabase::UpdateDatabasePrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogDatabase::BuildControls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Location:"), 0, 0);
    grid->addWidget(Text(kLocation, m_values.location, SDatabasePrefs::kMaxPath), 0, 1);
    auto* browse = new QPushButton("Browse...");
    browse->setObjectName(QString::number(kBrowse));
    QObject::connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    grid->addWidget(browse, 0, 2);
    grid->setRowStretch(1, 1);
}

void CPrefsSubDialogDatabase::OnControlsLoaded()
{
    Control<QLineEdit>(kLocation)->setEnabled(!m_anyModemActive);
    // The button is locked along with the edit because setText() in OnBrowse would change even a
    // disabled edit.
    Control<QPushButton>(kBrowse)->setEnabled(!m_anyModemActive);
}

void CPrefsSubDialogDatabase::OnShowWindow(bool show)
{
    // Hiding the page also arrives here, with show false, and must not bring up the message.
    if (show && m_anyModemActive) {
        platform::UserServices().MessageBox(SDatabasePrefs::kUnmodifiableTitle, SDatabasePrefs::kUnmodifiable,
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

void CPrefsSubDialogDatabase::OnBrowse()
{
    auto* edit = Control<QLineEdit>(kLocation);
    platform::ui::CFolderBrowser browser(SDatabasePrefs::kBrowsePrompt, this);
    // Starts from the text now in the edit, which may be typed and not yet saved. If the browser
    // returns no folder, the edit keeps that text.
    browser.SetInitialFolder(platform::ui::FromQt(edit->text()));
    if (const std::optional<std::string> chosen = browser.Browse()) {
        edit->setText(platform::ui::ToQt(prefsdlg::FolderWithSeparator(*chosen)));
    }
}
