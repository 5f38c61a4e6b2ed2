/*
 * Serves the modem threads' requests by turning what the document, the scheduler and the
 * user-interface questions hold into values or owned messages. An upload goes through a fixed
 * path: a copy of the unit gives the set id, a snapshot of that set is taken, and the live unit
 * then builds its message list under its lock, from which clones are returned. The scheduler,
 * resources and questions sit in atomic pointers that are read afresh on each call and may still
 * be null. A lookup that finds nothing ends as an empty optional, a null pointer, an empty string
 * or list, or zero, so callers must test the result.
 */
#include "drevant/facade/modem/DocumentModemBackEnd.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/TemperatureRecords.h"
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/GeofenceUpload.h"
#include "comms/sms/PhonebookUpload.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/CallSchedulerThread.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <cmath>
#include <cstdint>

namespace drevant {

namespace {

// BuildTemperatureConfiguration asks for sensors 0 to 3; a sensor with a higher index would not
// reach the message.
constexpr int kTemperatureSensorsSent = 4;
// The largest 16-bit value, 32767, would read as 327.67 degrees, so a real limit has to stay below
// that to be told apart from no limit.
constexpr std::int16_t kNoTemperatureLimit = 0x7FFF;

// A limit in kelvin as the unit takes it: hundredths of a degree Celsius,
// truncated toward zero; kNoTemperatureLimit when not set.
std::int16_t RawLimit(bool set, double kelvin)
{
    // The kelvin value is ignored when the limit is not set, so callers may pass a placeholder.
    if (!set) return kNoTemperatureLimit;
    // For example, -1.239 degrees Celsius becomes -123.9 and is sent as -123, where rounding down
    // would give -124. The cast does not clamp: only results from -32768 to 32767 fit.
    return static_cast<std::int16_t>(std::trunc(NOrbelMetrics::ConvertKelvinToCelsius(kelvin) * 100.0));
}

// Copies of an upload list's messages, taken while the unit is locked.
template <class Message>
std::vector<MessagePtr> CloneAll(const std::vector<Message*>& messages)
{
    // The originals stay with the upload object inside the unit, which may rebuild its list once
    // the lock is released, so the modem thread gets clones of its own.
    std::vector<MessagePtr> copies;
    copies.reserve(messages.size());
    for (const Message* message : messages)
        if (message != nullptr) copies.push_back(message->Clone());
    return copies;
}

// One missing object of an upload: the log line is written once no lock is held.
struct Missing {
    // The text is stored whole because the entry outlives the callback that fills it in.
    CLog::Level level;
    std::string text;
};

// Does nothing when the optional is empty, so callers can pass it on without a test. The text goes
// through a "%s" format, so a percent sign in it is not read as a format.
void Report(const std::optional<Missing>& missing)
{
    if (missing) CLog::AddToLog(missing->level, "%s", missing->text.c_str());
}

}  // namespace

// Resources set through SetResources win over the document's own. The pointer is loaded once, so
// the value tested is the value returned even if another thread stores a new one in between.
CResourceCollection* CDocumentModemBackEnd::Resources() const
{
    if (CResourceCollection* resources = m_resources.load()) return resources;
    return m_document != nullptr ? m_document->GetResourceCollection() : nullptr;
}

// ---- uploads ----

std::optional<UploadBatch> CDocumentModemBackEnd::GetGeofenceUpload(const std::string& unitId)
{
    // The ternaries chain the null tests: without a document there is no collection, and without a
    // collection there is no copy, so the one test of the copy below covers all three cases.
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    const std::unique_ptr<CVehicle> copy = units != nullptr ? units->GetVehicleCopyWithId(unitId) : nullptr;
    // A set id of zero or less means that no geofence set is assigned. That is an ordinary state,
    // so it returns without a log line, unlike the missing objects below.
    if (!copy || !(copy->GetGeofenceSetId() > Cint64())) return std::nullopt;

    const char* const prefix = "CDrevant::OnObtainGeofenceUpload() ";
    CGeofenceSetCollection* sets = m_document->GetGeofenceSetCollection();
    if (sets == nullptr) {
        Report(Missing {CLog::Error, std::string(prefix) + "pGeofenceSetCollection=NULL"});
        return std::nullopt;
    }
    // The snapshot is taken before the unit is locked, so building the messages does not need the
    // set collection's lock while the unit's lock is held.
    CSetSnapshot set;
    if (!sets->GetSetSnapshot(copy->GetGeofenceSetId(), set)) {
        Report(Missing {CLog::Warning, std::string(prefix) + "pSet=NULL"});
        return std::nullopt;
    }
    const CUserPlaceCollection* places = m_document->GetUserPlaceCollection();
    if (places == nullptr) {
        Report(Missing {CLog::Error, std::string(prefix) + "pUserPlaceCollection=NULL"});
        return std::nullopt;
    }
    // Both are filled in by the callback and read after it. If the callback does not run, for
    // example because the unit is gone by now, both stay empty and the caller gets no upload.
    std::optional<UploadBatch> batch;
    std::optional<Missing> missing;
    // Creating the list, reading its time and cloning it belong in one callback. Split over two,
    // another thread could rebuild the list in between, and the time would no longer match the
    // messages.
    units->WithVehicle(unitId, [&](CVehicle& unit) {
        CGeofenceUpload* upload = unit.GetGeofenceUploadPointer();
        if (upload == nullptr) {
            missing = Missing {CLog::Error, std::string(prefix) + "pGeofenceUpload=NULL"};
            return;
        }
        upload->CreateGeofenceMessagesCollection(&unit, places, &set);
        batch = UploadBatch {upload->GetLastUpdatedTime(), CloneAll(upload->GetGeofenceMessagesCollection())};
    });
    // Runs after WithVehicle has returned, so writing to the log does not prolong the hold on the
    // unit.
    Report(missing);
    return batch;
}

// Follows the same steps as GetGeofenceUpload, with the master phonebook in the place of the user
// places. No set assigned returns silently; a missing collection is logged as an error and a
// missing set as a warning.
std::optional<UploadBatch> CDocumentModemBackEnd::GetPhonebookUpload(const std::string& unitId)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    const std::unique_ptr<CVehicle> copy = units != nullptr ? units->GetVehicleCopyWithId(unitId) : nullptr;
    if (!copy || !(copy->GetPhonebookSetId() > Cint64())) return std::nullopt;

