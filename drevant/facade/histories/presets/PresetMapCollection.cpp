/*
 * Keeps an ordered list of named map rectangles that can be added, looked up, renamed, reordered
 * and archived. Operations that take a name first turn it into an index with GetPresetMapIndex,
 * where -1 means not found, and then work on that position. Lookups hand out copies, so changing a
 * returned preset leaves the list as it was. Refusals over a full list or a taken name go through
 * ShowError, while an unknown name is reported by the return value alone.
 */
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/Drevant.h"

#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "comms/messages/MessageText.h"

#include <algorithm>
#include <cstdint>
#include <utility>

IMPLEMENT_SERIAL(CPresetMap, CObject, CPresetMap::s_wSchema)
IMPLEMENT_SERIAL(CPresetMapCollection, CObject, CPresetMapCollection::s_wSchema)

CPresetMap::CPresetMap(const platform::GeoRect& rectangle, const std::string& name)
    : m_strName(name), m_dXMin(rectangle.west), m_dXMax(rectangle.east), m_dYMin(rectangle.south),
      m_dYMax(rectangle.north)
{
}

void CPresetMap::Serialize(CArchive& ar)
{
    // Both branches must keep the same order, with the two x values before the two y values.
    // GetRectangle uses another order, so the two are not interchangeable.
    if (ar.IsStoring())
        ar << m_strName << m_dXMin << m_dXMax << m_dYMin << m_dYMax;
    else
        ar >> m_strName >> m_dXMin >> m_dXMax >> m_dYMin >> m_dYMax;
}

// The maximum of 0 is only a placeholder until the assignment copies the real one.
CPresetMapCollection::CPresetMapCollection(const CPresetMapCollection& other) : CObject(other), m_nMaximum(0)
{
    *this = other;
}

CPresetMapCollection& CPresetMapCollection::operator=(const CPresetMapCollection& other)
{
    // Without this test, self-assignment would clear the very presets it is about to clone.
    if (this == &other)
        return *this;
    m_presets.clear();
    m_nMaximum = other.m_nMaximum;
    // Cloning gives each collection its own presets, so renaming one in the copy leaves the source
    // alone.
    for (const auto& preset : other.m_presets)
        m_presets.push_back(preset->Clone());
    return *this;
}

void CPresetMapCollection::ShowError(const std::string& text)
{
    platform::UserServices().MessageBox(s_szErrorCaption, text, platform::MessageIcon::Error,
                                        platform::MessageButtons::Ok);
}

bool CPresetMapCollection::AddPresetMap(const platform::GeoRect& rectangle, std::string name)
{
    // Checked before the name is asked for, so the operator is not made to type one for a list
    // that is full. With a maximum of 40, the fortieth preset is accepted and the next refused.
    if (GetCount() >= m_nMaximum) {
        ShowError(FormatMessageText(s_szMaximumReached, m_nMaximum));
        return false;
    }
    if (name.empty()) {
        std::optional<std::string> entered = platform::UserServices().AskString(drevant::CDrevant::GetInstance().GetApplicationName(), s_szNamePrompt);
        if (!entered || entered->empty())
            return false;
        name = std::move(*entered);
    }
    // Runs after the prompt, so typed names and names passed in meet the same test.
    if (GetPresetMapIndex(name) >= 0) {
        ShowError(s_szNameInUse);
        return false;
    }
    m_presets.push_back(std::make_unique<CPresetMap>(rectangle, name));
    return true;
}

CPresetMap CPresetMapCollection::GetPresetMap(const std::string& name) const
{
    // An unknown name becomes index -1, which the index overload answers with an empty preset.
    return GetPresetMap(GetPresetMapIndex(name));
}

CPresetMap CPresetMapCollection::GetPresetMap(int index) const
{
    if (index < 0 || index >= GetCount())
        return CPresetMap();
    return *m_presets[static_cast<std::size_t>(index)];
}

int CPresetMapCollection::GetPresetMapIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        if (m_presets[i]->GetName() == name)
            return static_cast<int>(i);
    }
    return -1;
}

void CPresetMapCollection::GetPresetMapNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const auto& preset : m_presets)
        names.push_back(preset->GetName());
}

bool CPresetMapCollection::RemovePresetMap(const std::string& name)
{
    const int index = GetPresetMapIndex(name);
    if (index < 0)
        return false;
    m_presets.erase(m_presets.begin() + index);
    return true;
}

bool CPresetMapCollection::RenamePresetMap(const std::string& name, const std::string& newName)
{
    const int index = GetPresetMapIndex(name);
    if (index < 0)
        return false;
    // The search includes the preset being renamed, so giving it the name it already has is also
    // refused as in use.
    if (GetPresetMapIndex(newName) >= 0) {
        ShowError(s_szNewNameInUse);
        return false;
    }
    m_presets[static_cast<std::size_t>(index)]->SetName(newName);
    return true;
}

bool CPresetMapCollection::MovePresetTowardsHeadOfList(const std::string& name)
{
    const int index = GetPresetMapIndex(name);
    if (index < 0)
        return false;
    // Swaps pointers only, so the presets stay where they are in memory. Moving C in A, B, C gives
    // A, C, B; for A nothing moves.
    if (index > 0)
        std::swap(m_presets[static_cast<std::size_t>(index)], m_presets[static_cast<std::size_t>(index - 1)]);
    return true;
}

bool CPresetMapCollection::MovePresetTowardsTailOfList(const std::string& name)
{
    const int index = GetPresetMapIndex(name);
    // Covers both an unknown name and the last preset: with three presets, index 2 fails because 2
    // + 1 reaches the count.
    if (index < 0 || index + 1 >= GetCount())
        return false;
    std::swap(m_presets[static_cast<std::size_t>(index)], m_presets[static_cast<std::size_t>(index + 1)]);
    return true;
}

void CPresetMapCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_presets.size());
        for (const auto& preset : m_presets)
            ar << preset.get();
        return;
    }
    // Reading replaces the current list. The maximum is not applied here: a file with 45 presets
    // loads whole into a collection limited to 40, and AddPresetMap then refuses until fewer than
    // 40 remain.
    m_presets.clear();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        m_presets.push_back(ReadPresentObject<CPresetMap>(ar));
    }
}
