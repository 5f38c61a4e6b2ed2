// One Benefon phone of the tool's store: its identity (group, name, phone
// number, model), whether the user has deleted it, its 64-bit identifier
// (the low half is its key in a collection) and its parameter set.
//
// A deleted unit stays in the store, inactive, with everything it held, so
// that adding it again brings it back. Copies are deep: the parameter set is
// held by value.
//
// Stored form (object record "CMptpBenefonUnit", schema 1): group, name and
// phone number as archived texts, the type and the active flag as 4-byte
// words, the identifier's high and low parts, then the parameter set in
// place.
#pragma once

#include "pallast/parameters/MptpBenefonInfo.h"
#include "pallast/tool/MptpBenefonSettings.h"
#include "platform/archive/Object.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <string>

class CMptpBenefonUnit : public CObject {
    DECLARE_SERIAL(CMptpBenefonUnit)

public:
    using E_UnitType = CMptpBenefonSettings::E_UnitType;

    // Empty texts, type 0, inactive, identifier 0, default parameters.
    CMptpBenefonUnit() = default;
    // An active unit with identifier 0 and default parameters.
    CMptpBenefonUnit(std::string group, std::string name, std::string phone, E_UnitType type);
    CMptpBenefonUnit(const CMptpBenefonUnit&) = default;
    CMptpBenefonUnit& operator=(const CMptpBenefonUnit&) = default;

    const std::string& GetGroup() const { return m_strGroup; }
    void SetGroup(const std::string& group) { m_strGroup = group; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetPhone() const { return m_strPhone; }
    void SetPhone(const std::string& phone) { m_strPhone = phone; }
    E_UnitType GetType() const { return m_eType; }
    void SetType(E_UnitType type) { m_eType = type; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }

    Cint64 GetId() const { return Cint64(m_nIdHigh, m_nIdLow); }
    void SetId(const Cint64& id);
    std::uint32_t GetKey() const { return m_nIdLow; }
    void SetKey(std::uint32_t key) { m_nIdLow = key; }

    // The type index of the settings pages and the waypoint check: the
    // models 1 to 7 map to themselves, everything else to 0.
    int GetTypeIndex() const;

    // Forgets every pending change after the unit's messages were sent.
    void MarkSent();

    CMptpBenefonInfo& GetInfo() { return m_info; }
    const CMptpBenefonInfo& GetInfo() const { return m_info; }

    void Serialize(CArchive& ar) override;

private:
    CMptpBenefonInfo m_info;
    std::string m_strGroup;
    std::string m_strName;
    std::string m_strPhone;
    E_UnitType m_eType = CMptpBenefonSettings::eUnknown;
    bool m_bActive = false;
    std::uint32_t m_nIdHigh = 0;
    std::uint32_t m_nIdLow = 0;
};
