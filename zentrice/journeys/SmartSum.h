// The one addition every journey total uses.
//
// Units report figures that may be missing: a negative value (-1 unknown,
// -2 not reported, -3 not applicable) is a sentinel, never a measurement.
// A total therefore starts at a sentinel, takes the first real value as it
// stands, and adds the ones after it; a sentinel offered to it changes
// nothing. So a total is negative exactly when nothing real was ever added,
// and no sentinel ever leaks into a sum.
#pragma once

namespace NJourneySums {

// Adds `value` to `total` unless `value` is negative (or not a number); a
// negative total is replaced by the value. True when the value was taken.
template <class T>
bool AddSmartly(T& total, const T& value)
{
    if (!(value >= 0)) {  // a sentinel, or not a number
        return false;
    }
    if (total < 0) {
        total = value;
    } else {
        total += value;
    }
    return true;
}

}  // namespace NJourneySums
