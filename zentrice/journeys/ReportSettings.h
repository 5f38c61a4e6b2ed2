// The option records a report request carries into the crunchers and the
// report calculations, and the daily shift window questions they ask.
//
// CReportDisplayInfo says how results are shown (period and shift as the
// user entered them, local or UTC times, measurement units, display modes,
// drivers, a name map, the title); CReportCalculationInfo how they are
// computed (fix spacing, position reduction, distance and geofence
// methods); CShift is a daily shift as the report tables state it.
// IShiftInfo / CShiftInfo answer whether an interval holds a shift boundary
// and in which shift day a moment lies.
//
// Invariants:
// - All are plain values: no threads, no persistence, copies are complete.
// - A display record that uses no shift (or no analysis times) keeps the
//   shift (or analysis) times at the standard invalid date-time whatever
//   it was given.
// - A shift's day window lies on 1 January 1970 and ends at most one day
//   later; equal start and end times of day make it 24 hours long.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "comms/sms/DriverPresets.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Chunk.h"

class CReportDisplayInfo {
public:
    enum E_EntityType : int { eEntityNotSet = 0, eEntityUnit = 1, eEntityGroup = 2 };
    enum E_DisplayMode : int { eDisplayDetailed = 1, eDisplaySummary = 2 };
    enum E_IdlingDisplayMode : int { eIdlingDisplayDefault = 3 };

    CReportDisplayInfo();
    CReportDisplayInfo(const COleDateTime& startDate, const COleDateTime& endDate, const COleDateTime& startTime,
        const COleDateTime& endTime, const COleDateTime& shiftStart, const COleDateTime& shiftEnd, bool usesTimes,
        bool usesShift, bool usesLocalTime, NOrbelMetrics::E_DistanceUnits distance,
        NOrbelMetrics::E_FluidUnits fluid, NOrbelMetrics::E_FuelEconomyUnits economy,
        NOrbelMetrics::E_OdometerUnits odometer, NOrbelMetrics::E_TemperatureUnits temperature);
    CReportDisplayInfo(const CReportDisplayInfo&) = default;
    CReportDisplayInfo& operator=(const CReportDisplayInfo&) = default;
    virtual ~CReportDisplayInfo() = default;

    COleDateTime GetAnalysisPeriodStartDate() const { return m_AnalysisStartDate; }
    COleDateTime GetAnalysisPeriodEndDate() const { return m_AnalysisEndDate; }
    COleDateTime GetAnalysisPeriodStartTime() const { return m_AnalysisStartTime; }
    COleDateTime GetAnalysisPeriodEndTime() const { return m_AnalysisEndTime; }
    COleDateTime GetShiftStartTime() const { return m_ShiftStart; }
    COleDateTime GetShiftEndTime() const { return m_ShiftEnd; }
    bool IsUsedAnalysisPeriodTimes() const { return m_boUsesTimes; }
    bool IsUsedShift() const { return m_boUsesShift; }
    bool IsUsedLocalTime() const { return m_boUsesLocalTime; }
    E_DisplayMode GetDisplayMode() const { return m_DisplayMode; }
    E_IdlingDisplayMode GetIdlingDisplayMode() const { return m_IdlingDisplayMode; }
    short GetDistanceUnits() const { return static_cast<short>(m_DistanceUnits); }
    short GetFluidUnits() const { return static_cast<short>(m_FluidUnits); }
    short GetEconomyUnits() const { return static_cast<short>(m_EconomyUnits); }
    short GetOdometerUnits() const { return static_cast<short>(m_OdometerUnits); }
    short GetTemperatureUnits() const { return static_cast<short>(m_TemperatureUnits); }
    long GetMinimumShowTime() const { return m_lMinimumShowTime; }
    const std::string& GetTitle() const { return m_strTitle; }
    E_EntityType GetTitleType() const { return m_TitleType; }

