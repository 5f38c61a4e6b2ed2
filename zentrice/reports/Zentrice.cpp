#include "zentrice/reports/Zentrice.h"

#include "shared/time/Clock.h"

#include <cmath>

namespace {

// Days from 30 December 1899 (the window's own day 0) to 21 March 1988, the
// shift reference day; the window is built on 31 December 1899 (day 1).
constexpr double kDaysToShiftReferenceDay = 32222;
constexpr double kWindowDay = 1;
constexpr double kHalfSecondInDays = 0.5 / 86400;

// The first measurement units of a report-centre request.
constexpr auto kCentreDistanceUnits = static_cast<NOrbelMetrics::E_DistanceUnits>(51);
constexpr auto kCentreFluidUnits = NOrbelMetrics::eFluidLitres;
constexpr auto kCentreEconomyUnits = static_cast<NOrbelMetrics::E_FuelEconomyUnits>(71);
constexpr auto kCentreOdometerUnits = NOrbelMetrics::eOdometerKilometres;
constexpr auto kCentreTemperatureUnits = NOrbelMetrics::eTemperatureCelsius;

COleDateTime AddDays(const COleDateTime& dt, double days) { return COleDateTime(dt.m_dt + days); }

// A daily window from two times of day: [s, e] one day on, e a day later
// when it is not after s (equal times give 24 hours).
CChunk DailyWindow(const COleDateTime& startTime, const COleDateTime& endTime)
{
    const COleDateTime s = CClock::GetTimeOnly(startTime);
    COleDateTime e = CClock::GetTimeOnly(endTime);
    if (e <= s) {
        e = AddDays(e, 1);
    }
    return CChunk(AddDays(s, 1), AddDays(e, 1));
}

// Local times of day to UTC by the rules in force on the reference date,
// the local first day of the period: each end moves by the offset in force
// at that end on that day (the end on the next day when the window passes
// midnight), so a shift on the day of a clock change keeps its local times.
// A whole day keeps 24 hours, moved by the offset at its start, since the
// one window serves every day of the period: shortened to 23 hours it would
// leave an hour of each later day out. The window lies one day past day 0,
// so one that moves back across midnight stays positive.
void ShiftWindowToUTC(CChunk& window, const COleDateTime& referenceDate)
{
    const double dayZero = CClock::GetDateOnly(referenceDate).m_dt - kWindowDay;
    const auto offsetAt = [dayZero](const COleDateTime& timeInWindow) {
        const double local = dayZero + timeInWindow.m_dt;
        return CClock::ConvertSmartlyFromLocalToUTC(COleDateTime(local)).m_dt - local;
    };
    const double startOffset = offsetAt(window.GetStart());
    const bool wholeDay = std::fabs(window.GetEnd().m_dt - window.GetStart().m_dt - 1.0) < kHalfSecondInDays;
    const double endOffset = wholeDay ? startOffset : offsetAt(window.GetEnd());
    window.SetStartAndEnd(COleDateTime(window.GetStart().m_dt + startOffset),
                          COleDateTime(window.GetEnd().m_dt + endOffset));
}

// Onto the shift reference day, whole seconds.
void MoveToShiftReferenceDay(CChunk& window)
{
    window.SetStartAndEnd(CClock::Equalize(AddDays(window.GetStart(), kDaysToShiftReferenceDay)),
                          CClock::Equalize(AddDays(window.GetEnd(), kDaysToShiftReferenceDay)));
}

}  // namespace

CZentrice::ProgressFunc CZentrice::s_fpUpdateProgressBar = nullptr;
void* CZentrice::s_ccpUpdateProgressBar = nullptr;
CZentrice::QueueFlushFunc CZentrice::s_fpQueueFlusher = nullptr;
void* CZentrice::s_ccpQueueFlusher = nullptr;
CZentrice::AddressFunc CZentrice::s_fpGetAddressAndPostcode = nullptr;
void* CZentrice::s_ccpGetAddressAndPostcode = nullptr;
NReportObjects::IReportObjectFactory* CZentrice::s_pReportObjectFactory = nullptr;

CZentrice::CZentrice() : m_ShiftInfo(CChunk()) {}

CZentrice::CZentrice(const std::string& subject, const CChunk& analysis, const CChunk& shift)
    : m_AnalysisPeriod(analysis), m_ShiftWindow(shift), m_ShiftInfo(shift), m_strSubjectName(subject)
{
}

CZentrice::CZentrice(const CZentrice& other) = default;

// ---- Factories ----

