// Which pages and control groups of the unit editor apply to the unit, as
// one table: what the general page's comms choice and the GSM page's type
// and station index allow, then what each page's own ticks allow on top.
//
// Invariants:
// - A radio unit gets only the radio page's "Protocol" and "Unit Type"
//   groups; a GSM unit never gets the radio page.
// - "Compatible" is available only while it is the current choice or while
//   the show-compatible-mode flag is set.
// - Computed from the values alone, so every row can be checked without a
//   window; the pages apply it when shown and when their controls change.
#pragma once

#include "lumvex/dialogs/units/editor/UnitEditValues.h"

namespace uniteditor {

struct GsmEnabling {
    bool type = false;         // the numbers and the type
    bool schedule = false;
    bool stationMode = false;  // "Basestation Mode"
    bool compatible = false;   // the "Compatible" button
    bool accessCode = false;
    bool logging = false;

    bool operator==(const GsmEnabling&) const = default;
};

struct SetPageEnabling {
    bool use = false;     // the "Use" group
    bool select = false;  // the set choice
    bool autoGeofence = false;     // geofence page: the auto tick
    bool autoRadius = false;       // geofence page: the radius

    bool operator==(const SetPageEnabling&) const = default;
};

struct TemperatureEnabling {
    bool page = false;     // sensor type and the sensor column
    bool logging = false;  // "Temperature Logging Settings"
    bool alarms = false;   // "Temperature Tag Alarm Conditions"
    bool sensorColumn = false;
    struct Row {
        bool row = false;
        bool minimum = false;
        bool maximum = false;
        bool operator==(const Row&) const = default;
    };
    std::array<Row, TemperatureValues::kSensors> rows {};

    bool operator==(const TemperatureEnabling&) const = default;
};

struct UnitEnabling {
    GsmEnabling gsm;
    bool radio = false;  // "Protocol" and "Unit Type"
    SetPageEnabling phonebook;
    SetPageEnabling geofence;
    TemperatureEnabling temperature;
};

UnitEnabling EnablingFor(const UnitEditValues& values);

}  // namespace uniteditor
