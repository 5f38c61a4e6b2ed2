// The mapping from a unit's bus counter to time, for DRUSK samples.
//
// A sample key is 2 × T + f: T the sample time in tenths of a second since
// 1970 UTC, f 0 for high fidelity (the counter anchored on a time-sync pair)
// and 1 for low fidelity (anchored on a record's logging time). Keys sort by
// time, and at one tenth high before low. All counter arithmetic is 64-bit:
// unit counters reach the 32-bit limits.
#pragma once

#include <cstdint>

#include "platform/datetime/COleDateTime.h"

class CSampleClock {
public:
    // Anchors on a sync pair: the unit's counter and the UTC time, both in
    // seconds. Counts one sync used.
    void AnchorOnSync(double counterSeconds, double utcSeconds);
    // Anchors on a record: its first packet's counter (seconds) and its
    // logging time stamp.
    void AnchorOnRecord(double counterSeconds, const COleDateTime& stamp);

    std::int64_t KeyOf(double counterSeconds) const;

    void SetLowFidelity() { m_boLowFidelity = true; }
    void ClearLowFidelity() { m_boLowFidelity = false; }
    bool IsLowFidelity() const { return m_boLowFidelity; }
    int GetSyncsUsed() const { return m_nSyncsUsed; }

    static std::int64_t Tenths(double seconds);

private:
    std::int64_t m_nAnchorCounter = -1;
    std::int64_t m_nAnchorTime = 0;
    bool m_boLowFidelity = true;
    int m_nSyncsUsed = 0;
};
