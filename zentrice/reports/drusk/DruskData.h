// The rows of the DRUSK emissions and engine report of one unit.
//
// Every bus sample of the emission records goes on a tenth-of-a-second
// axis (SampleClock.h); samples sharing a key make one "DRUSK" row with a
// value per sample id, beside the nearest GPS fix and engine record and
// the brake and clutch state at that time. One "DRUSK Master" row carries
// the counts and the time-sync statistics.
//
// Time: when the emission records hold time-sync pairs, the pair with the
// smallest drift to the pair before it (the only pair when there is one)
// anchors the counter to UTC for the ignition cycles that contain a pair
// (high fidelity). From the first cycle without one, and throughout with
// no pair, each cycle anchors on the logging time of its first usable
// record (low fidelity); the switch is one-way. A cycle without emission
// records switches nothing.
//
// Invariants:
// - A record whose packet check fails counts as corrupt and gives nothing
//   else; a sync pair read without full counter information is no pair.
// - The fix and engine look-ups move forward only (CNearestInTime).
// - No sample: no rows (and the report writes no file).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "comms/fleet/VehiclePos.h"
#include "shared/time/Chunk.h"
#include "zentrice/reports/drusk/NearestInTime.h"
#include "zentrice/reports/drusk/PedalIntervals.h"
#include "zentrice/reports/drusk/SampleClock.h"
#include "zentrice/reports/drusk/SampleStore.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CGsmDownloadDRUSKEmissions;
class CGsmDownloadDRUSKVehicle;
class CMessageCollection;
class CReportDisplayInfo;

// The values of one engine data record; the defaults are a row's values
// when there is no engine record.
struct SEngineValues {
    double accelerator = -1.0;
    long engineRpm = -1;
    long wheelRpm = -1;
    long totalEngineRevs = -1;
    long totalWheelRevs = -1;
    long fuelCount = -1;
    double wheelSpeedKph = -1.0;
    int gear = -3333;

    static SEngineValues Of(const CGsmDownloadDRUSKVehicle& record);
};

class CDRUSKData {
public:
    enum ETable : std::size_t { eRows, eMaster, eTableCount };
    static constexpr int kNoDrift = 999999;

    CDRUSKData(CMessageCollection& records, CMessageCollection& events, const CAnyChunk& period,
               const CReportDisplayInfo& display);
    virtual ~CDRUSKData() = default;

    void SetGeoReferencing(bool on) { m_boGeoReferencing = on; }
    void SetGeoReferencingDistance(const double& metres) { m_dblGeoReferencingMetres = metres; }

    // Runs the analysis and builds the rows; the number of "DRUSK" rows.
    int CreateData();

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }
    const CSampleStore& Samples() const { return m_Samples; }

private:
    struct SSync {
        double counter;
        double utc;
    };

    void BuildPedalIntervals();
    void SurveySyncs();
    void ExtractCycle(int first, int last);
    void ClassifyCycle(int first, int last);
    void ExtractSynchronised(int first, int last);
    void ExtractLowFidelity(int first, int last);
    void AddDataPackets(const CGsmDownloadDRUSKEmissions& record);
    void BuildRows();
    void AddRow(const CSampleSet& set);
    void BuildMaster();
    const CGsmDownloadDRUSKEmissions* CorrectEmissions(int index) const;

    std::array<CTableRows, eTableCount> m_rows;
    CMessageCollection& m_Records;
    CMessageCollection& m_Events;
    int m_nMessages;
    CChunk m_AnalysisPeriod;
    const CReportDisplayInfo& m_Display;
    bool m_boGeoReferencing = true;
    double m_dblGeoReferencingMetres = 0.1;
    CSampleStore m_Samples;
    CSampleClock m_Clock;
    int m_nRows = 0;
    int m_nLowFidelityRows = 0;
    int m_nHighFidelityRows = 0;
    CNearestInTime<std::pair<COleDateTime, CVehiclePos>> m_Fixes;
    CNearestInTime<std::pair<COleDateTime, SEngineValues>> m_Engine;
    CPedalIntervals m_Brake;
    CPedalIntervals m_Clutch;
    int m_nCorruptEmissions = 0;
    int m_nEngineRecords = 0;
    int m_nFixes = 0;
    int m_nPackets = 0;
    int m_nSyncsFound = 0;
    int m_nLowestDrift = kNoDrift;
    int m_nHighestDrift = kNoDrift;
    int m_nSuspicious = 0;
    bool m_boHasAnchorPair = false;
    SSync m_AnchorPair{0.0, 0.0};
    // Address state of the rows.
    double m_dblLookupLatitude = 90.0;
    double m_dblLookupLongitude = 180.0;
    std::string m_strAddress;
    std::string m_strPostcode;
    long m_nGaps = 0;
};
