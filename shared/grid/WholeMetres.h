// Rounding of National Grid eastings and northings to the whole metres that
// grid positions are kept in (unsigned 32-bit values).
//
// Invariants:
// - Rounding is half up: 0.5 is added and the result truncated, so
//   530000.5 gives 530001 and 530000.49 gives 530000.
// - A value that is not finite, is negative, or does not fit 32 bits is
//   refused and the output left as it was; nothing is ever converted out of
//   range.
#pragma once

#include <cmath>
#include <cstdint>

namespace NWholeMetres {

inline bool RoundToWholeMetres(double value, std::uint32_t& metres)
{
    constexpr double kFirstValueTooLarge = 4294967296.0;
    if (!std::isfinite(value) || value < 0.0 || value + 0.5 >= kFirstValueTooLarge) {
        return false;
    }
    metres = static_cast<std::uint32_t>(value + 0.5);
    return true;
}

}  // namespace NWholeMetres