    const char* const prefix = "CDrevant::OnObtainPhonebookUpload() ";
    CPhonebookSetCollection* sets = m_document->GetPhonebookSetCollection();
    if (sets == nullptr) {
        Report(Missing {CLog::Error, std::string(prefix) + "pPhonebookSetCollection=NULL"});
        return std::nullopt;
    }
    CSetSnapshot set;
    if (!sets->GetSetSnapshot(copy->GetPhonebookSetId(), set)) {
        Report(Missing {CLog::Warning, std::string(prefix) + "pSet=NULL"});
        return std::nullopt;
    }
    const CMasterPhonebook* phonebook = m_document->GetMasterPhonebook();
    if (phonebook == nullptr) {
        Report(Missing {CLog::Error, std::string(prefix) + "pMasterPhonebook=NULL"});
        return std::nullopt;
    }
    std::optional<UploadBatch> batch;
    std::optional<Missing> missing;
    // The time of the last set change is read from the live unit rather than from the earlier
    // copy, so it belongs to the same state as the list built with it.
    units->WithVehicle(unitId, [&](CVehicle& unit) {
        CPhonebookUpload* upload = unit.GetPhonebookUploadPointer();
        if (upload == nullptr) {
            missing = Missing {CLog::Error, std::string(prefix) + "pPhonebookUpload=NULL"};
            return;
        }
        upload->CreatePhonebookMessagesCollection(phonebook, &set, unit.GetPhonebookSetIdLastChanged());
        batch = UploadBatch {upload->GetLastUpdatedTime(), CloneAll(upload->GetPhonebookMessagesCollection())};
    });
    Report(missing);
    return batch;
}

