// The texts of the selected-unit page for the unit last selected on the main
// map, window-free: address, heading, time, latitude, longitude, next call,
// speed (kph or mph) and unit; every detail "-" and the unit
// "(none selected)" when nothing is selected.
#pragma once

#include <string>

#include "drevant/engine/scheduling/Resource.h"

namespace replay {

struct SelectedUnitTexts {
    std::string address = "-", heading = "-", time = "-", latitude = "-", longitude = "-", nextCall = "-",
                speed = "-", unit = "(none selected)";
};

// `address` is the postcode lookup's text of the position.
SelectedUnitTexts DescribeSelectedUnit(const drevant::CSelectedVehicleDetails& details, bool metric,
                                       const std::string& address);

}  // namespace replay
