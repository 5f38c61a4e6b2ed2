// The last updated time of an upload list: the latest of the times that
// together say when what the list holds last changed.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <initializer_list>

namespace NUploadTimes {

// The latest valid time of the list; the first one when none is valid.
inline COleDateTime Latest(std::initializer_list<COleDateTime> times)
{
    COleDateTime latest = *times.begin();
    bool haveValid = false;
    for (const COleDateTime& time : times) {
        if (time.GetStatus() != COleDateTime::valid) continue;
        if (!haveValid || time > latest) latest = time;
        haveValid = true;
    }
    return latest;
}

}  // namespace NUploadTimes
