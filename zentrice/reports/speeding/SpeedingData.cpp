/*
 * Pairs the speeding start and end records of each unit into event rows and sums them per unit and
 * for the report. CreateEventList runs once per unit and walks its records in the order given: a
 * start is parked in a fresh SUnitState, and the next accepted end takes it out and writes the
 * row. Report-wide counters and the highest end speed gather in members meanwhile. CreateData
 * turns them into the "Master" row, so it belongs after the last unit, and once only, as each call
 * appends.
 */
#include "zentrice/reports/speeding/SpeedingData.h"

#include <cstdio>

#include "comms/messages/SpeedingRecord.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"

namespace {

constexpr const char* kLastKnown = "  (Last Known)";
constexpr const char* kNotAvailable = "n/a";
// A start time in or before this year means no start is pending.
constexpr int kNoStartYear = 2000;
// Put back after each completed event. Its year equals kNoStartYear, so the test in AcceptEnd
// takes it as no start, just like the zero date (1899) a new unit begins with.
const COleDateTime kNoStart(2000, 1, 1, 0, 0, 0);

enum ERecordType : int { eCompletedEvent = 0, eNoEvent = 1 };

// Adds three items in the order KPH, MPH, knots, which the speed columns of all three tables
// follow.
void AddSpeeds(CTableEntry& row, double ms)
{
    row.AddItem(NOrbelMetrics::MetresPerSecondToKph(ms));
    row.AddItem(NOrbelMetrics::MetresPerSecondToMph(ms));
    row.AddItem(NOrbelMetrics::MetresPerSecondToKnots(ms));
}

}  // namespace

// What is known of one unit while its records are read. CreateEventList makes a new one per call,
// so a start left pending at the end of a unit cannot pair with an end of the next.
struct CSpeedingData::SUnitState {
    int number = 0;
    COleDateTime start{0.0};
    COleDateTime end{0.0};
    std::string startAddress, startPostcode, endAddress, endPostcode;
    COleDateTimeSpan totalDuration;
    int completed = 0;
    double limitMs = 0.0;
    double highestEndMs = 0.0;
};

// The display settings are held by reference and read only in CreateData, so they must outlive
// this object's use; title, period and shift are copied.
CSpeedingData::CSpeedingData(const std::string& title, bool localTime, const CChunk& period,
                             const CReportDisplayInfo& display, const CShiftInfo& shift)
    : m_boLocalTime(localTime), m_Shift(shift), m_AnalysisPeriod(period), m_Display(display), m_strTitle(title)
{
}

std::unique_ptr<NReportObjects::IEventListData> CSpeedingData::Make(const CZentrice& request)
{
    return std::make_unique<CSpeedingData>(request.GetSubjectName(), request.IsUsedLocalTime(),
                                           request.GetAnalysisPeriod(), request.GetDisplayInfo(),
                                           request.GetShiftInfo());
}

// GetHours leaves out whole days, so these are added as 24 hours each: 1 day 2 h 5 min 9 s gives
// "26:05:09".
std::string CSpeedingData::DurationText(const COleDateTimeSpan& span)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", span.GetDays() * 24 + span.GetHours(), span.GetMinutes(),
                  span.GetSeconds());
    return text;
}

void CSpeedingData::LastFixAddress(const CGsmDownloadSpeeding& record, std::string& address, std::string& postcode)
{
    address.clear();
    postcode.clear();
    const std::uint32_t lastFix = record.GetTimeOfLastGPSFixSecsSince1970();
    // Unsigned: a last fix later than the record gives a huge age.
    const std::uint32_t age = CClock::ConvertCOleDateTime2DWORD(record.GetTimeStamp()) - lastFix;
    // A zero fix time counts as no fix. With a fix, an age of 599 s still gives an address and 600
    // s none; a fix 5 s after the record wraps to 4294967291 and is refused too.
    if (lastFix == 0 || age >= kMaxFixAgeSeconds) {
        return;
    }
    CZentrice::GetAddressAndPostcode_Caller(record.GetLatitude(), record.GetLongitude(), address, postcode);
    // An age of 60 s leaves the address plain; from 61 s on it carries the suffix.
    if (age > kRecentFixAgeSeconds) {
        address += kLastKnown;
    }
}

COleDateTime CSpeedingData::ForUser(const COleDateTime& utc) const
{
    return m_boLocalTime ? CClock::ConvertSmartlyFromUTCToLocal(utc) : utc;
}

long CSpeedingData::CreateEventList(CMessageCollection& messages)
{
    SUnitState unit;
    unit.number = ++m_nUnitsAdded;
    for (unsigned int i = 0; i < messages.GetMessageCount(); ++i) {
        const auto* record = dynamic_cast<const CGsmDownloadSpeeding*>(messages.GetMessageA(i));
        // A record of another type is logged and skipped; the rest of the unit is still read.
        if (record == nullptr) {
            CLog::AddToLog(CLog::Error, "CSpeedingData::CreateEventList() Not CGsmDownloadSpeeding Message");
            continue;
        }
        switch (record->GetSpeedingEventType()) {
        case CGsmDownloadSpeeding::eSpeedingStart:
            AcceptStart(*record, unit);
            break;
        case CGsmDownloadSpeeding::eSpeedingEnd:
            AcceptEnd(*record, unit);
            break;
        default:
            CLog::AddToLog(CLog::Warning, "CSpeedingData::CreateEventList() Speeding Error EventType=%X",
                           static_cast<unsigned>(record->GetSpeedingEventType()));
            break;
        }
    }
    // Gives every unit at least one "Events" row, so "Master" is left out only when no unit was
    // added.
    if (unit.completed == 0) {
        AddNoEventRow(unit);
    }
    AddUnitRow(unit, messages.GetVehicleId());
    return unit.completed;
}

