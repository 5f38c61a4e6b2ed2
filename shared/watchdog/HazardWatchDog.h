// Tells whether N events happened within M minutes.
//
// The back end feeds it the submit times of received SMS messages that no
// unit claims (N = 50, M = 30) and warns the operator when it fires. It
// watches a sliding window of the latest N event times, whatever order they
// arrive in; when the N held span less than M minutes it fires, remembers
// that span and starts afresh.
//
// Invariants:
// - At most N times are held, sorted by time; equal times are kept side by
//   side; when one too many arrives, the earliest by time is dropped.
// - An invalid time changes nothing.
// - Until SetRules the rules are -1 and it never fires.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <set>

class CHazardWatchDog {
public:
    enum E_Recommendation { eHazardPresent = 0, eNothingToReport = 1, eInvalidTime = 2 };

    CHazardWatchDog() { Reset(); }
    CHazardWatchDog(const CHazardWatchDog&) = default;
    CHazardWatchDog& operator=(const CHazardWatchDog&) = default;
    virtual ~CHazardWatchDog() = default;

    void SetRules(int count, int minutes);
    void GetRules(int& count, int& minutes) const;
    // Forgets the times held.
    void Reset();

    E_Recommendation HeyItHappend(const COleDateTime& time);
    // The span of the events that last made it fire, in whole minutes.
    long GetLastHazardPeriodInMinutes() const { return m_iLastHazardPeriodSeconds / 60; }

private:
    struct EarlierTime {
        bool operator()(const COleDateTime& a, const COleDateTime& b) const { return a < b; }
    };

    std::multiset<COleDateTime, EarlierTime> m_Times;
    int m_iRuleCount = -1;
    int m_iRuleMinutes = -1;
    int m_iLastHazardPeriodSeconds = 0;
};
