// "phonebook": the master phonebook editor over a generated phonebook.
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

// The holder and data come first because the dialog's constructor needs them; the holder then
// becomes the dialog's child and is deleted with it.
KOVRA_DEMO_WINDOW("phonebook", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* holder = new QObject;
    auto* data = new settingsdemo::Data(holder);
    auto* dialog = new CMasterPhonebookDlg(data->phonebook, &data->phonebookModifier, data->VCardPath());
    holder->setParent(dialog);
    return dialog;
});
