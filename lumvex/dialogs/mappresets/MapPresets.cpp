/*
 * Carries out the actions on the preset collection for whichever preset is selected. The selection
 * is held as a name and turned into a row or index only when one is needed, so it survives moves
 * in the list. Renaming, deleting and moving call the collection directly, while saving and
 * viewing go out as messages through the relay. The boolean results tell the caller whether to
 * read the names again.
 */
#include "lumvex/dialogs/mappresets/MapPresets.h"

#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/FormatText.h"

#include <algorithm>

namespace mappresets {

// With three rows, row 0 enables Down but not Up and row 2 the reverse; a single row enables
// neither. A row outside the list enables nothing.
ButtonStates ButtonsForSelection(int selectedRow, int count)
{
    ButtonStates states;
    const bool selected = selectedRow >= 0 && selectedRow < count;
    states.deleteButton = states.rename = states.viewSelected = selected;
    states.up = selected && selectedRow > 0;
    states.down = selected && selectedRow < count - 1;
    return states;
}

CMapPresets::CMapPresets(CPresetMapCollection& collection, platform::IDispatcher* relay, std::string caption)
    : m_collection(collection), m_relay(relay), m_caption(std::move(caption))
{
}

std::vector<std::string> CMapPresets::Names() const
{
    std::vector<std::string> names;
    m_collection.GetPresetMapNames(names);
    return names;
}

int CMapPresets::SelectedRow() const
{
    if (m_selected.empty()) {
        return -1;
    }
    const std::vector<std::string> names = Names();
    const auto found = std::find(names.begin(), names.end(), m_selected);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// Without a relay the message is dropped and the result is 0.
intptr_t CMapPresets::Send(platform::AppMessage message) const
{
    return m_relay != nullptr ? m_relay->Send(std::move(message)) : 0;
}

// Returns true whatever the relay answers, so the caller refills its list even if nothing was
// saved.
bool CMapPresets::SaveCurrent()
{
    Send(platform::MakeMessage<platform::WM_APP_SAVE_MAP_AS_PRESET>());
    return true;
}

void CMapPresets::ViewSelected()
{
    if (m_selected.empty()) {
        return;
    }
    // The message carries an index, so the name is looked up at the moment of sending; a name no
    // longer found sends nothing.
    const int index = m_collection.GetPresetMapIndex(m_selected);
    if (index >= 0) {
        Send(platform::MakeMessage<platform::WM_APP_VIEW_PRESET_MAP>(index));
    }
}

bool CMapPresets::Rename()
{
    if (m_selected.empty()) {
        return false;
    }
    const std::optional<std::string> name =
        platform::UserServices().AskString(m_caption, NTimeText::Format(kRenamePrompt, m_selected.c_str()));
    // A cancelled or empty name renames nothing.
    if (!name || name->empty()) {
        return false;
    }
    // The selection takes the new name only when the collection accepted it; after a refusal the
    // old name is still the right one.
    if (m_collection.RenamePresetMap(m_selected, *name)) {
        m_selected = *name;
    }
    return true;
}

bool CMapPresets::Delete()
{
    if (m_selected.empty()) {
        return false;
    }
    const platform::MessageAnswer answer = platform::UserServices().MessageBox(
        m_caption, NTimeText::Format(kDeleteQuestion, m_selected.c_str()), platform::MessageIcon::Question,
        platform::MessageButtons::YesNo);
    if (answer != platform::MessageAnswer::Yes) {
        return false;
    }
    m_collection.RemovePresetMap(m_selected);
    // Read after the removal, so the first name is one that remains; an emptied collection leaves
    // no selection.
    const std::vector<std::string> names = Names();
    m_selected = names.empty() ? std::string() : names.front();
    return true;
}

// The selected name needs no update, since moving changes only the preset's position.
bool CMapPresets::Up()
{
    return !m_selected.empty() && m_collection.MovePresetTowardsHeadOfList(m_selected);
}

bool CMapPresets::Down()
{
    return !m_selected.empty() && m_collection.MovePresetTowardsTailOfList(m_selected);
}

}  // namespace mappresets
