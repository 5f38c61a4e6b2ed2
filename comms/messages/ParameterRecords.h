// The two records a unit sends when the office asks for its parameters, in
// this order:
//
//   CGsmTrovexParams  442, wire type 91, 92 bytes: serial number, software
//                     revision, vehicle registration, fuel-flow meter type
//   CGsmModemParams   443, wire type 92, 92 bytes: SIM and IMEI of the GSM
//                     modem and of the satellite modem
//
// Neither carries a sequence number or a radix byte. A text field the unit
// leaves unset reads "#"; text fields are read up to their end when they
// carry no terminator.
#pragma once

#include <cstdint>
#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
struct SGsmTrovexParamsRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    std::uint8_t softwareMajor;
    std::uint8_t softwareMinor;
    std::uint32_t serialNumber;
    char registration[16];
    std::uint8_t fuelMeterType;  // 255: not set
    char reservedText[59];
    SGsmTail tail;
};

struct SGsmModemParamsRaw {
    SGsmHead head;
    std::uint16_t reserved4;
    char gsmSim[25];
    char gsmImei[16];
    char satelliteSim[25];
    char satelliteImei[16];
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmTrovexParamsRaw, fuelMeterType) == 28 && offsetof(SGsmTrovexParamsRaw, reservedText) == 29);
static_assert(offsetof(SGsmModemParamsRaw, gsmImei) == 31 && offsetof(SGsmModemParamsRaw, satelliteImei) == 72);

class CGsmTrovexParams final : public CRecordImpl<CGsmTrovexParams, CGSMMessage, SGsmTrovexParamsRaw, 442> {
public:
    static constexpr std::uint8_t kFuelMeterNotSet = 255;

    static void SetTemplateFields(SGsmTrovexParamsRaw& raw);

    void GetRemoteSoftwareRevision(std::uint8_t& major, std::uint8_t& minor) const;
    std::uint32_t GetTrovexSerialNumber() const { return m_raw.serialNumber; }
    std::string GetVehicleRegistration() const;
    // The meter type's name; empty outside 0-15 (the unset 255 included).
    std::string GetFuelMeterType() const;
    static constexpr std::uint8_t ReturnbMaxVehicleRegLength() { return 15; }

    std::string FormatDebugData() const override;
};

class CGsmModemParams final : public CRecordImpl<CGsmModemParams, CGSMMessage, SGsmModemParamsRaw, 443> {
public:
    static void SetTemplateFields(SGsmModemParamsRaw& raw);

    std::string GetGSMSim() const;
    std::string GetGSMImei() const;
    std::string GetSatelliteSim() const;
    std::string GetSatelliteImei() const;

    std::string FormatDebugData() const override;
};
