/*
 * Turns the CAN rev-band records of one unit into three row sets, each computed from the one
 * before: single bands, sums per RPM identifier and one totals row. The steps pass data on only
 * through the finished rows, reading them back by column position, so CreateData has to keep their
 * order. Rows are appended and never cleared, so a second CreateData would add them again.
 */
#include "zentrice/reports/revbands/RevBandsData.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "comms/messages/VehicleBusRecords.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/frame/ShownPeriod.h"

namespace {

// Columns read back from a "RevBands" and a "RevBand Groups" row.
enum EBandColumn { eBandId = 1, eBandDuration = 3 };
// Positions count from 0 in the order of the AddItem calls: the seconds are the sixth item of a
// group row, hence 5. Moving or inserting an AddItem means changing these too.
enum EGroupColumn { eSumDuration = 5, eSumCounts = 6 };

struct SBandGroup {
    long seconds = 0;
    long rows = 0;
};

std::string Format(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "up to - 1199", "1200 - 1799", "1800 - and above".
std::string GroupName(int lowerRpm, const int* nextLowerRpm)
{
    const std::string lower = lowerRpm == 0 ? "up to" : Format("%0d", lowerRpm);
    // The upper end is one below the next identifier present, not the next possible one: with only
    // 0 and 18, the first name reads "up to - 1799".
    const std::string upper = nextLowerRpm == nullptr ? "and above" : Format("%d", *nextLowerRpm - 1);
    return lower + " - " + upper;
}

}  // namespace

// The messages and the shift are kept as pointers and must outlive CreateData. The message count
// is taken once here, so messages added later are not read.
CRevBandsData::CRevBandsData(CMessageCollection* messages, bool localTime, const CAnyChunk& period,
                             const CShift* shift)
    : m_pMessages(messages),
      m_nMessageCount(static_cast<int>(messages->GetMessageCount())),
      m_boLocalTime(localTime),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd()),
      m_pShift(shift)
{
}

void CRevBandsData::CreateData()
{
    CreateRevBands();
    CreateRevBandGroups();
    CreateRevBandMetrics();
}

void CRevBandsData::CreateRevBands()
{
    CTableRows& rows = m_rows[eRevBands];
    for (int m = 0; m < m_nMessageCount; ++m) {
        const auto* record = dynamic_cast<const CGsmDownloadCanRevBand*>(m_pMessages->GetMessageA(m));
        if (record == nullptr) {
            continue;
        }
        const COleDateTime stamp = record->GetTimeStamp();
        for (int i = 0; i < record->GetRevBandCount(); ++i) {
            CTableEntry& row = rows.Append();
            row.AddItem(static_cast<int>(rows.Size() - 1));
            row.AddItem(record->GetIndexedMinRPM_ID(i));
            row.AddItem(stamp);
            row.AddItem(record->GetIndexedDuration(i));
        }
    }
}

void CRevBandsData::CreateRevBandGroups()
{
    if (m_rows[eRevBands].Empty()) {
        return;
    }
    std::map<int, SBandGroup> groups;
    for (const CTableEntry* band : m_rows[eRevBands].Rows()) {
        SBandGroup& group = groups[band->GetIntegerItem(eBandId)];
        group.seconds += band->GetLongItem(eBandDuration);
        ++group.rows;
    }
    int j = 0;
    for (auto it = groups.begin(); it != groups.end(); ++it, ++j) {
        // The map is sorted by identifier, so the following entry is the band whose lower RPM ends
        // this group.
        const auto next = std::next(it);
        const int lowerRpm = it->first * kRpmPerId;
        const int nextLowerRpm = next != groups.end() ? next->first * kRpmPerId : 0;
        CTableEntry& row = m_rows[eRevBandGroups].Append();
        row.AddItem(j);
        row.AddItem(it->first);
        row.AddItem(GroupName(lowerRpm, next != groups.end() ? &nextLowerRpm : nullptr).c_str());
        row.AddItem(lowerRpm);
        // Exclusive, unlike the name: identifiers 12 and 18 give "1200 - 1799" but 1800 here.
        row.AddItem(next != groups.end() ? nextLowerRpm : kTopMaxRpm);
        row.AddItem(it->second.seconds);
        row.AddItem(it->second.rows);
    }
}

void CRevBandsData::CreateRevBandMetrics()
{
    if (m_rows[eRevBandGroups].Empty()) {
        return;
    }
    long seconds = 0;
    long counts = 0;
    for (const CTableEntry* group : m_rows[eRevBandGroups].Rows()) {
        seconds += group->GetLongItem(eSumDuration);
        counts += group->GetLongItem(eSumCounts);
    }
    // The shift is dereferenced here, so it must not be null once there is a group.
    const SShownPeriod shown = SShownPeriod::Of(m_AnalysisPeriod, *m_pShift, m_boLocalTime);
    CTableEntry& row = m_rows[eRevBandMetrics].Append();
    row.AddItem(0);
    row.AddItem(m_pMessages->GetVehicleId().c_str());
    shown.AddPeriodAndShift(row);
    shown.AddZone(row);
    row.AddItem(seconds);
    row.AddItem(counts);
}
