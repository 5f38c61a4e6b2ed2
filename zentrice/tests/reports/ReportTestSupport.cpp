#include "ReportTestSupport.h"

#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/InCabRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/SeqNumber.h"

namespace report_test {

namespace {

std::uint16_t g_sequence = 0;

CSeqNumber NextSequence() { return CSeqNumber(++g_sequence, eSeqNumberRadix0); }

template <class Record>
MessagePtr PinRecord(const COleDateTime& time, std::uint16_t pin)
{
    MessagePtr record = MakeMessage<Record>(NextSequence(), time);
    reinterpret_cast<SInCabRaw<SInCabPinFields>*>(record->GetMessagePointer())->pin = pin;
    return record;
}

}  // namespace

COleDateTime At(int hour, int minute, int day) { return COleDateTime(2005, 3, day, hour, minute, 0); }

MessagePtr IgnitionRecord(bool on, const COleDateTime& time, std::uint8_t sequence, double odometerKm)
{
    MessagePtr record = MakeMessage<CGsmDownloadIgnition>(NextSequence(), time);
    auto* raw = reinterpret_cast<SGsmIgnitionRaw*>(record->GetMessagePointer());
    raw->flags = on ? 1 : 0;
    raw->ignitionSequence = sequence;
    raw->odometer = static_cast<std::uint32_t>(odometerKm * 1000 / CGsmDownloadIgnition::s_iOdometerUnits);
    return record;
}

MessagePtr FixRecord(const COleDateTime& time, double latitude, double longitude, double kph)
{
    MessagePtr record = MakeMessage<CGsmDownloadFix>(NextSequence(), time);
    auto* fix = dynamic_cast<CGsmDownloadFix*>(record.get());
    fix->SetLatitude(latitude);
    fix->SetLongitude(longitude);
    fix->SetSpeedFromMs(kph / 3.6);
    return record;
}

MessagePtr EventsRecord(const COleDateTime& time, std::initializer_list<std::uint16_t> ids, double latitude,
                        double longitude)
{
    MessagePtr record = MakeMessage<CGsmDownloadRTEvents>(NextSequence(), time);
    auto* events = dynamic_cast<CGsmDownloadRTEvents*>(record.get());
    events->SetLatitude(latitude);
    events->SetLongitude(longitude);
    auto* raw = reinterpret_cast<SGsmRTEventsRaw*>(record->GetMessagePointer());
    raw->eventCount = static_cast<std::uint8_t>(ids.size());
    int n = 0;
    for (std::uint16_t id : ids) {
        raw->eventIds[n++] = id;
    }
    return record;
}

MessagePtr LoginRecord(const COleDateTime& time, std::uint16_t pin) { return PinRecord<CGsmDownloadLogin>(time, pin); }

MessagePtr LogoutRecord(const COleDateTime& time, std::uint16_t pin)
{
    return PinRecord<CGsmDownloadLogout>(time, pin);
}

std::unique_ptr<CMessageCollection> CollectionOf(std::vector<MessagePtr> records)
{
    auto collection = std::make_unique<CMessageCollection>(0xFFFFFFFEu);
    for (MessagePtr& record : records) {
        collection->AppendMessageToCollection(record);
    }
    return collection;
}

}  // namespace report_test
