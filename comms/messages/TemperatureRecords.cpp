/*
 * Decodes the temperature readings a unit has logged and builds the configuration record that sets
 * up its sensors. Both classes work directly on their packed raw record, where the per-sensor
 * switches are single bits and temperatures are hundredths of a degree Celsius. Accessors that
 * take an index first pass it through a shared range check, and the bit helpers rely on that
 * having been done. The debug formatters loop over the valid indexes themselves and print raw
 * values beside converted ones.
 */
#include "comms/messages/TemperatureRecords.h"

#include <bit>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "shared/log/Log.h"

namespace {

const CMessageClassRegistrations<CGsmDownloadTemperature, CGsmUploadTemperatureCfg> s_registrations;

using namespace TemperatureMarkers;

constexpr double kKelvinAtZeroCelsius = 273.15;
constexpr double kDegreesPerRawUnit = 0.01;
constexpr int kDaysInWeek = 7;
constexpr int kSecondsPerMinute = 60;
constexpr int kAlarmStateBits = 2;
constexpr unsigned kAlarmStateMask = 0x3;
// The degree sign of the Windows Latin-1 code page, as the texts store it.
constexpr const char* kDegreeCelsius = "\xB0" "C";

// The silent form of the range test, for callers that do not log a bad index.
bool IsSensor(int n) { return n >= 0 && n < kSensors; }

// Checks a sensor index (or a day) and logs "<Class>::<Operation>() Invalid
// Index=n" when it is out of range.
bool CheckIndex(int n, int limit, const char* operation) {
    if (n >= 0 && n < limit) {
        return true;
    }
    CLog::AddToLog(CLog::Error, "%s() Invalid Index=%d", operation, n);
    return false;
}

bool CheckSensor(int n, const char* operation) { return CheckIndex(n, kSensors, operation); }

// Does not check n; callers pass an index that is already known to be in range.
bool Bit(std::uint8_t bits, int n) { return ((bits >> n) & 1u) != 0; }

void SetBit(std::uint8_t& bits, int n, bool set) {
    const auto mask = static_cast<std::uint8_t>(1u << n);
    // The bit operators promote to int, so the result is cast back to the byte. Bits other than n
    // keep their value.
    bits = static_cast<std::uint8_t>(set ? (bits | mask) : (bits & ~mask));
}

// A limit that is off prints as "dis"; a raw limit of 850 prints as 850 with 8.5 °C in brackets.
std::string LimitText(std::int16_t raw) {
    if (raw == kRawNoValue) {
        return "dis";
    }
    return FormatMessageText("%d(%0.1f%s)", raw, raw * kDegreesPerRawUnit, kDegreeCelsius);
}

}  // namespace

// CGsmDownloadTemperature ----------------------------------------------------

int CGsmDownloadTemperature::GetRawTemperature(int n) const {
    if (!CheckSensor(n, "CGsmDownloadTemperature::GetRawTemperature")) {
        return -1;
    }
    // The value is returned unconverted and the enabled bit is not consulted, so a sensor without
    // a reading gives 32767.
    return m_raw.temperatures[n];
}

int CGsmDownloadTemperature::GetRawTemperatureAlarmState(int n) const {
    if (!CheckSensor(n, "CGsmDownloadTemperature::GetRawTemperatureAlarmState")) {
        return -1;
    }
    // Sensor 0 sits in the lowest two bits. With alarmStates 0x0024, sensor 1 gives (0x24 >> 2) &
    // 3 = 1 and sensor 2 gives (0x24 >> 4) & 3 = 2.
    return static_cast<int>((m_raw.alarmStates >> (kAlarmStateBits * n)) & kAlarmStateMask);
}

int CGsmDownloadTemperature::GetRawTemperatureType(int n) const {
    if (!CheckSensor(n, "CGsmDownloadTemperature::GetRawTemperatureType")) {
        return -1;
    }
    return Bit(m_raw.typeBits, n) ? 1 : 0;
}

bool CGsmDownloadTemperature::GetIsSensorEnabled(int n) const {
    // The && stops at a bad index, so Bit never shifts by an out-of-range count.
    return CheckSensor(n, "CGsmDownloadTemperature::GetIsSensorEnabled") && Bit(m_raw.enabledBits, n);
}

