/*
 * Rewrites a period in place: 1 May 00:00 to 3 May 00:00 then ends 2 May 23:59:59; other ends stay
 * untouched.
 */
#include "shared/time/DialogConverter.h"

#include "shared/time/Clock.h"

bool CDialogConverter::ConvertToDialogAnalysisPeriod(CAnyChunk& period)
{
    if (!CClock::Is1stDateBefore2ndDate(period.GetStart(), period.GetEnd()) || !CClock::IsMidnight(period.GetEnd())) {
        return false;
    }
    COleDateTime end = CClock::SubtractOneDayFromDateTime(period.GetEnd());
    CClock::SetTimeToEndOfDay(end);
    period.SetEnd(end);
    return true;
}
