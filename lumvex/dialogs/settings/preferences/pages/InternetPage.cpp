/*
 * Shows the three FTP account fields, which pass from the preferences object into m_values on
 * construction and back in UpdatePrefs.
 */
#include "lumvex/dialogs/settings/preferences/pages/InternetPage.h"

#include <QFormLayout>
#include <QLineEdit>

CPrefsSubDialogInternet::CPrefsSubDialogInternet(COrbelPrefs& prefs, QWidget* parent) : CPrefsPage(prefs, parent)
{
    InitInternetPrefs();
}

void CPrefsSubDialogInternet::InitInternetPrefs() { m_values = prefsdlg::SInternetPrefs::Read(m_prefs); }

void CPrefsSubDialogInternet::UpdateInternetPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogInternet::BuildControls()
{
    auto* form = new QFormLayout(this);
    form->addRow("FTP Server", Text(8690, m_values.server));
    form->addRow("FTP Username", Text(8691, m_values.userName));
    QLineEdit* password = Text(8689, m_values.password);
    // Masks the display only: text() still returns the real characters, so the password is not
    // altered.
    password->setEchoMode(QLineEdit::Password);
    form->addRow("FTP Password", password);
}
