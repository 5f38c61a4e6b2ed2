// The settings of one temperature sensor of a unit (a unit keeps eight and
// archives them), and the rule that classifies a temperature alarm against
// a sensor's limits.
//
// Temperatures are Kelvin. Archive record (schema 1, versionable): the four
// flags as DWORDs 0 or 1 (any non-zero reads as true), then the low and the
// high limit as doubles. A record of schema 0 carries no fields and reads as
// the default sensor. A record that runs short leaves the object unchanged
// (the archive's exception passes on to the document reader).
#pragma once

#include <cstdint>

#include "platform/archive/Object.h"

class CTemperatureSensorData : public CObject {
    DECLARE_SERIAL(CTemperatureSensorData)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr double s_dblDefaultMinimumKelvin = 248.0;
    static constexpr double s_dblDefaultMaximumKelvin = 258.0;

    CTemperatureSensorData() = default;
    CTemperatureSensorData(const CTemperatureSensorData&) = default;
    CTemperatureSensorData& operator=(const CTemperatureSensorData&) = default;
    ~CTemperatureSensorData() override = default;

    void SetSensorEnabled(bool enabled) { m_bSensorEnabled = enabled; }
    void SetAlarmEnableInput(bool set) { m_bAlarmEnableInput = set; }
    void SetMinimumAlarmSet(bool set) { m_bMinimumAlarmSet = set; }
    void SetMaximumAlarmSet(bool set) { m_bMaximumAlarmSet = set; }
    void SetMinimumAlarmTemperature(double kelvin) { m_dblMinimumAlarmTemperature = kelvin; }
    void SetMaximumAlarmTemperature(double kelvin) { m_dblMaximumAlarmTemperature = kelvin; }

    bool IsSensorEnabled() const { return m_bSensorEnabled; }
    bool IsAlarmEnableInputSet() const { return m_bAlarmEnableInput; }
    bool IsMinimumAlarmSet() const { return m_bMinimumAlarmSet; }
    bool IsMaximumAlarmSet() const { return m_bMaximumAlarmSet; }
    double GetMinimumAlarmTemperature() const { return m_dblMinimumAlarmTemperature; }
    double GetMaximumAlarmTemperature() const { return m_dblMaximumAlarmTemperature; }

    // All six settings equal.
    bool operator==(const CTemperatureSensorData& other) const;

    void Serialize(CArchive& ar) override;

private:
    bool m_bSensorEnabled = false;
    bool m_bAlarmEnableInput = false;
    bool m_bMinimumAlarmSet = false;
    bool m_bMaximumAlarmSet = false;
    double m_dblMinimumAlarmTemperature = s_dblDefaultMinimumKelvin;
    double m_dblMaximumAlarmTemperature = s_dblDefaultMaximumKelvin;
};

// The class of a temperature alarm against its limits (a negative limit is
// not set): 0 under the low limit, 1 over the high limit, 2 no limit set,
// 3 strictly between both limits, 4 anything else (a negative temperature,
// limits the wrong way round, a temperature on a limit or on the safe side
// of a single limit).
int ClassifyTemperatureAlarm(const double& temperature, const double& lowLimit, const double& highLimit);