double CGsmDownloadTemperature::GetTemperatureAsKelvin(int n) const {
    if (!CheckSensor(n, "CGsmDownloadTemperature::GetTemperatureAsKelvin")) {
        return kNoSuchSensor;
    }
    // The enabled bit is tested before the reading, so a disabled sensor reports kSensorDisabled
    // whatever its temperature field holds.
    if (!Bit(m_raw.enabledBits, n)) {
        return kSensorDisabled;
    }
    const std::int16_t raw = m_raw.temperatures[n];
    const double kelvin = raw * kDegreesPerRawUnit + kKelvinAtZeroCelsius;
    // Raw 2150 becomes 21.5 + 273.15 = 294.65 K. Raw values below -27315 would fall under absolute
    // zero and count as no reading, so a negative result is always one of the markers.
    return (raw == kRawNoValue || kelvin < 0) ? kNoReading : kelvin;
}

CGsmDownloadTemperature::E_TemperatureAlarmState CGsmDownloadTemperature::GetTemperatureAlarmState(int n) const {
    // An out-of-range index also ends here as disabled, because GetIsSensorEnabled logs it and
    // returns false.
    if (!GetIsSensorEnabled(n)) {
        return eAlarmStateDisabled;
    }
    return static_cast<E_TemperatureAlarmState>(GetRawTemperatureAlarmState(n));
}

CGsmDownloadTemperature::E_TemperatureType CGsmDownloadTemperature::GetTemperatureType(int n) const {
    // The cast also covers a bad index: the raw getter's -1 is the value of
    // eTemperatureTypeUnknown.
    return static_cast<E_TemperatureType>(GetRawTemperatureType(n));
}

bool CGsmDownloadTemperature::GetIsAlarmOnTransition(int n) const { return IsSensor(n) && Bit(m_raw.incidentBits, n); }

// Counts sensors, not events: incidentBits 0x05 gives 2, for sensors 0 and 2.
int CGsmDownloadTemperature::GetNumAlarmIncidents() const { return std::popcount(m_raw.incidentBits); }

CGsmDownloadTemperature::E_DeviceType CGsmDownloadTemperature::GetDeviceType() const {
    // Only the two listed byte values pass; others map to eDeviceTypeInvalid, so a caller never
    // holds an enum value without a name.
    switch (m_raw.deviceType) {
        case eDeviceType1:
            return eDeviceType1;
        case eDeviceType2:
            return eDeviceType2;
        default:
            return eDeviceTypeInvalid;
    }
}

std::string CGsmDownloadTemperature::FormatDebugData() const {
    std::string sensors;
    for (int n = 0; n < kSensors; ++n) {
        // Readings are printed without the marker handling of GetTemperatureAsKelvin, so a missing
        // reading shows as 32767(327.7) and disabled sensors are listed too.
        const std::int16_t raw = m_raw.temperatures[n];
        sensors += FormatMessageText("Sen%d(E=%d,T=%d(%0.1f%s),A=%d,T=%d) ", n + 1, Bit(m_raw.enabledBits, n) ? 1 : 0,
                                     raw, raw * kDegreesPerRawUnit, kDegreeCelsius, GetRawTemperatureAlarmState(n),
                                     GetRawTemperatureType(n));
    }
    return FormatMessageText("CGsmDownloadTemperature:  %05hu %s Count=%d %s", m_raw.sequence,
                             FixRecordFields::FormatDebugTime(m_raw.time).c_str(), m_raw.countOfTemps,
                             sensors.c_str());
}

// CGsmUploadTemperatureCfg ---------------------------------------------------

void CGsmUploadTemperatureCfg::SetTemplateFields(SGsmUploadTemperatureCfgRaw& raw) {
    // The defaults log on all seven days with every alarm limit off. Limits need the explicit
    // marker, since a zero would mean a real limit of 0 °C.
    raw.loggingInterval = kDefaultLoggingInterval;
    for (SAlarmLimits& limits : raw.limits) {
        limits = {kRawNoValue, kRawNoValue};
    }
    raw.days = kEveryDay;
}

void CGsmUploadTemperatureCfg::SetSendSMS(int n, bool send) {
    if (CheckSensor(n, "CGsmUploadTemperatureCfg::SetSendSMS")) {
        SetBit(m_raw.sendSmsBits, n, send);
    }
}

int CGsmUploadTemperatureCfg::GetIsSMSEnabled(int n) const {
    // The result has three states: 1, 0, or -1 for a bad index. Compare it with 1, because -1
    // counts as true in a plain condition.
    return CheckSensor(n, "CGsmUploadTemperatureCfg::GetIsSMSEnabled") ? Bit(m_raw.sendSmsBits, n) : -1;
}

