/*
 * Supplies the clock seconds from which the search for a free identifier starts.
 */
#include "shared/ids/UniqueId.h"

#include "shared/time/Clock.h"

std::uint32_t SecondsNowForNewIds()
{
    return CClock::ConvertCOleDateTime2DWORD(CClock::GetUTCCurrentDateTime());
}
