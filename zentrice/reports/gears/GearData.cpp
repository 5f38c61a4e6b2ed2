/*
 * Builds the three gear tables in a chain in which each step reads what the one before left.
 * CreateGears walks the messages, writes the entry rows and sets the gear range; CreateGearGroups
 * sums those rows by forward gear; CreateGearMetrics adds up the groups. The later steps read
 * values back by column position, so the column enums must match the order of the AddItem calls.
 * Without entries, both later tables stay empty.
 */
#include "zentrice/reports/gears/GearData.h"

#include <algorithm>
#include <vector>

#include "comms/messages/VehicleBusRecords.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/frame/ShownPeriod.h"

namespace {

// Columns of a "Gears" row and of a "Gear Groups" row that are read back.
enum EGearsColumn { eGearId = 1, eDuration = 3, eEngagements = 4, eOverRevs = 5 };
enum EGroupColumn { eSumDuration = 3, eSumEngagements = 4, eSumOverRevs = 5 };

struct SGroupSums {
    long duration = 0;
    long engagements = 0;
    long overRevs = 0;
};

}  // namespace

// Messages and shift are kept as pointers and must outlive the row computation. The message count
// is read once here, so messages added later are not seen.
CGearData::CGearData(CMessageCollection* messages, bool localTime, const CAnyChunk& period, const CShift* shift)
    : m_pMessages(messages),
      m_nMessageCount(static_cast<int>(messages->GetMessageCount())),
      m_boLocalTime(localTime),
      m_pShift(shift),
      m_AnalysisPeriod(period.GetStart(), period.GetEnd())
{
}

void CGearData::CreateData()
{
    CreateGears();
    CreateGearGroups();
    CreateGearMetrics();
}

void CGearData::CreateGears()
{
    int lowestReported = 0;
    int highestReported = 0;
    int highestForwardEntry = 0;
    CTableRows& rows = m_rows[eGears];
    for (int m = 0; m < m_nMessageCount; ++m) {
        const auto* record = dynamic_cast<const CGsmDownloadCanGearUsage*>(m_pMessages->GetMessageA(m));
        if (record == nullptr) {
            continue;
        }
        const COleDateTime stamp = record->GetTimeStamp();
        // A bottom gear of 0 counts as not reported; without this test it would win the minimum.
        if (const int bottom = record->GetBottomGearNumber(); bottom != 0) {
            lowestReported = lowestReported == 0 ? bottom : std::min(lowestReported, bottom);
        }
        highestReported = std::max(highestReported, record->GetTopGearNumber());
        for (int i = 0; i < record->GetGearCount(); ++i) {
            const int gear = record->GetIndexedGearNumber(i);
            if (gear >= kDefaultLowestGear && gear <= kDefaultHighestGear) {
                highestForwardEntry = std::max(highestForwardEntry, gear);
            }
            CTableEntry& row = rows.Append();
            row.AddItem(static_cast<int>(rows.Size() - 1));
            row.AddItem(gear);
            row.AddItem(stamp);
            row.AddItem(record->GetIndexedGearDuration(i));
            row.AddItem(record->GetIndexedGearEngagements(i));
            row.AddItem(record->GetIndexedGearOverRevs(i));
        }
    }
    m_nLowestGear = lowestReported != 0 ? lowestReported : kDefaultLowestGear;
    m_nHighestGear = highestReported != 0 ? highestReported : kDefaultHighestGear;
    // The last group also covers forward entries above the reported top gear: with a top gear of
    // 137 and an entry for 139 it is 139. A top gear above 141 is cut to 141.
    m_nLastGroupGear = std::min(std::max(m_nHighestGear, highestForwardEntry), kDefaultHighestGear);
}

void CGearData::CreateGearGroups()
{
    // A last group of 139 gives 139 - 126 + 1 = 14 groups. A top gear below 126 with no forward
    // entries gives zero or less, and then neither groups nor metrics are made.
    const int groupCount = m_nLastGroupGear - kDefaultLowestGear + 1;
    if (m_rows[eGears].Empty() || groupCount <= 0) {
        return;
    }
    std::vector<SGroupSums> sums(static_cast<std::size_t>(groupCount));
    for (const CTableEntry* entry : m_rows[eGears].Rows()) {
        const int gear = entry->GetIntegerItem(eGearId);
        // Keeps the index below within the vector; neutral, reverse and -1 entries are dropped
        // here.
        if (gear < kDefaultLowestGear || gear > m_nLastGroupGear) {
            continue;
        }
        SGroupSums& group = sums[static_cast<std::size_t>(gear - kDefaultLowestGear)];
        group.duration += entry->GetLongItem(eDuration);
        group.engagements += entry->GetLongItem(eEngagements);
        group.overRevs += entry->GetLongItem(eOverRevs);
    }
    // Gears without entries still get a row, with zero sums, so the list has no gaps.
    for (int j = 0; j < groupCount; ++j) {
        const SGroupSums& group = sums[static_cast<std::size_t>(j)];
        CTableEntry& row = m_rows[eGearGroups].Append();
        row.AddItem(j);
        row.AddItem(kDefaultLowestGear + j);
        row.AddItem(CGsmDownloadCanGearUsage::GetGearName(kDefaultLowestGear + j).c_str());
        row.AddItem(group.duration);
        row.AddItem(group.engagements);
        row.AddItem(group.overRevs);
    }
}

void CGearData::CreateGearMetrics()
{
    if (m_rows[eGearGroups].Empty()) {
        return;
    }
    SGroupSums total;
    for (const CTableEntry* group : m_rows[eGearGroups].Rows()) {
        total.duration += group->GetLongItem(eSumDuration);
        total.engagements += group->GetLongItem(eSumEngagements);
        total.overRevs += group->GetLongItem(eSumOverRevs);
    }
    const SShownPeriod shown = SShownPeriod::Of(m_AnalysisPeriod, *m_pShift, m_boLocalTime);
    CTableEntry& row = m_rows[eGearMetrics].Append();
    row.AddItem(0);
    row.AddItem(m_pMessages->GetVehicleId().c_str());
    shown.AddPeriodAndShift(row);
    shown.AddZone(row);
    row.AddItem(total.duration);
    row.AddItem(total.engagements);
    row.AddItem(total.overRevs);
    row.AddItem(m_nLowestGear);
    row.AddItem(m_nHighestGear);
}
