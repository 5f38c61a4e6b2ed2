#include "lumvex/dialogs/units/editor/UnitEditEnabling.h"

namespace uniteditor {

namespace {

GsmEnabling GsmFor(const UnitEditValues& values)
{
    GsmEnabling on;
    if (!values.IsCommsTypeGSM()) return on;
    const GsmValues& gsm = values.gsm;
    on = GsmEnabling{true, true, true, true, true, true};
    switch (gsm.UnitType()) {
    case CVehicle::eBenefonPhone:
        on.stationMode = on.compatible = on.accessCode = false;
        on.logging = false;
        break;
    case CVehicle::eTrackBox:
        on.stationMode = on.compatible = on.accessCode = false;
        break;
    case CVehicle::eFalcomStepp:
        on.compatible = on.accessCode = false;
        break;
    default:
        break;
    }
    if (gsm.stationIndex != 0) on.logging = false;
    if (gsm.stationIndex != 2 && !gsm.showCompatible) on.compatible = false;
    return on;
}

SetPageEnabling PhonebookFor(const UnitEditValues& values)
{
    const bool eligible =
        values.IsGSMAndTrovexAndPrimary() || values.IsGSMAndBenefon() || values.IsGSMAndFalcomSteppAndPrimary();
    return SetPageEnabling{eligible, eligible && values.phonebook.use, false, false};
}

SetPageEnabling GeofenceFor(const UnitEditValues& values)
{
    const bool stepp = values.IsGSMAndFalcomSteppAndPrimary();
    const bool eligible =
        values.IsGSMAndTrovexAndPrimary() || values.IsGSMAndBenefon() || values.IsGSMAndTrackBox() || stepp;
    const bool use = eligible && values.geofence.use;
    return SetPageEnabling{eligible, use, use && stepp, use && stepp && values.geofence.autoGeofence};
}

TemperatureEnabling TemperatureFor(const UnitEditValues& values)
{
    TemperatureEnabling on;
    if (!values.IsGSMAndTrovexAndPrimary()) return on;
    on.page = true;
    const TemperatureValues& t = values.temperature;
    switch (t.sensorType) {
    case TemperatureValues::eNone:
        break;
    case TemperatureValues::eTranScan:
        on.logging = on.sensorColumn = true;
        break;
    case TemperatureValues::eTemperatureTag:
        on.logging = on.sensorColumn = on.alarms = true;
        for (int i = 0; i < TemperatureValues::kSensors; ++i) {
            const SensorValues& sensor = t.sensors[i];
            on.rows[i] = {sensor.enabled, sensor.enabled && sensor.minimumOn, sensor.enabled && sensor.maximumOn};
        }
        break;
    default:  // no type chosen: the groups keep the page's state
        on.logging = on.sensorColumn = on.alarms = true;
        for (auto& row : on.rows) row = {true, true, true};
        break;
    }
    return on;
}

}  // namespace

UnitEnabling EnablingFor(const UnitEditValues& values)
{
    UnitEnabling enabling;
    enabling.gsm = GsmFor(values);
    enabling.radio = !values.IsCommsTypeGSM();
    enabling.phonebook = PhonebookFor(values);
    enabling.geofence = GeofenceFor(values);
    enabling.temperature = TemperatureFor(values);
    return enabling;
}

}  // namespace uniteditor
