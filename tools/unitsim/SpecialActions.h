// A simulated unit's answers to the office's special actions: a remote
// reset, a spot location, a fuel flow meter set-up, writing or reading the
// unit's parameters. A unit answers every action with its acknowledgement;
// before it, a spot location gets a real-time fix and a parameter read the
// unit's two parameter records. The script may make the unit leave out
// those records or the whole answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/unitsim/Records.h"
#include "tools/unitsim/Script.h"

namespace unitsim {

inline constexpr std::uint16_t kSpecialActionType = 40;

// The frames answering a good special-action frame, in order. The action
// is appended to `seen` as "<action> <parameter>", followed by " <text>"
// when the action carries a text.
std::vector<Bytes> SpecialActionAnswer(const Bytes& frame, SpecialAnswer answer, std::vector<std::string>& seen);

}  // namespace unitsim
