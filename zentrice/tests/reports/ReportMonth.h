// Times in the month the seeded report fleet's records fall in, March 2006,
// for the golden report runs.
#pragma once

#include "platform/datetime/COleDateTime.h"

namespace report_test {

inline COleDateTime March2006(int day, int hour, int minute = 0, int second = 0)
{
    return COleDateTime(2006, 3, day, hour, minute, second);
}

}  // namespace report_test
