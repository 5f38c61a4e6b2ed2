// "Internet": the FTP account of the zipped FTP export.
//
// The password is typed into a masked edit; it goes to the preferences
// object only, which keeps it in its secret store (never in a settings file
// or the log).
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

class CPrefsSubDialogInternet : public CPrefsPage {
public:
    explicit CPrefsSubDialogInternet(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitInternetPrefs();
    void UpdateInternetPrefs();
    void UpdatePrefs() override { UpdateInternetPrefs(); }

protected:
    void BuildControls() override;

private:
    prefsdlg::SInternetPrefs m_values;
};
