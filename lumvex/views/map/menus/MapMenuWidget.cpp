/*
 * Builds a Qt menu from the menu data by walking the items recursively, with one QMenu for each
 * submenu; showing it and acting on the choice is left to the caller.
 */
#include "lumvex/views/map/menus/MapMenuWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

void AddItems(QMenu* into, const std::vector<MapMenuItem>& items, unsigned defaultCommand)
{
    QActionGroup* radios = nullptr;
    for (const MapMenuItem& item : items) {
        // Submenus are tested first, because a popup also has command 0 and would otherwise become
        // a separator.
        if (!item.submenu.empty()) {
            QMenu* sub = into->addMenu(QString::fromStdString(item.text));
            AddItems(sub, item.submenu, defaultCommand);
            continue;
        }
        if (item.command == 0) {
            into->addSeparator();
            continue;
        }
        const std::string text = item.text;
        // The part before a tab is the label, the part after it the shortcut, such as Alt+C.
        // Without a tab, substr takes the whole text.
        QAction* action = into->addAction(QString::fromStdString(text.substr(0, text.find('\t'))));
        if (const size_t tab = text.find('\t'); tab != std::string::npos) {
            action->setShortcut(QKeySequence(QString::fromStdString(text.substr(tab + 1))));
        }
        action->setData(item.command);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked || item.radio);
        action->setChecked(item.checked);
        if (item.radio) {
            // Each menu level gets its own group, made at its first radio item and owned by that
            // menu, so one checked tool unchecks the others.
            if (radios == nullptr) {
                radios = new QActionGroup(into);
            }
            radios->addAction(action);
        }
        if (item.command == defaultCommand) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
            into->setDefaultAction(action);
        }
    }
}

}  // namespace

QMenu* CreateMapMenu(const MapContextMenu& menu, QWidget* parent)
{
    auto* qmenu = new QMenu(parent);
    qmenu->setObjectName(QString::fromStdString(menu.name));
    AddItems(qmenu, menu.items, menu.defaultCommand);
    return qmenu;
}
