/*
 * Turns counter readings into sample keys by adding their distance from the last anchor, in
 * tenths, to the anchor's time; an anchor call must therefore come before KeyOf for a key to mean
 * a time.
 */
#include "zentrice/reports/drusk/SampleClock.h"

#include <cmath>
#include <limits>

#include "shared/time/Clock.h"

namespace {

constexpr double kTenthsPerSecond = 10.0;

}  // namespace

std::int64_t CSampleClock::Tenths(double seconds)
{
    // Truncated toward zero after adding half a tenth; values outside what
    // 64 bits hold (never from a real unit) saturate.
    const double tenths = std::trunc(seconds * kTenthsPerSecond + 0.5);
    constexpr double kLimit = 9.0e18;
    // The negated comparison is also true for NaN, which takes the lower limit here instead of
    // reaching the cast below, where it would be undefined.
    if (!(tenths > -kLimit)) {
        return static_cast<std::int64_t>(-kLimit);
    }
    if (!(tenths < kLimit)) {
        return static_cast<std::int64_t>(kLimit);
    }
    return static_cast<std::int64_t>(tenths);
}

void CSampleClock::AnchorOnSync(double counterSeconds, double utcSeconds)
{
    m_nAnchorCounter = Tenths(counterSeconds);
    m_nAnchorTime = Tenths(utcSeconds);
    ++m_nSyncsUsed;
}

void CSampleClock::AnchorOnRecord(double counterSeconds, const COleDateTime& stamp)
{
    m_nAnchorCounter = Tenths(counterSeconds);
    m_nAnchorTime = static_cast<std::int64_t>(CClock::ConvertCOleDateTime2DWORD(stamp)) * 10;
}

std::int64_t CSampleClock::KeyOf(double counterSeconds) const
{
    const std::int64_t tenths = m_nAnchorTime + (Tenths(counterSeconds) - m_nAnchorCounter);
    // With an anchor of counter 100.0 at time 5000 tenths, counter 102.5 gives 5025 tenths and the
    // key 10050, or 10051 at low fidelity.
    return 2 * tenths + (m_boLowFidelity ? 1 : 0);
}
