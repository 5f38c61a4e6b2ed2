// One tracked unit's settings: identity, the numbers it is called on, how it
// is reached (GSM data call, Benefon phone, TrackBox, Falcom STEPP, FM or
// TDMA radio through a base unit), its map symbol, its schedule and fleets,
// the geofence and phonebook sets assigned to it with the upload lists
// prepared from them, and its temperature sensors.
//
// Units live in the unit collection (VehicleCollection.h), which validates
// them; the collection is archived in the fleet document (record layout in
// Serialize, VehicleArchive.cpp). CStandardVehicle adds four strings and
// exists so that documents holding such objects stay readable.
//
// Invariants:
// - A unit whose id is "*INVALID*" is a placeholder and not valid.
// - Ids obey IsVehicleNameLegal; numbers hold '+' only as their first
//   character. Setters refuse anything else and leave the unit unchanged.
// - A unit owns its two upload lists, its cross reference and its eight
//   sensors. Copies copy every field but the upload lists, which a copy gets
//   fresh and empty.
// - A change of the data comms method or of the logging interval is told to
//   the engine (message 0x820D through the main window's dispatcher, sent
//   and waited for), so that it reaches the unit at its next call. The unit
//   has no lock; do not change one while holding a lock the user-interface
//   thread may need.
#pragma once

#include "comms/sms/GeofenceCrossReference.h"
#include "comms/sms/GeofenceUpload.h"
#include "comms/sms/PhonebookUpload.h"
#include "comms/sms/TemperatureSensorData.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CLogSchedule;
class CLogScheduleCollection;
class CVehicleCollection;

class CVehicle : public CObject {
    DECLARE_SERIAL(CVehicle)

public:
    enum E_DataCommsMethod : std::uint32_t {
        eTrovexUnit = 0,
        eBenefonPhone = 1,
        eTrackBox = 2,
        eFalcomStepp = 3,
        eNoDataComms = 255,
    };
    enum E_RadioCommsMethod : std::uint32_t { eFMRadio = 0, eTDMARadio = 1, eNoRadioComms = 255 };
    enum E_MultipleBasestationMode : std::uint32_t {
        ePrimary = 'P',
        eSecondary = 'S',
        eCompatible = 'C',
        eUnset = '?',
        eNotApplicable = '-',
    };
    enum E_TemperatureSensorType : std::uint32_t { eNoTemperatureDevice = 0, eFourSensorDevice = 2 };
    enum E_UnitType : int {
        eNotSpecified = 0,
        eOwnPrimary = 1,
        eOwnSecondary = 2,
        eOwnCompatible = 3,
        eBenefon = 4,
        eTrackBoxUnit = 5,
        eSteppPrimary = 6,
        eSteppSecondary = 7,
        eFMBase = 8,
        eFMRemote = 9,
        eTDMABase = 10,
        eTDMARemote = 11,
    };

    static constexpr const char* s_szInvalidId = "*INVALID*";
    static constexpr const char* s_szInvalidNumber = "INVALID";
    static constexpr const char* s_szUnspecified = "< unspecified >";
    static constexpr const char* s_szDefaultSchedule = "Default";
    static constexpr std::size_t s_nMaxIdLength = 100;
    static constexpr int s_nSensorCount = 8;
    static constexpr std::uint16_t s_wSchema = 16;

    CVehicle();
    CVehicle(const std::string& uniqueId, const std::string& dataNumber);
    CVehicle(const CVehicle& other) = default;
    CVehicle& operator=(const CVehicle& other) = default;
    ~CVehicle() override = default;

    virtual std::unique_ptr<CVehicle> Clone() const { return std::make_unique<CVehicle>(*this); }
    virtual std::unique_ptr<CVehicle> CreateSimilar() const { return std::make_unique<CVehicle>(); }
    virtual std::string GetVehicleTypeString() const { return "Base Unit"; }
    virtual int GetVehicleType() const { return 0; }
    void Serialize(CArchive& ar) override;

    // ---- identity ----
    bool SetUniqueId(const std::string& name);
    void EmptyUniqueId() { m_strUniqueId.clear(); }
    const std::string& GetUniqueId() const { return m_strUniqueId; }
    bool IsValid() const { return m_strUniqueId != s_szInvalidId; }
    // No \ / : * ? < > | " nor control character, not "." or "..", at most
    // 100 characters: the id names the unit's files.
    static bool IsVehicleNameLegal(const std::string& name);

