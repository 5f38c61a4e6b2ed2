// Base of the in-cab terminal records (driver login and logout, fuel-card
// deliveries, fuelling and loads): the fuel-card terminal's own sequence
// byte, the report-export texts, and the shared date, PIN, grade and
// reference conversions.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"

class CGsmInCabMessage : public CGsmCoreMessage {
public:
    virtual std::uint8_t GetTankroSequenceNumber() const = 0;
    virtual std::string FormatInCabDataForReportExport() const = 0;
    virtual std::string GetInCabMessageDescriptor() const = 0;

    // Class id, day, month, year, hour, minute, second as
    // "%03hu%02u%02u%04hu%02u%02u%02u"; the time stamp is turned into local
    // time first when `local` is non-zero.
    std::string FormatInCabDateTime(int local) const;
    // The low 15 bits of the PIN as "%04hu", then 'N' when bit 15 is set,
    // else 'D'.
    static std::string FormatInCabPin(std::uint16_t pin);
    // Grade codes 110, 120 and 140 read as 100, 130 and 90.
    static std::uint16_t CorrectGrade(std::uint16_t grade);
    // References below 1 000 000 lost their leading digit: add it back.
    static std::uint32_t CorrectReference(const std::uint32_t& reference);
};
