// The rows of the speeding report: units log a speeding record when an
// episode starts and another when it ends; the report pairs them per unit
// into events with times, addresses, duration and the speed reached, and
// sums them per unit and for the whole report.
//
// - "Events": one row per completed event, numbered across all units; a unit
//   without a completed event gets one "n/a" row (record type 1).
// - "Units": one row per unit added, numbered from 1 in the order added.
// - "Master": one row once there is any "Events" row.
//
// Pairing per unit: a start counts only when the shift takes its time
// stamp and the analysis period holds that shift day; an end only when the
// period holds its time stamp. A later start replaces a pending one; an end
// without a pending start is ignored. Nothing carries from one unit to the
// next except the numbering, the completed events and the highest speed.
//
// Durations are written as total hours (two digits or more), minutes and
// seconds, so that an episode over a whole day keeps its days.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CGsmDownloadSpeeding;
class CZentrice;

class CSpeedingData : public NReportObjects::IEventListData {
public:
    enum ETable : std::size_t { eEvents, eUnits, eMaster, eTableCount };

    // A last fix this old or older gives no address; older than the
    // recent age adds the last-known suffix.
    static constexpr std::uint32_t kMaxFixAgeSeconds = 600;
    static constexpr std::uint32_t kRecentFixAgeSeconds = 60;

    CSpeedingData(const std::string& title, bool localTime, const CChunk& period,
                  const CReportDisplayInfo& display, const CShiftInfo& shift);
    // The data of a request: its subject, local-time flag, period, display
    // settings and shift.
    static std::unique_ptr<NReportObjects::IEventListData> Make(const CZentrice& request);

    // Adds one unit's "Events" rows and its "Units" row; the unit's
    // completed events.
    long CreateEventList(CMessageCollection& messages) override;
    // Adds the "Master" row when there is any "Events" row; the units added.
    long CreateData() override;

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

    // "hh:mm:ss" of a span, hours in total (two digits or more).
    static std::string DurationText(const COleDateTimeSpan& span);
    // The address and postcode of the record's last fix when that fix is
    // recent enough, else empty texts.
    static void LastFixAddress(const CGsmDownloadSpeeding& record, std::string& address, std::string& postcode);

private:
    struct SUnitState;

    void AcceptStart(const CGsmDownloadSpeeding& record, SUnitState& unit);
    void AcceptEnd(const CGsmDownloadSpeeding& record, SUnitState& unit);
    void AddNoEventRow(const SUnitState& unit);
    void AddUnitRow(const SUnitState& unit, const std::string& unitId);
    COleDateTime ForUser(const COleDateTime& utc) const;

    std::array<CTableRows, eTableCount> m_rows;
    int m_nUnitsAdded = 0;
    int m_nCompletedEvents = 0;
    int m_nEventRow = 0;
    double m_dblHighestEndSpeedMs = 0.0;
    bool m_boLocalTime;
    CShiftInfo m_Shift;
    CChunk m_AnalysisPeriod;
    const CReportDisplayInfo& m_Display;
    std::string m_strTitle;
};
