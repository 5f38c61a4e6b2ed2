/*
 * Implements the behaviour shared by events: comparing them, rendering their times and source as
 * RTF fragments, and saving or loading them through a persistent store. The base event stores its
 * event data; an emergency event adds its acknowledgement time after that, and a fix part stores a
 * validity flag followed by the fix. Saving and loading run through the same methods, so both
 * directions must keep the same field order.
 */
#include "comms/fleet/OrbelEvent.h"

#include <typeinfo>

#include "shared/log/Log.h"

namespace {
constexpr std::uint16_t kDownloadFixClassId = CGsmDownloadFix::kClassId;
}  // namespace

// --- COrbelEvent ---

void COrbelEvent::Actualise(const IEventCallbacks*) {}

// An event from a base station source matches nothing, not even itself. For others the exact
// dynamic type is compared first, so HasSameOwnFields is only asked about an event of the same
// class.
bool COrbelEvent::IsEventIdentical(const COrbelEvent& other) const
{
    if (m_eventData.IsBaseStationSource()) {
        return false;
    }
    return typeid(*this) == typeid(other) && m_eventData.IsEventDataIdentical(other.m_eventData) &&
           HasSameOwnFields(other);
}

bool COrbelEvent::WasEventRaisedEarlierThanUTC(const COleDateTime& utc) const
{
    return m_eventData.WasEventRaisedEarlierThanUTC(utc);
}

unsigned long COrbelEvent::GetRaisedUTCTimeDifference(const COleDateTime& utc) const
{
    return m_eventData.GetRaisedUTCTimeDifference(utc);
}

// A null event gives an empty list, so callers never receive a null element.
std::vector<std::unique_ptr<COrbelEvent>> COrbelEvent::WrapEvent(std::unique_ptr<COrbelEvent> event)
{
    std::vector<std::unique_ptr<COrbelEvent>> events;
    if (event) {
        events.push_back(std::move(event));
    }
    return events;
}

std::string COrbelEvent::WrapText2RTF(std::string_view text, int style)
{
    std::string rtf(style == EventRtf::kHeadingTextStyle ? EventRtf::kHeadingText : EventRtf::kBodyText);
    // Only the caller's text is escaped; escaping the assembled string would also alter the RTF
    // control words around it.
    rtf.append(EventRtf::Escape(text)).append(EventRtf::kParagraphEnd);
    return rtf;
}

std::string COrbelEvent::GetRTFForDateTime(const COleDateTime& time)
{
    std::string rtf(EventRtf::kDateTimeBold);
    rtf.append(time.Format("%X")).append(EventRtf::kDateTimeOn).append(time.Format("%x"));
    rtf.append(EventRtf::kParagraphEnd);
    return rtf;
}

std::string COrbelEvent::GetRTFRaisedAt() const
{
    return std::string(EventRtf::kRaisedAt) + GetRTFForDateTime(GetEventRaisedTimestamp()) +
           std::string(EventRtf::kParagraphEnd);
}

std::string COrbelEvent::GetRTFReceivedAt() const
{
    return std::string(EventRtf::kReceivedAt) + GetRTFForDateTime(GetEventReceivedTimestamp()) +
           std::string(EventRtf::kParagraphEnd);
}

std::string COrbelEvent::GetRTFSource() const
{
    return std::string(EventRtf::kLargeBlueRun) + EventRtf::Escape(GetSource()) + std::string(EventRtf::kParagraphEnd);
}

CPersistent::eError COrbelEvent::Serialize(CPersistentStore& store, eDirection direction)
{
    if (direction == eSave) {
        // A failed nested write fails the event's record too: a saved event
        // is a complete one.
        return m_eventData.Save(store) == eSuccess ? eSuccess : eSerializeFailed;
    }
    eError error = eNotLoaded;
    std::unique_ptr<CPersistent> loaded = CPersistent::Load(store, &error);
    // The cast yields null both when nothing was loaded and when the object is of another type.
    // m_eventData is assigned only after this check, so a failed load leaves it unchanged.
    auto* data = dynamic_cast<COrbelEventData*>(loaded.get());
    if (data == nullptr) {
        CLog::AddToLog(CLog::Error, "COrbelEvent::Serialize() No event data in %s (error %d)",
                       GetRunTimeTypeName().c_str(), static_cast<int>(error));
        return eSerializeFailed;
    }
    m_eventData = *data;
    return eSuccess;
}

