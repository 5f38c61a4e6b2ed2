// "entry-overflow": the notice that a unit's phonebook is full.
#include "lumvex/dialogs/settings/phonebook/EntryOverflowDlg.h"
#include "tools/windowdemo/DemoRegistry.h"

KOVRA_DEMO_WINDOW("entry-overflow", [](const windowdemo::DemoOptions&) -> QWidget* { return new CEntryOverflowDlg; });
