// "diagnostics": the diagnostic view with a time column, fed with what the
// modems report.
#include "tools/windowdemo/DemoRegistry.h"

#include "lumvex/views/diagnostic/DiagnosticFeed.h"
#include "lumvex/views/diagnostic/DiagnosticView.h"

namespace {

QWidget* MakeDiagnostics(const windowdemo::DemoOptions&)
{
    lumvex::diagnostic::DiagnosticViewOptions options;
    options.timeColumn = true;
    options.lastCalledUnit = [] { return std::string("VAN1"); };
    auto* view = new lumvex::diagnostic::DiagnosticView(options);
    for (const auto& [text, level] : lumvex::diagnostic::SampleDiagnosticFeed()) view->AddLine(text, level);
    view->Flush();
    view->resize(760, 260);
    return view;
}

}  // namespace

KOVRA_DEMO_WINDOW("diagnostics", MakeDiagnostics);
