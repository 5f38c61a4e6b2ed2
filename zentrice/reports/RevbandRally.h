// Time spent in engine-speed bands, keyed by each band's lower bound.
//
// Units log the seconds the engine spent in up to five bands of engine
// speed, each named by its lower bound. The rally keeps one value per lower
// bound (a later band with the same bound replaces the earlier one), gives
// each band the next band's lower bound as its upper bound, and totals the
// time of the bands that touch an RPM range, such as the engine's sweet
// spot.
//
// Invariants:
// - Bands are kept in ascending order of lower bound, one per bound.
// - Upper bounds are assigned afresh before every total; the last band
//   reaches s_iTopRpm.
// - Every band that touches the range counts, those wholly inside it too.
#pragma once

#include <map>

class CRevbandEntry {
public:
    static constexpr int s_iUnset = -1;

    explicit CRevbandEntry(int lowerRpm) : m_iLowerRpm(lowerRpm) {}

    void SetValue(int value) { m_iValue = value; }
    void SetUpperRpm(int upperRpm) { m_iUpperRpm = upperRpm; }
    int GetLowerRpm() const { return m_iLowerRpm; }
    int GetUpperRpm() const { return m_iUpperRpm; }
    int GetValue() const { return m_iValue; }
    // The value when the band holds the range's low end (lower <= lo < upper)
    // or its high end (lower < hi <= upper), or lies wholly within the range;
    // else 0.
    int GetValueForRpmRange(int lo, int hi) const;

private:
    int m_iLowerRpm;
    int m_iUpperRpm = s_iUnset;
    int m_iValue = s_iUnset;
};

class CRevbandRally {
public:
    static constexpr int s_iTopRpm = 999999;
    static constexpr int s_iNoBands = -1;

    CRevbandRally() = default;
    virtual ~CRevbandRally() = default;

    // Stores the band under its lower bound, replacing one already there.
    bool AddBand(int lowerRpm, int value);
    // -1 without bands; else the sum of the bands' values for the range.
    int GetTotalForRpmRange(int lo, int hi);
    int GetNumBands() const { return static_cast<int>(m_Bands.size()); }

private:
    void AssignUpperBounds();

    std::map<int, CRevbandEntry> m_Bands;
};
