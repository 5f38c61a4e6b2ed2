/*
 * Filters each unit's messages down to its trailer tag records, feeds them in collection order to
 * a tracker, and stores the intervals that come back. AddVehicleData runs once per unit and
 * appends to one shared list, from which the tag names are later derived, so all units must be
 * added before the results are read.
 */
#include "zentrice/reports/trailertags/TagInfo.h"

#include "comms/messages/CallBackRecords.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/nearestfix/NearestFixFinder.h"

CTagInfo::CTagInfo(const CChunk& period) : m_AnalysisPeriod(period) {}

std::unique_ptr<NReportObjects::IVehicleListData> CTagInfo::Make(const CZentrice& request)
{
    return std::make_unique<CTagInfo>(request.GetAnalysisPeriod());
}

void CTagInfo::AddVehicleData(CMessageCollection& messages, CMessageCollection*, int unitNumber)
{
    AddVehicleData(messages, unitNumber);
}

int CTagInfo::AddVehicleData(const CMessageCollection& messages, int kind)
{
    const std::string& unitId = messages.GetVehicleId();
    // A tracker per call keeps one unit's open interval from running into the next unit.
    CAttachmentTracker tracker;
    CNearestFixFinder finder(messages, kFixWindowSeconds, CNearestFixFinder::kModeNearest);
    for (unsigned int i = 0; i < messages.GetMessageCount(); ++i) {
        const auto* record = dynamic_cast<const CGsmDownloadTrailerTag*>(messages.GetMessageA(i));
        if (record == nullptr) {
            continue;
        }
        const COleDateTime time = record->GetTimeStamp();
        CAttachment attachment = tracker.Step({time, record->GetTimeOfPreviousTagMessage(), record->GetTrailerTagId(),
                                               record->GetCabRegistration(), record->GetTypeOfTagInfo()});
        if (!attachment.IsValid()) {
            continue;
        }
        attachment.SetUnitId(unitId);
        attachment.SetUnitKind(kind);
        // An interval whose start is unknown is still stored, but no fix is looked up for it. The
        // search time is that of the closing record, not the start.
        if (attachment.GetStart().GetStatus() == COleDateTime::valid) {
            COleDateTime fixTime;
            long offset = 0;
            const CLocation location = finder.Find(time, fixTime, offset);
            attachment.SetPosition(CPosition(fixTime, location));
        }
        m_Attachments.push_back(attachment);
    }
    CAttachment open = tracker.Close();
    if (open.IsValid()) {
        open.SetUnitId(unitId);
        open.SetUnitKind(kind);
        m_Attachments.push_back(open);
    }
    return 2;
}

const std::map<int, std::string>& CTagInfo::GetTrailerTagNames()
{
    // Rebuilt on each call, so a reference returned earlier sees the new content. If tag 7 occurs
    // twice, the assignment leaves the later registration.
    m_TagNames.clear();
    for (const CAttachment& attachment : m_Attachments) {
        m_TagNames[attachment.GetTagId()] = attachment.GetRegistration();
    }
    return m_TagNames;
}