    void SetDisplayMode(E_DisplayMode mode) { m_DisplayMode = mode; }
    void SetIdlingDisplayMode(E_IdlingDisplayMode mode) { m_IdlingDisplayMode = mode; }
    void SetMinimumShowTime(long seconds) { m_lMinimumShowTime = seconds; }
    void SetTitleInfo(const std::string& title, E_EntityType type);
    void SetMeasurementPrefs(NOrbelMetrics::E_DistanceUnits distance, NOrbelMetrics::E_FluidUnits fluid,
        NOrbelMetrics::E_FuelEconomyUnits economy, NOrbelMetrics::E_OdometerUnits odometer,
        NOrbelMetrics::E_TemperatureUnits temperature);

    void SetDriverInfo(const std::vector<CDriverDetails>& drivers) { m_Drivers = drivers; }
    // The first listed driver with the id; empty when none.
    std::string GetDriverName(int driverId) const;
    // Merges the names in, a given id replacing the stored name.
    void SetNameInfo(const std::map<long, std::string>& names);
    std::string GetName(long id) const;

    std::string GetTimeZoneDescription() const;
    // Local time when local time is used and the date-time is valid.
    COleDateTime ConvertForUser(const COleDateTime& utc) const;
    double ConvertTemperatureForUser(const double& kelvin, NOrbelMetrics::E_TemperatureUnits units) const;

    // -1 for a negative part, part / whole * 100 for a positive whole, else 0.
    static void GetPercentage(const double& part, const double& whole, double& percent);
    // Whole percentages of four shares, nudged to add up to 100 by giving
    // the difference to a single largest value. False, outputs untouched,
    // when a share is negative; otherwise true only when a nudge was due.
    static bool GetFiddledPercentages(const double& a, const double& b, const double& c, const double& d,
        double& pa, double& pb, double& pc, double& pd);

private:
    static COleDateTime GetStandardInvalidDateTime();
    void StandardizeMembers();

    std::string m_strTitle;
    E_EntityType m_TitleType = eEntityNotSet;
    COleDateTime m_AnalysisStartDate;
    COleDateTime m_AnalysisEndDate;
    COleDateTime m_AnalysisStartTime;
    COleDateTime m_AnalysisEndTime;
    COleDateTime m_ShiftStart;
    COleDateTime m_ShiftEnd;
    bool m_boUsesTimes = false;
    bool m_boUsesShift = false;
    bool m_boUsesLocalTime = false;
    NOrbelMetrics::E_DistanceUnits m_DistanceUnits{};
    NOrbelMetrics::E_FluidUnits m_FluidUnits{};
    NOrbelMetrics::E_FuelEconomyUnits m_EconomyUnits{};
    NOrbelMetrics::E_OdometerUnits m_OdometerUnits{};
    NOrbelMetrics::E_TemperatureUnits m_TemperatureUnits{};
    std::vector<CDriverDetails> m_Drivers;
    E_DisplayMode m_DisplayMode = eDisplayDetailed;
    E_IdlingDisplayMode m_IdlingDisplayMode = eIdlingDisplayDefault;
    std::map<long, std::string> m_Names;
    long m_lMinimumShowTime = 0;
};

class CReportCalculationInfo {
public:
    enum E_PositionReductionMethod : int { ePositionReductionNone = 0 };
    // Which distance a moving interval gets: the unit's odometer difference
    // or the journey distance the unit reported.
    enum E_DistanceCalculationMethod : int { eDistanceFromOdometer = 2, eDistanceFromUnitJourney = 3 };
    enum E_GeofenceCalculationMethod : int { eGeofenceFromMessages = 0, eGeofenceFromPositions = 1 };

    CReportCalculationInfo() = default;
    CReportCalculationInfo(const CReportCalculationInfo&) = default;
    CReportCalculationInfo& operator=(const CReportCalculationInfo&) = default;
    virtual ~CReportCalculationInfo() = default;

