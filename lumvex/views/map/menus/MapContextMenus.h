// The main map's right-click menus as data: the map menu, the selected
// unit's menu and the selected place's menu, each with its default item,
// relabels, removals, radio and check marks and greyed items decided from
// what is selected. The window turns the result into a menu; tests read it.
//
// Invariants:
// - A command appears at most once in a menu; a removed item is gone, not
//   greyed.
// - The radio mark sits on the current tool in every menu that lists tools.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct MapMenuItem {
    unsigned command = 0;  // 0 a separator
    std::string text;
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    std::vector<MapMenuItem> submenu;  // a popup when not empty (command 0)
};

struct MapContextMenu {
    int resource = 0;  // 8122, 8123 or 8125
    std::string name;
    unsigned defaultCommand = 0;
    std::vector<MapMenuItem> items;

    // The item of a command, searched through the submenus; null when absent.
    const MapMenuItem* Find(unsigned command) const;
};

// What the menu depends on at the moment of the click.
struct MapMenuSelection {
    unsigned currentTool = 48081;
    bool unitSelected = false;
    bool unitFound = false;  // in the unit collection
    bool unitCallable = false;
    bool benefonUnit = false;
    bool trackBoxUnit = false;
    long placeId = -1;  // the selected place's symbol id
    bool placeFound = false;
    bool placeUseAsAddress = false;
    bool placeShowingAddress = false;
    bool placeUseAsGeofence = false;
    bool placeShowingGeofence = false;
};

// The menu for the selection; none when the selected place no longer exists.
std::optional<MapContextMenu> BuildMapContextMenu(const MapMenuSelection& selection);
