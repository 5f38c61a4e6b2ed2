// "events": the event viewer over a history fed with events of every
// category; the unacknowledged SOS opens its info window.
// "warning-event": the info window of the feed's out-of-contact warning,
// opened as More Info opens it (its heading in the named family, or in a
// readable one where the system answers that with symbols).
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/events/EventFeed.h"
#include "lumvex/dialogs/events/EventInfoWindow.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"
#include "platform/ui/QtUserInterfaceThread.h"

#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The back end the viewer needs, alive as long as the demo.
struct DemoBackEnd {
    windowdemo::NoWindows noWindows;
    platform::ui::QtUserInterfaceThread ui;
    drevant::CWindowMessageRelay relay;
    COrbelEventHistory history;
    drevant::events::CEventKeeper keeper {ui, relay, [this] { return &history; }, [] { return false; }};
    DemoBackEnd() { history.SetWindowSender(&noWindows); }
};

QWidget* MakeEventViewer(const windowdemo::DemoOptions&)
{
    auto* backEnd = new DemoBackEnd;
    lumvex::events::EventViewerLinks links;
    links.tell = [](const std::string&) {};
    links.ask = [](const std::string&) { return true; };
    links.mainWindow = [] { return QRect(40, 40, 900, 600); };
    auto* viewer = new lumvex::events::EventViewerDialog(backEnd->keeper, links);
    for (const auto& event : lumvex::events::SampleEventFeed()) backEnd->keeper.Keep(*event);
    QObject::connect(viewer, &QObject::destroyed, [backEnd] { delete backEnd; });
    return viewer;
}

QWidget* MakeWarningEvent(const windowdemo::DemoOptions& options)
{
    auto* viewer = static_cast<lumvex::events::EventViewerDialog*>(MakeEventViewer(options));
    QTreeWidget* list = viewer->List();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        for (int column = 0; column < list->columnCount(); ++column) {
            if (item->text(column).contains("Out Of Contact", Qt::CaseInsensitive)) {
                list->setCurrentItem(item);
                viewer->MoreInfoButton()->click();
                break;
            }
        }
    }
    for (const auto& state : viewer->Model().InfoWindows()) {
        lumvex::events::EventInfoWindow* window = viewer->InfoWindowOf(*state);
        if (window != nullptr && window->findChild<QTextEdit*>()->toPlainText().startsWith("Warning:")) {
            QObject::connect(window, &QObject::destroyed, viewer, &QObject::deleteLater);
            return window;
        }
    }
    return viewer;
}

}  // namespace

KOVRA_DEMO_WINDOW("events", MakeEventViewer);
KOVRA_DEMO_WINDOW("warning-event", MakeWarningEvent);