    // ---- numbers ----
    bool SetDataPhoneNumber(const std::string& number);
    bool SetVoicePhoneNumber(const std::string& number);
    const std::string& GetDataPhoneNumber() const { return m_strDataNumber; }
    const std::string& GetVoicePhoneNumber() const { return m_strVoiceNumber; }
    // -1 when empty; else the digits after removing blanks and '+', read up
    // to the first other character.
    long long GetDataPhoneNumberAsInt() const { return NumberAsInt(m_strDataNumber); }
    long long GetVoicePhoneNumberAsInt() const { return NumberAsInt(m_strVoiceNumber); }
    std::string GetDialPhoneNumber() const;
    bool IsThisVehicleCallable() const { return !m_strDataNumber.empty(); }

    // ---- comms and station mode ----
    void SetDataCommsMethod(E_DataCommsMethod method);
    E_DataCommsMethod GetDataCommsMethod() const { return m_eDataComms; }
    void SetRadioCommsMethod(E_RadioCommsMethod method) { m_eRadioComms = method; }
    E_RadioCommsMethod GetRadioCommsMethod() const { return m_eRadioComms; }
    void SetMultipleBaseStationMode(E_MultipleBasestationMode mode) { m_eStationMode = mode; }
    E_MultipleBasestationMode GetMultipleBaseStationMode() const { return m_eStationMode; }
    bool IsUsingGSMComms() const { return m_eRadioComms == eNoRadioComms; }
    bool IsUnitCallable() const { return m_eDataComms != eNoDataComms; }
    bool IsATrovexUnit() const { return m_eDataComms == eTrovexUnit; }
    bool IsABenefonUnit() const { return m_eDataComms == eBenefonPhone; }
    bool IsATrackBoxUnit() const { return m_eDataComms == eTrackBox; }
    bool IsAFalcomSteppUnit() const { return m_eDataComms == eFalcomStepp; }
    bool IsUnitCalledAsPrimary() const { return m_eStationMode == ePrimary; }
    bool IsUnitCalledAsSecondary() const { return m_eStationMode == eSecondary; }
    bool IsATrailerUnit() const { return m_bTrailerUnit; }
    void SetTrailerUnit(bool trailer) { m_bTrailerUnit = trailer; }

    // ---- radio link ----
    void SetBaseUnitPortId(const std::string& port) { m_strBaseLink = ":" + port; }
    void SetBaseUnitId(const std::string& id) { m_strBaseLink = "\\" + id; }
    void ResetBaseUnitData() { m_strBaseLink.clear(); }
    std::string GetBaseUnitPortId() const;
    std::string GetBaseUnitId() const;
    const std::string& GetBaseLink() const { return m_strBaseLink; }
    bool IsAnFMBaseUnit() const;
    bool IsATDMABaseUnit() const;
    bool IsAnFMRemoteUnit() const;
    bool IsATDMARemoteUnit() const;
    void SetRemoteUnitId(std::uint16_t id) { m_wRemoteUnitId = id; }
    std::uint16_t GetRemoteUnitId() const { return m_wRemoteUnitId; }

    // ---- unit type ----
    E_UnitType GetUnitType() const;
    void SetUnitType(int type);
    std::string GetUnitTypeShortDescription() const;
    std::uint32_t GetTextColourForUnitType() const;

    // ---- schedule and logging interval ----
    void SetLogScheduleName(const std::string& name) { m_strLogScheduleName = name; }
    const std::string& GetLogScheduleName() const { return m_strLogScheduleName; }
    // Null when missing, logged unless the name is "Default" or empty.
    const CLogSchedule* GetSchedule(const CLogScheduleCollection& schedules) const;
    bool IsThisScheduleNameReferenced(const std::string& name) const { return m_strLogScheduleName == name; }
    bool NotifyScheduleNameChange(const std::string& oldName, const std::string& newName);
    // False, sending nothing, when unchanged; otherwise whether the engine
    // marked the change on the unit's call resource.
    bool SetLoggingInterval(std::uint16_t seconds);
    std::uint16_t GetLoggingInterval() const { return m_wLoggingInterval; }

    // ---- fleets (paths in the fleet tree) ----
    const std::list<std::string>& GetAllFleetNames() const { return m_fleetNames; }
    void ClearFleetNames() { m_fleetNames.clear(); }
    std::string GetFirstFleetName() const { return m_fleetNames.empty() ? std::string() : m_fleetNames.front(); }
    bool AddFleetName(const std::string& name);
    bool RemoveFleetName(const std::string& name);
    bool IsThisFleetNameReferenced(const std::string& name) const;
    // Renames the fleet and its sub-fleets: a name equal to oldName, or
    // beginning with oldName followed by '/', gets oldName replaced.
    bool NotifyFleetNameChange(const std::string& oldName, const std::string& newName);

