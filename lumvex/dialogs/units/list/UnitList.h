// The units list without a window: the rows it shows, the buttons and menu
// a selection allows, and the operations behind them (new, edit, delete,
// call). The units list dialog shows it; the UI facade uses it directly for
// unit edits that start elsewhere.
//
// Every new or edited unit passes through AddOrModifyUnit: the editor runs
// on a copy, the copy is validated against the fleet, and only an accepted
// copy reaches the collection (new) or the back end (edit). A refused copy
// reopens the editor on the page of the error, still holding the user's
// edits; Cancel discards the copy and leaves the fleet as it was.
//
// Invariants:
// - The list never stores an edited unit itself: the back end takes it
//   (NotifySingleVehicleUpdated) and stores it once.
// - An identifier that is not in the collection opens no editor.
// - The editor claim on the unit collection is held for the list's life.
#pragma once

#include "lumvex/dialogs/units/list/UnitListBackEnd.h"
#include "platform/dispatch/UserServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CVehicleCollection;

namespace unitslist {

// Colours as 0x00BBGGRR, the unit's own form.
constexpr std::uint32_t kDialNumberColour = 0x00005000;  // RGB(0, 80, 0)

enum EColumn { eUnitIdColumn, eUnitTypeColumn, eDataNumberColumn, eVoiceNumberColumn, eScheduleColumn, eColumnCount };

// The number and type columns are a little wider than the old template's, so that a
// full mobile number and the longer unit types fit this font.
struct ColumnInfo {
    const char* title;
    int width;
};
inline constexpr std::array<ColumnInfo, eColumnCount> kColumns{{
    {"Unit Id", 180}, {"Unit Type", 110}, {"Data Number", 105}, {"Voice Number", 105}, {"Schedule", 148}}};

struct UnitRow {
    std::array<std::string, eColumnCount> texts;
    std::uint32_t rowColour = 0;
    std::uint32_t dataColour = 0;
    std::uint32_t voiceColour = 0;
};

// One row per unit in the collection's order.
std::vector<UnitRow> BuildUnitRows(const CVehicleCollection& units);

struct ButtonStates {
    bool edit = false;
    bool remove = false;
    bool call = false;
};

// The context menu of a selected unit.
struct UnitMenu {
    bool callItem = false;  // the call item and its separator are shown
    std::string callText;   // its text when shown
    bool callIsDefault = false;
};

// The unit editor, run on the copy: its title and first page; true on OK
// (the copy then holds the user's values).
using UnitEditorRun = std::function<bool(CVehicle& copy, const std::string& title, int startPage)>;

// The page the editor reopens on after a validation error.
int StartPageForError(int errorCode);

class CUnitList {
public:
    CUnitList(CVehicleCollection& units, IUnitListBackEnd& backEnd, UnitEditorRun editor,
              platform::IUserServices& ui = platform::UserServices());
    ~CUnitList();
    CUnitList(const CUnitList&) = delete;
    CUnitList& operator=(const CUnitList&) = delete;

    // Called after every accepted change, to refill a shown list.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    void SetSelectedId(const std::string& id) { m_selectedId = id; }
    void ClearSelection() { m_selectedId.clear(); }
    const std::string& GetSelectedId() const { return m_selectedId; }

    ButtonStates Buttons() const;
    UnitMenu Menu() const;

    void NewUnit() { AddOrModifyUnit(true); }
    void EditUnit() { AddOrModifyUnit(false); }
    // Double click: edits the selected unit, or makes a new one.
    void OpenSelectedOrNew() { AddOrModifyUnit(m_selectedId.empty()); }
    void DeleteUnit();
    void CallUnit();

    const CVehicleCollection& Units() const { return m_units; }

    static constexpr const char* kNotSet = "Not Set";
    static constexpr const char* kNotFound = "Unit '%s' not found";

private:
    void AddOrModifyUnit(bool newUnit);
    void Accept(std::unique_ptr<CVehicle>& copy, bool newUnit);
    void CheckForSpecialCircumstances(const std::string& id);
    bool SelectedCallable() const;
    void Refresh();

    CVehicleCollection& m_units;
    IUnitListBackEnd& m_backEnd;
    UnitEditorRun m_editor;
    platform::IUserServices& m_ui;
    std::function<void()> m_refresh;
    std::string m_selectedId;
    bool m_claimed = false;
};

}  // namespace unitslist
