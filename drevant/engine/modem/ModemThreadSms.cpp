// The modem thread's SMS service between calls: each received SMS of the
// modem's store is classified, shown, logged in the SMS history and, when it
// comes from a known unit, turned into a log record (forwarding geofence
// warnings to the unit's phonebook); then the SMS of the outgoing queue are
// sent.
//
// A received SMS is deleted from the modem's store last, after its record
// was queued for the log, so a stop in between gives it again on the next
// listing instead of losing it; its sender is acknowledged only the first
// time (CAcknowledgedSms). A failed outgoing SMS goes back to the
// shared queue (another idle modem may send it) until kMaxSmsSendAttempts
// sends failed; then it is given up with a failure event.
#include "comms/sms/SmsPayloads.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/modem/ModemThread.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/SmsResponses.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/modem/AcknowledgedSms.h"
#include "drevant/engine/modem/GeofenceWarning.h"
#include "shared/address/PostCode.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <cstdio>
#include <vector>

namespace drevant {

namespace {

// Bounds for a stored kind number before it is cast to the enum; a number outside 1 to 6 becomes
// eUnknown.
constexpr int kLowestGeofenceKind = 1, kHighestGeofenceKind = 6;

// Formats in two passes: the first measures, the second writes into a string of that size, with
// one more byte for the terminating zero. The format may use up to five %s in argument order;
// arguments it does not use are ignored. SMS text must come in as an argument, never as the
// format, so that a percent sign in it is copied as it stands.
std::string Printf(const char* format, const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d = {}, const std::string& e = {})
{
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
    return text;
}

// A copy for a window that keeps its own.
std::shared_ptr<const CSmsTextMessage> CopyForWindow(const CSmsTextMessage& sms)
{
    // Clone may give null; a received SMS is then copied as a plain CSmsDeliverPDU, which keeps
    // only the delivery part of a derived class. For another kind of SMS the result stays null.
    std::shared_ptr<const CSmsTextMessage> copy = sms.Clone();
    if (!copy) {
        if (const auto* received = dynamic_cast<const CSmsDeliverPDU*>(&sms))
            copy = std::make_shared<CSmsDeliverPDU>(*received);
    }
    return copy;
}

// The caller owns the unit returned, a copy of the one in the fleet. Without a document or a
// vehicle collection the result is null, so callers must test it.
std::unique_ptr<CVehicle> FindUnit(const std::string& name)
{
    IOrbelDoc* document = Services().document;
    CVehicleCollection* units = document ? document->GetVehicleCollection() : nullptr;
    return units ? units->GetVehicleCopyWithId(name) : nullptr;
}

}  // namespace

void CModemThread::ServiceSms()
{
    // The received SMS go first, so a geofence warning they put in the outgoing queue can already
    // be sent in the same poll.
    if (m_bLandLine) return;
    std::list<CReceivedSms> received;
    if (m_port->CheckForNewSMS(received)) ProcessReceivedSMSList(received);
    SendOutgoingSms();
}

void CModemThread::ProcessReceivedSMSList(std::list<CReceivedSms>& received)
{
    while (!received.empty()) {
        // The entry is removed only after it was processed; on false it and those behind it stay
        // in the list untouched.
        if (!ProcessReceivedSms(received.front())) return;  // left in the store for the next listing
        received.pop_front();
    }
}

bool CModemThread::ProcessReceivedSms(CReceivedSms& entry)
{
    // An unusable SMS counts as processed even when its deletion fails: returning false here would
    // stop the list at it and keep the SMS behind it waiting.
    if (!entry.sms || !entry.sms->CanBeUsedSafely()) {
        DebugDumpToDiagnostics("ReceivedSMSMessage: Unrecognized!", eDiagResponses);
        if (!m_port->DeleteSMS(entry.storeIndex))
            CLog::AddToLog(CLog::Warning, "Modem on %s: unusable SMS %d could not be deleted",
                           m_strPortName.c_str(), entry.storeIndex);
        return true;
    }
    const CSmsDeliverPDU& received = *entry.sms;
    std::unique_ptr<CRemoteResponseSMS> response =
        received.CreateResponseSMS(Services().settings.showUnclassifiedTraceableSMS);
    // From here sms is the classified response if there is one, else the SMS as it came, while
    // received stays the original. Without a response the SMS is still shown, logged and deleted,
    // but makes neither an acknowledgement nor a record.
    CSmsDeliverPDU& sms = response ? static_cast<CSmsDeliverPDU&>(*response) : *entry.sms;

    const std::string& originator = received.GetOriginatorAddress();
    const std::string unitName = LookupVehicleFromDataNumber(originator);
    sms.SetCallerId(unitName);
    DebugDumpToDiagnostics(Printf("%s ReceivedSMSMessage:  From: %s (%s) '%s', sent at %s UTC", m_strPortName,
                                  unitName.empty() ? s_strUnknownVehicle : unitName, sms.GetPhoneNumber(),
                                  sms.GetDecodedAsText(),
                                  NOrbelGlobals::FormatDebugDateTime(sms.GetSubmitTimeStamp())),
                           eDiagResponses);

    // A store index can be used again by a later SMS, so sender, submit time and text together
    // tell which SMS was acknowledged.
    const std::string identity = originator + "|" + NOrbelGlobals::FormatDebugDateTime(received.GetSubmitTimeStamp()) +
                                 "|" + received.GetDecodedAsText();
    // The order of the conditions matters: the SMS is marked only when an acknowledgement is
    // really due. The mark is set before sending, because a failed acknowledgement is handed to
    // the retry path by SendTextMessage and must not be created again on the next listing.
    if (response && response->IsBenefonAckRequired() &&
        CAcknowledgedSms::MarkAcknowledged(m_strPortName, entry.storeIndex, identity)) {
        std::unique_ptr<CSmsSubmitPDU> ack = std::make_unique<CBenefonEmergencyAckSMS>(originator, unitName);
        SendTextMessage(ack);
    }

    if (response && !unitName.empty()) {
        std::unique_ptr<CVehicle> unit = FindUnit(unitName);
        // A record is made only when the unit was found, so the use of *unit further down relies
        // on the test of record.
        MessagePtr record = unit ? response->CreateOrbelMessageWrapper(unit.get()) : nullptr;
        if (!unit)
            CLog::AddToLog(CLog::Warning, "Modem on %s: SMS from %s makes no record: the unit is not in the fleet",
                           m_strPortName.c_str(), unitName.c_str());
        if (record) {
            record->CheckAndCorrectMessageDataWhenArriving();
            // Queued before anything else happens to it: a stop while the
            // log is full leaves the SMS in the store, unprocessed.
            if (!QueueSmsRecord(*record, unitName)) return false;
            // These three are filled in by the call below. A geofence that is not above zero is
            // still passed on; SendGeofenceSMSMessages then looks up the last one sent to the
            // unit.
            Cint64 geofence;
            CVehiclePos position;
            CGeofenceEventType::E_GeofenceType type = CGeofenceEventType::eUnknown;
            if (record->IsGeofenceSMSForwardingRequired(geofence, position, type))
                SendGeofenceSMSMessages(geofence, *unit, position, type);
        }
    }

    // Both windows are told only after the record was queued, so an SMS held back by a full log is
    // not shown again at each listing. Each message gets its own copy, as the SMS here ends with
    // this call.
    PostWindowsMessage(platform::MakeMessage<kMsgShowReceivedSms>(CopyForWindow(sms)));
    PostWindowsMessage(platform::MakeMessage<kMsgLogSms>(CopyForWindow(sms)));
    // The mark is forgotten only once the SMS has left the store. If the deletion fails, the next
    // listing gives the SMS again and the mark prevents a second acknowledgement.
    if (m_port->DeleteSMS(entry.storeIndex))
        CAcknowledgedSms::Forget(m_strPortName, entry.storeIndex);
    else
        CLog::AddToLog(CLog::Warning, "Modem on %s: processed SMS %d could not be deleted from the modem",
                       m_strPortName.c_str(), entry.storeIndex);
    return true;
}

bool CModemThread::QueueSmsRecord(const CMessage& record, const std::string& unitName)
{
    // True lets the caller go on to show and delete the SMS; false would keep it in the store and
    // stop the list.
    if (m_queues.arbitrator == nullptr) {
        CLog::AddToLog(CLog::Warning, "Modem on %s: no log queue for the SMS record of %s", m_strPortName.c_str(),
                       unitName.c_str());
        return true;
    }
    // This function may delete the item only while the queue has refused it; after any answer
    // other than eQueueFull it must not touch the item again.
    auto* item = new CTraceableMessage(&record, unitName);
    bool reported = false;
    // Termination is looked at only after a refusal, so a record that fits is queued even while
    // the thread is stopping. Otherwise the loop tries again after each wait of up to
    // kQueueRetryMs, with one warning per record.
    while (m_queues.arbitrator->Queue(item) == eQueueFull) {
        if (IsTerminating()) {
            delete item;
            return false;
        }
        if (!reported) {
            CLog::AddToLog(CLog::Warning, "Modem on %s: log queue full, SMS record of %s waiting",
                           m_strPortName.c_str(), unitName.c_str());
            reported = true;
        }
        m_queues.arbitrator->WaitForQueueToDieDown(Scaled(kQueueRetryMs));
    }
    return true;
}

std::string CModemThread::LookupVehicleFromDataNumber(const std::string& number)
{
    // Without a back end every number counts as unknown, so no received SMS becomes a record.
    return m_backEnd ? m_backEnd->LookupVehicleFromDataNumber(number) : std::string{};
}

// ---- sending ----

std::string CModemThread::SubmitSms(CSmsSubmitPDU& sms, const std::string& firstLine)
{
    DebugDumpToDiagnostics(firstLine, eDiagCommands);
    // This code, 45, lies past the machine's states 0 to 40: it is reported to the window, and the
    // next state is not chosen here.
    PostState(kSendingSms);
    const std::string answer = m_port->SendPrepackagedSMS(sms);
    DebugDumpToDiagnostics(m_strPortName + " SendingSMSMessage:   Send SMS response - " + answer, eDiagCommands);
    return answer;
}

bool CModemThread::SendAndLogTextMessage(std::unique_ptr<CSmsSubmitPDU>& sms)
{
    if (!sms) return false;
    const std::string answer =
        SubmitSms(*sms, Printf("%s SendingSMSMessage:   Send SMS to - %s (%s) '%s'", m_strPortName,
                               sms->GetCallerId(), sms->GetPhoneNumber(), sms->GetDecodedAsText()));
    // Any answer without "OK", an empty one included, is a failure; the SMS then stays in the
    // caller's pointer for another try.
    if (answer.find("OK") == std::string::npos) return false;
    // The copy has to be made before the reset, which destroys the SMS.
    PostWindowsMessage(platform::MakeMessage<kMsgLogSms>(CopyForWindow(*sms)));
    sms.reset();
    return true;
}

bool CModemThread::SendTextMessage(std::unique_ptr<CSmsSubmitPDU>& sms)
{
    if (!sms) return false;
    const std::string answer = SubmitSms(
        *sms, Printf("%s SendingSMSMessage:   Send Text SMS to - %s (%s)", m_strPortName, sms->GetCallerId(),
                     sms->GetPhoneNumber()));
    if (answer.find("OK") != std::string::npos) {
        sms.reset();
        return true;
    }
    // The SMS moves into a queue entry, so the caller's pointer is empty after a failure too.
    // False means not sent now; the SMS may still go out later.
    RetryOrGiveUp(std::make_unique<COutgoingSms>(std::move(sms)));
    return false;
}

void CModemThread::SendOutgoingSms()
{
    if (m_queues.sms == nullptr) return;
    // Failures go back only once the queue gave none, so that this modem
    // does not retry them at once; the next idle modem does.
    std::vector<std::unique_ptr<COutgoingSms>> failed;
    while (!IsTerminating()) {
        std::unique_ptr<COutgoingSms> entry = m_queues.sms->DeQueue();
        if (!entry) break;
        // The count is carried into the new entry made after a failure; without it each round
        // would start afresh and the SMS would never be given up.
        const int attempts = entry->GetFailedAttempts();
        std::unique_ptr<CSmsSubmitPDU> sms = entry->TakeSms();
        if (!SendAndLogTextMessage(sms)) failed.push_back(std::make_unique<COutgoingSms>(std::move(sms), attempts));
    }
    // This also runs when the loop ended through termination, so failed SMS still get back to the
    // shared queue.
    for (auto& entry : failed) RetryOrGiveUp(std::move(entry));
}

void CModemThread::RetryOrGiveUp(std::unique_ptr<COutgoingSms> entry)
{
    // The failure just seen is counted before the limit is tested: an entry with 2 failures
    // reaches 3, 3 < 3 is false, and it is given up.
    entry->CountFailedAttempt();
    if (entry->GetFailedAttempts() < kMaxSmsSendAttempts && m_queues.sms != nullptr && m_queues.sms->Requeue(entry))
        return;
    // Reached also when there is no queue or it refuses the entry, which must then still hold its
    // SMS.
    const CSmsSubmitPDU& sms = entry->Sms();
    DebugDumpToDiagnostics(Printf("%s SendingSMSMessage:   Send SMS failed, given up - %s (%s) '%s'", m_strPortName,
                                  sms.GetCallerId(), sms.GetPhoneNumber(), sms.GetDecodedAsText()),
                           eDiagFailure);
    NotifySmsSendFailed(sms.GetPhoneNumber(), sms.GetCallerId(), sms.GetDecodedAsText(),
                        CClock::GetUTCCurrentDateTime());
}

// ---- geofence warnings ----

void CModemThread::SendGeofenceSMSMessages(const Cint64& geofence, const CVehicle& unit, const CVehiclePos& position,
                                           CGeofenceEventType::E_GeofenceType type)
{
    // Local time goes into the warning text; the place's window and the failure event use UTC.
    const COleDateTime now = CClock::GetLocalDateTime();
    if (!m_backEnd || !m_backEnd->HasUserPlaces()) return;

    const Cint64 none;
    Cint64 placeId = geofence;
    CGeofenceEventType::E_GeofenceType kind = type;
    // With no geofence given, the last one sent to the unit supplies both place and kind,
    // replacing the type passed in. A stored kind of 4 is cast, while 0 or 7 gives eUnknown.
    if (!(geofence > none)) {
        std::int32_t lastKind = 0;
        unit.GetLastSentBenefonGeofence(placeId, lastKind);
        kind = lastKind >= kLowestGeofenceKind && lastKind <= kHighestGeofenceKind
                   ? static_cast<CGeofenceEventType::E_GeofenceType>(lastKind)
                   : CGeofenceEventType::eUnknown;
    }
    if (!(placeId > none)) kind = CGeofenceEventType::eUnknown;
    const std::string description = CGeofenceEventType::GetDescription(kind);

    // The place's warning window is asked in UTC, as the place keeps it.
    const std::optional<GeofenceWarningPlace> place =
        placeId > none ? m_backEnd->GetGeofenceWarningPlace(placeId, CClock::GetUTCCurrentDateTime()) : std::nullopt;
    std::string location;
    if (place) {
        // A known place outside its warning window ends the whole warning, whereas a place that is
        // not found still warns, with an address as location.
        if (!place->smsRequiredNow) return;
        location = place->mapLabel;
    } else {
        const std::unique_ptr<CPostCode> address = m_backEnd->LookupAddress(position);
        location = address ? address->GetAddressAndPostCode() : kNoAddressLocation;
    }

    const std::vector<std::string> numbers = m_backEnd->GetGeofenceWarningNumbers(unit.GetPhonebookSetId());
    if (numbers.empty()) return;
    const std::string text = FormatGeofenceWarningText(now, unit.GetUniqueId(), description, location, position);
    for (const std::string& number : numbers) {
        auto sms = std::make_unique<CSmsSubmitPDU>(number, text);
        sms->SetCallerId(unit.GetUniqueId());
        // A refused SMS is reported as failed at once, and the remaining numbers are still served.
        // The event is built from number and text because sms was handed to SendSMS.
        if (m_queues.sms == nullptr || !m_queues.sms->SendSMS(sms))
            NotifySmsSendFailed(number, unit.GetUniqueId(), text, CClock::GetUTCCurrentDateTime());
    }
}

}  // namespace drevant
