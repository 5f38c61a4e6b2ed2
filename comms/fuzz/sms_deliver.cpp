// Fuzz target: a received SMS and the log records and events it leads to.
// The first byte picks how the rest is taken: as the SMS text wrapped into
// a 7-bit DELIVER PDU (so the readers of every response class see
// arbitrary text), as a stored log record of one of the SMS record classes
// (the next byte picks the class), or as the modem's PDU text. Each usable SMS is classified; the response
// answers all its questions, builds its record (for a known unit), is
// cloned, saved and read back. Each record is formatted, read back through
// the stored-record factory (and must come back identical) and raises its
// events against a document with that unit and named places; each event is
// described, cloned, saved and loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/OrbelEvent.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/Message.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsResponses.h"
#include "comms/sms/SmsTextMessage.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kUnitId = "VAN7";
// Bits of the first input byte: the rest is the SMS text, or a stored
// record; with neither, the PDU text.
constexpr std::uint8_t kTextMode = 0x01;
constexpr std::uint8_t kStoredRecordMode = 0x04;

// A unit that knows two geofences, places that name them, and the unit in
// the document's unit collection.
class Document : public IOrbelDoc {
public:
    Document()
    {
        m_unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 77), 240);
        m_unit.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, 78), 240);
        m_unit.SetLastSentBenefonGeofence(Cint64(0, 77), 1);
        auto copy = std::make_unique<CVehicle>(m_unit);
        m_units.AddVehicle(copy);
        for (const long id : {77L, 78L}) {
            CUserPlace place;
            place.SetSymbolId(id - 76);
            place.SetMapLabelText("Place " + std::to_string(id));
            m_places.AddUserPlace(Cint64(0, static_cast<std::uint32_t>(id)), place);
        }
    }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &m_places; }
    CVehicleCollection* GetVehicleCollection() override { return &m_units; }
    const CVehicle& Unit() const { return m_unit; }

private:
    CVehicle m_unit{kUnitId, "07700900123"};
    CVehicleCollection m_units;
    CUserPlaceCollection m_places;
};

Document& TheDocument()
{
    static Document doc;
    return doc;
}

// The object saved and loaded again through the by-name factory; null when
// either fails.
std::unique_ptr<CPersistent> SaveAndLoad(const CPersistent& object)
{
    CArchive out;
    CPersistentStore outStore(out);
    if (object.Save(outStore) != CPersistent::eSuccess) {
        return nullptr;
    }
    CArchive in(out.GetBytes());
    CPersistentStore inStore(in);
    return CPersistent::Load(inStore, nullptr);
}

void ExerciseEvent(const COrbelEvent& event)
{
    (void)event.GetIcon();
    (void)event.GetCategoryDescription();
    (void)event.GetShortDescription();
    (void)event.GetRTFDescription();
    (void)event.GetMoreInfoText();
    if (std::unique_ptr<COrbelEvent> clone = event.Clone()) {
        (void)clone->GetMoreInfoText();
    }
    (void)SaveAndLoad(event);
}

void ExerciseRecord(CMessage& record)
{
    (void)record.FormatDebugData();
    (void)record.FormatDataForASCIIExport(0);
    (void)record.GetTimeStamp();
    (void)record.GetSequenceNumber();
    (void)record.VerifyCheckSum();
    Cint64 place;
    CVehiclePos position;
    CGeofenceEventType::E_GeofenceType type{};
    (void)record.IsGeofenceSMSForwardingRequired(place, position, type);
    if (auto* display = dynamic_cast<const CDisplayMessage*>(&record)) {
        (void)display->GetSerial();
        (void)display->GetMessageText();
        (void)display->GetHyphenatedSerial();
        (void)display->GetSerialDateTime();
    }
    if (auto* fix = dynamic_cast<const CGPSFix*>(&record)) {
        (void)fix->GetVehiclePos();
    }
    // The stored form reads back as the same record.
    const std::vector<std::uint8_t> stored = record.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    const MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    if (!back || !back->IsIdenticalMessage(&record)) {
        std::abort();
    }
    (void)back->FormatDebugData();
    if (auto* eventable = dynamic_cast<const IOrbelEventable*>(&record)) {
        for (const auto& event : eventable->CreateOrbelEvents(&TheDocument(), kUnitId)) {
            ExerciseEvent(*event);
        }
        (void)eventable->CreateOrbelEvents(nullptr, kUnitId);
    }
}

// The body as one stored record of an SMS log record class.
void ExerciseStoredRecord(const std::string& body)
{
    static constexpr std::uint16_t kClassIds[] = {700, 701, 702, 703, 704, 705, 900, 901};
    if (body.empty()) {
        return;
    }
    const std::uint16_t classId = kClassIds[static_cast<std::uint8_t>(body[0]) % std::size(kClassIds)];
    std::vector<std::uint8_t> stored = {static_cast<std::uint8_t>(classId), static_cast<std::uint8_t>(classId >> 8)};
    stored.insert(stored.end(), body.begin() + 1, body.end());
    const std::uint8_t* cursor = stored.data();
    if (MessagePtr record = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size())) {
        ExerciseRecord(*record);
    }
}

void Answer(const CSmsTextMessage& sms)
{
    (void)sms.GetIsClassified();
    (void)sms.GetIcon();
    (void)sms.GetSMSTypeDescription();
    (void)sms.GetSMSCommsDirection();
    (void)sms.GetSMSFurtherInfo();
    (void)sms.GetPhoneNumber();
    (void)sms.GetCallCompletionForToteView();
    (void)sms.GetDecodedAsText();
}

void Exercise(const CSmsDeliverPDU& received)
{
    (void)received.GetDebugString();
    Answer(received);
    std::unique_ptr<CRemoteResponseSMS> response = received.CreateResponseSMS(true);
    if (!response) {
        return;
    }
    Answer(*response);
    (void)response->IsBenefonAckRequired();
    (void)response->IsRequiredReplySMS();
    (void)response->CreateOrbelMessageWrapper(nullptr);
    if (MessagePtr record = response->CreateOrbelMessageWrapper(&TheDocument().Unit())) {
        ExerciseRecord(*record);
    }
    if (auto* gps = dynamic_cast<const CRemoteGPSResponseSMS*>(response.get())) {
        (void)gps->GetVehiclePos();
    }
    if (auto* benefon = dynamic_cast<const CBenefonGPSResponseSMS*>(response.get())) {
        (void)benefon->GetBatteryStatus();
        (void)benefon->GetTriggerType();
    }
    if (std::unique_ptr<CSmsTextMessage> clone = response->Clone()) {
        Answer(*clone);
    }
    if (std::unique_ptr<CPersistent> back = SaveAndLoad(*response)) {
        if (auto* sms = dynamic_cast<CSmsTextMessage*>(back.get())) {
            Answer(*sms);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        CLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const COleDateTime arrival(2006, 6, 15, 12, 0, 0);
    if (data[0] & kTextMode) {
        const std::string pdu = "00040581214365000060605121000000" + CSmsUserData7Bit(body).GetEncoded();
        Exercise(CSmsDeliverPDU(pdu, arrival));
    } else if (data[0] & kStoredRecordMode) {
        ExerciseStoredRecord(body);
    } else {
        Exercise(CSmsDeliverPDU(body, arrival));
    }
    return 0;
}
