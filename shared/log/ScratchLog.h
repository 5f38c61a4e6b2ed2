// The log of a fuzz target: millions of inputs, started in whatever folder,
// must not grow an Application.log there. Every fuzz target that reaches the
// log calls SendLogToScratch() first in each run.
#pragma once

#include "shared/log/Log.h"

inline void SendLogToScratch()
{
    static const bool sent = [] {
        CLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)sent;
}