// --- COrbelEmergencyEvent ---

namespace {
// The invalid status, not the zero date, marks an emergency as unacknowledged; Acknowledge and
// GetRTFAcknowledgedAt both test the status.
COleDateTime NotAcknowledged()
{
    COleDateTime time(0.0);
    time.SetStatus(COleDateTime::invalid);
    return time;
}
}  // namespace

COrbelEmergencyEvent::COrbelEmergencyEvent() : m_acknowledgeTime(NotAcknowledged()) {}

COrbelEmergencyEvent::COrbelEmergencyEvent(const COrbelEventData& data)
    : COrbelEvent(data), m_acknowledgeTime(NotAcknowledged())
{
}

bool COrbelEmergencyEvent::Acknowledge(const COleDateTime& when)
{
    // The first acknowledgement stands: after one at 10:00, a second at 10:05 returns false and
    // 10:00 is kept.
    if (m_acknowledgeTime.GetStatus() != COleDateTime::invalid) {
        return false;
    }
    m_acknowledgeTime = when;
    return true;
}

CPersistent::eError COrbelEmergencyEvent::Serialize(CPersistentStore& store, eDirection direction)
{
    const eError result = COrbelEvent::Serialize(store, direction);
    // The time follows the event data in the record, so it is skipped when the base part fails and
    // the store's position can't be relied on.
    return result == eSuccess ? PersistentFields::Serialize(store, direction, m_acknowledgeTime) : result;
}

std::string COrbelEmergencyEvent::GetRTFAcknowledgedAt() const
{
    if (m_acknowledgeTime.GetStatus() == COleDateTime::valid) {
        return std::string(EventRtf::kAcknowledgedAt) + GetRTFForDateTime(m_acknowledgeTime) +
               std::string(EventRtf::kParagraphEnd);
    }
    return std::string(EventRtf::kNotAcknowledged) + std::string(EventRtf::kParagraphEnd);
}

std::string COrbelEmergencyEvent::GetRTFClosing() const
{
    return GetRTFAcknowledgedAt() + std::string(EventRtf::kClosingBrace);
}

// --- COrbelEventFix ---

bool COrbelEventFix::InitialiseGPSFix(const CGPSFix& fix)
{
    // While a valid fix is held, a further one is refused and the held fix stays unchanged.
    if (m_bFixValid) {
        return false;
    }
    m_fix.InitialiseFix(fix);
    m_fix.SetFixTimeStamp(fix.GetFixTimeStamp());
    ValidateFix();
    return true;
}

CPersistent::eError COrbelEventFix::SerializeFix(CPersistentStore& store, eDirection direction)
{
    const eError result = PersistentFields::Serialize(store, direction, m_bFixValid);
    if (result != eSuccess) {
        return result;
    }
    // The fix is written even when the flag is false, which is why loading reads a fix message
    // without looking at the flag.
    if (direction == eSave) {
        return m_fix.WriteToPersistentStore(store, direction) ? eSuccess : eStreamFailed;
    }
    MessagePtr loaded = CMessage::GetNextMessageFromPersistentStore(store, kDownloadFixClassId);
    if (!loaded || !m_fix.AssignFrom(*loaded)) {
        CLog::AddToLog(CLog::Error, "COrbelEventFix::SerializeFix() The fix part is not a download fix");
        // The flag has already been read and may be true, so it is withdrawn here; otherwise the
        // event would claim a fix that was never loaded.
        InvalidateFix();
        return eSerializeFailed;
    }
    return eSuccess;
}
