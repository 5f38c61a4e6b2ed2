// Temperature device records: the readings a unit logs, and the
// configuration the office uploads.
//
//   CGsmDownloadTemperature   605, wire type 410, 48 bytes (core record):
//                             up to eight sensors' readings in 0.01 °C,
//                             alarm states, types, enabled and incident bits
//   CGsmUploadTemperatureCfg  806, wire type 350, 62 bytes: device type,
//                             logging interval, days and hours of logging,
//                             and per sensor the enable flag, alarm limits,
//                             SMS and alarm-enable-input switches
//
// Temperatures leave the record in Kelvin; -1000 (no reading), -3000
// (sensor disabled) and -4000 (no such sensor) are markers that the
// conversions pass through. A sensor index outside 0-7 (a day outside 0-6)
// changes nothing, reads -1 or false, and writes an ERROR line to the
// application log.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/LoggedRecord.h"

#pragma pack(push, 1)
struct SGsmDownloadTemperatureRaw {
    SGsmHead head;
    std::uint8_t deviceType;
    std::uint8_t incidentBits;
    std::uint16_t sequence;
    SFixTimeStamp time;
    std::uint8_t countOfTemps;
    std::int16_t temperatures[8];  // 0.01 °C; 0x7FFF no reading
    std::uint16_t alarmStates;     // 2 bits per sensor
    std::uint8_t typeBits;
    std::uint8_t enabledBits;
    std::uint8_t reserved36[8];
    SGsmTail tail;
};

struct SAlarmLimits {
    std::int16_t low;  // 0.01 °C; 0x7FFF off
    std::int16_t high;
};

struct SGsmUploadTemperatureCfgRaw {
    SGsmHead head;
    std::uint8_t deviceType;
    std::uint8_t sendSmsBits;
    std::uint16_t loggingInterval;
    SAlarmLimits limits[8];
    std::uint8_t enabledBits;
    std::uint8_t alarmEnableInputBits;
    std::uint8_t inputInverted;
    std::uint8_t days;  // bit 0 Sunday .. bit 6 Saturday
    std::uint16_t startTime;  // minutes of the day
    std::uint16_t endTime;
    std::uint16_t alarmDisableDelay;
    std::uint8_t reserved50[8];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmDownloadTemperatureRaw, temperatures) == 16 &&
              offsetof(SGsmDownloadTemperatureRaw, enabledBits) == 35);
static_assert(offsetof(SGsmUploadTemperatureCfgRaw, limits) == 8 && offsetof(SGsmUploadTemperatureCfgRaw, enabledBits) == 40 &&
              offsetof(SGsmUploadTemperatureCfgRaw, alarmDisableDelay) == 48);

namespace TemperatureMarkers {
inline constexpr double kNoReading = -1000.0;
inline constexpr double kSensorDisabled = -3000.0;
inline constexpr double kNoSuchSensor = -4000.0;
inline constexpr std::int16_t kRawNoValue = 0x7FFF;  // no reading; a limit that is off
inline constexpr int kSensors = 8;
}  // namespace TemperatureMarkers

class CGsmDownloadTemperature final
    : public CLoggedRecordImpl<CGsmDownloadTemperature, CGsmCoreMessage, SGsmDownloadTemperatureRaw, 605> {
public:
    using CLoggedRecordImpl::CLoggedRecordImpl;

    enum E_DeviceType : int { eDeviceType1 = 1, eDeviceType2 = 2, eDeviceTypeInvalid = -2 };
    enum E_TemperatureType : int { eTemperatureType0 = 0, eTemperatureType1 = 1, eTemperatureTypeUnknown = -1 };
    enum E_TemperatureAlarmState : int {
        eAlarmState0 = 0,
        eAlarmState1 = 1,
        eAlarmState2 = 2,
        eAlarmState3 = 3,
        eAlarmStateDisabled = -3,
        eAlarmStateUnknown = -1,
    };

    double GetTemperatureAsKelvin(int n) const;
    E_TemperatureAlarmState GetTemperatureAlarmState(int n) const;
    E_TemperatureType GetTemperatureType(int n) const;
    bool GetIsSensorEnabled(int n) const;
    bool GetIsIncident() const { return m_raw.incidentBits != 0; }
    bool GetIsAlarmOnTransition(int n) const;
    int GetNumAlarmIncidents() const;
    E_DeviceType GetDeviceType() const;
    int GetCountOfTemps() const { return m_raw.countOfTemps; }

    int GetRawTemperature(int n) const;
    int GetRawTemperatureAlarmState(int n) const;
    int GetRawTemperatureType(int n) const;

    std::string FormatDebugData() const override;
};

class CGsmUploadTemperatureCfg final
    : public CRecordImpl<CGsmUploadTemperatureCfg, CGSMMessage, SGsmUploadTemperatureCfgRaw, 806> {
public:
    static constexpr std::uint16_t kDefaultLoggingInterval = 900;
    static constexpr std::uint8_t kEveryDay = 0x7F;

    static void SetTemplateFields(SGsmUploadTemperatureCfgRaw& raw);

    void SetDeviceType(std::uint8_t type) { m_raw.deviceType = type; }
    int GetDeviceType() const { return m_raw.deviceType; }
    void SetLoggingInterval(std::uint16_t seconds) { m_raw.loggingInterval = seconds; }
    int GetLoggingInterval() const { return m_raw.loggingInterval; }
    void SetSendSMS(int n, bool send);
    int GetIsSMSEnabled(int n) const;
    void SetIsSensorEnabled(int n, bool enabled);
    int GetIsSensorEnabled(int n) const;
    void SetAlarmEnableInput(int n, bool set);
    int GetIsAlarmEnableInputSet(int n) const;
    // The raw limits in 0.01 °C as given (0x7FFF: off).
    void SetAlarmTemperature(int n, std::int16_t low, std::int16_t high);
    float GetMinimumAlarmTempAsDegrees(int n) const;
    float GetMaximumAlarmTempAsDegrees(int n) const;
    void SetIsAlarmEnableInputInverted(bool inverted) { m_raw.inputInverted = inverted ? 1 : 0; }
    bool GetIsAlarmEnableInputInverted() const { return m_raw.inputInverted != 0; }
    void SetDays(std::uint8_t days) { m_raw.days = days; }
    int GetIsDayOfWeekSet(int day) const;
    // Seconds of the day, kept as whole minutes.
    void SetStartTime(int seconds);
    int GetStartTime() const { return m_raw.startTime; }
    void SetEndTime(int seconds);
    int GetEndTime() const { return m_raw.endTime; }
    void SetAlarmDisableDelay(std::uint16_t seconds) { m_raw.alarmDisableDelay = seconds; }
    int GetAlarmDisableDelay() const { return m_raw.alarmDisableDelay; }

    std::string FormatDebugData() const override;
};