    // ---- sets and uploads ----
    void SetGeofenceSetId(const Cint64& id, bool stamp);
    void SetPhonebookSetId(const Cint64& id, bool stamp);
    Cint64 GetGeofenceSetId() const { return m_geofenceSetId; }
    Cint64 GetPhonebookSetId() const { return m_phonebookSetId; }
    COleDateTime GetGeofenceSetIdLastChanged() const { return m_geofenceSetChanged; }
    COleDateTime GetPhonebookSetIdLastChanged() const { return m_phonebookSetChanged; }
    void SetEnablePhonebookUpload(bool enable) { m_bPhonebookUpload = enable; }
    bool IsEnabledPhonebookUpload() const { return m_bPhonebookUpload; }
    void SetEnableGeofencesUpload(bool enable) { m_bGeofenceUpload = enable; }
    bool IsGeofencesUploadEnabled() const { return m_bGeofenceUpload; }
    void SetEnableAutoGeofence(bool enable) { m_bAutoGeofence = enable; }
    bool IsAutoGeofenceEnabled() const { return m_bAutoGeofence; }
    void SetAutoGeofenceRadius(std::int32_t metres) { m_nAutoGeofenceRadius = metres; }
    std::int32_t GetAutoGeofenceRadius() const { return m_nAutoGeofenceRadius; }
    CGeofenceUpload* GetGeofenceUploadPointer() { return m_geofenceUpload.object.get(); }
    CPhonebookUpload* GetPhonebookUploadPointer() { return m_phonebookUpload.object.get(); }
    CGeofenceCrossReference& GetGeofenceCrossReference() { return m_crossReference; }
    const CGeofenceCrossReference& GetGeofenceCrossReference() const { return m_crossReference; }
    int GetHighestGeofenceIdForThisType() const;
    void SetLastSentBenefonGeofence(const Cint64& id, std::int32_t trackingType);
    void GetLastSentBenefonGeofence(Cint64& id, std::int32_t& trackingType) const;

    // ---- temperature ----
    void SetTemperatureUseSMSAlarm(bool on) { m_bTemperatureSmsAlarm = on; }
    bool IsTemperatureUseSMSAlarmSet() const { return m_bTemperatureSmsAlarm; }
    void SetTemperatureInvertAlarmEnableInput(bool on) { m_bInvertAlarmInput = on; }
    bool IsTemperatureUseInvertAlarmEnableInputSet() const { return m_bInvertAlarmInput; }
    void SetTemperatureLoggingSeconds(std::int32_t seconds) { m_nTemperatureLoggingSeconds = seconds; }
    std::int32_t GetTemperatureLoggingSeconds() const { return m_nTemperatureLoggingSeconds; }
    void SetTemperatureDays(std::uint8_t days) { m_byTemperatureDays = days; }
    std::uint8_t GetTemperatureDays() const { return m_byTemperatureDays; }
    void SetTemperatureAlarmDisableDelaySeconds(std::int32_t seconds) { m_nAlarmDisableDelay = seconds; }
    std::int32_t GetTemperatureAlarmDisableDelaySeconds() const { return m_nAlarmDisableDelay; }
    void SetTemperatureLoggingStartTimeSeconds(std::int32_t seconds) { m_nTemperatureStart = seconds; }
    std::int32_t GetTemperatureLoggingStartTimeSeconds() const { return m_nTemperatureStart; }
    void SetTemperatureLoggingEndTimeSeconds(std::int32_t seconds) { m_nTemperatureEnd = seconds; }
    std::int32_t GetTemperatureLoggingEndTimeSeconds() const { return m_nTemperatureEnd; }
    void SetTemperatureSensorType(E_TemperatureSensorType type) { m_eSensorType = type; }
    E_TemperatureSensorType GetTemperatureSensorType() const { return m_eSensorType; }
    // False, changing nothing, for a sensor outside 0..7.
    bool SetSensorInfo(int n, bool enabled, bool minimumSet, double minimumKelvin, bool maximumSet,
                       double maximumKelvin, bool alarmEnableInput);
    bool GetSensorInfo(int n, bool& enabled, bool& minimumSet, double& minimumKelvin, bool& maximumSet,
                       double& maximumKelvin, bool& alarmEnableInput) const;
    const CTemperatureSensorData* GetSensor(int n) const;

    // ---- other settings ----
    void SetSymbolDetails(char symbol, std::uint32_t colour);
    char GetSymbolChar() const { return m_cSymbol; }
    std::uint32_t GetSymbolColour() const { return m_dwSymbolColour; }
    void SetEchoPort(const std::string& port) { m_strEchoPort = port; }
    const std::string& GetEchoPort() const { return m_strEchoPort; }
    void SetAccessCode(const std::string& code) { m_strAccessCode = code; }
    const std::string& GetAccessCode() const { return m_strAccessCode; }

