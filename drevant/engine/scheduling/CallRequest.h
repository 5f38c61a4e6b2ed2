// Everything a modem thread needs to call one unit: whom to dial, how to
// synchronise, what to upload, and the priority it is queued with.
//
// A unit's request lives in its resource while no call is in progress and
// travels resource -> request queue -> modem thread -> call notification ->
// resource; exactly one holder owns it at any moment. Copies (history,
// search keys) are independent objects.
//
// Archive record (class "CCallRequest", schema 4, reads 1 to 4): priority
// object, tries (BYTE), resource name, data phone number, unit id (WORD),
// logging interval (WORD; schemas below 4 hold a CResolutionEdict object
// instead), last good message time, data comms method (DWORD, schema 2+),
// access code and base-station mode (DWORD) and the phonebook flag (DWORD,
// schema 3+). The port, the maximum-priority flag, the geofence settings and
// the geofence upload pointer are not stored and keep their defaults.
#pragma once

#include "comms/fleet/CallPriority.h"
#include "comms/fleet/Vehicle.h"
#include "comms/messages/PhoneGlobals.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

class CGeofenceUpload;

namespace drevant {
// An invalid date-time: "not set" for the engine's times.
COleDateTime InvalidDateTime();
}  // namespace drevant

class CCallRequest : public CObject {
    DECLARE_SERIAL(CCallRequest)

public:
    static constexpr std::uint16_t s_wSchema = 4;
    static constexpr const char* s_szNoComPort = "None";
    static constexpr std::int32_t s_nDefaultAutoGeofenceRadius = 250;
    static constexpr std::uint16_t s_wDefaultLoggingInterval = 60;
    static constexpr char s_cBinaryFill = '~';
    static constexpr char s_cAsciiFill = '!';

    // The highest priority there is (level 999).
    static const CCallPriority s_HighestPriority;

    CCallRequest();
    CCallRequest(const std::string& resourceName, const std::string& dataPhoneNumber = {},
                 CVehicle::E_DataCommsMethod method = CVehicle::eNoDataComms, std::uint16_t unitId = 0,
                 const std::string& accessCode = {},
                 CVehicle::E_MultipleBasestationMode mode = CVehicle::ePrimary, bool phonebookUpload = false,
                 bool geofenceUpload = false, bool autoGeofence = false,
                 std::int32_t autoGeofenceRadius = s_nDefaultAutoGeofenceRadius,
                 CGeofenceUpload* geofences = nullptr,
                 std::uint16_t loggingInterval = s_wDefaultLoggingInterval);
    explicit CCallRequest(const CVehicle* vehicle);
    CCallRequest(const CCallRequest&) = default;
    CCallRequest& operator=(const CCallRequest&) = default;
    ~CCallRequest() override = default;

    static void InitialiseStaticData() {}

    bool IsInitialised() const { return !m_strResourceName.empty(); }
    const std::string& GetResourceName() const { return m_strResourceName; }
    const std::string& GetId() const { return m_strResourceName; }
    const std::string& GetDataPhoneNumber() const { return m_strDataPhoneNumber; }
    std::uint16_t GetUnitId() const { return m_wUnitId; }
    CVehicle::E_DataCommsMethod GetDataCommsMethod() const { return m_eDataComms; }
    std::uint16_t GetLoggingInterval() const { return m_wLoggingInterval; }
    CVehicle::E_MultipleBasestationMode GetMultipleBaseStationMode() const { return m_eStationMode; }
    const std::string& GetAccessCode() const { return m_strAccessCode; }
    bool IsEnabledPhonebookUpload() const { return m_bPhonebookUpload; }
    bool IsGeofenceUploadEnabled() const { return m_bGeofenceUpload; }
    bool IsAutoGeofenceEnabled() const { return m_bAutoGeofence; }
    std::int32_t GetAutoGeofenceRadius() const { return m_nAutoGeofenceRadius; }
    CGeofenceUpload* GetGeofenceUploadPointer() const { return m_pGeofenceUpload; }

    const std::string& GetServicingComPort() const { return m_strServicingComPort; }
    void SetServicingComPort(const std::string& port) { m_strServicingComPort = port; }

    std::uint8_t GetCompletedTriesCount() const { return m_byCompletedTries; }
    void IncrementCompletedTriesCount() { ++m_byCompletedTries; }  // wraps 255 -> 0

    const CCallPriority& GetKey() const { return m_priority; }
    const CCallPriority& GetPriority() const { return m_bMaximumPriority ? s_HighestPriority : m_priority; }
    void ApplyTemporaryMaximumPriority() { m_bMaximumPriority = true; }
    void RelinquishMaximumPriority() { m_bMaximumPriority = false; }

    void ResetAttemptCountAndPriority();
    void CallIsRetry() { m_priority.CallToBeRetried(); }
    void CallIsUrgent() { m_priority.CallNowUrgent(); }
    void CallIsIncomingNonEmergency() { m_priority.CallNowIncomingNonEmergency(); }
    void CallIsIncomingEmergency() { m_priority.CallNowIncomingEmergency(); }
    void UpdateTimeBasedPriority(const COleDateTime& time, std::uint16_t counter);
    void SetArbitraryPriority(int priorityType, const COleDateTime& time, std::uint16_t counter);

    void SetLastGoodMessageLocalTime(const COleDateTime& time) { m_lastGoodMessageTime = time; }
    const COleDateTime& GetLastGoodMessageLocalTime() const { return m_lastGoodMessageTime; }

    NPhoneGlobals::E_CallType GetCallType() const { return NPhoneGlobals::GetCallType(m_strDataPhoneNumber); }

    // The text the modem thread sends after connecting: twenty fill
    // characters for a compatible-mode unit, else ten fill characters, '#',
    // the access code, '#', the mode character, the office's installation
    // number, '#' and one fill character.
    std::string GetSynchroString(bool binaryFraming, std::int32_t installationNumber) const;

    void Serialize(CArchive& ar) override;

private:
    std::string m_strResourceName;
    std::string m_strDataPhoneNumber;
    std::uint16_t m_wUnitId = 0;
    COleDateTime m_lastGoodMessageTime;
    CCallPriority m_priority;
    std::uint8_t m_byCompletedTries = 0;
    CVehicle::E_DataCommsMethod m_eDataComms = CVehicle::eNoDataComms;
    std::string m_strAccessCode;
    CVehicle::E_MultipleBasestationMode m_eStationMode = CVehicle::ePrimary;
    bool m_bPhonebookUpload = false;
    bool m_bGeofenceUpload = false;
    bool m_bAutoGeofence = false;
    std::int32_t m_nAutoGeofenceRadius = s_nDefaultAutoGeofenceRadius;
    std::uint16_t m_wLoggingInterval = s_wDefaultLoggingInterval;
    std::string m_strServicingComPort = s_szNoComPort;
    bool m_bMaximumPriority = false;
    CGeofenceUpload* m_pGeofenceUpload = nullptr;  // the unit's; not owned
};
