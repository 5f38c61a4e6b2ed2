/*
 * Turns a UTC analysis period and a shift into display values and appends them to a metrics row.
 * Of does all the conversion up front; the two Add methods only copy the stored values out, so the
 * order of their AddItem calls is the order of the columns.
 */
#include "zentrice/reports/frame/ShownPeriod.h"

#include "shared/time/Clock.h"
#include "shared/time/DialogConverter.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/TableStruct.h"

namespace {

// A time of day as it reads locally on the given (UTC) date.
COleDateTime LocalTimeOfDay(const COleDateTime& timeOfDay, const COleDateTime& onDate)
{
    // The date matters because the local offset can differ between summer and winter.
    const COleDateTime local = CClock::ConvertSmartlyFromUTCToLocal(CClock::CombineDateAndTime(onDate, timeOfDay));
    return CClock::GetTimeOnly(local);
}

}  // namespace

SShownPeriod SShownPeriod::Of(const CAnyChunk& analysis, const CShift& shift, bool localTime)
{
    SShownPeriod shown;
    CChunk period(analysis.GetStart(), analysis.GetEnd());
    if (localTime) {
        period.SetStartAndEnd(CClock::ConvertSmartlyFromUTCToLocal(period.GetStart()),
                              CClock::ConvertSmartlyFromUTCToLocal(period.GetEnd()));
    }
    // Must follow the conversion above, so that with local time midnight is judged on the clock
    // the user sees.
    CDialogConverter::ConvertToDialogAnalysisPeriod(period);
    shown.analysisStart = period.GetStart();
    shown.analysisEnd = period.GetEnd();
    // Taken from the untouched analysis, since the period's end may just have been moved.
    shown.spanSeconds = analysis.GetSpanInSeconds();
    shown.shiftStart = shift.GetStartShiftTimeOnly();
    shown.shiftEnd = shift.GetEndShiftTimeOnly();
    // An inactive shift keeps its stored times of day even with local time.
    if (localTime && shift.GetIsActive()) {
        shown.shiftStart = LocalTimeOfDay(shown.shiftStart, analysis.GetStart());
        shown.shiftEnd = LocalTimeOfDay(shown.shiftEnd, analysis.GetStart());
    }
    shown.shiftIncluded = shift.GetIsIncluded();
    shown.timeZone = CClock::GetTimeZoneString(localTime ? 1 : 0);
    shown.localTime = localTime;
    return shown;
}

void SShownPeriod::AddPeriodAndShift(CTableEntry& row) const
{
    row.AddItem(analysisStart);
    row.AddItem(analysisEnd);
    row.AddItem(spanSeconds);
    row.AddItem(shiftStart);
    row.AddItem(shiftEnd);
    row.AddItem(shiftIncluded);
}

void SShownPeriod::AddZone(CTableEntry& row) const
{
    row.AddItem(timeZone.c_str());
    row.AddItem(localTime);
}
