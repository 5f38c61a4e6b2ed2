// The driver presets: the at most 32 texts a driver at an in-cab terminal
// answers or reports with, kept once for the whole fleet in the document and
// uploaded to every unit whose copy is older.
//
// A preset sits in a slot 0-31 of the collection and names that slot by its
// lookup code; a received canned message names its preset by the same code.
// Presets may be sent at any time or only as replies ("solicited"); the reply
// presets are offered when the office composes a message that expects one.
//
// Invariants:
// - A collection always holds exactly 32 presets.
// - A lookup code is 0-31 or -1 (no valid slot); setters refuse other codes
//   and archives that store another code read back as -1.
// - A preset is marked modified by every setter except the constructors and
//   the archive; the collection's ClearModified stamps the update time.
//
// Also here: a driver's id and name (CDriverDetails) and the base station's
// own list of preset texts (CBasePresetCollection).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/sms/StringArrayObject.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

class CGsmUploadCanned;

class CDriverDetails {
public:
    CDriverDetails() = default;
    CDriverDetails(int driverId, std::string driverName)
        : m_nDriverId(driverId), m_strDriverName(std::move(driverName)) {}

    int GetDriverId() const { return m_nDriverId; }
    const std::string& GetDriverName() const { return m_strDriverName; }

private:
    int m_nDriverId = 0;
    std::string m_strDriverName;
};

class CDriverPresetMessage : public CObject {
    DECLARE_SERIAL(CDriverPresetMessage)

public:
    static constexpr int s_nNoLookupCode = -1;

    CDriverPresetMessage() = default;
    // A code outside 0-31 gives -1.
    explicit CDriverPresetMessage(int lookupCode);
    CDriverPresetMessage(const CDriverPresetMessage&) = default;
    CDriverPresetMessage& operator=(const CDriverPresetMessage&) = default;
    ~CDriverPresetMessage() override = default;

    // Text, enabled and unsolicited-permitted as DWORDs, lookup code as a
    // signed DWORD; reading clears the modified mark.
    void Serialize(CArchive& ar) override;

    void SetPresetText(const std::string& text);
    void SetEnabled(bool enabled);
    void SetPermitUnsolicited(bool permitted);
    // False, changing nothing, for a code outside 0-31.
    bool SetLookupCode(int code);

    const std::string& GetPresetText() const { return m_strPresetText; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsUnsolicitedPermitted() const { return m_bUnsolicitedPermitted; }
    int GetLookupCode() const { return m_nLookupCode; }
    bool IsLookUpCodeValid() const { return m_nLookupCode != s_nNoLookupCode; }
    bool IsModified() const { return m_bModified; }
    void ClearModified() { m_bModified = false; }

    static bool IsSlotNumber(int code);

private:
    std::string m_strPresetText;
    bool m_bEnabled = false;
    bool m_bUnsolicitedPermitted = true;
    int m_nLookupCode = s_nNoLookupCode;
    bool m_bModified = false;
};

class CDriverPresetCollection : public CObject {
    DECLARE_SERIAL(CDriverPresetCollection)

public:
    static constexpr int s_nPresetCount = 32;

    // 32 empty, disabled presets with lookup codes 0-31, last updated at the
    // safe date in the past.
    CDriverPresetCollection();
    CDriverPresetCollection(const CDriverPresetCollection&) = default;
    CDriverPresetCollection& operator=(const CDriverPresetCollection&) = default;
    ~CDriverPresetCollection() override = default;

    // The count 32, the 32 presets as 32 distinct objects in slot order, the
    // last update time. Reading takes 32 objects whatever count is stored;
    // a missing preset object is a damaged archive (badIndex).
    void Serialize(CArchive& ar) override;

    // A copy of the slot's preset; a default preset (lookup code -1) for an
    // index outside 0-31.
    CDriverPresetMessage GetPreset(int index) const;
    // Copies the preset into the slot its lookup code names; a preset with
    // no valid code is ignored. Always true.
    bool Replace(const CDriverPresetMessage& preset);
    // Exchange slot index with index-1 (index+1), renumbering both and
    // marking both modified; false, changing nothing, at either end.
    bool SwapWithPrevious(int index);
    bool SwapWithProceding(int index);

    // Texts of the enabled reply-only presets in slot order; the second form
    // only of slots whose bit (bit i for slot i) is set in mask.
    void GetAllSolicitedPresetText(std::vector<std::string>& texts) const;
    void GetResponseMaskPresetText(std::vector<std::string>& texts, std::uint32_t mask) const;
    // Slot of the n-th (from 0) enabled reply-only preset; -1 when none.
    int GetIndexOfnthSolicitedPreset(int n) const;
    std::uint8_t GetEnabledPresetCount() const;

    bool IsModified() const;
    // Clears every preset's modified mark and stamps the update time with
    // the current UTC time.
    void ClearModified();
    const COleDateTime& GetLastUpdatedTime() const { return m_LastUpdated; }
    // True when the unit's stamp differs from the last update time in value
    // or in validity.
    bool IsUploadRequired(const COleDateTime& unitStamp) const;

    // Replaces the list's contents with one new upload record per enabled
    // preset, in slot order.
    void GetListOfPresetsForComms(std::vector<std::unique_ptr<CGsmUploadCanned>>& uploads) const;

    // Asks the main window (application message 0x820C, sent synchronously)
    // to copy the document's presets into `presets`. False, leaving them
    // unchanged, when there is no main window.
    static bool ObtainFromMainWindow(CDriverPresetCollection& presets);

private:
    bool Swap(int first, int second);
    template <class Visit>
    void ForEachSolicited(Visit visit) const;

    std::array<CDriverPresetMessage, s_nPresetCount> m_Presets;
    COleDateTime m_LastUpdated;
};

// The base station's preset texts: a count as a DWORD, then each text.
class CBasePresetCollection : public CStringArrayObject {
    DECLARE_SERIAL(CBasePresetCollection)

public:
    using CStringArrayObject::CStringArrayObject;
};
