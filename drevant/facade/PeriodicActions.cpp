/*
 * Keeps a table of named actions, copies it and moves it through an archive. The calls that
 * notify, read and reset the in-cab extraction reach its entry through TankroExtract, which casts
 * without checking the class. That holds because construction and loading both end in
 * EnsureTankroExtract, and copying starts from a table that already has the entry.
 */
#include "drevant/facade/PeriodicActions.h"

#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

IMPLEMENT_SERIAL(CTimeActioned, CObject, CTimeActioned::s_wSchema)
IMPLEMENT_SERIAL(CLogExtractionAction, CTimeActioned, CLogExtractionAction::s_wSchema)
IMPLEMENT_SERIAL(CPeriodicActions, CObject, CPeriodicActions::s_wSchema)

const std::string CPeriodicActions::s_strTankroExtract = "TankroInCabExtract";

CTimeActioned::CTimeActioned()
{
    // Invalid stands for "has not run yet", so callers test the status before using the time.
    m_timeLastRun.SetStatus(COleDateTime::invalid);
}

void CTimeActioned::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_timeLastRun;
    else
        ar >> m_timeLastRun;
}

CLogExtractionAction::CLogExtractionAction() : m_lastMessageExtracted(CClock::GetSafeDateInPast()) {}

void CLogExtractionAction::Serialize(CArchive& ar)
{
    // The base part goes first in both directions; another order would misread stored archives.
    CTimeActioned::Serialize(ar);
    if (ar.IsStoring())
        ar << m_lastMessageExtracted;
    else
        ar >> m_lastMessageExtracted;
}

CPeriodicActions::CPeriodicActions()
{
    EnsureTankroExtract();
}

CPeriodicActions::CPeriodicActions(const CPeriodicActions& other) : CObject(other)
{
    for (const auto& [name, action] : other.m_actions)
        m_actions[name] = action->Clone();
}

CPeriodicActions& CPeriodicActions::operator=(const CPeriodicActions& other)
{
    if (this != &other) {
        // The copy is complete before the swap, so a Clone that throws leaves this table as it
        // was.
        CPeriodicActions copy(other);
        m_actions.swap(copy.m_actions);
    }
    return *this;
}

void CPeriodicActions::EnsureTankroExtract()
{
    // operator[] adds a null entry for an absent name, so the test below covers missing and empty
    // alike.
    auto& action = m_actions[s_strTankroExtract];
    if (!action || !action->IsKindOf(RUNTIME_CLASS(CLogExtractionAction)))
        action = std::make_unique<CLogExtractionAction>();
}

CLogExtractionAction& CPeriodicActions::TankroExtract() const
{
    return static_cast<CLogExtractionAction&>(*m_actions.at(s_strTankroExtract));
}

void CPeriodicActions::NotifyTankroExtractActioned(const COleDateTime& runTime, const COleDateTime& lastMessage)
{
    TankroExtract().SetTimeLastRun(runTime);
    TankroExtract().SetLastMessageExtracted(lastMessage);
}

COleDateTime CPeriodicActions::GetTankroLastExtracted() const
{
    return TankroExtract().GetLastMessageExtracted();
}

COleDateTime CPeriodicActions::GetTankroTimeLastRun() const
{
    return TankroExtract().GetTimeLastRun();
}

void CPeriodicActions::ReinitialiseLastExtractedTankroMessage()
{
    TankroExtract().SetLastMessageExtracted(CClock::GetSafeDateInPast());
}

const CTimeActioned* CPeriodicActions::GetAction(const std::string& name) const
{
    // The table keeps ownership; the pointer dangles once a load or an assignment replaces the
    // entries.
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second.get();
}

void CPeriodicActions::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_actions.size());
        for (const auto& [name, action] : m_actions) {
            ar << name;
            ar.WriteObject(action.get());
        }
        return;
    }
    // Filled aside, so a read that throws partway leaves the present table untouched.
    std::map<std::string, std::unique_ptr<CTimeActioned>> actions;
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::unique_ptr<CTimeActioned> action;
        ar >> name >> action;
        // With a count of 1 and a null extraction entry, the map stays empty, EnsureTankroExtract
        // adds a fresh action and GetCount gives 1.
        if (action)
            actions[name] = std::move(action);
        else
            CLog::AddToLog(CLog::Warning, "Periodic action \"%s\" stored without data; left out", name.c_str());
    }
    m_actions = std::move(actions);
    EnsureTankroExtract();
}
