/*
 * Hands the engine's reports to the tote model on the user-interface thread, and draws the model's
 * grid with the context menu of its selection. The receiver drops a message whose number the model
 * does not relay. The window keeps no rows of its own: ticks, drops and menu commands go back to
 * the model's grid or to the commands object. Both are held by reference and must outlive the
 * window.
 */
#include "lumvex/views/tote/ToteWindow.h"

#include "lumvex/views/tote/ToteImages.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ThreadCalls.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The columns and their initial widths; the two time columns show a time
// whole in whatever font this system draws (read when the window is made,
// in the locale the program set).
std::vector<platform::ui::SuperGridColumn> Columns()
{
    // Month, day, hour, minute and second all have two digits here, so the sample stays full
    // length even in a format without leading zeros.
    const std::string time = COleDateTime(2026, 12, 28, 23, 58, 58).Format(tote::kDateTimeFormat);
    return {{"Unit Id", 220},           {"Inbox", 40},
            {"Outbox", 50},             {"Last Known Location", 265},
            {"Hangup Time", 115, time}, {"Last Call Completion", 170},
            {"Tries", 40},              {"Next Call @", 110, time}};
}

// Calls itself for each submenu, passing the same default command down, so the default may stand
// at any depth. A default of 0 marks nothing, because an item with command 0 becomes a separator.
void AddItems(QMenu& menu, const std::vector<tote::MenuItem>& items, unsigned defaultCommand, CToteCommands& commands)
{
    for (const auto& item : items) {
        if (!item.subItems.empty()) {
            AddItems(*menu.addMenu(platform::ui::ToQt(item.text)), item.subItems, defaultCommand, commands);
        } else if (item.command == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(platform::ui::ToQt(item.text));
            action->setEnabled(item.enabled);
            action->setData(item.command);
            // Copied because the action outlives the item list, which BuildContextMenu drops on
            // return.
            const unsigned command = item.command;
            QObject::connect(action, &QAction::triggered, [&commands, command] { commands.Run(command); });
            if (command == defaultCommand) {
                QFont bold = action->font();
                bold.setBold(true);
                action->setFont(bold);
                menu.setDefaultAction(action);
            }
        }
    }
}

}  // namespace

void CToteRelayReceiver::Post(platform::AppMessage message)
{
    if (CSuperToteView::IsRelayedMessage(message.id)) {
        // The message is captured by value, as the call may run after Post has returned.
        platform::ui::PostCall(this, [this, message] { m_view.OnMessage(message); });
    }
}

intptr_t CToteRelayReceiver::Send(platform::AppMessage message)
{
    if (!CSuperToteView::IsRelayedMessage(message.id)) {
        return 0;
    }
    intptr_t result = 0;
    // Capturing the locals by reference relies on SendCall returning only once the handler has
    // run.
    platform::ui::SendCall(this, [this, &message, &result] { result = m_view.OnMessage(message); });
    return result;
}

CToteWindow::CToteWindow(CSuperToteView& view, CToteCommands& commands, QWidget* parent)
    : QWidget(parent), m_view(view), m_commands(commands)
{
    m_view.OnCreate();
    m_grid = new platform::ui::CSuperGridCtrl(view.Grid().Tree(), s_szLayoutKey, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // The columns are set before RestoreLayout, so that the initial widths do not replace the
    // stored ones.
    m_grid->SetColumns(Columns());
    m_grid->SetImageList(ToteImageList());
    m_grid->SetRowImageRule([](const platform::ui::CTreeItem& item) { return CToteSuperGrid::GetIcon(item); });
    m_grid->SetTickHandler([this](platform::ui::CTreeItem* item, bool ticked) {
        m_view.Grid().OnTickClicked(item, ticked);
    });
    m_grid->SetDropHandler([this](platform::ui::CTreeItem* target, platform::ui::CTreeItem* dragged) {
        return m_view.Grid().NotifyDragOperationCompleting(target, dragged);
    });
    m_grid->SetDragAllowed([this] { return m_view.Grid().MayStartDrag(); });
    m_grid->RestoreLayout();
    m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_grid->ShowSelection();
}

QMenu* CToteWindow::BuildContextMenu(QWidget* parent)
{
    const auto menu = m_commands.ContextMenu();
    if (!menu) {
        return nullptr;
    }
    auto* shown = new QMenu(parent);
    AddItems(*shown, menu->items, menu->defaultCommand, m_commands);
    // The menu belongs to the parent given, unless the caller deletes it sooner.
    return shown;
}

void CToteWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = BuildContextMenu(this)) {
        menu->exec(event->globalPos());
        // exec returns once the menu has closed. Without the delete, each menu shown would stay a
        // child of the window until the window goes.
        delete menu;
    }
}
