/*
 * Decodes four kinds of vehicle bus statistics into values and debug lines. The indexed getters
 * share one bounds-checked array reader, while totals and debug texts walk only as many entries as
 * both the unit's count and the record's arrays allow. Gears are codes around a neutral value, and
 * engine speeds are held in steps of 100 rpm; the text functions turn both into readable numbers.
 */
#include "comms/messages/VehicleBusRecords.h"

#include <algorithm>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"

namespace {

// No code here uses this object by name; its template arguments name the four record classes that
// this source file implements.
const CMessageClassRegistrations<CGsmDownloadCanGearUsage, CGsmDownloadCanRevBand, CGsmDownloadJourneyStats,
                                 CGsmDownloadJourneyStats2>
    s_registrations;

constexpr int kHighestGearCode = 255;
constexpr int kTopGearsInDebugText = 3;
constexpr int kRpmPerId = 100;

// Entry i of one of a record's arrays, or -1 outside it.
template <class T, std::size_t N>
long EntryOr(const T (&entries)[N], int i) {
    // N is deduced from the array, so the bound follows the record layout. It is the array's size
    // and not the unit's count, so entries beyond that count can still be read through the indexed
    // getters.
    return (i >= 0 && static_cast<std::size_t>(i) < N) ? static_cast<long>(entries[i]) : -1;
}

std::string TimeText(const SFixTimeStamp& time) { return FixRecordFields::FormatDebugTime(time); }

}  // namespace

// CGsmDownloadCanGearUsage ---------------------------------------------------

void CGsmDownloadCanGearUsage::SetTemplateFields(SGsmCanGearUsageRaw& raw) {
    // The base fills in its fields first, so it cannot undo the gear codes set next. A gear code
    // left at 0 would read as "Rev 125" instead of "Neutral".
    CLoggedRecordImpl::SetTemplateFields(raw);
    std::fill(std::begin(raw.gears), std::end(raw.gears), static_cast<std::uint8_t>(kNeutral));
}

// A count of 200 gives 3; a count of 0 makes the loops that use this add nothing.
int CGsmDownloadCanGearUsage::ValidEntries() const { return std::min<int>(m_raw.gearCount, kGearEntries); }

int CGsmDownloadCanGearUsage::GetIndexedGearNumber(int i) const { return static_cast<int>(EntryOr(m_raw.gears, i)); }
int CGsmDownloadCanGearUsage::GetIndexedGearEngagements(int i) const {
    return static_cast<int>(EntryOr(m_raw.engagements, i));
}
int CGsmDownloadCanGearUsage::GetIndexedGearOverRevs(int i) const {
    return static_cast<int>(EntryOr(m_raw.overRevs, i));
}
long CGsmDownloadCanGearUsage::GetIndexedGearDuration(int i) const { return EntryOr(m_raw.durations, i); }

int CGsmDownloadCanGearUsage::GetGearOverRevsCount() const {
    // Three 16-bit counts add up to 196605 at most, so an int is wide enough.
    int total = 0;
    for (int i = 0; i < ValidEntries(); ++i) {
        total += m_raw.overRevs[i];
    }
    return total;
}

long CGsmDownloadCanGearUsage::GetTopNGearsDuration(int n) const {
    const int top = m_raw.topGear;
    if (top == 0) {
        return -1;
    }
    // The range is one of gear codes, not of array entries. With top gear 131 and n = 3 it covers
    // codes 129 to 131, Fwd 04 to Fwd 06. With top gear 126 it covers 124 to 126 and so takes in
    // neutral and Rev 01. The floor of 1 keeps code 0 out, and n of 0 or less leaves the range
    // empty, giving a total of 0.
    const int lowest = std::max(top - n + 1, 1);
    long total = 0;
    for (int i = 0; i < ValidEntries(); ++i) {
        // The entries may stand in any order, and two entries with the same code both count.
        if (m_raw.gears[i] >= lowest && m_raw.gears[i] <= top) {
            total += static_cast<long>(m_raw.durations[i]);
        }
    }
    return total;
}

std::string CGsmDownloadCanGearUsage::GetIndexedGearName(int i) const {
    // The test is on the index alone: an entry is one byte, so its code is always within the range
    // GetGearName accepts.
    return (i < 0 || i >= kGearEntries) ? "Error" : GetGearName(m_raw.gears[i]);
}

std::string CGsmDownloadCanGearUsage::GetGearName(int code) {
    if (code < 0 || code > kHighestGearCode) {
        return "Error";
    }
    if (code == kNeutral) {
        return "Neutral";
    }
    // The distance from 125 is the gear number: 128 gives "Fwd 03" and 123 gives "Rev 02".
    return code > kNeutral ? FormatMessageText("Fwd %02d", code - kNeutral)
                           : FormatMessageText("Rev %02d", kNeutral - code);
}

