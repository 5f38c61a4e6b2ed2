// The program preferences dialog: a tree of eight pages over the global
// preferences, and the set of those pages in their order.
//
// COrbelPrefsDialog adds Help (and F1) to the tree dialog. COrbelPrefsPages
// builds the eight pages over one preferences object (each copies its group
// at once), adds them under their captions and, after OK, has every page
// write back; Cancel leaves the preferences untouched because nobody then
// calls UpdateAll. Saving and applying the preferences is the caller's.
#pragma once

#include "lumvex/dialogs/settings/preferences/pages/CommsPage.h"
#include "lumvex/dialogs/settings/preferences/pages/DatabasePage.h"
#include "lumvex/dialogs/settings/preferences/pages/GeneralPage.h"
#include "lumvex/dialogs/settings/preferences/pages/InCabExtractPage.h"
#include "lumvex/dialogs/settings/preferences/pages/InternetPage.h"
#include "lumvex/dialogs/settings/preferences/pages/MeasurementPage.h"
#include "lumvex/dialogs/settings/preferences/pages/ReportsPage.h"
#include "lumvex/dialogs/settings/preferences/pages/VehiclePage.h"
#include "platform/ui/PrefsDialog.h"

#include <array>
#include <string>

class QPushButton;

class COrbelPrefsDialog : public platform::ui::CZelkPrefsDialog {
public:
    static constexpr const char* kHelpText =
        "Use this dialog to edit KOVRA program preferences.\n\nPress OK when complete to save changes.\n\nPress "
        "Cancel to abandon changes.\n\n";

    explicit COrbelPrefsDialog(QWidget* parent = nullptr);

    // "<application name> Preferences".
    static std::string Title(const std::string& applicationName) { return applicationName + " Preferences"; }

    void OnHelp();
    QPushButton* HelpButton() const { return m_help; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Grows the dialog to hold the page on show (pages are made when first
    // brought up, after the dialog took its size).
    void FitPage();

    QPushButton* m_help;
};

class COrbelPrefsPages {
public:
    static constexpr std::array<const char*, 8> kCaptions {
        "General", "Units", "Database", "Communications", "Auto-Extraction", "Reports", "Internet", "Measurements"};

    // `databaseFolder` is the folder the log database uses now, shown on
    // the Database page; `relay` receives the Auto-Extraction page's 0x8202
    // (null: the back end's relay).
    COrbelPrefsPages(COrbelPrefs& prefs, bool anyModemActive, const std::string& databaseFolder,
                     platform::IDispatcher* relay = nullptr);

    // Adds the pages in their order and titles the dialog.
    void AddTo(COrbelPrefsDialog& dialog, const std::string& applicationName);
    // After OK: every page writes back, in order.
    void UpdateAll();

    CPrefsSubDialogGeneral general;
    CPrefsSubDialogVehicle vehicle;
    CPrefsSubDialogDatabase database;
    CPrefsSubDialogComms comms;
    CPrefsSubDialogInCabExtract inCabExtract;
    CPrefsSubDialogReports reports;
    CPrefsSubDialogInternet internet;
    CPrefsSubDialogMeasurement measurement;

    std::array<CPrefsPage*, 8> Pages();
};
