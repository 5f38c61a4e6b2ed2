// Fuzz target: the text of a STEPP alarm SMS, wrapped into a 7-bit DELIVER
// PDU as the modem would give it, read by the alarm record for a unit that
// knows a few geofences. The record must answer everything, raise exactly
// one warning, keep its times and read back from its stored form.
#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/OrbelEvent.h"
#include "comms/fleet/Vehicle.h"
#include "comms/messages/FalcomSteppRecords.h"
#include "comms/sms/SmsPduFields.h"
#include "comms/sms/SmsTextMessage.h"
#include "shared/log/ScratchLog.h"
#include "shared/places/UserPlaceCollection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLongestText = 160;

class PlacesDoc : public IOrbelDoc {
public:
    PlacesDoc()
    {
        CUserPlace place;
        place.SetItemId(Cint64(0, 0xAB));
        place.SetMapLabelText("Depot");
        places.AddUserPlace(Cint64(0, 0xAB), place);
    }
    CUserPlaceCollection* GetUserPlaceCollection() override { return &places; }
    CUserPlaceCollection places;
};

const CVehicle& Unit()
{
    static const CVehicle unit = [] {
        CVehicle made("VAN 7", "07700900123");
        for (std::uint32_t id : {0xABu, 0x101u, 0x102u, 0x103u, 0x104u, 0x105u, 0x106u}) {
            made.GetGeofenceCrossReference().AddFullGeofenceId(Cint64(0, id), made.GetHighestGeofenceIdForThisType());
        }
        return made;
    }();
    return unit;
}

void Exercise(const CFalcomSteppAlarm& alarm, IOrbelDoc* doc)
{
    (void)alarm.FormatDebugData();
    (void)alarm.GetVehiclePos();
    (void)alarm.GetTimeStamp();
    Cint64 place;
    CVehiclePos position;
    CGeofenceEventType::E_GeofenceType type = CGeofenceEventType::eUnknown;
    (void)alarm.IsGeofenceSMSForwardingRequired(place, position, type);
    if (alarm.CreateOrbelEvents(doc, "VAN 7").size() != 1) {
        std::abort();
    }
    const std::vector<std::uint8_t> stored = alarm.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    if (!back || !back->IsIdenticalMessage(&alarm)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    static PlacesDoc doc;
    const std::string text(reinterpret_cast<const char*>(data), size < kLongestText ? size : kLongestText);
    const std::string pdu =
        "0004" "05812143F5" "00" "00" "60605121000000" + CSmsUserData7Bit(text).GetEncoded();
    const CSmsDeliverPDU sms(pdu, COleDateTime(2006, 6, 15, 12, 0, 1));
    const CFalcomSteppAlarm alarm(&sms, COleDateTime(2006, 6, 15, 12, 0, 30), &Unit());
    Exercise(alarm, &doc);
    Exercise(CFalcomSteppAlarm(&sms, COleDateTime(), nullptr), nullptr);
    return 0;
}