    int GetSecondsBetweenFixes() const { return m_iSecondsBetweenFixes; }
    void SetSecondsBetweenFixes(int seconds) { m_iSecondsBetweenFixes = seconds; }
    E_PositionReductionMethod GetPositionReportReductionType() const { return m_PositionReduction; }
    void SetPositionReportReductionType(E_PositionReductionMethod method) { m_PositionReduction = method; }
    E_DistanceCalculationMethod GetDistanceCalculationMethod() const { return m_DistanceMethod; }
    void SetDistanceCalculationMethod(E_DistanceCalculationMethod method) { m_DistanceMethod = method; }
    E_GeofenceCalculationMethod GetGeofenceCalculationMethod() const { return m_GeofenceMethod; }
    void SetGeofenceCalculationMethod(E_GeofenceCalculationMethod method) { m_GeofenceMethod = method; }

private:
    int m_iSecondsBetweenFixes = 0;
    E_PositionReductionMethod m_PositionReduction = ePositionReductionNone;
    E_DistanceCalculationMethod m_DistanceMethod = eDistanceFromUnitJourney;
    E_GeofenceCalculationMethod m_GeofenceMethod = eGeofenceFromMessages;
};

class CShift {
public:
    // An inactive shift keeps every date-time null and every flag false.
    CShift(const COleDateTime& start, const COleDateTime& end, bool included, bool active);
    CShift(const CShift&) = default;
    CShift& operator=(const CShift&) = default;
    virtual ~CShift() = default;

    const COleDateTime& GetStartShift() const { return m_Start; }
    const COleDateTime& GetEndShift() const { return m_End; }
    const COleDateTime& GetStartShiftTimeOnly() const { return m_StartTimeOnly; }
    const COleDateTime& GetEndShiftTimeOnly() const { return m_EndTimeOnly; }
    bool GetGoesOverMidnight() const { return m_boOverMidnight; }
    bool GetIsIncluded() const { return m_boIncluded; }
    bool GetIsActive() const { return m_boActive; }

protected:
    void testInvariants() const {}

private:
    COleDateTime m_Start;
    COleDateTime m_End;
    bool m_boIncluded = false;
    bool m_boActive = false;
    bool m_boOverMidnight = false;
    COleDateTime m_StartTimeOnly;
    COleDateTime m_EndTimeOnly;
};

// The shift questions the crunchers ask.
class IShiftInfo {
public:
    virtual ~IShiftInfo() = default;
    // The earliest shift start or end strictly inside the interval.
    virtual bool GetShiftBoundaryInside(const CAnyChunk& interval, COleDateTime& boundary) = 0;
    // Whether the moment lies in a shift (start included, end excluded),
    // and when that shift began.
    virtual bool GetShiftStart(const COleDateTime& time, COleDateTime& shiftStart) = 0;
    virtual COleDateTime GetShiftStartOfChunk(const CAnyChunk& interval) = 0;
    virtual COleDateTime GetStartTimeOfDay() = 0;
    virtual COleDateTime GetEndTimeOfDay() = 0;
    // The shift covers all 24 hours.
    virtual bool IsWholeDay() = 0;
};

class CShiftInfo : public IShiftInfo {
public:
    explicit CShiftInfo(const CAnyChunk& shift);

    bool GetShiftBoundaryInside(const CAnyChunk& interval, COleDateTime& boundary) override;
    bool GetShiftStart(const COleDateTime& time, COleDateTime& shiftStart) override;
    COleDateTime GetShiftStartOfChunk(const CAnyChunk& interval) override;
    COleDateTime GetStartTimeOfDay() override { return m_StartTimeOfDay; }
    COleDateTime GetEndTimeOfDay() override { return m_EndTimeOfDay; }
    bool IsWholeDay() override;

    const CChunk& GetDayWindow() const { return m_DayWindow; }

private:
    COleDateTime m_StartTimeOfDay;
    COleDateTime m_EndTimeOfDay;
    CChunk m_DayWindow;
};

// Moves the shift onto 1 January 1970 at its times of day; an end not
// later in the day than the start moves to 2 January.
void ReduceShiftToTimesOfDay(CAnyChunk& shift);
