// What the event viewer's tests share: the moment their events happen.
#pragma once

#include "platform/datetime/COleDateTime.h"

namespace eventviewertest {

inline const COleDateTime kUtc(2026, 3, 4, 10, 20, 30);

}  // namespace eventviewertest
