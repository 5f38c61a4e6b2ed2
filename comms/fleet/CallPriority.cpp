/*
 * Builds, changes, compares and stores the key that decides which queued call is served next. The
 * CallNow methods reset the whole key before they set a level, so no earlier time or hash
 * survives, while a retry builds on the level it has. Both Serialize overloads move level, time
 * and hash in that order, so storing and loading must change together.
 */
#include "comms/fleet/CallPriority.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(CCallPriority, CObject, 1)

namespace {

const NDynamicCreation::CFactoryRegistration<CCallPriority> s_factory;

COleDateTime NullDateTime()
{
    COleDateTime time;
    time.SetStatus(COleDateTime::null);
    return time;
}

// A date-time as a number that orders totally: a null time is day 0, one
// that is not a number the earliest of all.
double OrderingValue(const COleDateTime& time)
{
    const double value = static_cast<DATE>(time);
    // A NaN is never greater than another time, so without this mapping it would tie with all of
    // them and break the ordering the queues rely on.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

}  // namespace

CCallPriority::CCallPriority(int level) : m_level(level), m_scheduledTime(CClock::GetSafeDateInPast()) {}

CCallPriority::CCallPriority(const std::string&) : CCallPriority(eMaximum) {}

void CCallPriority::Reinitialise()
{
    m_level = eScheduled;
    m_scheduledTime = NullDateTime();
    m_scheduleHash = 0;
}

// The null time and the raised level put a retry ahead of first attempts: a level 1 call becomes
// 2, then 3, and an urgent 100 becomes 101.
void CCallPriority::CallToBeRetried()
{
    m_scheduledTime = NullDateTime();
    m_scheduleHash = 0;
    ++m_level;
}

void CCallPriority::CallNowUrgent()
{
    Reinitialise();
    m_level = eUrgent;
}

void CCallPriority::CallNowIncomingNonEmergency()
{
    Reinitialise();
    m_level = eIncoming;
}

void CCallPriority::CallNowIncomingEmergency()
{
    Reinitialise();
    m_level = eIncomingEmergency;
}

bool CCallPriority::operator<(const CCallPriority& other) const
{
    if (m_level != other.m_level)
        return m_level < other.m_level;
    const double mine = OrderingValue(m_scheduledTime);
    const double theirs = OrderingValue(other.m_scheduledTime);
    // At equal levels, a key due at 10:00 is less than one due at 09:00.
    if (mine != theirs)
        return mine > theirs;  // the later time is served after
    return m_scheduleHash < other.m_scheduleHash;
}

bool CCallPriority::operator==(const CCallPriority& other) const
{
    return m_level == other.m_level && m_scheduledTime == other.m_scheduledTime &&
           m_scheduleHash == other.m_scheduleHash;
}

void CCallPriority::FormatData(std::string& levelText, std::string& timeText, std::string& hashText) const
{
    levelText = std::to_string(m_level);
    timeText = m_scheduledTime.Format("%x %X");
    hashText = std::to_string(m_scheduleHash);
}

void CCallPriority::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_level) << m_scheduledTime << m_scheduleHash;
    } else {
        std::uint32_t level = 0;
        ar >> level >> m_scheduledTime >> m_scheduleHash;
        m_level = static_cast<int>(level);
    }
}

CPersistent::eError CCallPriority::Serialize(CPersistentStore& store, eDirection direction)
{
    unsigned level = static_cast<unsigned>(m_level);
    COleDateTime time = m_scheduledTime;
    std::uint16_t hash = m_scheduleHash;
    // The locals serve both directions, and the chain stops at the first field that fails.
    const bool moved = SerializeExUnsignedInt(level, store, direction) == eSuccess &&
                       SerializeEx(time, store, direction) == eSuccess &&
                       SerializeExWord(hash, store, direction) == eSuccess;
    if (!moved)
        return eSerializeFailed;  // a short stream leaves a loading object as it was
    m_level = static_cast<int>(level);
    m_scheduledTime = time;
    m_scheduleHash = hash;
    return eSuccess;
}
