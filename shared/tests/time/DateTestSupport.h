// Dates written as the tests read them: the calendar date and time of day.
#pragma once

#include "platform/datetime/COleDateTime.h"

namespace kovra_test {

inline COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return COleDateTime(y, mo, d, h, mi, s);
}

}  // namespace kovra_test