// Returns a batch in every case: with no collection it has an invalid time and no items, where the
// two uploads above would return an empty optional.
UploadBatch CDocumentModemBackEnd::GetDriverPresets()
{
    CDriverPresetCollection* presets = m_document != nullptr ? m_document->GetDriverPresetCollection() : nullptr;
    if (presets == nullptr) return {InvalidDateTime(), {}};
    // The editor replaces the collection whole on the user-interface thread;
    // a copy is taken first so the records come from one state.
    const CDriverPresetCollection copy(*presets);
    std::vector<std::unique_ptr<CGsmUploadCanned>> uploads;
    copy.GetListOfPresetsForComms(uploads);
    UploadBatch batch {copy.GetLastUpdatedTime(), {}};
    // Ownership moves item by item: release() gives up the pointer and the MessagePtr takes it at
    // once, so each record has one owner.
    for (auto& upload : uploads) batch.items.push_back(MessagePtr(upload.release()));
    return batch;
}

// Each text keeps its id so that the caller can hand the ids of the sent ones to
// InCabTextsDelivered. No resources and no pending messages both give an empty list.
std::vector<PendingInCabText> CDocumentModemBackEnd::GetPendingInCabTexts(const std::string& unitId)
{
    CResourceCollection* resources = Resources();
    std::vector<std::pair<std::string, MessagePtr>> pending;
    if (resources == nullptr || !resources->GetPendingUploadMessagesWithIds(unitId, pending)) return {};
    std::vector<PendingInCabText> texts;
    texts.reserve(pending.size());
    for (auto& [id, message] : pending) texts.push_back(PendingInCabText {id, std::move(message)});
    return texts;
}

// Takes ids from GetPendingInCabTexts for the same unit. An empty list is not passed on, so the
// resources are notified only when something was delivered.
void CDocumentModemBackEnd::InCabTextsDelivered(const std::string& unitId, const std::vector<std::string>& ids)
{
    if (CResourceCollection* resources = Resources(); resources != nullptr && !ids.empty())
        resources->NotifyUploadMessagesSentForResource(unitId, ids);
}

// Works on a copy of the unit, so all settings come from one state and no lock is held while the
// message is filled in. Returns null for an unknown unit.
MessagePtr CDocumentModemBackEnd::BuildTemperatureConfiguration(const std::string& unitId)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    const std::unique_ptr<CVehicle> unit = units != nullptr ? units->GetVehicleCopyWithId(unitId) : nullptr;
    if (!unit) return nullptr;
    auto* config = new CGsmUploadTemperatureCfg();
    // The raw pointer stays in use for the setters of the concrete type, while this one owns the
    // message and frees it if anything below throws.
    MessagePtr owned(config);
    config->SetDeviceType(static_cast<std::uint8_t>(unit->GetTemperatureSensorType()));
    config->SetLoggingInterval(static_cast<std::uint16_t>(unit->GetTemperatureLoggingSeconds()));
    config->SetIsAlarmEnableInputInverted(unit->IsTemperatureUseInvertAlarmEnableInputSet());
    config->SetDays(unit->GetTemperatureDays());
    config->SetStartTime(unit->GetTemperatureLoggingStartTimeSeconds());
    config->SetEndTime(unit->GetTemperatureLoggingEndTimeSeconds());
    config->SetAlarmDisableDelay(static_cast<std::uint16_t>(unit->GetTemperatureAlarmDisableDelaySeconds()));
    for (int n = 0; n < kTemperatureSensorsSent; ++n) {
        bool enabled = false, minimumSet = false, maximumSet = false, input = false;
        // These zeros are only placeholders: if a limit is not set, RawLimit sees the false flag
        // and sends kNoTemperatureLimit instead of turning 0 K into about -273 degrees.
        double minimum = 0, maximum = 0;
        // A sensor the unit has no data for keeps the message's initial values, and the loop goes
        // on with the next index.
        if (!unit->GetSensorInfo(n, enabled, minimumSet, minimum, maximumSet, maximum, input)) continue;
        config->SetIsSensorEnabled(n, enabled);
        config->SetAlarmTemperature(n, RawLimit(minimumSet, minimum), RawLimit(maximumSet, maximum));
        config->SetAlarmEnableInput(n, input);
        // The SMS alarm is one setting of the unit, repeated for each sensor it has data for.
        config->SetSendSMS(n, unit->IsTemperatureUseSMSAlarmSet());
    }
    return owned;
}

// ---- numbers ----

