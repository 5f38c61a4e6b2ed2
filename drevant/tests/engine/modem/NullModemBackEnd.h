// A modem back end for tests that knows nothing: no uploads, no binding, no
// names, the user's cancel. Tests derive from it and answer only what they
// are about.
#pragma once

#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/modem/ModemBackEnd.h"
#include "drevant/engine/scheduling/CallNotification.h"

namespace drevant_test {

class NullModemBackEnd : public drevant::IModemBackEnd {
public:
    std::optional<drevant::UploadBatch> GetPhonebookUpload(const std::string&) override { return std::nullopt; }
    std::optional<drevant::UploadBatch> GetGeofenceUpload(const std::string&) override { return std::nullopt; }
    drevant::UploadBatch GetDriverPresets() override { return {drevant::InvalidDateTime(), {}}; }
    std::vector<drevant::PendingInCabText> GetPendingInCabTexts(const std::string&) override { return {}; }
    void InCabTextsDelivered(const std::string&, const std::vector<std::string>&) override {}
    MessagePtr BuildTemperatureConfiguration(const std::string&) override { return nullptr; }
    void BindIncomingCall(const std::string&, CCallNotification&) override {}
    std::string LookupVehicleFromDataNumber(const std::string&) override { return {}; }
    std::uint32_t DataCommsMethodOfNumber(const std::string&) override { return 0; }
    std::unique_ptr<CSmsSubmitPDU> BuildRequestSms(drevant::ERequestSms, const CCallRequest&, const std::string&,
                                                   const std::string&) override
    {
        return nullptr;
    }
    int AskFuelFlowMeterType() override { return 15; }
    drevant::RegistrationAnswer AskRegistration(const std::string&) override { return {}; }
};

}  // namespace drevant_test
