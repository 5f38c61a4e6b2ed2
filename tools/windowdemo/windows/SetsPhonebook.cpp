// "sets-phonebook": the set editor over the generated phonebook's sets.
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/SettingsDemoData.h"

// Creates the dialog first so that it can own the data: the phonebook and its sets are passed as
// pointers and are deleted with the dialog.
KOVRA_DEMO_WINDOW("sets-phonebook", [](const windowdemo::DemoOptions&) -> QWidget* {
    auto* dialog = new CSetSelectionDialog;
    auto* data = new settingsdemo::Data(dialog);
    dialog->SetCollections(&data->phonebook, &data->phonebookSets);
    dialog->SetDialogTitle("Phonebook");
    dialog->SetItemsName("Phone Numbers");
    dialog->SetMaxUploadBytes(1799);
    return dialog;
});