void CGsmUploadTemperatureCfg::SetIsSensorEnabled(int n, bool enabled) {
    if (CheckSensor(n, "CGsmUploadTemperatureCfg::SetIsSensorEnabled")) {
        SetBit(m_raw.enabledBits, n, enabled);
    }
}

int CGsmUploadTemperatureCfg::GetIsSensorEnabled(int n) const {
    return CheckSensor(n, "CGsmUploadTemperatureCfg::GetIsSensorEnabled") ? Bit(m_raw.enabledBits, n) : -1;
}

void CGsmUploadTemperatureCfg::SetAlarmEnableInput(int n, bool set) {
    if (CheckSensor(n, "CGsmUploadTemperatureCfg::SetAlarmEnableInput")) {
        SetBit(m_raw.alarmEnableInputBits, n, set);
    }
}

int CGsmUploadTemperatureCfg::GetIsAlarmEnableInputSet(int n) const {
    return CheckSensor(n, "CGsmUploadTemperatureCfg::GetIsAlarmEnableInputSet") ? Bit(m_raw.alarmEnableInputBits, n)
                                                                                 : -1;
}

void CGsmUploadTemperatureCfg::SetAlarmTemperature(int n, std::int16_t low, std::int16_t high) {
    if (CheckSensor(n, "CGsmUploadTemperatureCfg::SetAlarmTemperature")) {
        // The pair is stored as given, with no check that low lies below high.
        m_raw.limits[n] = {low, high};
    }
}

float CGsmUploadTemperatureCfg::GetMinimumAlarmTempAsDegrees(int n) const {
    if (!CheckSensor(n, "CGsmUploadTemperatureCfg::GetMinimumAlarmTempAsDegrees")) {
        return -1.0f;
    }
    // A limit that is off is not singled out here: 0x7FFF reads as about 327.67 degrees.
    return static_cast<float>(m_raw.limits[n].low * kDegreesPerRawUnit);
}

float CGsmUploadTemperatureCfg::GetMaximumAlarmTempAsDegrees(int n) const {
    if (!CheckSensor(n, "CGsmUploadTemperatureCfg::GetMaximumAlarmTempAsDegrees")) {
        return -1.0f;
    }
    return static_cast<float>(m_raw.limits[n].high * kDegreesPerRawUnit);
}

int CGsmUploadTemperatureCfg::GetIsDayOfWeekSet(int day) const {
    // Bit 0 is Sunday, so with days 0x3E day 0 gives 0 and day 1 gives 1.
    return CheckIndex(day, kDaysInWeek, "CGsmUploadTemperatureCfg::GetIsDayOfWeekSet") ? Bit(m_raw.days, day) : -1;
}

void CGsmUploadTemperatureCfg::SetStartTime(int seconds) {
    // Integer division drops the odd seconds: 30659 (08:30:59) is stored as 510. GetStartTime
    // returns those minutes, not the seconds passed in.
    m_raw.startTime = static_cast<std::uint16_t>(seconds / kSecondsPerMinute);
}

void CGsmUploadTemperatureCfg::SetEndTime(int seconds) {
    m_raw.endTime = static_cast<std::uint16_t>(seconds / kSecondsPerMinute);
}

std::string CGsmUploadTemperatureCfg::FormatDebugData() const {
    std::string days;
    for (int day = 0; day < kDaysInWeek; ++day) {
        // Sunday comes first in the text, so Monday to Friday (0x3E) prints as 0111110.
        days += Bit(m_raw.days, day) ? '1' : '0';
    }
    std::string sensors;
    for (int n = 0; n < kSensors; ++n) {
        sensors += FormatMessageText("Sen%d(E=%d,S=%d,N=%s,X=%s,I=%d) ", n + 1, Bit(m_raw.enabledBits, n) ? 1 : 0,
                                     Bit(m_raw.sendSmsBits, n) ? 1 : 0, LimitText(m_raw.limits[n].low).c_str(),
                                     LimitText(m_raw.limits[n].high).c_str(),
                                     Bit(m_raw.alarmEnableInputBits, n) ? 1 : 0);
    }
    return FormatMessageText("CGsmUploadTemperatureCfg: Type=%d LogInt=%d Days=%s Inv=%d Start=%d End=%d DisDel=%d %s",
                             m_raw.deviceType, m_raw.loggingInterval, days.c_str(), m_raw.inputInverted,
                             m_raw.startTime, m_raw.endTime, m_raw.alarmDisableDelay, sensors.c_str());
}
