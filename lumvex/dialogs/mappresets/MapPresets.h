// What the "Map Presets" window does, without the window: which buttons a
// selection enables, and the actions on the document's preset map views
// (save the current map, show, rename, delete, move). Every change goes to
// the collection at once; the main frame saves and shows presets when told
// through the relay (0x81FC, 0x81FD).
//
// Invariants:
// - The selected name is "" or the name of a preset of the collection
//   (after every action that may remove or rename it, it is checked again).
// - Nothing here marks the document modified; the collection's own refusals
//   (full, name in use) are shown by the collection.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <string>
#include <vector>

class CPresetMapCollection;

namespace mappresets {

struct ButtonStates {
    bool deleteButton = false;
    bool rename = false;
    bool viewSelected = false;
    bool up = false;
    bool down = false;
};

// The buttons a selected row (-1 none) of a list of `count` rows enables.
ButtonStates ButtonsForSelection(int selectedRow, int count);

inline constexpr const char* kRenamePrompt = "Rename preset map '%s':";
inline constexpr const char* kDeleteQuestion = "Are you sure you wish to delete the preset called: '%s' ?";

class CMapPresets {
public:
    CMapPresets(CPresetMapCollection& collection, platform::IDispatcher* relay, std::string caption);

    // The presets' names, head first, as the list shows them.
    std::vector<std::string> Names() const;
    const std::string& GetSelectedName() const { return m_selected; }
    void SetSelectedName(const std::string& name) { m_selected = name; }
    // The selected name's row, or -1.
    int SelectedRow() const;

    // Each true when the collection may have changed (the list is refilled).
    bool SaveCurrent();
    // Shows the selected preset on the main map; the window stays.
    void ViewSelected();
    bool Rename();
    // Deletes after asking; the first remaining preset becomes selected.
    bool Delete();
    bool Up();
    bool Down();

private:
    intptr_t Send(platform::AppMessage message) const;

    CPresetMapCollection& m_collection;
    platform::IDispatcher* m_relay;
    std::string m_caption;
    std::string m_selected;
};

}  // namespace mappresets
