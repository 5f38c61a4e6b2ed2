/*
 * Builds one of three right-click menus as plain data and fits it to what is selected.
 * BuildMapContextMenu picks a template in the order unit, place, map, then edits that copy: it
 * relabels or removes the call item, marks the current tool and sets a place's area items. The
 * helpers find items by command and return pointers into the item vectors, so a pointer must be
 * used before the next removal.
 */
#include "lumvex/views/map/menus/MapContextMenus.h"

#include "lumvex/views/map/tools/MapTools.h"

#include <algorithm>

namespace {

enum : unsigned {
    kCallUnit = 48180,
    kViewInTote = 48181,
    kSendInCab = 48184,
    kMapProperties = 48092,
    kPlaceEdit = 48153,
    kPlaceAddressArea = 48151,
    kPlaceGeofenceArea = 48150,
    kPlaceReport = 48152,
};

constexpr int kMapMenu = 8122;
constexpr int kUnitMenu = 8123;
constexpr int kPlaceMenu = 8125;

MapMenuItem Item(unsigned command, const char* text)
{
    MapMenuItem item;
    item.command = command;
    item.text = text;
    return item;
}

MapMenuItem Separator()
{
    return {};
}

std::vector<MapMenuItem> ToolItems()
{
    std::vector<MapMenuItem> items;
    for (const CMapTools::Tool& tool : CMapTools::Tools()) {
        items.push_back(Item(tool.command, tool.menuText));
    }
    return items;
}

MapContextMenu MapMenu()
{
    // The tool popup keeps command 0, as a separator does; its filled submenu is what tells the
    // two apart.
    MapMenuItem tools;
    tools.text = "Tool";
    tools.submenu = ToolItems();
    return {kMapMenu,
            "MainMap",
            kMapProperties,
            {tools, Separator(), Item(48091, "Previous &Map"), Item(48090, "View &Entire Map"),
             Item(kMapProperties, "Map Proper&ties..."), Separator(), Item(48099, "Show All Address Areas"),
             Item(48100, "Hide All Address Areas"), Item(48101, "Show All Geofence Areas"),
             Item(48102, "Hide All Geofence Areas"), Separator(), Item(48093, "Show &Location...")}};
}

MapContextMenu UnitMenu(unsigned defaultCommand)
{
    return {kUnitMenu,
            "SelectedUnit",
            defaultCommand,
            {Item(kCallUnit, "&Call Unit Now\tAlt+C"), Item(kViewInTote, "&View Unit In Tote\tCtrl+L"),
             Item(48162, "Centre Map On Unit"), Separator(), Item(kSendInCab, "Send In-Cab Message..."),
             Item(48050, "Edit Selected Schedule..."), Item(48051, "Edit Selected Unit..."),
             Item(48160, "Show &Location..."), Item(48163, "Reports...")}};
}

MapContextMenu PlaceMenu()
{
    return {kPlaceMenu,
            "SelectedUserPlace",
            kPlaceEdit,
            {Item(kPlaceEdit, "Edit Place Label ..."), Item(48154, "Delete Place Label ..."), Separator(),
             Item(kPlaceAddressArea, "Show Address Area"), Item(kPlaceGeofenceArea, "Show Geofence Area"),
             Separator(), Item(kPlaceReport, "Area Geofence Report ...")}};
}

// Searches depth first, each item before its submenu. Command 0 never matches, since separators
// and the tool popup share it.
MapMenuItem* FindIn(std::vector<MapMenuItem>& items, unsigned command)
{
    for (MapMenuItem& item : items) {
        if (item.command == command && command != 0) {
            return &item;
        }
        if (MapMenuItem* inner = FindIn(item.submenu, command)) {
            return inner;
        }
    }
    return nullptr;
}

// Works on the given level only and doesn't look into submenus.
void Remove(std::vector<MapMenuItem>& items, unsigned command)
{
    items.erase(std::remove_if(items.begin(), items.end(), [command](const MapMenuItem& i) { return i.command == command; }),
                items.end());
}

// Greys the item when the place is not used that way, else checks it when
// the area is shown.
void MarkArea(MapMenuItem* item, bool used, bool shown)
{
    item->enabled = used;
    item->checked = used && shown;
}

}  // namespace

const MapMenuItem* MapContextMenu::Find(unsigned command) const
{
    return FindIn(const_cast<std::vector<MapMenuItem>&>(items), command);
}

std::optional<MapContextMenu> BuildMapContextMenu(const MapMenuSelection& s)
{
    // The unit must be selected, found and callable at once. Otherwise the default moves to the
    // tote item, so it never points at the call item removed below: a unit that is found but not
    // callable gives default 48181 and no item 48180.
    const bool callable = s.unitSelected && s.unitFound && s.unitCallable;
    MapContextMenu menu;
    if (s.unitSelected) {
        menu = UnitMenu(callable ? kCallUnit : kViewInTote);
    } else if (s.placeId > 0) {
        menu = PlaceMenu();
    } else {
        menu = MapMenu();
    }
    if (MapMenuItem* call = FindIn(menu.items, kCallUnit); call != nullptr) {
        if (!callable) {
            Remove(menu.items, kCallUnit);
        } else if (s.benefonUnit) {
            call->text = "Request Position Now\tAlt+C";
        } else if (s.trackBoxUnit) {
            call->text = "Request Download Now\tAlt+C";
        }
    }
    // The in-cab item goes in every case; in a menu without it this does nothing.
    Remove(menu.items, kSendInCab);
    for (const CMapTools::Tool& tool : CMapTools::Tools()) {
        if (MapMenuItem* item = FindIn(menu.items, tool.command)) {
            item->radio = true;
            item->checked = tool.command == s.currentTool;
        }
    }
    if (menu.resource == kPlaceMenu) {
        // A selected place that wasn't found gives no menu at all, rather than one whose commands
        // have nothing to act on.
        if (!s.placeFound) {
            return std::nullopt;
        }
        // The results of FindIn are used unchecked here and below because PlaceMenu lists all
        // three commands and nothing above removes them.
        MarkArea(FindIn(menu.items, kPlaceAddressArea), s.placeUseAsAddress, s.placeShowingAddress);
        MarkArea(FindIn(menu.items, kPlaceGeofenceArea), s.placeUseAsGeofence, s.placeShowingGeofence);
        FindIn(menu.items, kPlaceReport)->enabled = s.placeUseAsGeofence;
    }
    return menu;
}
