/*
 * Applies the editing rules for two kinds of text list and works out, for the selected row, which
 * buttons may be used. The send texts are changed directly in the caller's vector, so each edit
 * takes effect at once. The driver presets are changed in a working copy taken at construction,
 * and the caller's collection is overwritten only by a confirmed Confirm. Rows carry the index of
 * their text, and after a change the caller has to fetch them again.
 */
#include "lumvex/dialogs/drivermessages/presets/PresetEditors.h"

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/drivermessages/common/PresetText.h"
#include "platform/dispatch/UserServices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace drivermessages {

namespace {
constexpr short kAlphabetical = 0;
constexpr short kManual = 1;

// Compares byte by byte without case, so "abc" sorts before "ABD", while "Ok" and "OK" tie. The
// cast to unsigned char is needed because tolower is undefined for negative values, which accented
// characters can give.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
}  // namespace

// ---- preset send texts ----

CPresetSendTexts::CPresetSendTexts(std::vector<std::string>& texts, COrbelPrefs& prefs) : m_texts(texts), m_prefs(prefs)
{
}

bool CPresetSendTexts::Alphabetical() const
{
    // Every stored value other than 0 counts as manual order.
    return m_prefs.PresetMessagesSortType == kAlphabetical;
}

void CPresetSendTexts::SetAlphabetical(bool alphabetical)
{
    m_prefs.PresetMessagesSortType = alphabetical ? kAlphabetical : kManual;
}

std::vector<PresetRow> CPresetSendTexts::Rows() const
{
    std::vector<PresetRow> rows;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        // The index is the position in the document's list and survives the sort below: {"beta",
        // "Alpha"} shows "Alpha" with index 1, then "beta" with index 0. Edits must use this
        // index, not the row's position on screen.
        rows.push_back({ShowLineFeedsInOneLine(m_texts[i]), static_cast<int>(i), kPresetImageSendText});
    }
    if (Alphabetical()) {
        // The sort is stable, so texts that differ only in case keep their list order. It touches
        // the rows alone; the document's order stays as it was for manual mode.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const PresetRow& a, const PresetRow& b) { return LessNoCase(a.shown, b.shown); });
    }
    return rows;
}

PresetButtons CPresetSendTexts::ButtonsFor(int selected) const
{
    PresetButtons buttons;
    const int count = static_cast<int>(m_texts.size());
    if (selected < 0 || selected >= count) return buttons;
    buttons.edit = buttons.remove = !Text(selected).empty();
    if (!Alphabetical()) {
        // With three texts, index 0 can only go down, index 1 both ways and index 2 only up. In
        // alphabetical order both stay off, since a move would not show.
        buttons.up = selected > 0 && count >= 2;
        buttons.down = selected < count - 1;
    }
    return buttons;
}

int CPresetSendTexts::Add(const std::string& text)
{
    if (text.empty()) return -1;
    m_texts.push_back(text);
    return static_cast<int>(m_texts.size()) - 1;
}

void CPresetSendTexts::Replace(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(m_texts.size())) m_texts[static_cast<std::size_t>(index)] = text;
}

void CPresetSendTexts::Remove(int index)
{
    // Later texts move down by one, so indexes taken before the call no longer fit.
    if (index >= 0 && index < static_cast<int>(m_texts.size())) m_texts.erase(m_texts.begin() + index);
}

int CPresetSendTexts::MoveUp(int index)
{
    // Returning the index unchanged lets the caller reselect the result whether or not the text
    // moved.
    if (index <= 0 || index >= static_cast<int>(m_texts.size())) return index;
    std::swap(m_texts[static_cast<std::size_t>(index)], m_texts[static_cast<std::size_t>(index - 1)]);
    return index - 1;
}

int CPresetSendTexts::MoveDown(int index)
{
    if (index < 0 || index + 1 >= static_cast<int>(m_texts.size())) return index;
    std::swap(m_texts[static_cast<std::size_t>(index)], m_texts[static_cast<std::size_t>(index + 1)]);
    return index + 1;
}

// ---- driver presets ----

CDriverPresetEditor::CDriverPresetEditor(CDriverPresetCollection& document) : m_document(document), m_working(document)
{
}

PresetRow CDriverPresetEditor::Row(int index) const
{
    const CDriverPresetMessage preset = m_working.GetPreset(index);
    char number[8];
    std::snprintf(number, sizeof number, "%02d. ", index);
    int image = kPresetImageReply;
    // Disabled or empty wins over the report flag. An enabled reply "Delayed" at index 3 gives
    // "03. Delayed" with the reply image.
    if (!preset.IsEnabled() || preset.GetPresetText().empty()) {
        image = kPresetImageEmpty;
    } else if (preset.IsUnsolicitedPermitted()) {
        image = kPresetImageReport;
    }
    return {number + ShowLineFeedsInOneLine(preset.GetPresetText()), index, image};
}

PresetButtons CDriverPresetEditor::ButtonsFor(int selected) const
{
    PresetButtons buttons;
    buttons.edit = buttons.remove = true;
    if (selected < 0 || selected >= kRows) return buttons;
    buttons.up = selected > 0;
    buttons.down = selected < kRows - 1;
    buttons.kind = !m_working.GetPreset(selected).GetPresetText().empty();
    return buttons;
}

void CDriverPresetEditor::Edit(int index, const std::string& text)
{
    // GetPreset's result is edited as a separate object, so nothing changes in the working copy
    // until Replace puts it back.
    CDriverPresetMessage preset = m_working.GetPreset(index);
    if (!preset.IsLookUpCodeValid()) return;
    preset.SetPresetText(CutToMaximum(text, kTextLimit));
    // An empty text also disables the preset; this is how Clear works, and the slot keeps its
    // number.
    preset.SetEnabled(!text.empty());
    m_working.Replace(preset);
}

void CDriverPresetEditor::Clear(int index)
{
    Edit(index, {});
}

int CDriverPresetEditor::MoveUp(int index)
{
    return m_working.SwapWithPrevious(index) ? index - 1 : index;
}

int CDriverPresetEditor::MoveDown(int index)
{
    return m_working.SwapWithProceding(index) ? index + 1 : index;
}

void CDriverPresetEditor::SetReport(int index, bool report)
{
    CDriverPresetMessage preset = m_working.GetPreset(index);
    if (!preset.IsLookUpCodeValid()) return;
    preset.SetPermitUnsolicited(report);
    m_working.Replace(preset);
}

bool CDriverPresetEditor::Confirm(const std::string& applicationName)
{
    // With nothing changed there is no question, and the document is not written.
    if (!m_working.IsModified()) return true;
    if (platform::UserServices().MessageBox(applicationName, kUploadQuestion, platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return false;
    }
    // Cleared before the assignment, so that the document does not receive a copy still marked as
    // modified.
    m_working.ClearModified();
    m_document = m_working;
    return true;
}

}  // namespace drivermessages
