// The journey builder: turns one unit's messages over an analysis period
// into an ordered list of journey entries, with their shift days, driving,
// standing and idling times, and the totals over all of them.
//
// A journey is found from ignition records (on, off) and from fixes: the
// vehicle moves from the first fix at 2 km/h or more and stops at the first
// fix of a run of slower fixes that lasts the stationary span.
//
// Invariants:
// - Everything is computed in the constructor; the builder is read-only
//   afterwards and owns its entries.
// - Missing values are never errors: they show as invalid times, 999.0
//   places and negative doubles, and no total counts them.
// - Linear in the messages apart from the short backward walks for the stop
//   index and the fix before a journey.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drevant/extraction/journeys/JourneyEntry.h"
#include "drevant/extraction/journeys/TripFind.h"
#include "platform/datetime/COleDateTime.h"

class CMessage;
class CMessageCollection;
class CShift;

class CJEntryCreator {
public:
    static constexpr int s_iMinKphSpeedForMoving = 2;
    static constexpr double s_dblMaxDistanceForGhostJourney = 0.05;
    static constexpr double s_dblMaxNonFerryDistanceKm = 1.0;
    static constexpr int s_iInvalidIndex = -1;

    using JourneyList = std::vector<std::unique_ptr<CJourneyEntry>>;

    CJEntryCreator(CMessageCollection& messages, int minutesForVehicleStationary, bool localTime, bool metric,
                   const CShift& shift);
    virtual ~CJEntryCreator() = default;
    CJEntryCreator(const CJEntryCreator&) = delete;
    CJEntryCreator& operator=(const CJEntryCreator&) = delete;

    const JourneyList& GetJourneyList() const { return m_journeys; }
    bool IsFuelInfoAvailable() const { return m_fuelData; }
    bool IsIgnitionInfoAvailable() const { return m_ignitionData; }
    bool IsMetric() const { return m_metric; }
    bool IsLocalTimeZone() const { return m_localTime; }
    int GetMaxSpeedForVehicleStationary() const { return s_iMinKphSpeedForMoving; }
    const COleDateTimeSpan& GetMinTimeForVehicleStationary() const { return m_stationarySpan; }
    bool GetIsShiftActive() const;

    double GetOverallAverageSpeed() const { return m_overallAverageSpeed; }
    double GetMaxFixSpeed() const { return m_maxFixSpeed; }
    double GetMaxIgnitionSpeed() const { return m_maxIgnitionSpeed; }
    double GetTotalAccumulatedDistance() const { return m_totalAccumulated; }
    double GetTotalBaseCalculatedDistance() const { return m_totalBaseCalculated; }
    double GetTotalMapXDistance() const { return m_totalMapX; }
    double GetTotalIgnitionDistance() const { return m_totalIgnition; }
    double GetTotalRemoteCalculatedDistance() const { return m_totalRemoteCalculated; }
    double GetAverageIgnitionFuel() const { return m_averageIgnitionFuel; }
    double GetAverageFuelConsumption() const { return m_averageFuelConsumption; }
    double GetTotalFuel() const { return m_totalFuel; }
    std::int32_t GetTotalDrivingTime() const { return m_totalDriving; }
    std::int32_t GetTotalIdlingTime() const { return m_totalIdling; }
    std::int32_t GetTotalStandingTime() const { return m_totalStanding; }
    const COleDateTime& GetAnalysisStart() const { return m_analysisStart; }
    const COleDateTime& GetAnalysisEnd() const { return m_analysisEnd; }
    std::int32_t GetShiftIdlingTime() const { return m_shiftIdling; }
    std::int32_t GetShiftStandingTime() const { return m_shiftStanding; }
    std::int32_t GetShiftDrivingTime() const { return m_shiftDriving; }
    double GetShiftIgnitionDistance() const { return m_shiftIgnitionDistance; }
    double GetShiftMaxIgnitionSpeed() const { return m_shiftMaxIgnitionSpeed; }
    double GetShiftFuel() const { return m_shiftFuel; }
    double GetShiftAverageFuelConsumption() const { return m_shiftAverageFuelConsumption; }

