/*
 * Turns a unit's tag records, fed one by one in time order, into closed intervals through Step,
 * and gives the one still open through Close.
 */
#include "zentrice/reports/trailertags/Attachment.h"

#include "comms/messages/CallBackRecords.h"

namespace {

// A date built from 0.0 counts as valid, so the status has to be set by hand.
COleDateTime InvalidZero()
{
    COleDateTime time(0.0);
    time.SetStatus(COleDateTime::invalid);
    return time;
}

}  // namespace

CAttachment::CAttachment() : m_Start(InvalidZero()), m_End(InvalidZero()), m_nTagId(-1) {}

CAttachment::CAttachment(const COleDateTime& start, const COleDateTime& end, int tagId,
                         const std::string& registration)
    : m_Start(start), m_End(end), m_nTagId(tagId), m_strRegistration(registration)
{
}

bool CAttachment::IsValid() const
{
    return m_Start.GetStatus() == COleDateTime::valid || m_End.GetStatus() == COleDateTime::valid;
}

CAttachment CAttachmentTracker::Step(const SRecord& record)
{
    // Cleared by the very first record even if it names no tag, so a later record never starts at
    // its previous-tag time.
    const bool first = m_boFirstRecord;
    m_boFirstRecord = false;
    if (m_nTagId < 0) {
        if (record.tagId >= 0) {
            m_Start = record.time;
            m_nTagId = record.tagId;
            m_strRegistration = record.registration;
            if (first && record.type == CGsmDownloadTrailerTag::eTagInfoType0 &&
                record.tagTime.GetStatus() == COleDateTime::valid && record.tagTime < record.time) {
                m_Start = record.tagTime;
            }
        }
        return CAttachment();
    }
    if (record.tagId == m_nTagId) {
        return CAttachment();
    }
    // Tag 7 since 10:00 and a record with tag 9 at 12:00 yield 7 from 10:00 to 12:00, with 9
    // running from 12:00.
    CAttachment closed(m_Start, record.time, m_nTagId, m_strRegistration);
    m_Start = record.time;
    m_nTagId = record.tagId;
    m_strRegistration = record.registration;
    return closed;
}

CAttachment CAttachmentTracker::Close() const
{
    if (m_nTagId < 0) {
        return CAttachment();
    }
    return CAttachment(m_Start, InvalidZero(), m_nTagId, m_strRegistration);
}
