// Activity totals: one day of one vehicle, one vehicle over the analysis
// period, one fleet level, or a whole fleet.
//
// A CCommonVehicleData holds seventeen time totals (seconds), fuel, distance
// and top speed, plus the number of vehicles with activity that it stands
// for. The trip cruncher fills days through the adders; a vehicle summary
// is sealed once, and fleet levels and the fleet summary are summed from
// vehicle summaries.
//
// Invariants:
// - Fuel stays -1 (no figure) until the first non-negative figure arrives;
//   negative figures are never added.
// - Activity means standing, idling, moving or wonky time. Once sealing or
//   summing finds none, every getter answers -1 (-1.0 for the doubles).
// - Summing adds the count of vehicles with activity always, the totals
//   only of a summand with activity.
// - Assignment copies the totals, the count and the activity flag, never
//   the name or the analysis time span.
#pragma once

#include <array>
#include <string>

#include "shared/time/Chunk.h"
#include "zentrice/reports/ReportObjects.h"

class CCommonVehicleData : public NReportObjects::ICommonVehicleData {
public:
    // The time totals, in the order the summary of days adds them.
    enum ETime {
        eStanding,
        eIgnition,
        eIdling,
        eMoving,
        eWonky,
        eSuspicious,
        eMissing,
        eActive,
        eActiveIdling,
        eActiveMoving,
        eActiveWonky,
        eActiveOther,
        eInactive,
        eInactiveIdling,
        eInactiveMoving,
        eInactiveWonky,
        eInactiveOther,
        eTimeCount
    };
    static constexpr double kNoFuel = -1.0;
    static constexpr long kNoActivity = -1;

    explicit CCommonVehicleData(const CAnyChunk& analysisTimeSpan);
    CCommonVehicleData(const CCommonVehicleData& other) = default;
    CCommonVehicleData& operator=(const CCommonVehicleData& other);
    CCommonVehicleData& operator+=(const CCommonVehicleData& other);

    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }
    const CAnyChunk& GetAnalysisTimeSpan() const { return m_AnalysisTimeSpan; }

    void Add(ETime time, int seconds) { m_times[time] += seconds; }
    // The total, or -1 without activity.
    long Get(ETime time) const { return m_boHasActivity ? m_times[time] : kNoActivity; }

    void AddStandingTime(int s) override { Add(eStanding, s); }
    void AddIgnitionTime(int s) override { Add(eIgnition, s); }
    void AddIdlingTime(int s) override { Add(eIdling, s); }
    void AddMovingTime(int s) override { Add(eMoving, s); }
    void AddWonkyTime(int s) override { Add(eWonky, s); }
    void AddSuspiciousTime(int s) override { Add(eSuspicious, s); }
    void AddMissingTime(int s) override { Add(eMissing, s); }
    void AddActiveTime(int s) override { Add(eActive, s); }
    void AddActiveIdlingTime(int s) override { Add(eActiveIdling, s); }
    void AddActiveMovingTime(int s) override { Add(eActiveMoving, s); }
    void AddActiveWonkyTime(int s) override { Add(eActiveWonky, s); }
    void AddActiveOtherTime(int s) override { Add(eActiveOther, s); }
    void AddInactiveTime(int s) override { Add(eInactive, s); }
    void AddInactiveIdlingTime(int s) override { Add(eInactiveIdling, s); }
    void AddInactiveMovingTime(int s) override { Add(eInactiveMoving, s); }
    void AddInactiveWonkyTime(int s) override { Add(eInactiveWonky, s); }
    void AddInactiveOtherTime(int s) override { Add(eInactiveOther, s); }
    void AddFuelConsumption(const double& litres) override;
    void AddDistance(const double& km) override { m_dblDistance += km; }
    void ChallengeMaxSpeedKph(double kph) override;

    long GetStandingTime() const { return Get(eStanding); }
    long GetIgnitionTime() const { return Get(eIgnition); }
    long GetSuspiciousTime() const { return Get(eSuspicious); }
    long GetMissingTime() const { return Get(eMissing); }
    long GetIdlingTime() const { return Get(eIdling); }
    long GetMovingTime() const { return Get(eMoving); }
    long GetWonkyTime() const { return Get(eWonky); }
    long GetActiveTime() const { return Get(eActive); }
    long GetActiveIdlingTime() const { return Get(eActiveIdling); }
    long GetActiveMovingTime() const { return Get(eActiveMoving); }
    long GetActiveWonkyTime() const { return Get(eActiveWonky); }
    long GetActiveOtherTime() const { return Get(eActiveOther); }
    long GetInactiveTime() const { return Get(eInactive); }
    long GetInactiveIdlingTime() const { return Get(eInactiveIdling); }
    long GetInactiveMovingTime() const { return Get(eInactiveMoving); }
    long GetInactiveWonkyTime() const { return Get(eInactiveWonky); }
    long GetInactiveOtherTime() const { return Get(eInactiveOther); }
    double GetFuelConsumption() const { return m_boHasActivity ? m_dblFuel : kNoFuel; }
    double GetDistance() const { return m_boHasActivity ? m_dblDistance : -1.0; }
    double GetMaxSpeedKph() const { return m_boHasActivity ? m_dblMaxSpeed : -1.0; }

    // Missing + suspicious; idling + moving + wonky + standing; both.
    long GetNotReportedTime() const;
    long GetReportedTime() const;
    long GetTotalTime() const;

    // Per vehicle with activity: -1 when there is none; whole seconds
    // rounded half up.
    double GetAveragePerVehicle(const double& value) const;
    int GetAveragePerVehicle(int value) const;

    // Ends a vehicle summary: activity when standing, idling, moving or
    // wonky time is not zero (and the count grows by one).
    void SealVehicle();

    bool HasActivity() const { return m_boHasActivity; }
    int GetNumVehiclesWithActivity() const { return m_nVehiclesWithActivity; }

private:
    void CombineFuel(const double& litres);

    std::string m_strName;
    std::array<long, eTimeCount> m_times{};
    double m_dblFuel = kNoFuel;
    double m_dblDistance = 0.0;
    double m_dblMaxSpeed = 0.0;
    CChunk m_AnalysisTimeSpan;
    int m_nVehiclesWithActivity = 0;
    bool m_boHasActivity = true;
};

// Whole seconds of value / count, halves up; -1 for no count.
int RoundedAverage(int value, int count);
