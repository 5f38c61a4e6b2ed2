// "Database": the folder of the log database.
//
// The caller puts the folder the log database uses now into the page before
// the dialog opens and decides after OK whether a new folder is taken.
// While a modem is active the folder cannot be changed: the edit and
// "Browse..." are disabled and a message says why each time the page
// comes up.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"


class CPrefsSubDialogDatabase : public CPrefsPage {
public:
    // `folder` is not used: the caller sets the shown folder with SetLocation.
    CPrefsSubDialogDatabase(COrbelPrefs& prefs, bool anyModemActive, const std::string& folder,
                            QWidget* parent = nullptr);

    void InitDatabasePrefs();
    void UpdateDatabasePrefs();
    void UpdatePrefs() override { UpdateDatabasePrefs(); }

    void SetLocation(const std::string& folder) { m_values.location = folder; }
    const prefsdlg::SDatabasePrefs& Values() const { return m_values; }
    void OnBrowse();

protected:
    void BuildControls() override;
    void OnControlsLoaded() override;
    void OnShowWindow(bool show) override;

private:
    prefsdlg::SDatabasePrefs m_values;
    bool m_anyModemActive;
};
