// "Communications": the batch size of a download, the protocol and
// diagnostics switches, what an incoming call downloads, the unit's
// call-back retries and driver messaging.
//
// "Followed by Base-Initiated Call" applies only to a spot location
// download: while "Entire Unit Log (up to 2 mins)" is chosen it is cleared
// and disabled.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

class CPrefsSubDialogComms : public CPrefsPage {
public:
    explicit CPrefsSubDialogComms(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitCommsPrefs();
    void UpdateCommsPrefs();
    void UpdatePrefs() override { UpdateCommsPrefs(); }
    const prefsdlg::SCommsPrefs& Values() const { return m_values; }

protected:
    void BuildControls() override;
    void OnControlsLoaded() override;

private:
    void ApplyDownloadRule();

    prefsdlg::SCommsPrefs m_values;
};