    // The searches, open to tests: the next event of the kinds asked from
    // `first` on, and the four events of the next trip (the result is the
    // index the following trip is searched from).
    CTripFind SearchMessages(int first, bool ignitionOn, bool ignitionOff, bool startMoving, bool stopMoving) const;
    int GetNextTrip(int first, CTripFind& ignitionOn, CTripFind& startMoving, CTripFind& stopMoving,
                    CTripFind& ignitionOff) const;
    // The first fix of the stationary run just before the ignition-off at
    // `index` (or the last moving fix when none is slow); -1 without a fix.
    int GetBeginningOfStopMovingPeriodPriorToIgnitionOffIndex(int index) const;

private:
    // Building the list (JEntryCreator.cpp).
    void ScanForIgnitionAndFuel();
    void CreateJourneyList();
    std::unique_ptr<CJourneyEntry> CreateEntry(int on, int start, int stop, int off) const;
    std::unique_ptr<CJourneyEntry> CreateInitialStandingTimeJourney() const;
    void FillInLocationsWhenVehicleNotMovedInJourney();
    void FalsifyIgnitionOnLocation();

    CMessage* MessageAt(int index) const;
    COleDateTime GetTime(int index) const;
    void GetOrbelCalculatedDistancesInKm(int start, int stop, double& accumulated, double& baseCalculated) const;
    double GetIgnitionDistanceInKm(int off) const;
    void GetFuelConsumptionInfo(int on, int off, double& ignitionFuel, double& totalFuel, double& consumption) const;
    double GetSpeedMeasurementsKph(int start, int stop) const;
    double GetDrivingTimeInHours(int start, int stop) const;
    double GetIgnitionMaxSpeedInKPH(int off) const;
    double GetIgnitionAvgSpeedInKPH(int off) const;

    // Times, shift days and totals (JourneyTimes.cpp).
    void CalculateShiftStartDays();
    void CalculateDrivingTimes();
    void CalculateStandingTimes();
    void SubCalculateShiftInitialStandingTime(const CJourneyEntry* previous, CJourneyEntry& current) const;
    void CalculateIdlingTimes();
    COleDateTimeSpan GetDrivingTimeFromPos(std::size_t first, std::size_t last) const;
    void CalculateMaximumSpeeds(double& maxFix, double& maxIgnition, double& shiftMaxIgnition) const;
    void CalculateAllDistanceTotals();
    void CalculateAllFuelTotals(const double& totalIgnitionDistance, const double& shiftIgnitionDistance);
    void CalculateTotalDrivingStandingIdlingTimes();

    CMessageCollection& m_messages;
    bool m_localTime;
    bool m_metric;
    const CShift& m_shift;
    bool m_ignitionData = false;
    bool m_fuelData = false;
    COleDateTimeSpan m_stationarySpan;
    JourneyList m_journeys;
    int m_messageCount;

    double m_overallAverageSpeed = 0.0;
    double m_maxFixSpeed = 0.0;
    double m_maxIgnitionSpeed = 0.0;
    double m_totalAccumulated = 0.0;
    double m_totalBaseCalculated = 0.0;
    double m_totalMapX = 0.0;
    double m_totalIgnition = 0.0;
    double m_totalRemoteCalculated = 0.0;
    double m_averageIgnitionFuel = -1.0;
    double m_averageFuelConsumption = -1.0;
    double m_totalFuel = -1.0;
    std::int32_t m_totalDriving = 0;
    std::int32_t m_totalIdling = 0;
    std::int32_t m_totalStanding = 0;
    COleDateTime m_analysisStart;
    COleDateTime m_analysisEnd;
    std::int32_t m_shiftIdling = 0;
    std::int32_t m_shiftStanding = 0;
    std::int32_t m_shiftDriving = 0;
    double m_shiftIgnitionDistance = 0.0;
    double m_shiftMaxIgnitionSpeed = 0.0;
    double m_shiftFuel = -1.0;
    double m_shiftAverageFuelConsumption = -1.0;
};
