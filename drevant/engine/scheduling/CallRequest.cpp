/*
 * Builds, prioritises and archives the request that tells a modem thread how to call one unit. The
 * constructor from a vehicle copies the unit's settings at that moment, so later edits of the
 * vehicle do not reach an existing request. The priority methods change the key it is queued with,
 * and GetSynchroString derives the opening text from the mode and access code. Serialize writes
 * the newest layout only but reads older ones, choosing fields by schema number.
 */
#include "drevant/engine/scheduling/CallRequest.h"

#include "comms/fleet/CallRota.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <memory>

IMPLEMENT_SERIAL(CCallRequest, CObject, CCallRequest::s_wSchema | VERSIONABLE_SCHEMA)

const CCallPriority CCallRequest::s_HighestPriority {std::string()};

namespace {

// Schemas that introduced fields of the record.
constexpr std::uint32_t kSchemaWithCommsMethod = 2;
constexpr std::uint32_t kSchemaWithAccessCode = 3;
constexpr std::uint32_t kSchemaWithLoggingInterval = 4;

// Records older than the comms method field were all written for this kind.
constexpr std::uint32_t kOlderCommsMethod = CVehicle::eTrovexUnit;

constexpr int kSynchroFillCount = 10;
constexpr int kCompatibleFillCount = 20;

}  // namespace

COleDateTime drevant::InvalidDateTime()
{
    COleDateTime time;
    CClock::InvalidateDateTime(time);
    return time;
}

// A new request starts with a date in the past as its last good message time, where the
// notification's times start invalid.
CCallRequest::CCallRequest() : m_lastGoodMessageTime(CClock::GetSafeDateInPast()) {}

CCallRequest::CCallRequest(const std::string& resourceName, const std::string& dataPhoneNumber,
                           CVehicle::E_DataCommsMethod method, std::uint16_t unitId, const std::string& accessCode,
                           CVehicle::E_MultipleBasestationMode mode, bool phonebookUpload, bool geofenceUpload,
                           bool autoGeofence, std::int32_t autoGeofenceRadius, CGeofenceUpload* geofences,
                           std::uint16_t loggingInterval)
    : m_strResourceName(resourceName), m_strDataPhoneNumber(dataPhoneNumber), m_wUnitId(unitId),
      m_lastGoodMessageTime(CClock::GetSafeDateInPast()), m_eDataComms(method), m_strAccessCode(accessCode),
      m_eStationMode(mode), m_bPhonebookUpload(phonebookUpload), m_bGeofenceUpload(geofenceUpload),
      m_bAutoGeofence(autoGeofence), m_nAutoGeofenceRadius(autoGeofenceRadius), m_wLoggingInterval(loggingInterval),
      m_pGeofenceUpload(geofences)
{
}

// The vehicle must not be null, as it is read without a test. The geofence upload pointer starts
// null and the servicing port keeps its default.
CCallRequest::CCallRequest(const CVehicle* vehicle)
    : CCallRequest(vehicle->GetUniqueId(), vehicle->GetDialPhoneNumber(), vehicle->GetDataCommsMethod(),
                   vehicle->GetRemoteUnitId(), vehicle->GetAccessCode(), vehicle->GetMultipleBaseStationMode(),
                   vehicle->IsEnabledPhonebookUpload(), vehicle->IsGeofencesUploadEnabled(),
                   vehicle->IsAutoGeofenceEnabled(), vehicle->GetAutoGeofenceRadius(), nullptr,
                   vehicle->GetLoggingInterval())
{
}

// Tries and priority start afresh together, so a finished round of retries does not affect the
// next call. The temporary maximum-priority flag is separate and stays as it is.
void CCallRequest::ResetAttemptCountAndPriority()
{
    m_byCompletedTries = 0;
    m_priority.Reinitialise();
}

void CCallRequest::UpdateTimeBasedPriority(const COleDateTime& time, std::uint16_t counter)
{
    m_priority.SetScheduledTime(time);
    m_priority.SetScheduleHash(counter);
}

void CCallRequest::SetArbitraryPriority(int priorityType, const COleDateTime& time, std::uint16_t counter)
{
    m_priority.SetOutboundPriorityType(priorityType);
    UpdateTimeBasedPriority(time, counter);
}

// With ASCII framing, access code 1234 and installation number 7 the result is "!!!!!!!!!!#1234#",
// the mode character, then "7#!". The mode's enum value is itself the character sent. A
// compatible-mode unit gets neither code nor number.
std::string CCallRequest::GetSynchroString(bool binaryFraming, std::int32_t installationNumber) const
{
    const char fill = binaryFraming ? s_cBinaryFill : s_cAsciiFill;
    if (m_eStationMode == CVehicle::eCompatible)
        return std::string(kCompatibleFillCount, fill);
    return std::string(kSynchroFillCount, fill) + "#" + m_strAccessCode + "#" + static_cast<char>(m_eStationMode) +
           std::to_string(installationNumber) + "#" + fill;
}

void CCallRequest::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObject(&m_priority);
        ar << m_byCompletedTries << m_strResourceName << m_strDataPhoneNumber << m_wUnitId << m_wLoggingInterval
           << m_lastGoodMessageTime << static_cast<std::uint32_t>(m_eDataComms) << m_strAccessCode
           << static_cast<std::uint32_t>(m_eStationMode) << m_bPhonebookUpload;
        return;
    }
    // The schema decides below which fields the record holds. The order of the reads must match
    // the order of the writes above, since the record has no field names.
    std::uint32_t schema = ar.GetObjectSchema();
    if (schema == CArchive::kNoObjectSchema)
        schema = s_wSchema;  // read directly, not as an object record
    std::unique_ptr<CCallPriority> priority;
    ar >> priority;
    // A null priority object in the record leaves the current priority unchanged.
    if (priority)
        m_priority = *priority;
    ar >> m_byCompletedTries >> m_strResourceName >> m_strDataPhoneNumber >> m_wUnitId;
    if (schema >= kSchemaWithLoggingInterval) {
        ar >> m_wLoggingInterval;
    } else {
        // The older object must be read even though only its interval is used, or the next read
        // would start in the middle of it. A null one leaves the interval as it was.
        std::unique_ptr<CResolutionEdict> edict;
        ar >> edict;
        if (edict)
            m_wLoggingInterval = edict->GetLoggingInterval();
    }
    ar >> m_lastGoodMessageTime;
    std::uint32_t method = kOlderCommsMethod;
    if (schema >= kSchemaWithCommsMethod)
        ar >> method;
    m_eDataComms = static_cast<CVehicle::E_DataCommsMethod>(method);
    // These defaults stand when the record lacks the fields. A schema 2 record, for example,
    // supplies the comms method but ends up with primary mode, an empty access code and no
    // phonebook upload.
    std::uint32_t mode = CVehicle::ePrimary;
    std::uint32_t phonebook = 0;
    // Cleared so that loading an older record into a used object does not keep its previous code.
    m_strAccessCode.clear();
    if (schema >= kSchemaWithAccessCode)
        ar >> m_strAccessCode >> mode >> phonebook;
    m_eStationMode = static_cast<CVehicle::E_MultipleBasestationMode>(mode);
    m_bPhonebookUpload = phonebook == 1;
}
