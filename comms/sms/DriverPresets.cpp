/*
 * Keeps a fixed table of 32 driver presets, stores it in an archive and answers queries about it.
 * A preset's lookup code and its slot go together, so Swap renumbers what it moves and Replace
 * uses the code as the address. Setters mark a preset modified, ClearModified drops the marks and
 * stamps a new update time, and IsUploadRequired compares that time with the one a unit holds. The
 * queries about reply-only presets share one filtered walk, ForEachSolicited.
 */
#include "comms/sms/DriverPresets.h"

#include <utility>

#include "comms/messages/CannedMessages.h"
#include "comms/sms/SmsPayloads.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

IMPLEMENT_SERIAL(CDriverPresetMessage, CObject, 1)
IMPLEMENT_SERIAL(CDriverPresetCollection, CObject, 1)
IMPLEMENT_SERIAL(CBasePresetCollection, CStringArrayObject, 1)

// CDriverPresetMessage -------------------------------------------------------

CDriverPresetMessage::CDriverPresetMessage(int lookupCode)
    : m_nLookupCode(IsSlotNumber(lookupCode) ? lookupCode : s_nNoLookupCode) {}

bool CDriverPresetMessage::IsSlotNumber(int code) {
    return code >= 0 && code < CDriverPresetCollection::s_nPresetCount;
}

void CDriverPresetMessage::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strPresetText << m_bEnabled << m_bUnsolicitedPermitted << static_cast<std::int32_t>(m_nLookupCode);
        return;
    }
    std::int32_t code = s_nNoLookupCode;
    ar >> m_strPresetText >> m_bEnabled >> m_bUnsolicitedPermitted >> code;
    // The stored code is checked here because Replace tests only for -1 before it indexes the
    // table: 31 is kept, while 32 or -5 becomes -1, which Replace passes over.
    m_nLookupCode = IsSlotNumber(code) ? code : s_nNoLookupCode;
    m_bModified = false;
}

void CDriverPresetMessage::SetPresetText(const std::string& text) {
    m_strPresetText = text;
    m_bModified = true;
}

void CDriverPresetMessage::SetEnabled(bool enabled) {
    m_bEnabled = enabled;
    m_bModified = true;
}

void CDriverPresetMessage::SetPermitUnsolicited(bool permitted) {
    m_bUnsolicitedPermitted = permitted;
    m_bModified = true;
}

bool CDriverPresetMessage::SetLookupCode(int code) {
    if (!IsSlotNumber(code)) {
        return false;
    }
    m_nLookupCode = code;
    m_bModified = true;
    return true;
}

// CDriverPresetCollection ----------------------------------------------------

CDriverPresetCollection::CDriverPresetCollection() : m_LastUpdated(CClock::GetSafeDateInPast()) {
    for (int slot = 0; slot < s_nPresetCount; ++slot) {
        // The array's own elements start with code -1, so each slot needs a preset built with its
        // number. The constructor sets no modified mark, so a new collection counts as unmodified.
        m_Presets[slot] = CDriverPresetMessage(slot);
    }
}

void CDriverPresetCollection::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(s_nPresetCount);
        // Copies that all live until the last is written, so that the archive
        // sees 32 distinct objects and never writes a back-reference.
        std::array<CDriverPresetMessage, s_nPresetCount> copies = m_Presets;
        for (const CDriverPresetMessage& copy : copies) {
            ar.WriteObject(&copy);
        }
        ar << m_LastUpdated;
        return;
    }
    std::uint32_t storedCount = 0;
    ar >> storedCount;
    // Everything is read into locals first, so a missing preset or an archive exception leaves the
    // collection as it was. The stored count is consumed only to reach the objects behind it.
    std::array<CDriverPresetMessage, s_nPresetCount> presets;
    for (CDriverPresetMessage& preset : presets) {
        std::unique_ptr<CDriverPresetMessage> read;
        ar >> read;
        if (!read) {
            CLog::AddToLog(CLog::Error, "CDriverPresetCollection::Serialize() A preset is missing");
            throw CArchiveException(CArchiveException::badIndex);
        }
        preset = *read;
    }
    COleDateTime lastUpdated;
    ar >> lastUpdated;
    m_Presets = presets;
    m_LastUpdated = lastUpdated;
}

CDriverPresetMessage CDriverPresetCollection::GetPreset(int index) const {
    if (!CDriverPresetMessage::IsSlotNumber(index)) {
        return CDriverPresetMessage();
    }
    return m_Presets[index];
}

