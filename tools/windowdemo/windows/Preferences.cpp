// "preferences": the program preferences dialog with its eight pages over a
// fresh preferences object (an FTP account filled in, no modem active).
#include "lumvex/dialogs/settings/preferences/OrbelPrefsDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QObject>

namespace {

// The preferences and the pages, owned by the dialog.
class PrefsHolder : public QObject {
public:
    PrefsHolder() : pages(prefs, false, "/var/lib/kovra/Database/") {}
    COrbelPrefs prefs;
    COrbelPrefsPages pages;
};

}  // namespace

KOVRA_DEMO_WINDOW("preferences", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new COrbelPrefsDialog;
    auto* holder = new PrefsHolder;
    holder->prefs.FTPServer = "ftp.example.org";
    holder->prefs.FTPUserName = "fleet";
    holder->prefs.FTPPassword = "demo-password";
    // The pages copied the preferences when built: build them again.
    holder->pages.internet.InitInternetPrefs();
    holder->pages.AddTo(*dialog, "KOVRA");
    holder->setParent(dialog);
    return dialog;
});
