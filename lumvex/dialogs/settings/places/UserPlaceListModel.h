// What the user place list does, without its window: its rows, the place
// selected, which buttons are usable, and the actions on the places and on
// the map.
//
// Map actions are blocking sends to the main window through the dispatcher
// (the place's address in wParam, valid only during the send). Whether Goto
// is usable is asked of the main window each time the buttons are brought
// up to date (0x81FB): the map may not be showing.
//
// Invariants:
// - The selected place is held by id, never by pointer: a place can be
//   deleted or replaced while the list is open. An id the collection no
//   longer holds is reported ("Error could not find specified UserPlace")
//   and the action does nothing else.
// - The changes-made flag is set by a deletion and by an edit that touched
//   a geofence-relevant control; it alone decides the upload notice on
//   Close.
#pragma once

#include "shared/ids/Cint64.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CUserPlace;
class CUserPlaceCollection;
class ISetModifier;

namespace platform {
class IDispatcher;
}

class CUserPlaceListModel {
public:
    enum EArea { eAddressArea = 0, eGeofenceArea = 1 };
    enum EColumn { kMapLabel = 0, kReportLabel, kAddressRadius, kGeofenceRadius, kLatitude, kLongitude, kColumnCount };

    // Without a dispatcher the map actions go to the main window's.
    CUserPlaceListModel(CUserPlaceCollection* places, ISetModifier* geofenceSetModifier,
                        platform::IDispatcher* dispatcher = nullptr);

    struct Row {
        std::string texts[kColumnCount];
        int icon = 0;
        CUserPlace* place = nullptr;
        Cint64 id;
    };
    std::vector<Row> Rows() const;

    void Select(const Cint64& id) { m_selected = id; }
    Cint64 GetSelected() const { return m_selected; }

    struct Buttons {
        bool edit = false, remove = false, go = false;
        bool showArea[2] = {}, hideArea[2] = {}, showAll[2] = {}, hideAll[2] = {};
    };
    // justFilledEmpty: the list was just filled and holds no row.
    Buttons GetButtons(bool justFilledEmpty) const;

    // Runs the place editor on a copy of the place; true when it ended with
    // OK, changed telling whether a geofence-relevant control was touched.
    using RunEditor = std::function<bool(CUserPlace& copy, bool& changed)>;
    void Edit(const RunEditor& runEditor);
    // Asks first; true when the place was deleted.
    bool Delete();
    void Goto();
    void ShowArea(EArea area, bool show);
    void ShowAll(EArea area, bool show);
    // The notice on Close when changes were made.
    void Close() const;

    bool ChangesMade() const { return m_changesMade; }

private:
    // The selected place, or null after reporting it gone.
    CUserPlace* SelectedPlace() const;
    // The dispatcher given, else the main window's (null without one).
    platform::IDispatcher* Dispatcher() const;
    intptr_t Send(std::uint32_t message, CUserPlace* place) const;
    bool IsMainMapShowing() const;

    CUserPlaceCollection* m_places;
    ISetModifier* m_modifier;
    platform::IDispatcher* m_dispatcher;
    Cint64 m_selected;
    bool m_changesMade = false;
};
