// The times stamped on "call now" requests: requests asked within the same
// second of the local clock are stamped 0.2 s apart, in the order asked, so
// the scheduler keeps that order; a request in a later second starts again
// at the time itself.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <mutex>

namespace drevant {

class CCallNowSpacing {
public:
    // The time to stamp on the next request (local time).
    COleDateTime Next();

private:
    std::mutex m_lock;
    COleDateTime m_last;  // invalid until the first request
    double m_offsetDays = 0;
};

}  // namespace drevant
