/*
 * Each builder makes a message of the wanted type with the next sequence number and the given
 * time, then writes the remaining raw fields in place, converting units on the way. The address
 * callback forms its answer from the coordinates alone, so the text in a report row shows which
 * position was looked up.
 */
#include "FleetListRecords.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "comms/messages/CallBackRecords.h"
#include "comms/messages/SeqNumber.h"
#include "comms/messages/SpeedingRecord.h"
#include "comms/messages/TemperatureRecords.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/Zentrice.h"

namespace fleet_lists {

namespace {

// Apart from the other builders' numbers, so that records of one unit never share one.
std::uint16_t g_sequence = 20000;

CSeqNumber NextSequence() { return CSeqNumber(++g_sequence, eSeqNumberRadix0); }

template <class Raw>
Raw& RawOf(MessagePtr& record)
{
    // Nothing checks the cast: Raw must be the layout of the message type just made.
    return *reinterpret_cast<Raw*>(record->GetMessagePointer());
}

void Address(void*, const double& latitude, const double& longitude, std::string& address, std::string& postcode)
{
    char text[64];
    std::snprintf(text, sizeof text, "Addr %.2f,%.2f", latitude, longitude);
    address = text;
    std::snprintf(text, sizeof text, "PC %.2f", latitude);
    postcode = text;
}

}  // namespace

MessagePtr SpeedingRecord(const COleDateTime& time, int type, double kph, std::optional<int> fixAge, double latitude,
                          double longitude)
{
    MessagePtr record = MakeMessage<CGsmDownloadSpeeding>(NextSequence(), time);
    auto* speeding = dynamic_cast<CGsmDownloadSpeeding*>(record.get());
    speeding->SetLatitude(latitude);
    speeding->SetLongitude(longitude);
    auto& raw = RawOf<SGsmSpeedingRaw>(record);
    raw.eventType = static_cast<std::uint8_t>(type);
    // Stored in hundredths of a metre per second, rounded: 90 km/h gives 2500 and 100 km/h gives
    // 2778.
    raw.eventSpeed = static_cast<std::uint16_t>(std::lround(kph / 3.6 * 100));
    // The age becomes an absolute time in seconds, so a fix age of 30 stores the record's time
    // less 30.
    raw.fixTime = fixAge ? CClock::ConvertCOleDateTime2DWORD(time) - static_cast<std::uint32_t>(*fixAge) : 0;
    return record;
}

MessagePtr TagRecord(const COleDateTime& time, int tagId, const std::string& registration, std::uint8_t tagInfo,
                     std::optional<COleDateTime> previous)
{
    MessagePtr record = MakeMessage<CGsmDownloadTrailerTag>(NextSequence(), time);
    auto& raw = RawOf<SGsmTrailerTagRaw>(record);
    // Any negative id is stored as 24 set bits, the mark for no tag.
    raw.tagWord = tagId < 0 ? 0xFFFFFFu : static_cast<std::uint32_t>(tagId);
    std::memset(raw.cabRegistration, 0, sizeof raw.cabRegistration);
    // At most one byte less than the field is copied, so the zeroing above leaves a terminator and
    // a longer registration is cut.
    std::memcpy(raw.cabRegistration, registration.data(), std::min(registration.size(), sizeof raw.cabRegistration - 1));
    raw.tagInfo = tagInfo;
    std::memset(&raw.previous, 0, sizeof raw.previous);
    if (previous) {
        FixRecordFields::FromDateTime(raw.previous, *previous);
    }
    return record;
}

MessagePtr TemperatureRecord(const COleDateTime& time, const STemperatures& readings)
{
    MessagePtr record = MakeMessage<CGsmDownloadTemperature>(NextSequence(), time);
    auto& raw = RawOf<SGsmDownloadTemperatureRaw>(record);
    raw.deviceType = readings.deviceType;
    raw.countOfTemps = 4;
    raw.enabledBits = 0;
    for (int n = 0; n < 4; ++n) {
        const auto& celsius = readings.celsius[static_cast<std::size_t>(n)];
        // Hundredths of a degree, so -18.5 is stored as -1850. A missing reading also stores 0,
        // the same as 0 degrees; only the enabled bit below tells them apart. Readings for sensors
        // 1 and 2 alone give bits 0x3.
        raw.temperatures[n] = celsius ? static_cast<std::int16_t>(std::lround(*celsius * 100)) : 0;
        raw.enabledBits = static_cast<std::uint8_t>(raw.enabledBits | (celsius ? 1 << n : 0));
    }
    raw.alarmStates = readings.alarmStates;
    raw.typeBits = readings.typeBits;
    raw.incidentBits = readings.incidentBits;
    return record;
}

// The callback is registered for the whole of CZentrice, not per instance. The destructor clears
// it rather than restoring an earlier one, so two lifetimes must not overlap.
ScopedAddressService::ScopedAddressService() { CZentrice::SetAddressAndPostcodeFuncPtr(&Address, nullptr); }

ScopedAddressService::~ScopedAddressService() { CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr); }

}  // namespace fleet_lists
