// "Auto-Extraction": the daily automatic extraction of in-cab data and NMEA
// messages to text files: whether it runs, at what time of day, where to,
// how many days back, and when it last ran.
//
// "Revert to oldest data" acts at once, apart from the dialog's OK: after
// the user confirms, the back end is told (message 0x8202) to start the
// next extraction from the oldest data; Cancel does nothing.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

namespace platform {
class IDispatcher;
}

class CPrefsSubDialogInCabExtract : public CPrefsPage {
public:
    // `relay` receives 0x8202; null: the back end's relay.
    explicit CPrefsSubDialogInCabExtract(COrbelPrefs& prefs, QWidget* parent = nullptr,
                                         platform::IDispatcher* relay = nullptr);

    void InitInCabExtractPrefs();
    void UpdateInCabExtractPrefs();
    void UpdatePrefs() override { UpdateInCabExtractPrefs(); }
    const prefsdlg::SInCabExtractPrefs& Values() const { return m_values; }

    void OnBrowse(int editId);
    void OnRevertToOldestData();

protected:
    void BuildControls() override;

private:
    prefsdlg::SInCabExtractPrefs m_values;
    platform::IDispatcher* m_relay;
};
