// Record builders and an address service for the speeding, trailer tag and
// refrigeration report tests (and the seeding of their golden units).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "comms/messages/Message.h"

namespace fleet_lists {

// A speeding start (1) or end (2) record at the time, speed in km/h, its
// last fix `fixAge` seconds before the record (none: no last fix, 0), at
// the position.
MessagePtr SpeedingRecord(const COleDateTime& time, int type, double kph, std::optional<int> fixAge = 30,
                          double latitude = 51.5, double longitude = -0.1);

// A trailer tag record: tag id (-1 none), registration, raw tag-info byte
// (1 reads type 0) and the time of the previous tag record (none: zeros).
MessagePtr TagRecord(const COleDateTime& time, int tagId, const std::string& registration, std::uint8_t tagInfo = 0,
                     std::optional<COleDateTime> previous = std::nullopt);

// A temperature record: device type, sensors 1-4 in degrees Celsius (none:
// sensor disabled), the alarm state bits per sensor, type bits, incident
// bits.
struct STemperatures {
    std::array<std::optional<double>, 4> celsius;
    std::uint8_t deviceType = 1;
    std::uint16_t alarmStates = 0;
    std::uint8_t typeBits = 0;
    std::uint8_t incidentBits = 0;
};
MessagePtr TemperatureRecord(const COleDateTime& time, const STemperatures& readings);

// Registers an address service answering "Addr <lat>,<long>" (two decimals)
// and "PC <lat>"; removes it when destroyed.
class ScopedAddressService {
public:
    ScopedAddressService();
    ~ScopedAddressService();
    ScopedAddressService(const ScopedAddressService&) = delete;
    ScopedAddressService& operator=(const ScopedAddressService&) = delete;
};

}  // namespace fleet_lists
