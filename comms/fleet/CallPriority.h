// The key by which the engine's priority queues order calls to units and
// outgoing SMS: a level, the time the call is due and a schedule hash that
// breaks ties.
//
// Order: the higher level is served first; among equal levels the earlier
// scheduled time; among equal times the larger hash. A null time (a retried
// call) counts as the earliest of all. Comparisons are a strict weak order
// also for times read from damaged archives (a time that is not a number
// counts as the earliest).
//
// Levels in use: 1 an ordinary scheduled call (each retry adds 1), 100 an
// urgent call, 200 an incoming call, 400 an incoming emergency call, 999 an
// SMS raised to the maximum.
#pragma once

#include "comms/messages/Persistent.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

class CCallPriority : public CObject, public CPersistent {
    DECLARE_SERIAL(CCallPriority)
public:
    enum E_PriorityType : int {
        eScheduled = 1,
        eUrgent = 100,
        eIncoming = 200,
        eIncomingEmergency = 400,
        eMaximum = 999,
    };

    explicit CCallPriority(int level = eScheduled);
    // The highest priority there is; the text is not used.
    explicit CCallPriority(const std::string& unused);
    CCallPriority(const CCallPriority&) = default;
    CCallPriority& operator=(const CCallPriority&) = default;
    ~CCallPriority() override = default;

    void Reinitialise();
    void CallToBeRetried();
    void CallNowUrgent();
    void CallNowIncomingNonEmergency();
    void CallNowIncomingEmergency();
    void SetOutboundPriorityType(int level) { m_level = level; }

    int GetLevel() const { return m_level; }
    void SetScheduledTime(const COleDateTime& time) { m_scheduledTime = time; }
    const COleDateTime& GetScheduledTime() const { return m_scheduledTime; }
    void SetScheduleHash(std::uint16_t hash) { m_scheduleHash = hash; }
    std::uint16_t GetScheduleHash() const { return m_scheduleHash; }

    static bool AreLevelsEqual(const CCallPriority& a, const CCallPriority& b) { return a.m_level == b.m_level; }

    // a < b: a is served after b.
    bool operator<(const CCallPriority& other) const;
    bool operator==(const CCallPriority& other) const;
    bool operator<=(const CCallPriority& other) const { return *this < other || *this == other; }
    bool operator>(const CCallPriority& other) const { return !(*this < other) && !(*this == other); }
    bool operator>=(const CCallPriority& other) const { return *this > other || *this == other; }

    // The level ("%i"), the scheduled time ("%x %X") and the hash ("%i").
    void FormatData(std::string& levelText, std::string& timeText, std::string& hashText) const;

    void Serialize(CArchive& ar) override;
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 1; }

private:
    int m_level;
    COleDateTime m_scheduledTime;
    std::uint16_t m_scheduleHash = 0;
};
