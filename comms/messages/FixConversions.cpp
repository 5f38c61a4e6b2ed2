// The conversions of positioned records into the download-fix layout, the
// real-time fix taken from any positioned record, and the follow-up
// real-time fix's event.
//
// Every conversion starts from an all-zero target, so the fields the source
// lacks (reserved bytes, signal quality, dilutions, depth) read 0.
#include <cstring>

#include "comms/fleet/UnitEvents.h"
#include "comms/messages/CallBackRecords.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/messages/FollowUpRealTimeFix.h"
#include "comms/messages/RecordWords.h"
#include "comms/messages/SpeedingRecord.h"
#include "comms/messages/TrackBoxRecords.h"
#include "shared/time/Clock.h"

namespace {

// This value goes into the type word of every converted target. A real-time fix built from such a
// target overwrites it afterwards.
constexpr std::uint16_t kDownloadFixClassId = CGsmDownloadFix::kClassId;
// The table lookup is evaluated at compile time, so a null result for the class id would stop the
// build instead of failing at run time.
constexpr std::uint16_t kRealTimeFixWireType = MessageClassTable::FindByClassId(CGsmRealTimeFix::kClassId)->wireType;

// The position part every GSM source shares: sync, sequence number,
// latitude, longitude, speed, course, time stamp and the tail.
template <class Raw>
void CopyGsmPosition(const Raw& source, SGsmFixRaw& target)
{
    // The clearing has to come first, since it wipes the whole target. Callers add the distance
    // fields only after this function returns; set earlier, they would be lost.
    std::memset(&target, 0, sizeof target);
    target.head.sync[0] = source.head.sync[0];
    target.head.sync[1] = source.head.sync[1];
    target.head.wireType = kDownloadFixClassId;
    target.sequence = source.sequence;
    target.latitude = source.latitude;
    target.longitude = source.longitude;
    target.speed = source.speed;
    target.course = source.course;
    target.time = source.time;
    // The tail carries the radix byte that the copied sequence number is read with, so both must
    // come from the same record. Its checksum is the source's own value, not one computed over the
    // target.
    target.tail = source.tail;
}

// The fix header of the TrackBox and STEPP records.
template <class DeviceRecord>
void CopyDeviceFixHeader(const DeviceRecord& source, SGsmFixRaw& target)
{
    // FixFieldsOf yields the common fix header for each of the record layouts, so one template
    // serves a record that is the header alone (1300) and one that continues after it (1301).
    const SFalcomSteppFixRaw& header = FixFieldsOf(source.GetRaw());
    std::memset(&target, 0, sizeof target);
    // The header has no GSM framing to copy, so sync, sequence number and tail are written as
    // constants here.
    target.head.sync[0] = '$';
    target.head.sync[1] = '$';
    target.head.wireType = kDownloadFixClassId;
    target.distance = header.distance;
    target.sequence = 0;
    target.latitude = header.latitude;
    target.longitude = header.longitude;
    target.speed = header.speed;
    target.course = header.course;
    target.time = header.time;
    target.tail.checksum = 0;
    target.tail.lineFeed = 0x0A;
    // This byte is where a GSM record keeps its radix. AssignFromPositionedRecord replaces it with
    // radix 0, while a direct caller of the conversion gets 0x0D.
    target.tail.radix = 0x0D;
}

// Gives null when the record is of another class, which lets the caller chain its tests. The
// pointer form of the cast is needed for that; a reference cast would throw instead.
template <class T>
const T* As(const CMessage& source)
{
    return dynamic_cast<const T*>(&source);
}

}  // namespace

// CGsmDownloadFix conversions -------------------------------------------------

void CGsmDownloadFix::CopyQuickFixToDownloadFix(const CGsmDownloadQuickFix& source, SGsmFixRaw& target)
{
    // The two distance bytes and the extra byte are left out of the shared copy because not every
    // source has them, so they follow it here.
    CopyGsmPosition(source.GetRaw(), target);
    target.distance = source.GetRaw().distance;
    target.shortDistance = source.GetRaw().extra;
}

void CGsmDownloadFix::CopyRTEventToDownloadFix(const CGsmDownloadRTEvents& source, SGsmFixRaw& target)
{
    CopyGsmPosition(source.GetRaw(), target);
    target.distance = source.GetRaw().distance;
}

