// One row of the list of active units that the send and load dialogs show:
// the unit's group, name and key, how many messages it would send, and
// whether the user picked it.
#pragma once

#include <cstdint>
#include <string>

class CUnitDialogSettings {
public:
    CUnitDialogSettings() = default;
    CUnitDialogSettings(std::string group, std::string name, std::uint32_t key)
        : m_strGroup(std::move(group)), m_strName(std::move(name)), m_nKey(key)
    {
    }
    virtual ~CUnitDialogSettings() = default;
    CUnitDialogSettings(const CUnitDialogSettings&) = default;
    CUnitDialogSettings& operator=(const CUnitDialogSettings&) = default;

    const std::string& GetGroup() const { return m_strGroup; }
    void SetGroup(const std::string& group) { m_strGroup = group; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    std::uint32_t GetKey() const { return m_nKey; }
    void SetKey(std::uint32_t key) { m_nKey = key; }
    int GetMessageCount() const { return m_nMessageCount; }
    void SetMessageCount(int count) { m_nMessageCount = count; }
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }

private:
    std::string m_strGroup;
    std::string m_strName;
    std::uint32_t m_nKey = 0;
    int m_nMessageCount = 0;
    bool m_bSelected = false;
};
