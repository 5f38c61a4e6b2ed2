// The installation number: the high 32 bits of every new identifier of
// places, sets and phonebook entries made here, so identifiers made by two
// installations never meet. Kept as the machine value
// "<key stem>\Prefs\InstallationNumber"; made once, at random and never 0,
// when missing, and never changed afterwards.
#pragma once

#include <cstdint>

namespace drevant {

// The stored number, made and stored first when missing (a store that
// cannot be written is logged and the number used for this process). Also
// sets OrbelPrefs.InstallationNumber.
std::uint32_t ObtainInstallationNumber();

}  // namespace drevant