bool CDriverPresetCollection::Replace(const CDriverPresetMessage& preset) {
    if (preset.IsLookUpCodeValid()) {
        // The whole preset is copied, modified mark included, so the slot counts as modified only
        // if the caller's preset does.
        m_Presets[preset.GetLookupCode()] = preset;
    }
    return true;
}

bool CDriverPresetCollection::Swap(int first, int second) {
    if (!CDriverPresetMessage::IsSlotNumber(first) || !CDriverPresetMessage::IsSlotNumber(second)) {
        return false;
    }
    // Whole presets change places and carry their old codes along: after the exchange in Swap(4,
    // 3), slot 4 holds code 3 until it is renumbered. Without the two calls below, a preset
    // fetched from slot 4 and given to Replace would land in slot 3. SetLookupCode also sets both
    // modified marks.
    std::swap(m_Presets[first], m_Presets[second]);
    m_Presets[first].SetLookupCode(first);
    m_Presets[second].SetLookupCode(second);
    return true;
}

bool CDriverPresetCollection::SwapWithPrevious(int index) { return index > 0 && Swap(index, index - 1); }

bool CDriverPresetCollection::SwapWithProceding(int index) { return index >= 0 && Swap(index, index + 1); }

// Walks the enabled presets that may be sent only as replies, in slot order; visit returns true to
// go on and false to stop.
template <class Visit>
void CDriverPresetCollection::ForEachSolicited(Visit visit) const {
    for (int slot = 0; slot < s_nPresetCount; ++slot) {
        const CDriverPresetMessage& preset = m_Presets[slot];
        if (preset.IsEnabled() && !preset.IsUnsolicitedPermitted() && !visit(slot, preset)) {
            return;
        }
    }
}

void CDriverPresetCollection::GetAllSolicitedPresetText(std::vector<std::string>& texts) const {
    GetResponseMaskPresetText(texts, 0xFFFFFFFFu);
}

void CDriverPresetCollection::GetResponseMaskPresetText(std::vector<std::string>& texts, std::uint32_t mask) const {
    texts.clear();
    ForEachSolicited([&](int slot, const CDriverPresetMessage& preset) {
        // Bits count slots, not positions in the result: with reply presets in slots 2 and 5, mask
        // 0x20 yields only the text of slot 5.
        if ((mask >> slot) & 1u) {
            texts.push_back(preset.GetPresetText());
        }
        return true;
    });
}

int CDriverPresetCollection::GetIndexOfnthSolicitedPreset(int n) const {
    int found = -1;
    int seen = 0;
    ForEachSolicited([&](int slot, const CDriverPresetMessage&) {
        // Counts in the same order as GetAllSolicitedPresetText, so a position in that list leads
        // back to its slot: with reply presets in slots 2 and 5, n = 1 gives 5, while n = 2 or a
        // negative n gives -1.
        if (seen++ == n) {
            found = slot;
            return false;
        }
        return true;
    });
    return found;
}

std::uint8_t CDriverPresetCollection::GetEnabledPresetCount() const {
    std::uint8_t count = 0;
    for (const CDriverPresetMessage& preset : m_Presets) {
        count = static_cast<std::uint8_t>(count + (preset.IsEnabled() ? 1 : 0));
    }
    return count;
}

bool CDriverPresetCollection::IsModified() const {
    for (const CDriverPresetMessage& preset : m_Presets) {
        if (preset.IsModified()) {
            return true;
        }
    }
    return false;
}

void CDriverPresetCollection::ClearModified() {
    for (CDriverPresetMessage& preset : m_Presets) {
        preset.ClearModified();
    }
    m_LastUpdated = CClock::GetUTCCurrentDateTime();
}

bool CDriverPresetCollection::IsUploadRequired(const COleDateTime& unitStamp) const {
    // Any difference counts, so a unit whose stamp is later than the collection's needs an upload
    // too.
    return m_LastUpdated != unitStamp;
}

void CDriverPresetCollection::GetListOfPresetsForComms(
    std::vector<std::unique_ptr<CGsmUploadCanned>>& uploads) const {
    uploads.clear();
    for (const CDriverPresetMessage& preset : m_Presets) {
        if (preset.IsEnabled()) {
            uploads.push_back(std::make_unique<CGsmUploadCanned>(preset));
        }
    }
}

bool CDriverPresetCollection::ObtainFromMainWindow(CDriverPresetCollection& presets) {
    platform::IDispatcher* dispatcher = platform::MainWindowDispatcher();
    if (dispatcher == nullptr) {
        return false;
    }
    // A collection of the message's own, filled during the send.
    auto filled = std::make_shared<CDriverPresetCollection>();
    dispatcher->Send(platform::MakeMessage<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(filled));
    presets = *filled;
    return true;
}
