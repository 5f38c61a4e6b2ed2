// "choosestrings": the choose-strings dialog as the tote opens it to call a
// group, over generated unit names given out of order.
#include "lumvex/dialogs/tote/ChooseStringsDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <string>
#include <vector>

KOVRA_DEMO_WINDOW("choosestrings", [](const windowdemo::DemoOptions& options) -> QWidget* {
    static std::vector<std::string> labels;  // the caller's list outlives the dialog
    labels.clear();
    for (int n = options.units; n > 0; --n) {
        labels.push_back("UNIT" + std::to_string(1000 + n * 7 % 97));
    }
    return new CChooseStringsDialog(labels, true, "Kovra", "Select units in group:\n\t'Depot 3:' to be called", "");
});