void CDocumentModemBackEnd::BindIncomingCall(const std::string& number, CCallNotification& notification)
{
    // The scheduler finds the unit by its data or its voice number.
    if (CCallSchedulerThread* scheduler = m_scheduler.load()) scheduler->NotifyIncomingCall(number, notification);
}

std::string CDocumentModemBackEnd::LookupVehicleFromDataNumber(const std::string& dataNumber)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    return units != nullptr ? units->GetVehicleIdWithPhoneNumber(dataNumber) : std::string();
}

// Goes from number to unit id to unit copy. A missing collection and an unknown number both give
// 0, so a caller cannot tell them apart by the result.
std::uint32_t CDocumentModemBackEnd::DataCommsMethodOfNumber(const std::string& number)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    if (units == nullptr) return 0;
    const std::unique_ptr<CVehicle> unit = units->GetVehicleCopyWithId(units->GetVehicleIdWithPhoneNumber(number));
    return unit ? static_cast<std::uint32_t>(unit->GetDataCommsMethod()) : 0u;
}

// The data number comes from the call request, and the logging interval is used only for the
// configure message. A kind outside the switch gives null.
std::unique_ptr<CSmsSubmitPDU> CDocumentModemBackEnd::BuildRequestSms(ERequestSms kind, const CCallRequest& request,
                                                                      const std::string& unitName,
                                                                      const std::string& ownNumber)
{
    const std::string& number = request.GetDataPhoneNumber();
    switch (kind) {
    case ERequestSms::BenefonLocation:
        return std::make_unique<CBenefonLocationRequestSMS>(number, unitName);
    case ERequestSms::TrackBoxConfigure:
        // The modem's own number is both call-back number.
        return std::make_unique<CBenefonTrackBoxConfigureRequestSMS>(number, unitName, request.GetLoggingInterval(),
                                                                     ownNumber, ownNumber);
    case ERequestSms::TrackBoxDownload:
        return std::make_unique<CBenefonTrackBoxDownloadRequestSMS>(number, unitName);
    }
    return nullptr;
}

// ---- geofence warnings ----

bool CDocumentModemBackEnd::HasUserPlaces()
{
    // Tells whether the collection exists, not whether it holds any places.
    return m_document != nullptr && m_document->GetUserPlaceCollection() != nullptr;
}

// The search works on the collection passed by reference, and the result is a value, so the caller
// keeps nothing that points into the document.
std::optional<GeofenceWarningPlace> CDocumentModemBackEnd::GetGeofenceWarningPlace(const Cint64& placeId,
                                                                                   const COleDateTime& utcNow)
{
    const CUserPlaceCollection* places = m_document != nullptr ? m_document->GetUserPlaceCollection() : nullptr;
    if (places == nullptr) return std::nullopt;
    return FindGeofenceWarningPlace(*places, placeId, utcNow);
}

std::vector<std::string> CDocumentModemBackEnd::GetGeofenceWarningNumbers(const Cint64& phonebookSetId)
{
    if (m_document == nullptr) return {};
    return FindGeofenceWarningNumbers(m_document->GetPhonebookSetCollection(), m_document->GetMasterPhonebook(),
                                      phonebookSetId);
}

// ---- the user-interface thread ----

std::unique_ptr<CPostCode> CDocumentModemBackEnd::LookupAddress(const CVehiclePos& position)
{
    // Loaded once into a local, so a SetQuestions on another thread cannot change the pointer
    // between the test and the call.
    IUserQuestions* questions = m_questions.load();
    return questions != nullptr ? questions->LookupAddress(position) : nullptr;
}

int CDocumentModemBackEnd::AskFuelFlowMeterType()
{
    IUserQuestions* questions = m_questions.load();
    // Without a question object the answer is the same as when the user cancels, so callers need
    // only one path for both.
    return questions != nullptr ? questions->AskFuelFlowMeterType() : kFuelMeterCancelled;
}

RegistrationAnswer CDocumentModemBackEnd::AskRegistration(const std::string& caption)
{
    IUserQuestions* questions = m_questions.load();
    return questions != nullptr ? questions->AskRegistration(caption) : RegistrationAnswer {};
}

}  // namespace drevant
