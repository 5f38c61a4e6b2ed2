/*
 * Backs the units list: it builds the display rows and carries out calling, deleting, adding and
 * editing for the unit whose id is in m_selectedId. Commands look that id up again when they need
 * the unit, so one that has since gone is handled rather than assumed present. Adding and editing
 * work on a private copy that goes through the editor and validation until it is accepted or
 * cancelled. Accepted changes and deletions are passed to the back end, and then the list is
 * refreshed.
 */
#include "lumvex/dialogs/units/list/UnitList.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/SpecialModemThread.h"

#include <algorithm>

namespace unitslist {

namespace {

// Text of blanks only gives an empty string; trailing blanks stay. The row's text can therefore
// differ from the unit's id, as " 12" is shown as "12".
std::string TrimLeft(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// "%s" of a message replaced by the text.
std::string Format(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    // Only the first "%s" is replaced and the inserted text is not scanned, so a percent sign in a
    // unit's id is shown as it is.
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

constexpr const char* kNewTitle = "New Unit: ";
constexpr const char* kEditTitle = "Edit Unit: ";
constexpr const char* kConfirmTitle = "Confirmation Required";
constexpr const char* kDeleteQuestion = "Delete unit '%s'?";

}  // namespace

std::vector<UnitRow> BuildUnitRows(const CVehicleCollection& units)
{
    std::vector<UnitRow> rows;
    CVehicleCollection::POSITION position;
    for (const CVehicle* unit = units.GetFirstVehicle(position); unit; unit = units.GetNextVehicle(position)) {
        UnitRow row;
        row.texts[eUnitIdColumn] = TrimLeft(unit->GetUniqueId());
        row.texts[eUnitTypeColumn] = unit->GetUnitTypeShortDescription();
        row.texts[eDataNumberColumn] = unit->GetDataPhoneNumber();
        row.texts[eVoiceNumberColumn] = unit->GetVoicePhoneNumber();
        row.texts[eScheduleColumn] =
            unit->GetLogScheduleName().empty() ? CUnitList::kNotSet : unit->GetLogScheduleName();
        row.rowColour = row.dataColour = row.voiceColour = unit->GetTextColourForUnitType();
        // All three colours start as the unit type's; the number that is dialled then gets its
        // own. The data number is tested first, so when data and voice numbers are equal only the
        // data cell is marked.
        const std::string dial = unit->GetDialPhoneNumber();
        if (dial == unit->GetDataPhoneNumber())
            row.dataColour = kDialNumberColour;
        else if (dial == unit->GetVoicePhoneNumber())
            row.voiceColour = kDialNumberColour;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The result goes to the editor as its start page, so these numbers must follow the editor's page
// order. A code not listed opens page 0.
int StartPageForError(int errorCode)
{
    switch (errorCode) {
    case CVehicleCollection::eDataNumberInUse:
    case CVehicleCollection::eDataNumberInvalid:
    case CVehicleCollection::eBenefonVoiceNumberInvalid:
        return 1;  // GSM
    case CVehicleCollection::eRemoteTdmaIdInUse:
    case CVehicleCollection::eComPortInUse:
        return 2;  // radio
    case CVehicleCollection::eMinimumAboveMaximum:
        return 5;  // temperature
    default:
        return 0;  // general
    }
}

CUnitList::CUnitList(CVehicleCollection& units, IUnitListBackEnd& backEnd, UnitEditorRun editor,
                     platform::IUserServices& ui)
    : m_units(units), m_backEnd(backEnd), m_editor(std::move(editor)), m_ui(ui)
{
    // A refusal does not stop the list; only a claim it holds is given back.
    m_claimed = m_units.RequestExclusiveOwnership();
}

CUnitList::~CUnitList()
{
    if (m_claimed) m_units.RelinquishExclusiveOwnership();
}

// False with no selection, and also when the selected id no longer names a unit.
bool CUnitList::SelectedCallable() const
{
    const CVehicle* unit = m_selectedId.empty() ? nullptr : m_units.GetVehicleWithId(m_selectedId);
    return unit && unit->IsUnitCallable();
}

ButtonStates CUnitList::Buttons() const
{
    if (m_selectedId.empty()) return {};
    // The first two flags need only a selection; the third also needs a callable unit.
    return {true, true, SelectedCallable()};
}

UnitMenu CUnitList::Menu() const
{
    UnitMenu menu;
    const CVehicle* unit = m_selectedId.empty() ? nullptr : m_units.GetVehicleWithId(m_selectedId);
    if (!unit || !unit->IsUnitCallable()) return menu;
    menu.callItem = menu.callIsDefault = true;
    // The first matching test decides the wording, and other callable units get the general text.
    if (unit->IsABenefonUnit())
        menu.callText = "Request Position Now\tAlt+C";
    else if (unit->IsATrackBoxUnit())
        menu.callText = "Request Download Now\tAlt+C";
    else
        menu.callText = "&Call Unit Now\tAlt+C";
    return menu;
}

void CUnitList::CallUnit()
{
    // Checks again rather than relying on the button or menu state, so a request for a unit that
    // can't be called does nothing.
    if (SelectedCallable()) m_backEnd.CallUnitNow(m_selectedId);
}

void CUnitList::DeleteUnit()
{
    if (m_selectedId.empty()) return;
    // The copy keeps the question and all later steps on the same unit, even if the selection
    // changes meanwhile.
    const std::string id = m_selectedId;
    if (m_ui.MessageBox(kConfirmTitle, Format(kDeleteQuestion, id), platform::MessageIcon::Question,
                        platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
        return;
    m_backEnd.NotifySingleVehicleDeleted(id);
    m_backEnd.UpdateOrbelUnits(id);
    Refresh();
    // Cleared after the refresh, so no selection is left pointing at the deleted unit. An answer
    // other than Yes returns earlier and keeps the selection.
    m_selectedId.clear();
}

void CUnitList::AddOrModifyUnit(bool newUnit)
{
    std::unique_ptr<CVehicle> copy;
    if (newUnit) {
        copy = std::make_unique<CVehicle>();
        copy->EmptyUniqueId();
    } else {
        if (m_selectedId.empty()) return;
        const CVehicle* stored = m_units.GetVehicleWithId(m_selectedId);
        if (!stored) {
            m_ui.MessageBox("", Format(kNotFound, m_selectedId), platform::MessageIcon::Warning,
                            platform::MessageButtons::Ok);
            return;
        }
        copy = std::make_unique<CVehicle>(*stored);
    }
    const char* prefix = newUnit ? kNewTitle : kEditTitle;
    int startPage = 0;
    for (;;) {
        // The same copy is reopened after a refusal, so the user's entries are kept and the title
        // shows the id as it now stands.
        if (!m_editor(*copy, prefix + copy->GetUniqueId(), startPage)) return;  // Cancel: the copy goes
        std::string message;
        const auto code = m_units.ValidateVehicle(copy.get(), newUnit, message);
        if (code == CVehicleCollection::eAcceptable) {
            Accept(copy, newUnit);
            return;
        }
        m_ui.MessageBox("", message, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        // Reopens at the page of the fault: a COM port already in use leads to page 2.
        startPage = StartPageForError(code);
    }
}

void CUnitList::Accept(std::unique_ptr<CVehicle>& copy, bool newUnit)
{
    if (newUnit) {
        // Read before AddVehicle, which is handed the owning pointer itself and may leave it
        // empty.
        const std::string id = copy->GetUniqueId();
        m_units.AddVehicle(copy);
        m_backEnd.NotifyVehicleCollectionChanged(false);
        m_backEnd.UpdateOrbelUnits(id);
        Refresh();
        CheckForSpecialCircumstances(id);
        return;
    }
    // Shown or not, an edit takes the same path, so the base-unit and NMEA
    // collections learn of a radio unit's new port either way.
    const std::string id = m_selectedId;
    // Only a completed update refreshes the list. The unknown-unit case covers a unit that went
    // away while the editor was open.
    switch (m_backEnd.NotifySingleVehicleUpdated(copy)) {
    case EditOutcome::Done:
        m_backEnd.UpdateOrbelUnits(id);
        Refresh();
        break;
    case EditOutcome::UnknownUnit:
        m_ui.MessageBox("", Format(kNotFound, id), platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        break;
    case EditOutcome::CallStillInProgress:
        break;  // the user gave up waiting for the call: nothing changed
    }
}

// Keeps at most one special unit if the user agrees: after one is added, each other special unit
// is offered for deletion. An ordinary id returns at once.
void CUnitList::CheckForSpecialCircumstances(const std::string& id)
{
    const auto mode = drevant::CSpecialModemThread::LookupEnumForSpecialVehicleId(id);
    if (mode == drevant::CSpecialModemThread::eNotSpecial) return;
    m_backEnd.SetSpecialConditions(mode);
    std::vector<std::string> all;
    std::vector<std::string> special;
    // The names are gathered before the loop because deleting changes the collection. They include
    // the unit just added, hence the skip below.
    m_units.GetAllVehicleNames(all);
    drevant::CSpecialModemThread::GetSpecialVehicleNames(all, special);
    for (const std::string& other : special) {
        if (other == id) continue;
        // DeleteUnit works on the selection, so each unit is selected first. It asks its usual
        // question, and a refusal leaves that unit in place and selected, which is why the
        // selection is cleared at the end.
        m_selectedId = other;
        DeleteUnit();
    }
    m_selectedId.clear();
}

void CUnitList::Refresh()
{
    if (m_refresh) m_refresh();
}

}  // namespace unitslist