CZentrice CZentrice::InternalFormat(const std::string& subject, const CChunk& analysis, const CChunk& shift)
{
    return CZentrice(subject, analysis, shift);
}

CZentrice CZentrice::UserDialogFormat(const std::string& subject, const CChunk& period, const CChunk& shift,
                                      bool useLocalTime)
{
    CChunk analysis;
    ConvertAnalysisPeriodFromUser2Internal(period.GetStart(), period.GetEnd(), useLocalTime, analysis);
    CChunk window;
    ConvertShiftPeriodFromUser2Internal(shift.GetStart(), shift.GetEnd(), period.GetStart(), useLocalTime, window);
    CZentrice request(subject, analysis, window);
    request.m_UserAnalysisPeriod = period;
    if (period.DoesSpanOverFullDays()) {
        // 1 March 00:00 to 3 March 00:00 was entered as the days 1 to 2 March.
        request.m_UserAnalysisPeriod.SetEnd(CClock::SubtractOneDayFromDateTime(period.GetEnd()));
    }
    request.m_UserShift.SetStartAndEnd(shift.GetStart(), shift.GetEnd());
    request.m_boUseLocalTime = useLocalTime;
    return request;
}

CZentrice CZentrice::ReportCentreFormat(const std::string& subject, const COleDateTime& startDate,
                                        const COleDateTime& endDate, const COleDateTime& startTime,
                                        const COleDateTime& endTime, const COleDateTime& shiftStart,
                                        const COleDateTime& shiftEnd, bool usePeriodTimes, bool useShift,
                                        bool useLocalTime)
{
    const CReportDisplayInfo display(startDate, endDate, startTime, endTime, shiftStart, shiftEnd, usePeriodTimes,
                                     useShift, useLocalTime, kCentreDistanceUnits, kCentreFluidUnits,
                                     kCentreEconomyUnits, kCentreOdometerUnits, kCentreTemperatureUnits);
    const COleDateTime firstDay = CClock::GetDateOnly(startDate);
    const COleDateTime lastDay = CClock::GetDateOnly(endDate);
    COleDateTime start = firstDay;
    COleDateTime end = CClock::AddOneDayToDateTime(lastDay);
    if (usePeriodTimes) {
        start = CClock::CombineDateAndTime(firstDay, startTime);
        end = CClock::CombineDateAndTime(lastDay, endTime);
    }
    CChunk analysis;
    ConvertAnalysisPeriodFromUser2Internal(start, end, useLocalTime, analysis);

    COleDateTime s(0.0);
    COleDateTime e(0.0);
    if (useShift) {
        s = CClock::Equalize(CClock::GetTimeOnly(shiftStart));
        e = CClock::Equalize(CClock::GetTimeOnly(shiftEnd));
    }
    CChunk window = DailyWindow(s, e);
    if (useLocalTime) {
        // By the rules of the period's first local day, like the user
        // dialog's form, so a report over the other daylight-saving season
        // is not an hour off; a 24-hour window is converted too, so days
        // still begin at local midnight.
        ShiftWindowToUTC(window, start);
    }
    MoveToShiftReferenceDay(window);

    CZentrice request(subject, analysis, window);
    request.m_DisplayInfo = display;
    request.m_boUseLocalTime = useLocalTime;
    return request;
}

// ---- Periods ----

bool CZentrice::CheckOK_AnalysisPeriodFromUser(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() != COleDateTime::invalid && b.GetStatus() != COleDateTime::invalid;
}

bool CZentrice::ConvertAnalysisPeriodFromUser2Internal(const COleDateTime& start, const COleDateTime& end,
                                                       bool useLocalTime, CChunk& out)
{
    COleDateTime s = start;
    COleDateTime e = end;
    if (useLocalTime) {
        s = CClock::ConvertSmartlyFromLocalToUTC(s);
        e = CClock::ConvertSmartlyFromLocalToUTC(e);
    }
    out.SetStartAndEnd(CClock::Equalize(s), CClock::Equalize(e));
    return true;
}

bool CZentrice::ConvertShiftPeriodFromUser2Internal(const COleDateTime& start, const COleDateTime& end,
                                                    const COleDateTime& referenceDate, bool useLocalTime,
                                                    CChunk& out)
{
    const COleDateTime s = CClock::GetTimeOnly(CClock::Equalize(start));
    const COleDateTime e = CClock::GetTimeOnly(CClock::Equalize(end));
    CChunk window = DailyWindow(s, e);
    if (useLocalTime) {  // a 24-hour window too, so days begin at local midnight
        ShiftWindowToUTC(window, referenceDate);
    }
    MoveToShiftReferenceDay(window);
    out.SetStartAndEnd(window.GetStart(), window.GetEnd());
    return true;
}

