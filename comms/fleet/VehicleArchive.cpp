// The archive record of a unit (class "CVehicle", versionable schema 16),
// and of the older CStandardVehicle.
//
// Written always at schema 16; read at every schema from 1 to 16. Fields in
// record order, with the schema that added each (booleans as DWORDs):
//   1  unique id (string; read trimmed), remote unit id (WORD), symbol
//      (BYTE), symbol colour (DWORD), data call number, schedule name
//   2  base link (emptied when the unit has a data call number)
//   3  echo port
//   4  data comms method (DWORD)
//   5  access code, station mode (DWORD, the character code)
//   6  phonebook upload (true only when 1)      7  geofence upload (ditto)
//   8  radio comms method
//   9  SMS alarms, input inverted, logging interval, start, end, sensor
//      type, alarm disable delay (DWORDs), days (BYTE), sensor count n
//      (DWORD), n CTemperatureSensorData objects
//   10 trailer      11 geofence and phonebook set ids (Cint64), their
//      change times      12 voice call number      13 logging interval
//      (WORD)      14 the CGeofenceCrossReference object
//   15 last sent Benefon geofence id (Cint64) and tracking type (DWORD)
//   16 auto-geofence (DWORD), its radius (DWORD)
//   every schema: fleet name count (DWORD), the names.
// A field a schema lacks gets the value the table in ReadRecord gives. A
// sensor count above 8 is read whole and its extra sensors dropped with a
// log line; a negative one is refused as a damaged record.
#include "comms/fleet/Vehicle.h"

#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

namespace {

// The schema that added each group of fields.
enum : std::uint32_t {
    kBaseLinkSchema = 2,
    kEchoPortSchema = 3,
    kDataCommsSchema = 4,
    kStationModeSchema = 5,
    kPhonebookUploadSchema = 6,
    kGeofenceUploadSchema = 7,
    kRadioCommsSchema = 8,
    kTemperatureSchema = 9,
    kTrailerSchema = 10,
    kSetIdsSchema = 11,
    kVoiceNumberSchema = 12,
    kLoggingIntervalSchema = 13,
    kCrossReferenceSchema = 14,
    kBenefonSchema = 15,
    kAutoGeofenceSchema = 16,
};

constexpr std::uint16_t kOldLoggingInterval = 60;
constexpr std::uint8_t kEveryDay = 127;
constexpr std::int32_t kOldTemperatureLogging = 900;
constexpr std::int32_t kOldAutoGeofenceRadius = 250;

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::uint32_t ReadDword(CArchive& ar)
{
    std::uint32_t value = 0;
    ar >> value;
    return value;
}

std::int32_t ReadInt(CArchive& ar) { return static_cast<std::int32_t>(ReadDword(ar)); }
bool ReadBool(CArchive& ar) { return ReadDword(ar) != 0; }

}  // namespace

void CVehicle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteRecord(ar, s_wSchema);
        return;
    }
    std::uint32_t schema = ar.GetObjectSchema();
    if (schema == CArchive::kNoObjectSchema) schema = s_wSchema;
    ReadRecord(ar, schema);
}

void CVehicle::WriteRecord(CArchive& ar, std::uint32_t schema) const
{
    ar << m_strUniqueId << m_wRemoteUnitId << static_cast<std::uint8_t>(m_cSymbol) << m_dwSymbolColour
       << m_strDataNumber << m_strLogScheduleName;
    if (schema >= kBaseLinkSchema) {
        ar << m_strBaseLink << m_strEchoPort << static_cast<std::uint32_t>(m_eDataComms) << m_strAccessCode
           << static_cast<std::uint32_t>(m_eStationMode) << m_bPhonebookUpload << m_bGeofenceUpload
           << static_cast<std::uint32_t>(m_eRadioComms);
        ar << m_bTemperatureSmsAlarm << m_bInvertAlarmInput << m_nTemperatureLoggingSeconds << m_nTemperatureStart
           << m_nTemperatureEnd << static_cast<std::uint32_t>(m_eSensorType) << m_nAlarmDisableDelay
           << m_byTemperatureDays << static_cast<std::int32_t>(s_nSensorCount);
        for (const CTemperatureSensorData& sensor : m_sensors) ar.WriteObject(&sensor);
        ar << m_bTrailerUnit;
        const_cast<Cint64&>(m_geofenceSetId).Serialize(ar);
        const_cast<Cint64&>(m_phonebookSetId).Serialize(ar);
        ar << m_geofenceSetChanged << m_phonebookSetChanged << m_strVoiceNumber << m_wLoggingInterval;
        ar.WriteObject(&m_crossReference);
        const_cast<Cint64&>(m_lastBenefonGeofenceId).Serialize(ar);
        ar << m_nLastBenefonTrackingType << m_bAutoGeofence << m_nAutoGeofenceRadius;
    }
    ar << static_cast<std::uint32_t>(m_fleetNames.size());
    for (const std::string& name : m_fleetNames) ar << name;
}

