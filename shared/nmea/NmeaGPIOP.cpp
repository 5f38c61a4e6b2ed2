/*
 * Turns the tokens of one sentence into two bit masks and three decimal numbers. Decode goes
 * through two small tables that tie a token position to its member and validity bit, and the
 * getters hand the member and that same bit to GetPart.
 */
#include "shared/nmea/NmeaGPIOP.h"

namespace {

enum Token { kInputs = 1, kOutputs = 2, kAnalog1 = 3, kAnalog2 = 4, kBattery = 5 };

}  // namespace

E_NMEAParseResult CNmeaGPIOP::Decode(const CTokenArray& tokens, int count)
{
    const struct {
        int token;
        std::uint8_t* value;
        E_ValidParts part;
    } masks[] = {{kInputs, &m_byActiveInputs, eActiveInputs}, {kOutputs, &m_byActiveOutputs, eActiveOutputs}};
    for (const auto& mask : masks) {
        const std::string* field = Field(tokens, count, mask.token);
        // The bit is set only after the reader succeeds. Bits are never cleared here, so Decode
        // counts on a fresh object, as Create makes for each sentence.
        if (field && ReadBinaryByte(*field, *mask.value)) m_dwValid |= mask.part;
    }

    const struct {
        int token;
        double* value;
        E_ValidParts part;
    } numbers[] = {{kAnalog1, &m_dAnalogInput1, eAnalogInput1},
                   {kAnalog2, &m_dAnalogInput2, eAnalogInput2},
                   {kBattery, &m_dBatteryVoltage, eBatteryVoltage}};
    for (const auto& number : numbers) {
        const std::string* field = Field(tokens, count, number.token);
        if (field && ReadWholeNumber(*field, *number.value)) m_dwValid |= number.part;
    }
    // Bad or absent fields show only as unset bits, not in the result.
    return eNMEA_OK;
}

bool CNmeaGPIOP::GetActiveInputs(std::uint8_t& out) const { return GetPart(m_dwValid, eActiveInputs, m_byActiveInputs, out); }
bool CNmeaGPIOP::GetActiveOutputs(std::uint8_t& out) const
{
    return GetPart(m_dwValid, eActiveOutputs, m_byActiveOutputs, out);
}
bool CNmeaGPIOP::GetAnalogInput1(double& out) const { return GetPart(m_dwValid, eAnalogInput1, m_dAnalogInput1, out); }
bool CNmeaGPIOP::GetAnalogInput2(double& out) const { return GetPart(m_dwValid, eAnalogInput2, m_dAnalogInput2, out); }
bool CNmeaGPIOP::GetBatteryVoltage(double& out) const
{
    return GetPart(m_dwValid, eBatteryVoltage, m_dBatteryVoltage, out);
}
