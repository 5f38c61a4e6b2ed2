/*
 * Turns one unit's messages of a day into a position table and a trailer-tag table. The first fix
 * is looked up before the writers are made, because its time supplies the start minute and the
 * zone in the table names. A single pass then sends tag readings to one table and fixes to the
 * other, with lastMinute carrying the position table's progress from fix to fix.
 */
#include "drevant/extraction/tavro/TavroDayTables.h"

#include "comms/messages/CallBackRecords.h"
#include "comms/messages/PositionedMessage.h"
#include "drevant/extraction/common/ReportTableWriter.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"

#include <cstdio>

namespace drevant::tavro {

namespace {

using NExtractionDb::CReportTableWriter;
using NExtractionDb::SColumn;

COleDateTime Shown(const COleDateTime& utc, bool local)
{
    return local ? CClock::ConvertSmartlyFromUTCToLocal(utc) : utc;
}

const CGPSFix* AsFix(const CMessage* message) { return dynamic_cast<const CGPSFix*>(message); }

// Without a fix the result is null and index equals the message count.
const CGPSFix* FirstFix(const CMessageCollection& messages, unsigned& index)
{
    for (index = 0; index < messages.GetMessageCount(); ++index) {
        if (const CGPSFix* fix = AsFix(messages.GetMessageA(index))) {
            return fix;
        }
    }
    return nullptr;
}

std::string MinuteText(const COleDateTime& time)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", time.GetHour(), time.GetMinute());
    return text;
}

// Adds the rows of the minutes up to the fix's: fillers for the minutes
// without a fix, then the fix; nothing when its minute is already written.
void AddFixRows(CReportTableWriter& positions, const CGPSFix& fix, bool local, int& lastMinute)
{
    const CVehiclePos position = fix.GetVehiclePos();
    const int minute = CClock::GetMinuteOfDay(Shown(position.GetUTCDateTimeStamp(), local));
    // With lastMinute 600 and a fix in minute 603, fillers go in for 601 and 602, then the fix for
    // 603. A second fix in minute 603 adds nothing.
    for (int filler = lastMinute + 1; filler < minute; ++filler) {
        positions.Insert({kNoFixFiller, kNoFixFiller});
    }
    if (minute > lastMinute) {
        positions.Insert({position.GetLongitude(), position.GetLatitude()});
    }
    lastMinute = minute;
}

}  // namespace

void WriteUnitTables(CDaoDatabase& database, const std::string& unitId, const CMessageCollection& messages,
                     bool local, const COleDateTime& dayStart)
{
    unsigned firstIndex = 0;
    const CGPSFix* first = FirstFix(messages, firstIndex);
    const COleDateTime firstUtc = first ? first->GetVehiclePos().GetUTCDateTimeStamp() : dayStart;
    const COleDateTime firstTime = first ? Shown(firstUtc, local) : COleDateTime();
    // A first fix shown as 08:15 gives "0815".
    const std::string startMinute = first ? MinuteText(firstTime) : kNoFixStartMinute;
    const std::string zone = CClock::GetShortTimeZoneStringAt(local ? 1 : 0, firstUtc);

    CReportTableWriter positions(database, unitId + "_" + startMinute + "_" + zone,
                                 {SColumn {"Longitude", NExtractionDb::eDouble}, SColumn {"Latitude", NExtractionDb::eDouble}});
    CReportTableWriter tags(database, unitId + "_TAGS_" + zone,
                            {SColumn {"TimeStamp", NExtractionDb::eDate}, SColumn {"TagId", NExtractionDb::eLong},
                             SColumn {"TagBattery", NExtractionDb::eBoolean}});

    // Starting one minute early keeps fillers from preceding the first fix: for minute 495 this is
    // 494, so the filler loop does not run and the fix's own row is written.
    int lastMinute = first ? CClock::GetMinuteOfDay(firstTime) - 1 : 0;
    // Fillers are written only when a later fix arrives, so the table ends at a fix and is not
    // padded to midnight.
    for (unsigned i = 0; i < messages.GetMessageCount(); ++i) {
        const CMessage* message = messages.GetMessageA(i);
        if (const auto* tag = dynamic_cast<const CGsmDownloadTrailerTag*>(message)) {
            tags.Insert({Shown(tag->GetTimeStamp(), local), std::int64_t {tag->GetTrailerTagId()},
                         std::int64_t {tag->IsTagTxBatteryOk() ? 1 : 0}});
        } else if (const CGPSFix* fix = AsFix(message); fix != nullptr && i >= firstIndex) {
            AddFixRows(positions, *fix, local, lastMinute);
        }
    }
}

}  // namespace drevant::tavro
