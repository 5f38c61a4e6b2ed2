// "Database": the folder of the log database.
//
// The caller puts the folder the log database uses now into the page before
// the dialog opens and decides after OK whether a new folder is taken.
// While a modem is active the folder cannot be changed: the edit and
// "Browse..." are disabled and a message says why each time the page
// comes up.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

#include <functional>
#include <optional>

class CPrefsSubDialogDatabase : public CPrefsPage {
public:
    // Asks the user for a folder with the prompt; nullopt when cancelled.
    using FolderChooser = std::function<std::optional<std::string>(const std::string& prompt, const std::string& start)>;

    // `folder` is not used: the caller sets the shown folder with SetLocation.
    CPrefsSubDialogDatabase(COrbelPrefs& prefs, bool anyModemActive, const std::string& folder,
                            QWidget* parent = nullptr);

    void InitDatabasePrefs();
    void UpdateDatabasePrefs();
    void UpdatePrefs() override { UpdateDatabasePrefs(); }

    void SetLocation(const std::string& folder) { m_values.location = folder; }
    const prefsdlg::SDatabasePrefs& Values() const { return m_values; }
    // Replaces the folder browser (tests).
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    void OnBrowse();

protected:
    void BuildControls() override;
    void OnControlsLoaded() override;
    void OnShowWindow(bool show) override;

private:
    prefsdlg::SDatabasePrefs m_values;
    bool m_anyModemActive;
    FolderChooser m_chooseFolder;
};
