// "progress": the report progress window part-way through a report.
#include "tools/windowdemo/DemoRegistry.h"

#include "lumvex/dialogs/progress/ProgressThread.h"

namespace {

QWidget* MakeProgress(const windowdemo::DemoOptions&)
{
    auto* dialog = new lumvex::CProgressDialog();
    dialog->SetTitle("KOVRA Location Report");
    dialog->setWindowTitle("KOVRA Location Report");
    dialog->UpdateProgressBarMessage("Reading unit logs", 40);
    // As after the report: a close ends it (while a report runs a close is
    // only a Cancel, and the demo could not quit).
    dialog->SetFinishedFlag(true);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("progress", MakeProgress);
