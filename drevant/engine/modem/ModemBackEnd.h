// What a modem thread asks of the back end while it serves a call or its
// SMS: the unit's uploads, the binding of a unit that called in, unit names
// for numbers, addresses and phonebook recipients for geofence warnings, and
// the answers of the user for the special actions. The back end
// answers on the modem thread's own stack, with no round trip through the
// user-interface thread, so a modem thread never waits for a window.
//
// Invariants:
// - Every answer is a value or an owned object: the thread never keeps a
//   pointer into the back end's collections.
// - An absent back end (null) answers as a back end that knows nothing:
//   no uploads, no binding, no names, the user's cancel.
#pragma once

#include "comms/messages/Message.h"
#include "drevant/engine/modem/GeofenceWarning.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/address/PostCode.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCallNotification;
class CCallRequest;
class CSmsSubmitPDU;

namespace drevant {

// The items one upload phase would send and when the office last changed
// them.
struct UploadBatch {
    COleDateTime lastUpdated;
    std::vector<MessagePtr> items;
};

// An in-cab text waiting for a unit, with the identifier that retires it
// once the unit confirmed it.
struct PendingInCabText {
    std::string id;
    MessagePtr message;
};

// How the user answered the registration question of a parameter upload.
struct RegistrationAnswer {
    std::uint8_t flags = 255;  // 255: cancelled
    std::string registration;
};

// The kinds of request SMS sent to units served by SMS.
enum class ERequestSms { BenefonLocation, TrackBoxConfigure, TrackBoxDownload };

class IModemBackEnd {
public:
    virtual ~IModemBackEnd() = default;

    // The unit's phonebook / geofence upload, or none when the unit has none.
    virtual std::optional<UploadBatch> GetPhonebookUpload(const std::string& unitId) = 0;
    virtual std::optional<UploadBatch> GetGeofenceUpload(const std::string& unitId) = 0;
    // The office's driver presets, as sent to every unit.
    virtual UploadBatch GetDriverPresets() = 0;
    // The in-cab texts waiting for the unit, oldest first.
    virtual std::vector<PendingInCabText> GetPendingInCabTexts(const std::string& unitId) = 0;
    // The unit confirmed these in-cab texts: they are no longer pending.
    virtual void InCabTextsDelivered(const std::string& unitId, const std::vector<std::string>& ids) = 0;
    // The unit's temperature set-up record, or null when the unit is unknown.
    virtual MessagePtr BuildTemperatureConfiguration(const std::string& unitId) = 0;

    // Finds the unit that has this data number and puts its call request
    // into the notification; leaves the notification as it is when none.
    virtual void BindIncomingCall(const std::string& dataNumber, CCallNotification& notification) = 0;
    // The name of the unit with this data number, empty when none.
    virtual std::string LookupVehicleFromDataNumber(const std::string& dataNumber) = 0;
    // The data comms method of the unit with this voice or data number, 0
    // when none has it.
    virtual std::uint32_t DataCommsMethodOfNumber(const std::string& number) = 0;

    // The SMS that asks a unit served by SMS for its position or log, or null
    // when it cannot be built.
    virtual std::unique_ptr<CSmsSubmitPDU> BuildRequestSms(ERequestSms kind, const CCallRequest& request,
                                                           const std::string& unitName,
                                                           const std::string& ownNumber) = 0;

    // Geofence warnings (the operations below answer as a back end that
    // knows nothing unless overridden). Whether the document has user
    // places at all; without them no warning is sent.
    virtual bool HasUserPlaces() { return false; }
    // The user place a warning names, or none when there is no such place.
    virtual std::optional<GeofenceWarningPlace> GetGeofenceWarningPlace(const Cint64& /*placeId*/,
                                                                        const COleDateTime& /*utcNow*/)
    {
        return std::nullopt;
    }
    // The voice numbers of the phonebook set's entries that take geofence
    // warnings (FindGeofenceWarningNumbers over the document's collections).
    virtual std::vector<std::string> GetGeofenceWarningNumbers(const Cint64& /*phonebookSetId*/) { return {}; }
    // The address of a position, or null when none can be found.
    virtual std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& /*position*/) { return nullptr; }

    // The special actions' questions to the user.
    virtual int AskFuelFlowMeterType() = 0;  // 15 when cancelled
    virtual RegistrationAnswer AskRegistration(const std::string& caption) = 0;
};

}  // namespace drevant
