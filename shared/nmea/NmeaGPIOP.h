// "GPIOP", the Falcom STEPP inputs and outputs:
//   $GPIOP,inputs,outputs,analogue1,analogue2,battery*hh
// The input and output masks are exactly eight binary digits, most
// significant bit first; the rest are decimal numbers. Fields are valid one
// by one.
#pragma once

#include "shared/nmea/NmeaSentence.h"

class CNmeaGPIOP : public CNmeaSentence {
public:
    enum E_ValidParts : std::uint32_t {
        eActiveInputs = 1,
        eActiveOutputs = 2,
        eAnalogInput1 = 4,
        eAnalogInput2 = 8,
        eBatteryVoltage = 16,
    };

    CNmeaGPIOP(const CNmeaGPIOP&) = default;
    CNmeaGPIOP& operator=(const CNmeaGPIOP&) = default;

    static const char* GetTypeString() { return "GPIOP"; }
    E_NMEASentenceType GetType() const override { return eNMEA_GPIOP; }
    void GetTypeString(std::string& out) const override { out = GetTypeString(); }

    bool IsValid(std::uint32_t parts) const { return (m_dwValid & parts) == parts; }

    bool GetActiveInputs(std::uint8_t& out) const;
    bool GetActiveOutputs(std::uint8_t& out) const;
    bool GetAnalogInput1(double& out) const;
    bool GetAnalogInput2(double& out) const;
    bool GetBatteryVoltage(double& out) const;

private:
    friend class CNmeaSentence;
    CNmeaGPIOP() = default;
    E_NMEAParseResult Decode(const CTokenArray& tokens, int count) override;

    std::uint8_t m_byActiveInputs = 0;
    std::uint8_t m_byActiveOutputs = 0;
    double m_dAnalogInput1 = 0;
    double m_dAnalogInput2 = 0;
    double m_dBatteryVoltage = 0;
    std::uint32_t m_dwValid = 0;
};
