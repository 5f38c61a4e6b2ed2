// Named periodic actions that each unit's resource carries, remembering when
// an action last ran for the unit and how far it got. The one action in use
// is the periodic in-cab extraction ("TankroInCabExtract"): when it last ran
// and the time of the last message it took, so the next run continues from
// there.
//
// Invariants:
// - A table always holds the in-cab extraction entry, as a
//   CLogExtractionAction: the constructor creates it, and reading an archive
//   that lacks it (or holds it as another class) puts a fresh one back.
// - The table owns its actions; copies are deep (Clone). A copy keeps both
//   times of an action.
//
// Archive records (schema 1 each): CTimeActioned: time last run;
// CLogExtractionAction: the same, then the time of the last message
// extracted; CPeriodicActions: DWORD entry count, then per entry its name
// and its action as an object. Reading replaces an entry of the same name.
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CTimeActioned : public CObject {
    DECLARE_SERIAL(CTimeActioned)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CTimeActioned();
    CTimeActioned(const CTimeActioned&) = default;
    CTimeActioned& operator=(const CTimeActioned&) = default;
    ~CTimeActioned() override = default;

    virtual std::unique_ptr<CTimeActioned> Clone() const { return std::make_unique<CTimeActioned>(*this); }

    const COleDateTime& GetTimeLastRun() const { return m_timeLastRun; }
    void SetTimeLastRun(const COleDateTime& time) { m_timeLastRun = time; }

    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_timeLastRun;
};

class CLogExtractionAction : public CTimeActioned {
    DECLARE_SERIAL(CLogExtractionAction)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CLogExtractionAction();
    CLogExtractionAction(const CLogExtractionAction&) = default;
    CLogExtractionAction& operator=(const CLogExtractionAction&) = default;
    ~CLogExtractionAction() override = default;

    std::unique_ptr<CTimeActioned> Clone() const override { return std::make_unique<CLogExtractionAction>(*this); }

    const COleDateTime& GetLastMessageExtracted() const { return m_lastMessageExtracted; }
    void SetLastMessageExtracted(const COleDateTime& time) { m_lastMessageExtracted = time; }

    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_lastMessageExtracted;
};

class CPeriodicActions : public CObject {
    DECLARE_SERIAL(CPeriodicActions)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static const std::string s_strTankroExtract;

    CPeriodicActions();
    CPeriodicActions(const CPeriodicActions& other);
    CPeriodicActions& operator=(const CPeriodicActions& other);
    ~CPeriodicActions() override = default;
    // Exchanges the actions of the two tables; nothing is copied.
    void Swap(CPeriodicActions& other) noexcept { m_actions.swap(other.m_actions); }

    // The in-cab extraction ran at runTime and took messages up to lastMessage.
    void NotifyTankroExtractActioned(const COleDateTime& runTime, const COleDateTime& lastMessage);
    COleDateTime GetTankroLastExtracted() const;
    COleDateTime GetTankroTimeLastRun() const;
    // The next extraction starts from the oldest data again.
    void ReinitialiseLastExtractedTankroMessage();

    std::size_t GetCount() const { return m_actions.size(); }
    const CTimeActioned* GetAction(const std::string& name) const;

    void Serialize(CArchive& ar) override;

private:
    CLogExtractionAction& TankroExtract() const;
    void EnsureTankroExtract();

    std::map<std::string, std::unique_ptr<CTimeActioned>> m_actions;
};