void CSpeedingData::AcceptStart(const CGsmDownloadSpeeding& record, SUnitState& unit)
{
    const COleDateTime stamp = record.GetTimeStamp();
    COleDateTime shiftDay;
    // GetShiftStart has to come first, as it fills the shift day that the period test reads.
    if (!m_Shift.GetShiftStart(stamp, shiftDay) || !m_AnalysisPeriod.DoesContain(shiftDay, true, false)) {
        return;
    }
    unit.start = ForUser(stamp);
    unit.endAddress.clear();
    unit.endPostcode.clear();
    LastFixAddress(record, unit.startAddress, unit.startPostcode);
    // The speed in the start record serves as the limit. Each accepted start overwrites it, so the
    // unit row shows that of the last one, even if no end followed.
    unit.limitMs = record.GetSpeedingEventMs();
}

void CSpeedingData::AcceptEnd(const CGsmDownloadSpeeding& record, SUnitState& unit)
{
    const COleDateTime stamp = record.GetTimeStamp();
    if (!m_AnalysisPeriod.DoesContain(stamp, true, false)) {
        return;
    }
    // Stored before the check for a pending start, so a unit without a completed event still shows
    // its last accepted end in the "n/a" row.
    unit.end = ForUser(stamp);
    if (unit.start.GetYear() <= kNoStartYear) {
        return;
    }
    const COleDateTimeSpan duration = unit.end - unit.start;
    unit.totalDuration += duration;
    ++unit.completed;
    ++m_nCompletedEvents;
    LastFixAddress(record, unit.endAddress, unit.endPostcode);
    // One known address serves for both ends, with its postcode. The case of both missing must be
    // tested first, or the next branch would copy an empty text.
    if (unit.startAddress.empty() && unit.endAddress.empty()) {
        unit.startAddress = "Start Address Not Availiable";
        unit.endAddress = "End Address Not Availiable";
    } else if (unit.endAddress.empty()) {
        unit.endAddress = unit.startAddress;
        unit.endPostcode = unit.startPostcode;
    } else if (unit.startAddress.empty()) {
        unit.startAddress = unit.endAddress;
        unit.startPostcode = unit.endPostcode;
    }
    const double endMs = record.GetSpeedingEventMs();
    // Only ends that complete an event get here, so ignored ends do not raise the maximum of the
    // unit or the report.
    unit.highestEndMs = std::max(unit.highestEndMs, endMs);
    m_dblHighestEndSpeedMs = std::max(m_dblHighestEndSpeedMs, endMs);

    CTableEntry& row = m_rows[eEvents].Append();
    row.AddItem(++m_nEventRow);
    row.AddItem(unit.completed);
    row.AddItem(unit.number);
    row.AddItem(static_cast<int>(eCompletedEvent));
    row.AddItem(unit.start);
    row.AddItem(unit.startAddress.c_str());
    row.AddItem(unit.startPostcode.c_str());
    row.AddItem(unit.end);
    row.AddItem(unit.endAddress.c_str());
    row.AddItem(unit.endPostcode.c_str());
    row.AddItem(DurationText(duration).c_str());
    row.AddItem(record.GetSpeedingEventKph());
    row.AddItem(record.GetSpeedingEventMph());
    row.AddItem(record.GetSpeedingEventKnots());
    // Uses up the start, so a second end without a new start adds no event.
    unit.start = kNoStart;
}

void CSpeedingData::AddNoEventRow(const SUnitState& unit)
{
    CTableEntry& row = m_rows[eEvents].Append();
    row.AddItem(++m_nEventRow);
    row.AddItem(0);
    row.AddItem(unit.number);
    row.AddItem(static_cast<int>(eNoEvent));
    // Either the zero date or a start that never met its end.
    row.AddItem(unit.start);
    row.AddItem(kNotAvailable);
    row.AddItem(kNotAvailable);
    row.AddItem(unit.end);
    row.AddItem(kNotAvailable);
    row.AddItem(kNotAvailable);
    row.AddItem(kNotAvailable);
    AddSpeeds(row, 0.0);
}

void CSpeedingData::AddUnitRow(const SUnitState& unit, const std::string& unitId)
{
    CTableEntry& row = m_rows[eUnits].Append();
    row.AddItem(unit.number);
    row.AddItem(unit.number);
    row.AddItem(unitId.c_str());
    row.AddItem(unit.completed);
    row.AddItem(DurationText(unit.totalDuration).c_str());
    AddSpeeds(row, unit.limitMs);
    AddSpeeds(row, unit.highestEndMs);
}

long CSpeedingData::CreateData()
{
    // Without event rows no "Master" row is written, but the count of units is returned all the
    // same.
    if (m_rows[eEvents].Empty()) {
        return m_nUnitsAdded;
    }
    CTableEntry& row = m_rows[eMaster].Append();
    row.AddItem(1);
    row.AddItem(m_strTitle.c_str());
    row.AddItem(m_nUnitsAdded);
    row.AddItem(m_Display.GetAnalysisPeriodStartDate());
    row.AddItem(m_Display.GetAnalysisPeriodEndDate());
    row.AddItem(static_cast<long>(m_AnalysisPeriod.GetSpanInSeconds()));
    row.AddItem(m_Display.GetShiftStartTime());
    row.AddItem(m_Display.GetShiftEndTime());
    row.AddItem(m_Display.IsUsedShift());
    row.AddItem(static_cast<long>(m_nCompletedEvents));
    row.AddItem(m_Display.GetTimeZoneDescription().c_str());
    row.AddItem(m_boLocalTime);
    row.AddItem(static_cast<long>(m_Display.GetDistanceUnits()));
    AddSpeeds(row, m_dblHighestEndSpeedMs);
    return m_nUnitsAdded;
}
