// Fuzz target: a received SMS. The input is taken either as the modem's
// PDU text or, wrapped into a 7-bit DELIVER PDU, as the SMS text itself, so
// both the PDU decoder and the readers of every response class see
// arbitrary input. Each usable SMS is classified; the response answers all
// its questions, builds its record, is cloned, saved and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comms/messages/Message.h"
#include "comms/sms/SmsResponses.h"
#include "comms/sms/SmsTextMessage.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

namespace {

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
    CArchive out;
    CPersistentStore outStore(out);
    if (response->Save(outStore) == CPersistent::eSuccess) {
        CArchive in(out.GetBytes());
        CPersistentStore inStore(in);
        if (std::unique_ptr<CPersistent> back = CPersistent::Load(inStore, nullptr)) {
            if (auto* sms = dynamic_cast<CSmsTextMessage*>(back.get())) {
                Answer(*sms);
            }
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
    if (data[0] & 1) {
        const std::string pdu = "00040581214365000060605121000000" + CSmsUserData7Bit(body).GetEncoded();
        Exercise(CSmsDeliverPDU(pdu, arrival));
    } else {
        Exercise(CSmsDeliverPDU(body, arrival));
    }
    return 0;
}