bool CZentrice::CreateInternalAnalysisPeriods(const CChunk& period, CChunk& readPeriod, CChunk& tripPeriod)
{
    readPeriod.SetStartAndEnd(period.GetStart(), period.GetEnd());
    readPeriod.BloatToFullDay();
    readPeriod.Bloat(2, 2);
    tripPeriod.SetStartAndEnd(readPeriod.GetStart(), readPeriod.GetEnd());
    tripPeriod.Bloat(0, 1);
    for (CChunk* chunk : {&readPeriod, &tripPeriod}) {
        chunk->SetStartAndEnd(CClock::Equalize(chunk->GetStart()), CClock::Equalize(chunk->GetEnd()));
    }
    return true;
}

// ---- Settings ----

void CZentrice::SetSecondsBetweenFixExtract(unsigned long seconds)
{
    m_CalculationInfo.SetSecondsBetweenFixes(static_cast<int>(seconds));
}

unsigned long CZentrice::GetSecondsBetweenFixExtract() const
{
    return static_cast<unsigned long>(m_CalculationInfo.GetSecondsBetweenFixes());
}

void CZentrice::SetFileCreationPath(const std::string& path)
{
    if (!path.empty()) {
        m_strFileCreationPath = path;
    }
}

void CZentrice::SetFleetStructureInfo(const std::vector<std::string>& directories,
                                      const std::vector<std::string>& aliases)
{
    m_FleetDirectories = directories;
    m_FleetAliases = aliases;
}

void CZentrice::SetDriverInfo(const std::vector<CDriverDetails>& drivers)
{
    m_Drivers = drivers;
    m_DisplayInfo.SetDriverInfo(drivers);
}

void CZentrice::SetNameMap(const std::map<long, std::string>& names) { m_DisplayInfo.SetNameInfo(names); }

void CZentrice::SetMeasurementUnitPrefs(long distance, long fluid, long economy, long odometer, long temperature)
{
    m_lDistanceUnits = distance;
    m_lFluidUnits = fluid;
    m_lEconomyUnits = economy;
    m_lOdometerUnits = odometer;
    m_DisplayInfo.SetMeasurementPrefs(static_cast<NOrbelMetrics::E_DistanceUnits>(distance),
                                      static_cast<NOrbelMetrics::E_FluidUnits>(fluid),
                                      static_cast<NOrbelMetrics::E_FuelEconomyUnits>(economy),
                                      static_cast<NOrbelMetrics::E_OdometerUnits>(odometer),
                                      static_cast<NOrbelMetrics::E_TemperatureUnits>(temperature));
}

// ---- Callbacks ----

void CZentrice::SetUpdateProgressBarFuncPtr(ProgressFunc function, void* context)
{
    s_fpUpdateProgressBar = function;
    s_ccpUpdateProgressBar = context;
}

void CZentrice::SetQueueFlushingFuncPtr(QueueFlushFunc function, void* context)
{
    s_fpQueueFlusher = function;
    s_ccpQueueFlusher = context;
}

void CZentrice::SetAddressAndPostcodeFuncPtr(AddressFunc function, void* context)
{
    s_fpGetAddressAndPostcode = function;
    s_ccpGetAddressAndPostcode = context;
}

void CZentrice::SetReportObjectFactory(NReportObjects::IReportObjectFactory* factory)
{
    s_pReportObjectFactory = factory;
}

bool CZentrice::UpdateProgressBarDisplay_Caller(const std::string& text, const double& amount)
{
    return s_fpUpdateProgressBar != nullptr && s_fpUpdateProgressBar(s_ccpUpdateProgressBar, text, amount);
}

bool CZentrice::FlushPendingUnitData_Caller(const std::string& unitId)
{
    if (s_fpQueueFlusher == nullptr) {
        return false;
    }
    s_fpQueueFlusher(s_ccpQueueFlusher, unitId);
    return true;
}

bool CZentrice::GetAddressAndPostcode_Caller(const double& latitude, const double& longitude, std::string& address,
                                             std::string& postcode)
{
    address = "Address Not Setup";
    postcode = "Not Setup";
    if (s_fpGetAddressAndPostcode == nullptr) {
        return false;
    }
    s_fpGetAddressAndPostcode(s_ccpGetAddressAndPostcode, latitude, longitude, address, postcode);
    return true;
}
