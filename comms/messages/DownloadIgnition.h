// Base of the ignition records (GSM, TrackBox and STEPP units): ignition on
// and off, journey distance and GPS maximum speed kept beside the record,
// and the optional engine readings with their "unknown" answers.
#pragma once

#include <cstdint>

#include "comms/messages/GsmMessage.h"

class CDownloadIgnition : public CGsmCoreMessage {
public:
    static constexpr double kUnknown = -1.0;

    // Records that are not GSM records make no pad; the GSM ignition record
    // gives its own.
    MessagePtr CreatePadMessage() const override { return nullptr; }

    virtual bool IsDistanceAvailiable() const = 0;
    virtual bool IsIgnitionOn() const = 0;
    virtual bool IsIgnitionOff() const = 0;
    virtual double GetCalculatedAverageSpeedInKph() = 0;
    // The stored distance for an ignition-off record, else 0.
    virtual double GetDistanceInKm();
    // The stored maximum speed for an ignition-off record, else -1.
    virtual double GetGPSMaxSpeedInKph();
    virtual double GetFuelConsumptionLitres() { return kUnknown; }
    virtual double GetOdometerInKm() { return kUnknown; }
    virtual std::int32_t GetEngineTime() const { return -1; }
    virtual std::uint32_t GetFuelConsumptionRaw() const { return 0; }
    virtual bool IgnoreDuplicateIgnitionMessages() { return false; }
    virtual bool HasSequenceNumbers() const { return false; }
    virtual std::int32_t GetIgnitionSequenceNumber() const { return -1; }

    bool SetGPSMaxSpeedInKph(double kph) {
        m_dGPSMaxSpeedKph = kph;
        return true;
    }
    bool SetDistance(double km) {
        m_dDistanceKm = km;
        return true;
    }
    bool IsIgnitionMessage() const { return IsIgnitionOn() || IsIgnitionOff(); }

protected:
    double m_dGPSMaxSpeedKph = kUnknown;
    double m_dDistanceKm = 0.0;
};
