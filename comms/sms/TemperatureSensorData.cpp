/*
 * Compares and archives a sensor's alarm settings, and separately classifies a temperature against
 * two limits.
 */
#include "comms/sms/TemperatureSensorData.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CTemperatureSensorData, CObject, CTemperatureSensorData::s_wSchema | VERSIONABLE_SCHEMA)

bool CTemperatureSensorData::operator==(const CTemperatureSensorData& other) const
{
    // Temperatures are compared exactly, without tolerance.
    return m_bSensorEnabled == other.m_bSensorEnabled && m_bAlarmEnableInput == other.m_bAlarmEnableInput &&
           m_bMinimumAlarmSet == other.m_bMinimumAlarmSet && m_bMaximumAlarmSet == other.m_bMaximumAlarmSet &&
           m_dblMinimumAlarmTemperature == other.m_dblMinimumAlarmTemperature &&
           m_dblMaximumAlarmTemperature == other.m_dblMaximumAlarmTemperature;
}

void CTemperatureSensorData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_bSensorEnabled << m_bAlarmEnableInput << m_bMinimumAlarmSet << m_bMaximumAlarmSet
           << m_dblMinimumAlarmTemperature << m_dblMaximumAlarmTemperature;
        return;
    }
    // Schema 0 carries no fields to read, so the object returns to its defaults.
    if (ar.GetObjectSchema() == 0) {
        *this = CTemperatureSensorData();
        return;
    }
    // Read into a local object so that a failed read leaves the present settings whole.
    CTemperatureSensorData loaded;
    ar >> loaded.m_bSensorEnabled >> loaded.m_bAlarmEnableInput >> loaded.m_bMinimumAlarmSet >>
        loaded.m_bMaximumAlarmSet >> loaded.m_dblMinimumAlarmTemperature >> loaded.m_dblMaximumAlarmTemperature;
    *this = loaded;
}

// A negative limit means not set. With limits 275 and 280, 274 gives eUnder, 277 eInside and 281
// eOver, while exactly 275 or 280 gives eError.
int ClassifyTemperatureAlarm(const double& temperature, const double& lowLimit, const double& highLimit)
{
    enum { eUnder = 0, eOver = 1, eOutOfRange = 2, eInside = 3, eError = 4 };
    const bool lowSet = lowLimit >= 0.0;
    const bool highSet = highLimit >= 0.0;
    if (temperature < 0.0) {
        return eError;
    }
    // With a single limit set, a temperature on its permitted side contradicts an alarm and is an
    // error, as are limits in reverse order.
    if ((lowSet && highSet && lowLimit > highLimit) || (!lowSet && highSet && temperature < highLimit) ||
        (lowSet && !highSet && temperature > lowLimit)) {
        return eError;
    }
    if (lowSet) {
        if (highSet && temperature > lowLimit && temperature < highLimit) {
            return eInside;
        }
        if (temperature < lowLimit) {
            return eUnder;
        }
        if (!highSet) {
            return eError;
        }
        return temperature > highLimit ? eOver : eError;
    }
    // From here on the low limit is not set; without a high limit either, there is nothing to
    // compare with.
    if (!highSet) {
        return eOutOfRange;
    }
    return temperature > highLimit ? eOver : eError;
}
