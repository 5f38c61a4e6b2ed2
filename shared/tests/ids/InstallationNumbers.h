// Installation numbers for tests of identifiers: the number is the high part
// of every place, phonebook entry and set made by an office. With its top
// bit set every such identifier reads negative as a signed number and is
// still an identifier; code that judges an identifier by its sign fails on
// one of the two.
#pragma once

#include <cstdint>
#include <string>

namespace idtest {

inline constexpr std::uint32_t kTopBitClear = 0x2A4DAE0B;
inline constexpr std::uint32_t kTopBitSet = 0xC136DB21;
inline constexpr std::uint32_t kInstallations[] = {kTopBitClear, kTopBitSet};

// A test name for a parameterised test over installation numbers.
inline std::string InstallationName(std::uint32_t number)
{
    return number == kTopBitSet ? "TopBitSet" : number == kTopBitClear ? "TopBitClear" : "Other";
}

}  // namespace idtest
