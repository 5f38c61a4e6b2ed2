// "General": history sizes, message logging, main road detection, the time
// zone of data extraction, address usage, the latitude and longitude
// display and the detail of fix extraction.
//
// "Use Place Labels" is usable only while "Use Addresses" is ticked; turning
// addresses off leaves its tick alone.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

class CPrefsSubDialogGeneral : public CPrefsPage {
public:
    explicit CPrefsSubDialogGeneral(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitGeneralPrefs();
    void UpdateGeneralPrefs();
    void UpdatePrefs() override { UpdateGeneralPrefs(); }
    const prefsdlg::SGeneralPrefs& Values() const { return m_values; }

protected:
    void BuildControls() override;
    void OnControlsLoaded() override;

private:
    void EnableControls();

    prefsdlg::SGeneralPrefs m_values;
};