std::string CGsmDownloadCanGearUsage::FormatDebugData() const {
    std::string details;
    for (int i = 0; i < ValidEntries(); ++i) {
        const int code = m_raw.gears[i];
        if (code == kNeutral) {
            details += "Neutral-";
        } else if (code < kNeutral) {
            details += FormatMessageText("Reverse-%d-", kNeutral - code);
        } else {
            details += FormatMessageText("Forward-%d-", code - kNeutral);
        }
        // The durations are 32-bit unsigned and are cast to match %d; the smaller fields become
        // int by themselves when passed as variable arguments.
        details += FormatMessageText("Eng(%d),Ovr(%d),Dur(%d) ", m_raw.engagements[i], m_raw.overRevs[i],
                                     static_cast<int>(m_raw.durations[i]));
    }
    const std::string topBottom = FormatMessageText("Top=%d Bot=%d", m_raw.topGear, m_raw.bottomGear);
    // The label takes its number from the same constant as the call, giving "Top3Dur(...)". It
    // shows -1 when the record's top gear is 0.
    const std::string topDuration =
        FormatMessageText("Top%dDur(%d)", kTopGearsInDebugText,
                          static_cast<int>(GetTopNGearsDuration(kTopGearsInDebugText)));
    return FormatMessageText("CGsmDownloadCanGearUsage: %05hu %s GearCount=%d %s %s GearDetails=%s", m_raw.sequence,
                             TimeText(m_raw.time).c_str(), m_raw.gearCount, topBottom.c_str(), topDuration.c_str(),
                             details.c_str());
}

// CGsmDownloadCanRevBand -----------------------------------------------------

long CGsmDownloadCanRevBand::GetIndexedDuration(int i) const { return EntryOr(m_raw.durations, i); }
// This is the raw id, not a speed; the debug text multiplies it by 100.
int CGsmDownloadCanRevBand::GetIndexedMinRPM_ID(int i) const { return static_cast<int>(EntryOr(m_raw.minRpmIds, i)); }

std::string CGsmDownloadCanRevBand::FormatDebugData() const {
    std::string details;
    // Limits the walk to the five bands the record holds, while the line below still prints the
    // count as the unit sent it, so RevBandCount may exceed the bands listed.
    const int bands = std::min<int>(m_raw.bandCount, kBands);
    for (int i = 0; i < bands; ++i) {
        // An id of 12 prints as Min-1200.
        details += FormatMessageText("Min-%d-Revs-(%d secs) ", m_raw.minRpmIds[i] * kRpmPerId,
                                     static_cast<int>(m_raw.durations[i]));
    }
    // The high end is one below its step, so raw values 12 and 15 print as 1200 and 1499; a raw
    // high end of 0 prints as -1.
    return FormatMessageText(
        "CGsmDownloadCanRevBand:   %05hu %s RevBandCount=%d BandDetails=%s SweetSpotLoEnd=%d SweetSpotHiEnd=%d",
        m_raw.sequence, TimeText(m_raw.time).c_str(), m_raw.bandCount, details.c_str(), GetSweetSpotLoEnd(),
        GetSweetSpotHiEnd());
}

// CGsmDownloadJourneyStats ---------------------------------------------------

std::string CGsmDownloadJourneyStats::FormatDebugData() const {
    // Format and arguments pair up by position alone, so a field added to one must be added at the
    // same place in the other. RawTorque is printed in its half-percent steps: 90 here is 45.0
    // from GetAverageEngineTorquePercentage.
    return FormatMessageText(
        "CGsmDownloadJourneyStats: %05hu %s ClutchEngaged=%d,Duration=%d CruiseControlEngaged=%d,Duration=%d "
        "PowerTakeOffEngaged=%d,Duration=%d ServiceBrakeEngaged=%d,Duration=%d ExhaustBrakeEngaged=%d,Duration=%d "
        "HarshBrakeCount=%d GearsEngaged=%d CoastingCount=%d,Duration=%d, RawTorque=%d",
        m_raw.sequence, TimeText(m_raw.time).c_str(), m_raw.clutchEngaged, m_raw.clutchDuration,
        m_raw.cruiseControlEngaged, m_raw.cruiseControlDuration, m_raw.powerTakeOffEngaged,
        m_raw.powerTakeOffDuration, m_raw.serviceBrakeEngaged, m_raw.serviceBrakeDuration, m_raw.exhaustBrakeEngaged,
        m_raw.exhaustBrakeDuration, m_raw.harshBrakeCount, m_raw.gearsEngaged, m_raw.coastingCount,
        m_raw.coastingDuration, m_raw.rawTorque);
}

// CGsmDownloadJourneyStats2 --------------------------------------------------

std::string CGsmDownloadJourneyStats2::FormatDebugData() const {
    // The threshold is printed as stored, in metres per second, the same figure that
    // GetOverSpeedThresholdMs returns.
    return FormatMessageText(
        "CGsmDownloadJourneyStats2:%05hu %s OverSpeedThreshold=%d,OverSpeedCount=%d,OverSpeedDuration=%d",
        m_raw.sequence, TimeText(m_raw.time).c_str(), m_raw.overSpeedThreshold, m_raw.overSpeedCount,
        m_raw.overSpeedDuration);
}
