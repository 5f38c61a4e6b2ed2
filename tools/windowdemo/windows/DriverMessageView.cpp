// "messages": the message view over a generated history of in-cab messages,
// their replies and a report.
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/DriverMessagesDemoData.h"

#include "lumvex/views/messages/MessageView.h"

namespace {

QWidget* MakeMessageView(const windowdemo::DemoOptions& options)
{
    auto* fleet = new drivermessagesdemo::Fleet(options.units, nullptr);
    auto* view = new messageview::CMessageView(*fleet, &fleet->vehicles, &fleet->driverPresets);
    fleet->setParent(view);
    fleet->onHistory = [view](const platform::AppMessage& message) { view->HandleMessage(message); };
    fleet->history.InitialiseUI();
    fleet->FillHistory();
    view->resize(960, 360);
    return view;
}

}  // namespace

KOVRA_DEMO_WINDOW("messages", MakeMessageView);
