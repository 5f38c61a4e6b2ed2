// Counts events against a limit.
//
// The back end counts the overflow events reported during one download with
// it. Once the running count reaches the limit the verdict stays "limit
// reached" until Reset.
//
// Invariants:
// - The count never overflows: it stops at the ends of the int range.
// - Until SetRules the limit is -1, so any event of a count of 0 or more
//   reaches it.
#pragma once

class CSimpleWatchDog {
public:
    enum E_Verdict { eLimitReached = 0, eUnderLimit = 1 };

    CSimpleWatchDog() { Reset(); }
    CSimpleWatchDog(const CSimpleWatchDog&) = default;
    CSimpleWatchDog& operator=(const CSimpleWatchDog&) = default;
    virtual ~CSimpleWatchDog() = default;

    void SetRules(int limit) { m_iLimit = limit; }
    void GetRules(int& limit) const { limit = m_iLimit; }
    // Count 0, verdict under the limit.
    void Reset();

    // Adds n to the count: under the limit it answers so and leaves the
    // stored verdict; otherwise the verdict becomes "limit reached".
    E_Verdict HeyItHappend(int n);
    int GetNumHappenings() const { return m_iHappenings; }
    E_Verdict GetVerdict() const { return m_eVerdict; }

private:
    int m_iLimit = -1;
    int m_iHappenings = 0;
    E_Verdict m_eVerdict = eUnderLimit;
};
