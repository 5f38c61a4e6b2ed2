// A small feed of events of every category, for the demo window and the
// window tests: an unacknowledged SOS, an acknowledged one, warnings and the
// events the engine raises itself.
#pragma once

#include "comms/fleet/OrbelEvent.h"

#include <memory>
#include <vector>

namespace lumvex::events {

std::vector<std::unique_ptr<COrbelEvent>> SampleEventFeed();

}  // namespace lumvex::events