    // Tells the engine that a unit's configuration changed (0x820D, sent and
    // waited for); true when the engine marked it on the unit's call
    // resource. False without a main window.
    static bool NotifyResourceConfigChange(const std::string& uniqueId);

protected:
    // The record of a schema (1 to 16), as Serialize writes and reads it.
    void WriteRecord(CArchive& ar, std::uint32_t schema) const;
    void ReadRecord(CArchive& ar, std::uint32_t schema);

private:
    friend class CVehicleCollection;

    // An owned object that a copy of its holder gets fresh.
    template <class T>
    struct TFreshOnCopy {
        std::unique_ptr<T> object = std::make_unique<T>();
        TFreshOnCopy() = default;
        TFreshOnCopy(const TFreshOnCopy&) {}
        TFreshOnCopy& operator=(const TFreshOnCopy&)
        {
            object = std::make_unique<T>();
            return *this;
        }
    };

    static long long NumberAsInt(const std::string& number);
    static bool IsNumberLegal(const std::string& number);
    // Stores the interval; true when it changed. Tells nobody.
    bool StoreLoggingInterval(std::uint16_t seconds);
    void CorrectInvariant();
    void ReadSensors(CArchive& ar);

    char m_cSymbol = 'D';
    std::uint32_t m_dwSymbolColour = 0;
    std::string m_strUniqueId = s_szInvalidId;
    std::string m_strDataNumber = s_szInvalidNumber;
    std::string m_strVoiceNumber;
    std::string m_strEchoPort = s_szUnspecified;
    std::string m_strLogScheduleName = s_szInvalidNumber;
    std::string m_strAccessCode;
    std::list<std::string> m_fleetNames;
    TFreshOnCopy<CGeofenceUpload> m_geofenceUpload;
    TFreshOnCopy<CPhonebookUpload> m_phonebookUpload;
    bool m_bPhonebookUpload = false;
    bool m_bGeofenceUpload = false;
    bool m_bAutoGeofence = false;
    bool m_bTemperatureSmsAlarm = false;
    bool m_bInvertAlarmInput = false;
    bool m_bTrailerUnit = false;
    std::uint8_t m_byTemperatureDays = 127;
    std::int32_t m_nTemperatureLoggingSeconds = 900;
    std::int32_t m_nAlarmDisableDelay = 0;
    std::int32_t m_nTemperatureStart = 0;
    std::int32_t m_nTemperatureEnd = 0;
    std::int32_t m_nSensorCount = s_nSensorCount;
    std::int32_t m_nAutoGeofenceRadius = 250;
    std::uint16_t m_wLoggingInterval = 60;
    Cint64 m_geofenceSetId;
    Cint64 m_phonebookSetId;
    Cint64 m_lastBenefonGeofenceId;
    COleDateTime m_geofenceSetChanged;
    COleDateTime m_phonebookSetChanged;
    std::uint16_t m_wRemoteUnitId = 0;
    std::string m_strBaseLink = s_szUnspecified;
    std::int32_t m_nLastBenefonTrackingType = 0;
    CGeofenceCrossReference m_crossReference;
    std::array<CTemperatureSensorData, s_nSensorCount> m_sensors;
    E_TemperatureSensorType m_eSensorType = eNoTemperatureDevice;
    E_DataCommsMethod m_eDataComms = eNoDataComms;
    E_RadioCommsMethod m_eRadioComms = eNoRadioComms;
    E_MultipleBasestationMode m_eStationMode = eUnset;
};

// A unit of older documents: four strings more, which nothing reads. Stored
// in its own record: the schema-1 unit part, then the four strings.
class CStandardVehicle : public CVehicle {
    DECLARE_SERIAL(CStandardVehicle)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr int s_nStringCount = 4;

    CStandardVehicle() = default;
    CStandardVehicle(const CStandardVehicle& other) = default;
    CStandardVehicle& operator=(const CStandardVehicle& other) = default;
    ~CStandardVehicle() override = default;

    std::unique_ptr<CVehicle> Clone() const override { return std::make_unique<CStandardVehicle>(*this); }
    std::unique_ptr<CVehicle> CreateSimilar() const override { return std::make_unique<CStandardVehicle>(); }
    std::string GetVehicleTypeString() const override { return "Standard Unit"; }
    int GetVehicleType() const override { return 1; }
    void Serialize(CArchive& ar) override;

    const std::array<std::string, s_nStringCount>& GetStrings() const { return m_strings; }
    void SetString(int index, const std::string& text);

private:
    std::array<std::string, s_nStringCount> m_strings;
};
