// Turns a map menu made of data into a Qt menu: each action carries its
// command in data(); the default item is bold; greyed, checked and radio
// items as the data says.
#pragma once

#include "lumvex/views/map/menus/MapContextMenus.h"

class QMenu;
class QWidget;

QMenu* CreateMapMenu(const MapContextMenu& menu, QWidget* parent);