void CVehicle::ReadRecord(CArchive& ar, std::uint32_t schema)
{
    std::string id;
    std::uint8_t symbol = 0;
    ar >> id >> m_wRemoteUnitId >> symbol >> m_dwSymbolColour >> m_strDataNumber >> m_strLogScheduleName;
    m_strUniqueId = Trimmed(id);
    m_cSymbol = static_cast<char>(symbol);

    m_strBaseLink.clear();
    m_strEchoPort.clear();
    if (schema >= kBaseLinkSchema) {
        ar >> m_strBaseLink;
        if (!m_strDataNumber.empty()) m_strBaseLink.clear();
    }
    if (schema >= kEchoPortSchema) ar >> m_strEchoPort;
    m_eDataComms = schema >= kDataCommsSchema ? static_cast<E_DataCommsMethod>(ReadDword(ar)) : eTrovexUnit;
    m_strAccessCode.clear();
    m_eStationMode = ePrimary;
    if (schema >= kStationModeSchema) {
        ar >> m_strAccessCode;
        m_eStationMode = static_cast<E_MultipleBasestationMode>(ReadDword(ar));
    }
    m_bPhonebookUpload = schema >= kPhonebookUploadSchema && ReadDword(ar) == 1;
    m_bGeofenceUpload = schema >= kGeofenceUploadSchema && ReadDword(ar) == 1;
    m_eRadioComms = schema >= kRadioCommsSchema ? static_cast<E_RadioCommsMethod>(ReadDword(ar)) : eNoRadioComms;

    if (schema >= kTemperatureSchema) {
        m_bTemperatureSmsAlarm = ReadBool(ar);
        m_bInvertAlarmInput = ReadBool(ar);
        m_nTemperatureLoggingSeconds = ReadInt(ar);
        m_nTemperatureStart = ReadInt(ar);
        m_nTemperatureEnd = ReadInt(ar);
        m_eSensorType = static_cast<E_TemperatureSensorType>(ReadDword(ar));
        m_nAlarmDisableDelay = ReadInt(ar);
        ar >> m_byTemperatureDays;
        ReadSensors(ar);
    } else {
        m_bTemperatureSmsAlarm = false;
        m_bInvertAlarmInput = false;
        m_nTemperatureLoggingSeconds = kOldTemperatureLogging;
        m_nTemperatureStart = 0;
        m_nTemperatureEnd = 0;
        m_eSensorType = eNoTemperatureDevice;
        m_nAlarmDisableDelay = 0;
        m_byTemperatureDays = kEveryDay;
        m_nSensorCount = s_nSensorCount;
        m_sensors.fill(CTemperatureSensorData());
    }
    m_bTrailerUnit = schema >= kTrailerSchema && ReadBool(ar);

    // The fields' time for a record older than them (the clock is read only then).
    const COleDateTime now = schema < kCrossReferenceSchema ? CClock::GetLocalDateTime() : COleDateTime();
    m_geofenceSetId = Cint64();
    m_phonebookSetId = Cint64();
    m_geofenceSetChanged = now;
    m_phonebookSetChanged = now;
    if (schema >= kSetIdsSchema) {
        m_geofenceSetId.Serialize(ar);
        m_phonebookSetId.Serialize(ar);
        ar >> m_geofenceSetChanged >> m_phonebookSetChanged;
    }
    m_strVoiceNumber.clear();
    if (schema >= kVoiceNumberSchema) ar >> m_strVoiceNumber;
    m_wLoggingInterval = kOldLoggingInterval;
    if (schema >= kLoggingIntervalSchema) ar >> m_wLoggingInterval;
    m_crossReference = CGeofenceCrossReference();
    if (schema >= kCrossReferenceSchema) {
        std::unique_ptr<CGeofenceCrossReference> crossReference;
        ar >> crossReference;
        if (crossReference) m_crossReference = *crossReference;
    } else {
        m_geofenceSetChanged = now;  // geofences go to the unit again at its next call
    }
    m_lastBenefonGeofenceId = Cint64();
    m_nLastBenefonTrackingType = 0;
    if (schema >= kBenefonSchema) {
        m_lastBenefonGeofenceId.Serialize(ar);
        m_nLastBenefonTrackingType = ReadInt(ar);
    }
    m_bAutoGeofence = false;
    m_nAutoGeofenceRadius = kOldAutoGeofenceRadius;
    if (schema >= kAutoGeofenceSchema) {
        m_bAutoGeofence = ReadBool(ar);
        m_nAutoGeofenceRadius = ReadInt(ar);
    }

    const std::uint32_t fleetCount = ReadDword(ar);
    m_fleetNames.clear();
    for (std::uint32_t i = 0; i < fleetCount; ++i) {
        std::string name;
        ar >> name;
        m_fleetNames.push_back(name);
    }
    CorrectInvariant();
}

void CVehicle::ReadSensors(CArchive& ar)
{
    const std::int32_t count = ReadInt(ar);
    if (count < 0) throw CArchiveException(CArchiveException::generic);
    m_sensors.fill(CTemperatureSensorData());
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CTemperatureSensorData> sensor;
        ar >> sensor;
        if (sensor && i < s_nSensorCount) m_sensors[i] = *sensor;
    }
    if (count > s_nSensorCount) {
        CLog::AddToLog(CLog::Warning, "CVehicle::Serialize() Vehicle=%s holds %d temperature sensors: the first %d kept",
                       m_strUniqueId.c_str(), count, s_nSensorCount);
    }
    m_nSensorCount = s_nSensorCount;
}

void CStandardVehicle::Serialize(CArchive& ar)
{
    constexpr std::uint32_t kUnitPartSchema = 1;
    if (ar.IsStoring()) {
        WriteRecord(ar, kUnitPartSchema);
        for (const std::string& text : m_strings) ar << text;
        return;
    }
    ar.GetObjectSchema();
    ReadRecord(ar, kUnitPartSchema);
    for (std::string& text : m_strings) ar >> text;
}
