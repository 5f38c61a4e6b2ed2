#include "lumvex/dialogs/units/editor/UnitEditEnabling.h"

namespace uniteditor {

namespace {

// What each unit type allows on the GSM page before the station index
// counts: the "Basestation Mode" group, its "Compatible" button and access
// code, and "Logging". Type and schedule apply to every GSM unit.
struct TypeRule {
    int type;
    bool stationMode;
    bool compatible;
    bool accessCode;
    bool logging;
};
constexpr TypeRule kTypeRules[] = {
    {CVehicle::eTrovexUnit, true, true, true, true},
    {CVehicle::eFalcomStepp, true, false, false, true},
    {CVehicle::eBenefonPhone, false, false, false, false},
    {CVehicle::eTrackBox, false, false, false, true},
};
constexpr TypeRule kNoTypeRule = {GsmValues::kNoType, true, true, true, true};

const TypeRule& RuleFor(int type)
{
    for (const TypeRule& rule : kTypeRules) {
        if (rule.type == type) return rule;
    }
    return kNoTypeRule;
}

GsmEnabling GsmFor(const UnitEditValues& values)
{
    if (!values.IsCommsTypeGSM()) return GsmEnabling{};
    const GsmValues& gsm = values.gsm;
    const TypeRule& rule = RuleFor(gsm.UnitType());
    GsmEnabling on{true, true, rule.stationMode, rule.compatible, rule.accessCode, rule.logging};
    // Logging applies to primary units only; "Compatible" only while it is
    // the choice or the show-compatible-mode flag is set.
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