void CGsmDownloadFix::CopySpeedingToDownloadFix(const CGsmDownloadSpeeding& source, SGsmFixRaw& target)
{
    // Nothing is added after the shared copy, so both distance fields keep the zeros from the
    // clearing.
    CopyGsmPosition(source.GetRaw(), target);
}

void CGsmDownloadFix::CopyTrackBoxDownloadMessageToDownloadFix(const CTrackBoxDownloadMessage& source,
                                                               SGsmFixRaw& target)
{
    CopyDeviceFixHeader(source, target);
}

void CGsmDownloadFix::CopyFalcomSteppDownloadFixToDownloadFix(const CFalcomSteppDownloadFix& source,
                                                              SGsmFixRaw& target)
{
    CopyDeviceFixHeader(source, target);
}

void CGsmDownloadFix::CopyFalcomSteppDownloadIOPinsToDownloadFix(const CFalcomSteppDownloadIOPins& source,
                                                                 SGsmFixRaw& target)
{
    CopyDeviceFixHeader(source, target);
}

// CGsmRealTimeFix from a positioned record ------------------------------------

bool CGsmRealTimeFix::AssignFromPositionedRecord(const CMessage& source)
{
    // Left uninitialised because each matching branch fills all 48 bytes, by clearing first or by
    // copying a whole record. Working in a local also keeps m_raw intact until a branch has
    // matched, even when the source is this same object.
    SGsmFixRaw converted;
    bool deviceRecord = false;
    if (const auto* events = As<CGsmDownloadRTEvents>(source)) {
        CGsmDownloadFix::CopyRTEventToDownloadFix(*events, converted);
    } else if (const auto* quick = As<CGsmDownloadQuickFix>(source)) {
        CGsmDownloadFix::CopyQuickFixToDownloadFix(*quick, converted);
    } else if (const auto* speeding = As<CGsmDownloadSpeeding>(source)) {
        CGsmDownloadFix::CopySpeedingToDownloadFix(*speeding, converted);
    } else if (const auto* download = As<CGsmDownloadFix>(source)) {
        converted = download->GetRaw();
    } else if (const auto* realTime = As<CGsmRealTimeFix>(source)) {
        converted = realTime->GetRaw();
    } else if (const auto* trackBox = As<CTrackBoxDownloadMessage>(source)) {
        CGsmDownloadFix::CopyTrackBoxDownloadMessageToDownloadFix(*trackBox, converted);
        deviceRecord = true;
    } else if (const auto* steppFix = As<CFalcomSteppDownloadFix>(source)) {
        CGsmDownloadFix::CopyFalcomSteppDownloadFixToDownloadFix(*steppFix, converted);
        deviceRecord = true;
    } else if (const auto* steppPins = As<CFalcomSteppDownloadIOPins>(source)) {
        CGsmDownloadFix::CopyFalcomSteppDownloadIOPinsToDownloadFix(*steppPins, converted);
        deviceRecord = true;
    } else {
        // Leaves before m_raw is touched. The assignment operator from CMessage drops this result,
        // so a caller that must know whether the position was taken has to call this method
        // directly.
        return false;
    }
    m_raw = converted;
    // The radix is set on the record itself, so this must follow the assignment above, which would
    // otherwise bring back the 0x0D. GSM sources keep their own radix, as their sequence number
    // came with it.
    if (deviceRecord) {
        SetSequencingRadix(eSeqNumberRadix0);
    }
    // Done last and for every source, because the conversions leave 411 in the type word and the
    // direct copies leave whatever the source held.
    m_raw.head.wireType = kRealTimeFixWireType;
    return true;
}

// CGsmFollowUpRealTimeFix -----------------------------------------------------

std::vector<std::unique_ptr<COrbelEvent>> CGsmFollowUpRealTimeFix::CreateOrbelEvents(IOrbelDoc*,
                                                                                    const std::string& source) const
{
    // The event is dated by the fix's own time stamp, not by the moment of this call. The document
    // argument is unused.
    const COleDateTime raisedUtc = GetTimeStamp();
    const COleDateTime raisedLocal = CClock::ConvertSmartlyFromUTCToLocal(raisedUtc);
    const COrbelEventData data(source, raisedUtc, raisedLocal, CallBackEvents::ReceivedLocalTime(raisedLocal));
    return COrbelEvent::WrapEvent(std::make_unique<COrbelPositionUpdateEvent>(data, *this));
}
